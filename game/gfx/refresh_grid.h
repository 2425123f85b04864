// SPDX-License-Identifier: MIT
// The 40x30 grid of 16-pixel screen cells that still need presenting, and the marks that fill it.
#pragma once

#include <cstdint>

constexpr int REFRESH_COLUMNS = 40;
constexpr int REFRESH_ROWS = 30;
extern uint8_t refresh_grid[REFRESH_COLUMNS * REFRESH_ROWS];  // cell (c, r) at r*40 + c: presents still due
extern int32_t refresh_index;  // the last cell marked: r*40 + c
extern int32_t refresh_row;
extern int32_t refresh_col;

void init_refresh_grid();          // game start: every cell clean
void count_down_refresh_grid();    // called by svc_present_frame: every non-zero cell minus one

// Marks never write outside the grid. Callers are every part of a screen that changed.
void mark_refresh_rect(int32_t x, int32_t y, int32_t columns, int32_t rows, uint8_t value);  // x, y in pixels
void mark_refresh_block(int32_t column, int32_t row, uint8_t value);  // 5 x 3 cells: around the pointer
void mark_refresh_patch(int32_t column, int32_t row);   // 14 x 12 cells raised to at least 2: building at the cursor
void mark_refresh_cursor();        // every frame loop: the cells under the pointer get 2
void mark_refresh_map_area(uint8_t value);  // rows 1..29, columns 0..29 set
void touch_refresh_map_area();     // the same cells raised from 0 to 1
void mark_refresh_battle_view();   // rows 1..22, all columns, set to 1
void mark_refresh_all();           // every cell raised from 0 to 1

void reset_refresh_grid();         // called by reset_game_state
