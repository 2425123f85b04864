// SPDX-License-Identifier: MIT
// Refresh marks stay inside the grid, and the present's countdown.
#include "game/gfx/refresh_grid.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/gfx/input_poll.h"
#include "game/ui/map_input.h"

namespace {

// Marks parts of a 40 x 30 grid, one cell for 16 x 16 pixels, and checks which cells hold a count
// and how high it is. The counts are stored row by row and count_down_refresh_grid lowers them.
// SetUp resets the shared grid, while marks pile up within a test until init_refresh_grid clears
// them.
class RefreshGridTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
  uint8_t cell(int32_t c, int32_t r) const { return refresh_grid[r * REFRESH_COLUMNS + c]; }
  int32_t marked() const {
    int32_t n = 0;
    for (uint8_t v : refresh_grid) n += v != 0;
    return n;
  }
};

TEST_F(RefreshGridTest, RectCountsNegativeOriginsAsZero) {
  mark_refresh_rect(-20, 8, 2, 1, 1);
  EXPECT_EQ(cell(0, 0), 1);
  EXPECT_EQ(cell(1, 0), 1);
  EXPECT_EQ(marked(), 2);
  mark_refresh_rect(630, 470, 5, 5, 3);  // only the corner cell exists
  EXPECT_EQ(cell(39, 29), 3);
  EXPECT_EQ(marked(), 3);
  EXPECT_EQ(refresh_index, 29 * 40 + 39);
}

TEST_F(RefreshGridTest, BlockOnTheLastRowsMarksOnlyRowsThatExist) {
  // The block is five columns wide, 10..14, and of its rows only 28 and 29 exist.
  mark_refresh_block(10, 28, 4);
  EXPECT_EQ(marked(), 5 * 2);
  EXPECT_EQ(cell(14, 29), 4);
}

TEST_F(RefreshGridTest, PatchRaisesToTwo) {
  // The patch raises lower counts to 2 but must not cut a higher one short, so the 5 stays.
  refresh_grid[0] = 5;
  mark_refresh_patch(0, 0);
  EXPECT_EQ(cell(0, 0), 5);
  EXPECT_EQ(cell(13, 11), 2);
  EXPECT_EQ(cell(14, 0), 0);
  init_refresh_grid();
  mark_refresh_patch(-3, 20);
  EXPECT_EQ(marked(), 8 * 10);  // 8 columns from the left edge, rows 20..29
}

TEST_F(RefreshGridTest, CursorCells) {
  cursor_x = 639;
  cursor_y = 479;
  mark_refresh_cursor();
  EXPECT_EQ(marked(), 1);
  EXPECT_EQ(cell(39, 29), 2);
  init_refresh_grid();
  cursor_x = 640;  // the right and bottom edges the pointer reaches
  cursor_y = 480;
  mark_refresh_cursor();
  mark_refresh_block(cursor_x / 16, cursor_y / 16, 2);
  EXPECT_EQ(marked(), 0);  // the cells lie past the grid
  init_refresh_grid();
  cursor_x = 100;
  cursor_y = 100;
  // In this mode the pointer marks nine cells. Position (100, 100) is in cell (6, 6), away from
  // the edges.
  ui_mode = 6;
  mark_refresh_cursor();
  EXPECT_EQ(marked(), 9);
}

TEST_F(RefreshGridTest, AreasAndCountdown) {
  mark_refresh_map_area(3);
  EXPECT_EQ(marked(), 30 * 29);
  EXPECT_EQ(cell(0, 0), 0);
  EXPECT_EQ(cell(30, 5), 0);
  touch_refresh_map_area();
  EXPECT_EQ(cell(5, 5), 3);
  // Marking everything with 1 fills the clear cells and keeps the 3 of the map area.
  mark_refresh_all();
  EXPECT_EQ(cell(39, 0), 1);
  EXPECT_EQ(cell(5, 5), 3);
  count_down_refresh_grid();
  EXPECT_EQ(cell(39, 0), 0);
  EXPECT_EQ(cell(5, 5), 2);
  count_down_refresh_grid();
  count_down_refresh_grid();
  // The count of 2 is gone after two calls, and the third shows that zero stays zero instead of
  // wrapping to 255.
  count_down_refresh_grid();
  EXPECT_EQ(marked(), 0);
  mark_refresh_battle_view();
  EXPECT_EQ(marked(), 40 * 22);
  EXPECT_EQ(cell(0, 23), 0);
}

}  // namespace
