// SPDX-License-Identifier: MIT
// The clipping routines and the blits: edges, transparency, opaque copies and damaged sheets.
#include "game/gfx/blitter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gfx/graphics.h"
#include "tests/support/golden.h"

namespace {

struct HorizontalCase {
  int32_t x, width, left, right;
  uint8_t result;
  int32_t x_after, offset_gain, visible, src_skip;
};

TEST(ClipBlitHorizontal, CutsAtBothEdges) {
  const HorizontalCase cases[] = {
      {-10, 30, 0, 640, CLIP_LEFT, 0, 10, 20, 10},
      {630, 30, 0, 640, CLIP_RIGHT, 630, 0, 10, 20},
      {-30, 30, 0, 640, CLIP_NOTHING, -30, 0, 0, 30},  // ends exactly at the left edge
      {640, 30, 0, 640, CLIP_NOTHING, 640, 0, 0, 30},
      {100, 30, 0, 640, CLIP_INSIDE, 100, 0, 30, 0},
      {610, 30, 0, 640, CLIP_INSIDE, 610, 0, 30, 0},   // ends exactly at the right edge
      {5, 0, 0, 640, CLIP_NOTHING, 5, 0, 0, 0},
      // Wider than the range and cut on the left: the right edge holds as well.
      {-10, 700, 0, 640, CLIP_LEFT, 0, 10, 640, 60},
      {-5, 20, 0, 10, CLIP_LEFT, 0, 5, 10, 10},
  };
  for (const HorizontalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "x " << c.x << " width " << c.width);
    blit_x = c.x;
    blit_width = c.width;
    blit_data_offset = 1000;
    clip_blit_horizontal(c.left, c.right);
    EXPECT_EQ(clip_horizontal_result, c.result);
    EXPECT_EQ(blit_x, c.x_after);
    EXPECT_EQ(blit_data_offset, 1000 + c.offset_gain);
    EXPECT_EQ(blit_clip_width, c.visible);
    EXPECT_EQ(blit_src_skip, c.src_skip);
    EXPECT_EQ(blit_dst_skip, 640 - c.visible);
  }
}

struct VerticalCase {
  int32_t y, height, top, bottom;
  uint8_t result;
  int32_t y_after, rows, offset_gain;
};

TEST(ClipBlitVertical, CutsAtBothEdges) {
  const VerticalCase cases[] = {
      {350, 20, 24, 360, CLIP_BOTTOM, 350, 10, 0},
      {10, 20, 24, 360, CLIP_TOP, 24, 6, 14 * 7},
      {4, 20, 24, 360, CLIP_NOTHING, 4, 0, 0},
      {360, 20, 24, 360, CLIP_NOTHING, 360, 0, 0},
      {100, 20, 24, 360, CLIP_INSIDE, 100, 20, 0},
      {0, 0, 0, 480, CLIP_NOTHING, 0, 0, 0},
      {-10, 500, 0, 480, CLIP_TOP, 0, 480, 10 * 7},  // taller than the range: cut at both ends
  };
  for (const VerticalCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "y " << c.y << " height " << c.height);
    clip_horizontal_result = CLIP_INSIDE;
    blit_y = c.y;
    blit_height = c.height;
    blit_width = 7;
    blit_data_offset = 500;
    clip_blit_vertical(c.top, c.bottom);
    EXPECT_EQ(clip_vertical_result, c.result);
    EXPECT_EQ(blit_y, c.y_after);
    EXPECT_EQ(blit_rows, c.rows);
    EXPECT_EQ(blit_data_offset, 500 + c.offset_gain);
  }
}

TEST(ClipBlitVertical, NothingVisibleHorizontallyMeansNothing) {
  clip_horizontal_result = CLIP_NOTHING;
  blit_y = 100;
  blit_height = 10;
  clip_blit_vertical(0, 480);
  EXPECT_EQ(clip_vertical_result, CLIP_NOTHING);
}

class BlitTest : public FrameTest {
 protected:
  // A 4 x 3 sprite whose middle column is transparent: 1 0 2 3 / 4 0 5 6 / 7 0 8 9.
  void SetUp() override {
    FrameTest::SetUp();
    SheetBuilder b;
    b.add(4, 3, [](int32_t x, int32_t y) -> uint8_t { return x == 1 ? 0 : static_cast<uint8_t>(1 + y * 3 + (x > 1 ? x - 1 : 0)); });
    sheet_bytes.bytes = b.build();
    std::memset(frame_buffer, 99, FRAME_BUFFER_BYTES);
    ASSERT_TRUE(load_blit_record(sheet_bytes.sheet(), 0));
    blit_x = 10;
    blit_y = 20;
    blit_rows = blit_height;
    blit_dst_skip = 640 - blit_width;
  }
  TestSheet sheet_bytes;
};

TEST_F(BlitTest, TransparentKeepsFrameWhereSourceIsZero) {
  blit_sprite_transparent(sheet_bytes.sheet());
  EXPECT_EQ(pixel(10, 20), 1);
  EXPECT_EQ(pixel(11, 20), 99);
  EXPECT_EQ(pixel(13, 22), 9);
  EXPECT_EQ(pixel(11, 22), 99);
  EXPECT_EQ(pixel(14, 20), 99);
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES - 9);
}

