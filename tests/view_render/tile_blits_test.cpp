// SPDX-License-Identifier: MIT
// The isometric blits' layouts: floor rows and halves, body clipping, and the cursor outlines.
#include "game/view/tile_blits.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "tests/support/golden.h"

namespace {

class TileBlits : public FrameTest {
 protected:
  std::vector<uint8_t> bytes = std::vector<uint8_t>(4096, 9);
  SpriteSheet sheet() { return SpriteSheet{bytes.data(), 4096, 4096}; }
  // Columns of row y holding colour 9, as (first, count).
  std::pair<int32_t, int32_t> row_span(int32_t y) const {
    int32_t first = -1, count = 0;
    for (int32_t x = 0; x < screen_width; ++x) {
      if (pixel(x, y) == 9) {
        if (first < 0) first = x;
        ++count;
      }
    }
    return {first, count};
  }
};

TEST_F(TileBlits, LargeFloorDiamondRows) {
  blit_x = 100;
  blit_y = 50;
  blit_data_offset = 0;
  blit_floor_large(sheet(), 0);
  EXPECT_EQ(row_span(50), std::make_pair(128, 2));
  EXPECT_EQ(row_span(64), std::make_pair(100, 58));
  EXPECT_EQ(row_span(65), std::make_pair(100, 58));
  EXPECT_EQ(row_span(79), std::make_pair(128, 2));
  EXPECT_EQ(count_pixels(9), 900);
  clear_frame();
  blit_floor_large(sheet(), 1);  // the upper half only
  EXPECT_EQ(count_pixels(9), 450);
  EXPECT_EQ(row_span(65).second, 0);
}

TEST_F(TileBlits, SmallHalvesAndTheCentrePair) {
  blit_x = 100;
  blit_y = 50;
  blit_data_offset = 0;
  blit_floor_left_small(sheet());
  EXPECT_EQ(count_pixels(9), 12);
  EXPECT_EQ(row_span(51), std::make_pair(102, 2));
  EXPECT_EQ(row_span(52), std::make_pair(100, 4));
  EXPECT_EQ(row_span(53), std::make_pair(100, 4));
  EXPECT_EQ(row_span(54), std::make_pair(102, 2));
  clear_frame();
  blit_floor_right_small(sheet());
  EXPECT_EQ(count_pixels(9), 12);
  EXPECT_EQ(row_span(52), std::make_pair(100, 4));
}

TEST_F(TileBlits, BodiesAreClipped) {
  blit_x = 100;
  blit_y = 100;
  blit_body_offset = 0;
  blit_rows = 1;
  blit_body_large(sheet(), 0);  // the centre pair would be on row 99, above the clip line
  EXPECT_EQ(count_pixels(9), 2 * 28);
  EXPECT_EQ(row_span(99).second, 0);
  EXPECT_EQ(row_span(100), std::make_pair(126, 4));

  clear_frame();
  blit_rows = 3;
  blit_low_body_large(sheet());
  // Stored rows 0, 1, 2 draw 1, 3 and 5 pairs, none below the view's last row.
  EXPECT_EQ(count_pixels(9), 2 * (1 + 3 + 5));
  EXPECT_EQ(row_span(100), std::make_pair(124, 10));
  EXPECT_EQ(row_span(99).second, 6);
  EXPECT_EQ(row_span(98), std::make_pair(128, 2));
  EXPECT_EQ(row_span(101).second, 0);

  clear_frame();
  blit_rows = 4;
  blit_body_large_right(sheet(), 100);
  for (int32_t x = 0; x < 100; ++x) {
    for (int32_t y = 0; y < 200; ++y) ASSERT_NE(pixel(x, y), 9) << x << "," << y;
  }
  EXPECT_EQ(count_pixels(9), 4 * 14 * 2);
}

// A sprite whose body rows do not fit the sheet draws nothing; a pen off the frame draws what fits.
TEST_F(TileBlits, ReadsStayInTheSheetAndWritesInTheFrame) {
  blit_x = 100;
  blit_y = 100;
  blit_body_offset = 4000;
  blit_rows = 10;
  blit_body_large(sheet(), 100);
  blit_slope3_large(sheet(), 100, 0);
  blit_slope4_low_large(sheet(), 0);
  EXPECT_EQ(count_pixels(9), 0);
  blit_data_offset = 3500;
  blit_floor_large(sheet(), 0);
  EXPECT_EQ(count_pixels(9), 0);
  blit_data_offset = 0;
  blit_x = 620;
  blit_y = 470;
  blit_floor_large(sheet(), 0);
  blit_x = -40;
  blit_y = -10;
  blit_floor_large(sheet(), 0);
  EXPECT_GT(count_pixels(9), 0);
}

TEST_F(TileBlits, Outlines) {
  diamond_col = 100;
  diamond_row = 100;
  blit_diamond_outline(15, 0, 30, 28);
  EXPECT_EQ(count_pixels(15), 2 * 2 + 28 * 4);
  clear_frame();
  blit_diamond_outline(15, 1, 30, 28);
  EXPECT_EQ(count_pixels(15), 2 + 14 * 4);
  clear_frame();
  blit_diamond_right_large(15, 1);
  EXPECT_EQ(count_pixels(15), 0);
  blit_diamond_right_small(15, 0);
  EXPECT_EQ(count_pixels(15), 4 * 2);
}

}  // namespace
