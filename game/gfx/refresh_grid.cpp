// SPDX-License-Identifier: MIT
// The refresh grid that svc_present_frame counts down, and its marks.
#include "game/gfx/refresh_grid.h"

#include <algorithm>
#include <cstring>

#include "game/gfx/input_poll.h"
#include "game/ui/map_input.h"

// Keeps a countdown byte for each 16-pixel screen cell. The mark functions turn pixel or cell
// positions into a rectangle with exclusive ends and hand it to mark_cells, which clips it, writes
// the cells and records the last one visited. count_down_refresh_grid lowers the non-zero cells,
// so a cell marked 2 outlasts one countdown and reaches 0 on the second.
uint8_t refresh_grid[REFRESH_COLUMNS * REFRESH_ROWS] = {};
int32_t refresh_index = 0;
int32_t refresh_row = 0;
int32_t refresh_col = 0;

namespace {

enum class Mark { set, raise_to, touch };

// Applies a mark to the cells columns c0..c1-1, rows r0..r1-1 that lie inside the grid.
void mark_cells(int64_t c0, int64_t r0, int64_t c1, int64_t r1, uint8_t value, Mark how) {
  // Clipping precedes indexing, so a rectangle wholly outside runs no iteration and leaves the
  // last-cell fields alone.
  c0 = std::max<int64_t>(c0, 0);
  r0 = std::max<int64_t>(r0, 0);
  c1 = std::min<int64_t>(c1, REFRESH_COLUMNS);
  r1 = std::min<int64_t>(r1, REFRESH_ROWS);
  for (int64_t r = r0; r < r1; ++r) {
    for (int64_t c = c0; c < c1; ++c) {
      uint8_t& cell = refresh_grid[r * REFRESH_COLUMNS + c];
      switch (how) {
        case Mark::set: cell = value; break;
        case Mark::raise_to: cell = std::max(cell, value); break;
        case Mark::touch:
          if (cell == 0) cell = 1;
          break;
      }
      refresh_row = static_cast<int32_t>(r);
      refresh_col = static_cast<int32_t>(c);
      refresh_index = static_cast<int32_t>(r * REFRESH_COLUMNS + c);
    }
  }
}

}  // namespace

void init_refresh_grid() { std::memset(refresh_grid, 0, sizeof refresh_grid); }

void count_down_refresh_grid() {
  for (uint8_t& cell : refresh_grid) {
    // The zero test keeps the unsigned byte from wrapping to 255.
    if (cell != 0) --cell;
  }
}

void mark_refresh_rect(int32_t x, int32_t y, int32_t columns, int32_t rows, uint8_t value) {
  // A negative position moves to cell 0 without shortening the rectangle: x = -20 with 3 columns
  // marks columns 0..2.
  const int64_t c = std::max(x, 0) / 16;
  const int64_t r = std::max(y, 0) / 16;
  mark_cells(c, r, c + columns, r + rows, value, Mark::set);
}

void mark_refresh_block(int32_t column, int32_t row, uint8_t value) {
  // Not clamped here, so clipping does shorten the block: column -2 marks only columns 0..2.
  mark_cells(column, row, int64_t{column} + 5, int64_t{row} + 3, value, Mark::set);
}

void mark_refresh_patch(int32_t column, int32_t row) {
  // A side cut off by the screen edge keeps 8 cells of the block.
  const int64_t width = column < 0 ? 8 : 14;
  const int64_t height = row < 0 ? 8 : 12;
  // Clamped after the sizes are chosen, because those test the original sign.
  const int64_t c = std::max(column, 0);
  const int64_t r = std::max(row, 0);
  mark_cells(c, r, c + width, r + height, 2, Mark::raise_to);
}

void mark_refresh_cursor() {
  const int64_t span = (ui_mode == 6 || ui_mode == 7) ? 3 : 2;  // the larger order cursors
  const int64_t c = std::max(cursor_x, 0) / 16;
  const int64_t r = std::max(cursor_y, 0) / 16;
  mark_cells(c, r, c + span, r + span, 2, Mark::set);
}

void mark_refresh_map_area(uint8_t value) { mark_cells(0, 1, 30, 30, value, Mark::set); }
void touch_refresh_map_area() { mark_cells(0, 1, 30, 30, 1, Mark::touch); }
void mark_refresh_battle_view() { mark_cells(0, 1, REFRESH_COLUMNS, 23, 1, Mark::set); }
// Touch leaves a cell at 2 with both its countdowns; set would cut it to 1.
void mark_refresh_all() { mark_cells(0, 0, REFRESH_COLUMNS, REFRESH_ROWS, 1, Mark::touch); }

void reset_refresh_grid() {
  init_refresh_grid();
  refresh_index = refresh_row = refresh_col = 0;
}
