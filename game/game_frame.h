// SPDX-License-Identifier: MIT
// The main game frame's record of the map cell under the pointer.
#pragma once

#include <cstdint>

extern uint8_t cursor_on_map;   // 1 when the last pick found a map cell
extern int32_t cursor_cell;     // cell index of the pick: offset / cell size
extern int32_t cursor_column;   // cell mod map width
extern int32_t cursor_row;      // cell / map width
extern int32_t minimap_redraw_count;  // frames left in which the minimap is redrawn

void reset_game_frame();  // called by reset_sim_state
