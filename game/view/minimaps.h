// SPDX-License-Identifier: MIT
// The minimaps of the map views.
#pragma once

#include <cstdint>

void draw_minimap(int32_t x, int32_t y);  // the main frame while minimap_redraw_count is set
// Rows first .. first + count - 1 of the battlefield at (x, y). The battle frame while redrawing.
void draw_battle_minimap_rows(int32_t first, int32_t count, int32_t x, int32_t y);
void step_battle_minimap();  // every other battle frame: the next band of rows
