// SPDX-License-Identifier: MIT
// The map description the isometric view is built from, its orientation and the picked cell.
#pragma once

#include <cstdint>

extern uint8_t view_kind;          // ViewKind: 0 city, 1 province, 2 battle (saved)
extern int32_t view_orientation;   // 0, 2, 4 or 6 (saved)
extern int32_t map_width;          // 80, 60 or 52 cells
extern int32_t map_height;
extern int32_t map_cell_size;      // 20, 8 or 4 bytes
extern uint8_t view_full_redraw;    // 1: the next frame redraws the whole map view
extern int32_t cursor_map_offset;  // byte offset of the cell under the pointer, from the last pick

void reset_view_core();  // called by reset_sim_state: the city view, orientation 0
