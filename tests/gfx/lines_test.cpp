// SPDX-License-Identifier: MIT
// Lines, dotted lines, rectangles and the bevel frame, pixel by pixel.
#include "game/gfx/lines.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>
#include <vector>

#include "game/gfx/graphics.h"
#include "tests/support/golden.h"

namespace {

using Points = std::set<std::pair<int32_t, int32_t>>;

// Draws into the cleared 640 x 480 frame and compares what was set with hand-worked pixels, counts
// or a golden image. Small shapes are checked as point sets, while clipped or large ones are
// checked by counting one colour. The frame is shared by all draws in a test, so clear_frame has
// to come between shapes that are compared as whole sets.
class LinesTest : public FrameTest {
 protected:
  Points set_pixels() const {
    Points p;
    for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) {
      // Colour 0 counts as unset, so shapes must be drawn in another colour. Index 1283 gives x 3,
      // y 2, since 1283 = 2 * 640 + 3.
      if (frame_buffer[i] != 0) p.insert({i % 640, i / 640});
    }
    return p;
  }
};

TEST_F(LinesTest, DrawLineSetsThePixelsOfTheStepRule) {
  // The first two cases swap the end points and expect the same pixels, so the direction a caller
  // passes must not change the line.
  struct {
    int32_t x1, y1, x2, y2;
    Points expected;
  } cases[] = {
      {0, 0, 5, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      {5, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
      // The step rule stops one row short here; the far end point is drawn as well.
      {0, 0, 4, 3, {{0, 0}, {1, 0}, {2, 0}, {3, 1}, {4, 2}, {4, 3}}},
      {0, 0, 2, 1, {{0, 0}, {1, 0}, {2, 0}, {2, 1}}},
      {10, 10, 10, 13, {{10, 10}, {10, 11}, {10, 12}, {10, 13}}},
      {13, 10, 10, 10, {{10, 10}, {11, 10}, {12, 10}, {13, 10}}},
      {7, 7, 7, 7, {{7, 7}}},
      {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
      // Steep, leaning left.
      {3, 0, 0, 4, {{3, 0}, {3, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 4}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2);
    clear_frame();
    draw_line(c.x1, c.y1, c.x2, c.y2, 5);
    EXPECT_EQ(set_pixels(), c.expected);
  }
}

TEST_F(LinesTest, EveryLineHasBothEndsAndNoGaps) {
  // Runs through all 625 offsets up to 12 pixels each way, which covers every octant, the axes and
  // the single point.
  for (int32_t dx = -12; dx <= 12; ++dx) {
    for (int32_t dy = -12; dy <= 12; ++dy) {
      clear_frame();
      draw_line(100, 100, 100 + dx, 100 + dy, 1);
      ASSERT_EQ(pixel(100, 100), 1);
      ASSERT_EQ(pixel(100 + dx, 100 + dy), 1) << dx << "," << dy;
      // Connected: every pixel is reached from the start through 8-neighbours.
      Points left = set_pixels();
      std::vector<std::pair<int32_t, int32_t>> todo{{100, 100}};
      left.erase({100, 100});
      while (!todo.empty()) {
        const auto [x, y] = todo.back();
        todo.pop_back();
        for (int32_t ox = -1; ox <= 1; ++ox) {
          for (int32_t oy = -1; oy <= 1; ++oy) {
            // erase returns 1 only the first time a pixel is met, so each pixel is queued once and
            // the search ends.
            if (left.erase({x + ox, y + oy}) != 0) todo.push_back({x + ox, y + oy});
          }
        }
      }
      // Whatever is left could not be reached from the start, which means a gap or a stray pixel.
      ASSERT_TRUE(left.empty()) << dx << "," << dy;
    }
  }
}

TEST_F(LinesTest, OffScreenPointsAreSkipped) {
  draw_line(-5, 0, 5, 0, 2);
  draw_line(635, 479, 645, 479, 2);
  // Only rows 0 to 479 of this very long line are on the screen, hence 480 pixels of colour 3.
  draw_line(0, -100000, 0, 100000, 3);
  EXPECT_EQ(count_pixels(2), 6 + 5 - 1);  // (0,0) is overdrawn by the vertical line
  EXPECT_EQ(count_pixels(3), 480);
}

// Dots fall on every second pixel counted from the smaller coordinate, so 8 to 2 gives 2, 4, 6, 8.
// A slanted line draws nothing.
TEST_F(LinesTest, DottedLines) {
  draw_dotted_line(10, 5, 10, 10, 4);
  EXPECT_EQ(set_pixels(), (Points{{10, 5}, {10, 7}, {10, 9}}));
  clear_frame();
  draw_dotted_line(8, 3, 2, 3, 4);
  EXPECT_EQ(set_pixels(), (Points{{2, 3}, {4, 3}, {6, 3}, {8, 3}}));
  clear_frame();
  draw_dotted_line(0, 0, 5, 5, 4);
  EXPECT_TRUE(set_pixels().empty());
}

TEST_F(LinesTest, FillRect) {
  fill_rect(10, 10, 1, 5, 6);
  EXPECT_EQ(count_pixels(6), 5);
  fill_rect(10, 10, 0, 5, 7);
  fill_rect(10, 10, 5, -1, 7);
  EXPECT_EQ(count_pixels(7), 0);
  fill_rect(630, 470, 20, 20, 8);  // clipped at the corner
  // Only x 630..639 and y 470..479 remain, 10 x 10 pixels.
  EXPECT_EQ(count_pixels(8), 100);
}

TEST_F(LinesTest, OutlineAndBevel) {
  draw_rect_outline(20, 20, 4, 3, 9);
  // A 4 x 3 rectangle has 12 pixels, less the 2 inside.
  EXPECT_EQ(count_pixels(9), 10);
  EXPECT_EQ(pixel(21, 21), 0);
  clear_frame();
  // The top and right edges are colour 31, the left and bottom 18. The top-right corner goes to 31
  // and the other three to 18.
  draw_bevel_frame(0, 0, 3, 3);
  EXPECT_EQ(pixel(2, 0), 31);
  EXPECT_EQ(pixel(1, 0), 31);
  EXPECT_EQ(pixel(2, 1), 31);
  EXPECT_EQ(pixel(0, 0), 18);
  EXPECT_EQ(pixel(0, 2), 18);
  EXPECT_EQ(pixel(2, 2), 18);
  EXPECT_EQ(pixel(1, 1), 0);
}

TEST_F(LinesTest, GoldenFanOfLines) {
  // The order matters to the golden image: all lines meet at (64, 64), and each later one
  // overdraws the pixels it shares.
  for (int32_t i = 0; i <= 16; ++i) {
    draw_line(64, 64, i * 8, 0, static_cast<uint8_t>(1 + i));
    draw_line(64, 64, 127, i * 8, static_cast<uint8_t>(20 + i));
  }
  draw_bevel_frame(2, 90, 60, 30);
  draw_dotted_line(70, 100, 120, 100, 50);
  EXPECT_TRUE(frame_matches_golden("gfx_lines_fan", GoldenRect{0, 0, 128, 128}));
}

}  // namespace
