// SPDX-License-Identifier: MIT
// Finding province armies near the pointer, and the map cell the pointer is on.
#pragma once

#include <cstdint>

// Map input: the nearest drawn legion (into selected_army) or enemy army (into nearest_enemy)
// by screen distance; 9999 when there is none. Ties keep the lower slot.
int32_t nearest_player_army(int32_t x, int32_t y);
int32_t nearest_enemy_army(int32_t x, int32_t y);
void update_hovered_army();  // each frame: hovered_army, province view in ui_mode 0 only
void update_cursor_cell();   // the frame loop: cursor_cell, cursor_column, cursor_row from the pick
int32_t is_border_cell(int32_t x, int32_t y);  // armies and exits: 1 on the current map's edge
