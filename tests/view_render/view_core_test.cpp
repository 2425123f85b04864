// SPDX-License-Identifier: MIT
// The view table, scrolling limits, rotation, picking under the pointer and the cursor outlines.
#include "game/view/view_core.h"

#include <gtest/gtest.h>

#include <utility>

#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/sim/city_map.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/tile_blits.h"
#include "game/view/view_geometry.h"
#include "tests/support/golden.h"

namespace {

using ViewCore = FrameTest;

int32_t entry(int32_t t, int32_t u) { return view_table[t * VIEW_TABLE_COLUMNS + u]; }

TEST_F(ViewCore, CityAndProvinceTables) {
  build_view_table(0);
  EXPECT_EQ(entry(1, 40), city_offset(0, 0));
  EXPECT_EQ(entry(159, 40), city_offset(79, 79));
  EXPECT_EQ(entry(80, 79), city_offset(79, 0));
  EXPECT_EQ(entry(80, 0), city_offset(0, 79));
  EXPECT_EQ(entry(0, 0), OFF_MAP + 0);
  EXPECT_EQ(entry(160, 40), OFF_MAP + 9);
  EXPECT_EQ(entry(160, 39), OFF_MAP + 8);
  build_view_table(5);  // not an orientation: 0
  EXPECT_EQ(view_orientation, 0);
  // Every orientation shows every cell exactly once.
  for (int32_t o = 0; o < 8; o += 2) {
    build_view_table(o);
    int32_t cells = 0;
    for (int32_t e : view_table) cells += view_entry_on_map(e) ? 1 : 0;
    EXPECT_EQ(cells, CITY_CELLS) << "orientation " << o;
  }
  view_kind = 1;
  map_width = map_height = 60;
  map_cell_size = 8;
  map_margin_a = map_margin_b = 10;
  build_view_table(0);
  EXPECT_EQ(entry(21, 40), 0);
  EXPECT_EQ(entry(141, 40), OFF_MAP + 10);
}

TEST_F(ViewCore, ScrollClampAndRotation) {
  set_map_view_geometry(2);
  scroll_x = -5;
  scroll_y = 99;
  clamp_scroll();
  EXPECT_EQ(scroll_x, 0);
  EXPECT_EQ(scroll_y, 10);

  set_map_view_geometry(0);
  build_view_table(0);
  scroll_x = 30;
  scroll_y = 60;
  rotate_view_right();
  EXPECT_EQ(view_orientation, 2);
  EXPECT_EQ(scroll_x, (60 + 14) / 2 - 4);
  EXPECT_EQ(scroll_y, 138 - 60);
  for (int32_t i = 0; i < 3; ++i) {
    clamp_scroll();
    rotate_view_right();
  }
  EXPECT_EQ(view_orientation, 0);
  rotate_view_left();
  EXPECT_EQ(view_orientation, 6);
  EXPECT_EQ(entry(80, 79), city_offset(0, 0));  // orientation 6: cell (0, 0) at the right corner
}

// The diamond (c, r) covers pixel (x, y) when the pixel lies in one of its floor rows.
bool diamond_covers(int32_t c, int32_t r, int32_t x, int32_t y) {
  const int32_t n = view_row_height * 2, centre = view_half_width - 2;
  const int32_t row = y - view_cell_screen_y(r);
  if (row < 0 || row >= n) return false;
  const int32_t q = row < n / 2 ? row : n - 1 - row;
  const int32_t left = view_cell_screen_x(c, r) + centre - 2 * q;
  return x >= left && x < left + 4 * q + 2;
}

// Every pixel of the view's inner rows picks the diamond it lies in, in every zoom and
// orientation; the corners and edges of tiles included.
TEST_F(ViewCore, PickingFindsTheDiamondUnderThePointer) {
  for (int32_t zoom = 0; zoom < 3; ++zoom) {
    set_map_view_geometry(zoom);
    for (int32_t o = 0; o < 8; o += 2) {
      build_view_table(o);
      scroll_x = 40 - view_columns / 2;
      scroll_y = (80 - view_rows / 2) & ~1;
      int32_t wrong = 0, picked = 0;
      for (cursor_y = view_origin_y + 2 * view_row_height; cursor_y < view_bottom - 2 * view_row_height; ++cursor_y) {
        for (cursor_x = view_origin_x + view_tile_width; cursor_x < view_right - view_tile_width; ++cursor_x) {
          if (pick_map_cell(1) == 0) continue;
          ++picked;
          if (!diamond_covers(cursor_view_col, cursor_view_row, cursor_x, cursor_y)) {
            if (++wrong <= 3) ADD_FAILURE() << "zoom " << zoom << " o " << o << " pointer " << cursor_x << ","
                                            << cursor_y << " picked " << cursor_view_col << "," << cursor_view_row;
          }
          const int32_t t = cursor_view_row + scroll_y, u = cursor_view_col + scroll_x;
          ASSERT_EQ(cursor_map_offset, entry(t, u));
        }
      }
      EXPECT_GT(picked, 0);
      EXPECT_EQ(wrong, 0) << "zoom " << zoom << " orientation " << o;
    }
  }
}

TEST_F(ViewCore, PickingShiftsAndRefusals) {
  set_map_view_geometry(0);
  build_view_table(0);
  scroll_x = 36;
  scroll_y = 66;
  cursor_x = 200;
  cursor_y = 240;
  // A 4 x 4 footprint picks three row heights above the pointer; a click mode 8 pixels right
  // and down; the query tool exactly under it.
  struct {
    uint8_t footprint, mode;
    int32_t dx, dy;
  } shifts[] = {{3, 0, 0, -45}, {1, 0, 0, -15}, {4, 0, 60, -60}, {5, 0, 60, -75}, {3, 2, 8, 8}};
  for (const auto& s : shifts) {
    cursor_footprint = s.footprint;
    ui_mode = s.mode;
    cursor_x = 200;
    cursor_y = 240;
    ASSERT_EQ(pick_map_cell(0), 1);
    const int32_t col = cursor_view_col, row = cursor_view_row, offset = cursor_map_offset;
    cursor_x += s.dx;
    cursor_y += s.dy;
    ASSERT_EQ(pick_map_cell(1), 1);
    EXPECT_EQ(cursor_view_col, col);
    EXPECT_EQ(cursor_view_row, row);
    EXPECT_EQ(cursor_map_offset, offset);
  }
  ui_mode = 0;
  cursor_footprint = 0;
  cursor_x = 480;  // outside the columns of the view
  EXPECT_EQ(pick_map_cell(1), 0);
  cursor_x = 200;
  cursor_y = view_origin_y + view_row_height - 1;
  EXPECT_EQ(pick_map_cell(1), 0);

  // With the pointer on the first view row, a large footprint's top cell lies in the rows of
  // the table above the view: still a cell, picked by the same diamond rule.
  for (uint8_t footprint : {3, 5}) {
    cursor_footprint = footprint;
    const int32_t dx = footprint == 5 ? view_tile_width : 0;
    const int32_t dy = -(footprint == 5 ? 5 : 3) * view_row_height;
    int32_t wrong = 0;
    for (cursor_y = view_origin_y + view_row_height; cursor_y < view_origin_y + 2 * view_row_height; ++cursor_y) {
      for (cursor_x = view_origin_x; cursor_x < view_right - dx; ++cursor_x) {
        ASSERT_EQ(pick_map_cell(0), 1) << int(footprint) << " " << cursor_x << "," << cursor_y;
        EXPECT_LT(cursor_view_row, 0);
        wrong += !diamond_covers(cursor_view_col, cursor_view_row, cursor_x + dx, cursor_y + dy);
        ASSERT_EQ(cursor_map_offset, entry(cursor_view_row + scroll_y, cursor_view_col + scroll_x));
      }
    }
    EXPECT_EQ(wrong, 0) << "footprint " << int(footprint);
  }
  cursor_x = 200;

  // A footprint shifted above the table's first row names no cell.
  scroll_y = 0;
  cursor_footprint = 5;
  cursor_y = view_origin_y + view_row_height + 2;
  EXPECT_EQ(pick_map_cell(0), 0);

  // Shifted right of the table's last column: no cell, and nothing read beyond the table.
  scroll_x = 80 - view_columns;
  cursor_footprint = 4;
  cursor_x = view_right - 1;
  cursor_y = 240;
  EXPECT_EQ(pick_map_cell(0), 0);
  EXPECT_EQ(cursor_map_offset, 0);

  // The battle view's 16-row shift can carry the point below the table's last row.
  view_kind = 2;
  set_battle_view_geometry(1);
  scroll_y = 160 - view_rows;
  scroll_x = 10;
  cursor_x = 100;
  cursor_y = view_origin_y + view_row_height * (view_rows + 1) - 1;
  EXPECT_EQ(pick_map_cell(1), 0);
}

TEST_F(ViewCore, CursorOutlines) {
  set_map_view_geometry(0);
  build_view_table(0);
  scroll_x = 36;
  scroll_y = 66;
  // A cell left of the view's first column is not outlined at all, but it is redrawn: its
  // building may reach into the view. So is a cell above the view's first row.
  for (const auto& [c, r] : {std::pair{-1, 4}, std::pair{-1, 5}, std::pair{2, -3}}) {
    const int32_t outside = entry(r + scroll_y, c + scroll_x);
    ASSERT_TRUE(view_entry_on_map(outside));
    city_map[outside / 20].draw = 0;
    draw_cursor_cell(c, r);
    EXPECT_NE(city_map[outside / 20].draw & DRAW_REDRAW, 0) << c << "," << r;
  }
  EXPECT_EQ(count_pixels(15), 0);

  draw_cursor_cell(2, 4);
  EXPECT_EQ(count_pixels(15), 116);
  const int32_t offset = entry(4 + scroll_y, 2 + scroll_x);
  EXPECT_NE(city_map[offset / 20].draw & DRAW_REDRAW, 0);

  clear_frame();
  draw_cursor_cell(0, 5);  // odd row, first column: the right side only
  EXPECT_EQ(count_pixels(15), 28 * 2);

  // A large footprint at the view's left edge outlines only what lies in the view.
  clear_frame();
  cursor_view_col = 0;
  cursor_view_row = 6;
  cursor_footprint = 5;
  draw_cursor_footprint();
  EXPECT_GT(count_pixels(15), 0);
  for (int32_t y = 0; y < screen_height; ++y) {
    for (int32_t x = view_right; x < screen_width; ++x) ASSERT_NE(pixel(x, y), 15) << x << "," << y;
  }
}

}  // namespace
