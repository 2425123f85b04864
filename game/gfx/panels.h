// SPDX-License-Identifier: MIT
// Tiled panels of 16 x 16 cells: bars, frames, textured and plain fills, nine-patch boxes and panel icons.
#pragma once

#include <cstdint>

// x, y is the panel's top-left; cols x rows cells, drawn row by row, opaque. Dialogs and windows.
void draw_tile_bar(int32_t x, int32_t y, int32_t cols);                      // ends 77 and 78, top-edge middle
void fill_textured_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows);  // interior tiles 36 + nibble
void draw_tile_frame(int32_t x, int32_t y, int32_t cols, int32_t rows);      // border only; the cursor walks every cell
void draw_textured_panel(int32_t x, int32_t y, int32_t cols, int32_t rows);  // frame and interior from nibble 10
// The same from another texture start. The notices, the census and the pages that name theirs.
void draw_textured_panel_from(int32_t x, int32_t y, int32_t cols, int32_t rows, int32_t texture_start);
void fill_plain_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows);     // tile 4 of system_sheet
void draw_nine_patch_box(int32_t x, int32_t y, int32_t cols, int32_t rows);  // pieces 0..8 of system_sheet
void draw_panel_icon32(int32_t x, int32_t y, int32_t index);                 // 32 x 32 icon of panel_tiles_sheet

// Panel-tile numbers in panels.pl8.
constexpr int32_t TILE_TOP_LEFT = 0;
constexpr int32_t TILE_TOP_RIGHT = 1;
constexpr int32_t TILE_BOTTOM_RIGHT = 2;
constexpr int32_t TILE_BOTTOM_LEFT = 3;
constexpr int32_t TILE_TOP_EDGE = 4;      // 4..11
constexpr int32_t TILE_BOTTOM_EDGE = 12;  // 12..19
constexpr int32_t TILE_LEFT_EDGE = 20;    // 20..27
constexpr int32_t TILE_RIGHT_EDGE = 28;   // 28..35
constexpr int32_t TILE_INTERIOR = 36;     // 36..51
constexpr int32_t TILE_BAR_LEFT = 77;
constexpr int32_t TILE_BAR_RIGHT = 78;
