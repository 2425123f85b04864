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
extern int32_t map_margin_a;       // table margin: 0 city, 10 province, 14 battlefield
extern int32_t map_margin_b;
extern int32_t scroll_x;  // first table column shown, 0 .. 80 - view_columns
extern int32_t scroll_y;  // first table row shown, kept even
extern int32_t cursor_map_offset;  // byte offset of the cell under the pointer, from the last pick

void reset_view_core();  // called by reset_sim_state: the city view, orientation 0

// Fills the table for the current map description; orientations other than 0, 2, 4, 6 become 0.
// Called when a view is entered, after a rotation, after loading and when a battle starts.
void build_view_table(int32_t orientation);
// The cell under the pointer into the picking results: 1 on a map cell, else 0. raw 0 shifts
// the pick point to the placement footprint's top cell (the frame loop); 1 does not (queries).
int32_t pick_map_cell(int32_t raw);
void clamp_scroll();       // the frame loop, after every scroll and zoom
void draw_cursor_footprint();  // the frame loop when no click mode or drag is active
