// SPDX-License-Identifier: MIT
// The per-zoom numbers that place the isometric view on the screen, set when a view is entered or zoomed.
#pragma once

#include <cstdint>

extern uint8_t zoom_level;          // 0..2 in the city and province views, 1..2 in battle
extern int32_t view_zoom_factor;    // 1, 2 or 4
extern int32_t view_columns;        // tile columns drawn
extern int32_t view_rows;           // half-tile rows drawn
extern int32_t view_origin_x;       // screen column of the first tile
extern int32_t view_origin_y;       // screen row of the first half-tile row
extern int32_t view_tile_width;     // column pitch
extern int32_t view_tile_height;
extern int32_t view_half_width;
extern int32_t view_row_height;     // half-tile row height
extern int32_t view_right;          // origin x + pitch x columns
extern int32_t view_bottom;         // origin y + row height x (rows + 1)

// The city and province rows for zoom 0..2; any other value only recomputes view_right and
// view_bottom. Called when a map view is entered or zoomed.
void set_map_view_geometry(int32_t zoom);
void set_battle_view_geometry(int32_t zoom);  // the battlefield's rows for zoom 1 or 2, same fallback

// The cells of one view row as the map views lay them out, left to right: row 0 shows lower halves
// (part 2), the last row upper halves (1), other even rows whole cells (0); odd rows a right half
// (3), whole cells and a left half (4) one column further. cell(c, box_x, part) draws each.
template <typename Cell>
void for_each_row_cell(int32_t row, Cell&& cell) {
  const int32_t whole = row == 0 ? 2 : row == view_rows ? 1 : 0;
  if ((row & 1) == 0) {
    for (int32_t c = 0; c < view_columns; ++c) cell(c, view_origin_x + c * view_tile_width, whole);
    return;
  }
  const int32_t first = view_origin_x - view_half_width;
  cell(0, first, 3);
  for (int32_t c = 1; c < view_columns; ++c) cell(c, first + c * view_tile_width, 0);
  cell(view_columns, first + view_columns * view_tile_width, 4);
}

void reset_view_geometry();  // called by reset_game_state: the city view at zoom 0