TEST_F(BlitTest, OpaqueWritesColourZero) {
  blit_sprite_opaque(sheet_bytes.sheet());
  EXPECT_EQ(pixel(11, 20), 0);
  EXPECT_EQ(pixel(12, 21), 5);
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES - 12);
}

TEST_F(BlitTest, SilhouettePaintsOneColour) {
  clip_blit_horizontal(0, 640);
  clip_blit_vertical(0, 480);
  blit_colour = 42;
  blit_silhouette_clipped(sheet_bytes.sheet());
  EXPECT_EQ(count_pixels(42), 9);
  EXPECT_EQ(pixel(11, 21), 99);
}

TEST_F(BlitTest, GlyphCopiesOrPaints) {
  blit_colour = 7;
  blit_opaque = 1;
  blit_glyph_unclipped(sheet_bytes.sheet());
  EXPECT_EQ(pixel(12, 20), 2);
  blit_opaque = 0;
  blit_glyph_unclipped(sheet_bytes.sheet());
  EXPECT_EQ(pixel(12, 20), 7);
  EXPECT_EQ(pixel(11, 20), 99);
}

TEST_F(BlitTest, WideRowsUseEveryByte) {
  // 37 columns: two full 16-byte blocks and a tail, with holes in each.
  SheetBuilder b;
  b.add(37, 2, [](int32_t x, int32_t y) -> uint8_t { return (x % 5 == 0) ? 0 : static_cast<uint8_t>(x + y); });
  TestSheet wide{b.build()};
  ASSERT_TRUE(load_blit_record(wide.sheet(), 0));
  blit_x = 0;
  blit_y = 0;
  blit_rows = 2;
  blit_sprite_transparent(wide.sheet());
  for (int32_t y = 0; y < 2; ++y) {
    for (int32_t x = 0; x < 37; ++x) EXPECT_EQ(pixel(x, y), x % 5 == 0 ? 99 : x + y) << x << "," << y;
  }
}

TEST_F(BlitTest, ShortSheetReadsNothingBeyondItsBytes) {
  // The pixel rows claim more bytes than were loaded: nothing is drawn.
  SpriteSheet cut = sheet_bytes.sheet();
  cut.size -= 1;
  blit_sprite_transparent(cut);
  blit_sprite_opaque(cut);
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES);
  // A record beyond the loaded bytes does not load.
  EXPECT_FALSE(load_blit_record(sheet_bytes.sheet(), 1));
  EXPECT_FALSE(load_blit_record(sheet_bytes.sheet(), -1));
}

TEST_F(BlitTest, DestinationOutsideFrameIsRefused) {
  blit_x = 638;
  blit_y = 479;  // the last row fits, the following rows would not
  blit_sprite_opaque(sheet_bytes.sheet());
  blit_y = -1;
  blit_sprite_opaque(sheet_bytes.sheet());
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES);
}

TEST_F(BlitTest, IconsCopySquaresFromTheRecord) {
  SheetBuilder b;
  b.add_solid(8, 8, 1);
  b.add(16, 16, [](int32_t x, int32_t y) -> uint8_t { return static_cast<uint8_t>((x + 16 * y) % 97); });
  TestSheet icons{b.build()};
  blit_sprite_index = 1;
  blit_x = 100;
  blit_y = 50;
  blit_icon16(icons.sheet());
  EXPECT_EQ(pixel(100, 50), 0);  // opaque: colour 0 written
  EXPECT_EQ(pixel(115, 65), 255 % 97);
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES - 256);
  blit_icon32(icons.sheet());  // 32 x 32 bytes would run past the sheet: refused
  EXPECT_EQ(count_pixels(99), FRAME_BUFFER_BYTES - 256);
}

TEST_F(BlitTest, BlocksFillsAndPlots) {
  const uint8_t pattern[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  blit_block4(pattern, 640 * 3 + 5);
  EXPECT_EQ(pixel(5, 3), 1);
  EXPECT_EQ(pixel(8, 6), 16);
  blit_block8(pattern, FRAME_BUFFER_BYTES - 4);  // would run off the end: refused
  blit_width = 2;
  blit_height = 3;
  blit_fill_columns(200, 100, 33);
  EXPECT_EQ(count_pixels(33), 96);
  EXPECT_EQ(pixel(231, 102), 33);
  blit_plot4(636, 0, 44);
  blit_plot2(639, 479, 45);  // the second pixel would lie past the frame's last byte: refused
  EXPECT_EQ(count_pixels(44), 4);
  EXPECT_EQ(count_pixels(45), 0);
}

TEST(CopyChunks32, CopiesFrontToBack) {
  std::vector<uint8_t> a(128), b(128, 0);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<uint8_t>(i);
  copy_chunks32(a.data(), b.data(), 128);
  EXPECT_EQ(a, b);
  // Overlapping by 1 byte: byte order spreads the first byte, as a forward copy does.
  std::vector<uint8_t> c(64 + 1, 7);
  c[0] = 3;
  copy_chunks32(c.data(), c.data() + 1, 32);
  for (int i = 0; i <= 32; ++i) EXPECT_EQ(c[i], 3) << i;
}

}  // namespace
