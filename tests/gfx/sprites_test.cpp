// SPDX-License-Identifier: MIT
// Sprite draws: clipping at the edges and corners, sanity limits, damaged records, pictures.
#include "game/gfx/sprites.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "tests/support/golden.h"

namespace {

// Column x of every sprite row holds colour 1 + x (10 x 4 sprite), so the visible columns show.
uint8_t column_colour(int32_t x, int32_t) { return static_cast<uint8_t>(1 + x); }

class SpriteTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SheetBuilder b;
    b.add(10, 4, column_colour, 100, 200);
    b.add(20, 20, [](int32_t, int32_t y) { return static_cast<uint8_t>(50 + y); });
    b.add(4, 4, [](int32_t x, int32_t y) -> uint8_t { return (x + y) % 2 ? 0 : 7; });
    sheet.bytes = b.build();
  }
  TestSheet sheet;
};

struct EdgeCase {
  int32_t x, y;
  int32_t first_x, last_x;    // frame columns drawn
  int32_t first_column;       // sprite column shown at first_x
  int32_t first_y, last_y;    // frame rows drawn
};

TEST_F(SpriteTest, DrawSpriteClipsAtEveryEdgeAndCorner) {
  const EdgeCase cases[] = {
      {-4, 100, 0, 5, 4, 100, 103},     // right 6 columns at 0..5
      {636, 100, 636, 639, 0, 100, 103},  // left 4 columns
      {300, -2, 300, 309, 0, 0, 1},     // bottom 2 rows
      {300, 478, 300, 309, 0, 478, 479},
      {-4, -2, 0, 5, 4, 0, 1},          // top-left corner
      {636, 478, 636, 639, 0, 478, 479},  // bottom-right corner
      {-4, 478, 0, 5, 4, 478, 479},
      {636, -2, 636, 639, 0, 0, 1},
  };
  for (const EdgeCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "at " << c.x << "," << c.y);
    clear_frame();
    draw_sprite(sheet.sheet(), 0, c.x, c.y);
    const int32_t w = c.last_x - c.first_x + 1;
    const int32_t h = c.last_y - c.first_y + 1;
    EXPECT_EQ(count_pixels(0), FRAME_BUFFER_BYTES - w * h);
    EXPECT_EQ(pixel(c.first_x, c.first_y), 1 + c.first_column);
    EXPECT_EQ(pixel(c.last_x, c.last_y), 1 + c.first_column + w - 1);
  }
}

TEST_F(SpriteTest, DrawSpriteWhollyOutsideDrawsNothing) {
  for (const auto& [x, y] : {std::pair{-10, 0}, {640, 0}, {0, -4}, {0, 480}, {-1000000, 5}, {5, 2000000000}}) {
    draw_sprite(sheet.sheet(), 0, x, y);
  }
  EXPECT_EQ(count_pixels(0), FRAME_BUFFER_BYTES);
}

TEST_F(SpriteTest, WideSpriteNeverLeavesTheFrame) {
  // Wider than the screen and cut at the left: the right edge still holds.
  SheetBuilder b;
  b.add_solid(700, 3, 9);
  TestSheet wide{b.build()};
  std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
  draw_sprite(wide.sheet(), 0, -30, 10);
  EXPECT_EQ(count_pixels(9), 640 * 3);
  EXPECT_EQ(pixel(0, 13), 0);  // nothing wrapped into the next row
}

TEST_F(SpriteTest, TransparentPixelsKeepTheFrame) {
  std::memset(frame_buffer, 3, FRAME_BUFFER_BYTES);
  draw_sprite(sheet.sheet(), 2, 50, 60);
  EXPECT_EQ(pixel(50, 60), 7);
  EXPECT_EQ(pixel(51, 60), 3);
  EXPECT_EQ(count_pixels(7), 8);
}

TEST_F(SpriteTest, InPlaceDrawsOpaqueAtHomeAndClips) {
  std::memset(frame_buffer, 3, FRAME_BUFFER_BYTES);
  draw_sprite_in_place(sheet.sheet(), 0);
  EXPECT_EQ(pixel(100, 200), 1);
  EXPECT_EQ(pixel(109, 203), 10);
  // A home position from the file near the corner: clipped, not written past the frame.
  poke_record(sheet.bytes, 0, 8, 636, 2);
  poke_record(sheet.bytes, 0, 10, 478, 2);
  std::memset(frame_buffer, 200, FRAME_BUFFER_BYTES);
  draw_sprite_in_place(sheet.sheet(), 0);
  EXPECT_EQ(count_pixels(200), FRAME_BUFFER_BYTES - 8);
  EXPECT_EQ(pixel(639, 479), 4);
}

TEST_F(SpriteTest, BufferSpritesHonourTheSanityLimits) {
  SheetBuilder b;
  b.add_solid(10, 10, 5);
  std::vector<uint8_t> bytes = b.build();
  struct Damage {
    int32_t field, value, size;
    bool drawn;
  } cases[] = {
      {0, 10, 2, true},       // untouched
      {4, 310001, 3, false},  // data offset one above the limit
      {0, 641, 2, false},     // width above 640
      {0, 0, 2, false},
      {2, 481, 2, false},
      {4, 310000, 3, false},  // within the limit but beyond the loaded bytes
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(testing::Message() << "field " << d.field << " = " << d.value);
    std::vector<uint8_t> damaged = bytes;
    poke_record(damaged, 0, d.field, static_cast<uint32_t>(d.value), d.size);
    install_buffer_sheet(damaged);
    clear_frame();
    draw_buffer_sprite(0, 20, 20);
    draw_buffer_sprite_clipped(0, 40, 40);
    EXPECT_EQ(count_pixels(5) > 0, d.drawn);
  }
}

TEST_F(SpriteTest, BufferSpriteFromRowSkipsTheFirstRows) {
  install_buffer_sheet(sheet.bytes);
  draw_buffer_sprite_from_row(1, 30, 100, 5);
  EXPECT_EQ(pixel(30, 104), 0);
  EXPECT_EQ(pixel(30, 105), 55);   // row 5 of the sprite at y 105
  EXPECT_EQ(pixel(49, 119), 69);   // row 19 at y 119
  EXPECT_EQ(count_pixels(0), FRAME_BUFFER_BYTES - 20 * 15);
  clear_frame();
  draw_buffer_sprite_from_row(1, 30, 100, 20);
  EXPECT_EQ(count_pixels(0), FRAME_BUFFER_BYTES);
}

TEST_F(SpriteTest, BufferSpriteSize) {
  install_buffer_sheet(sheet.bytes);
  get_buffer_sprite_size(1);
  EXPECT_EQ(blit_width, 20);
  EXPECT_EQ(blit_height, 20);
  get_buffer_sprite_size(40);
  EXPECT_EQ(blit_width, 0);
}

TEST_F(SpriteTest, PanelPieceTooLargeForTheWorkBufferIsRefused) {
  // A 456-byte index whose record 0 claims 640 x 480 = 307200 bytes (above the work buffer).
  std::memset(city_panel_index.data, 0, PANEL_INDEX_BYTES);
  city_panel_index.size = PANEL_INDEX_BYTES;
  uint8_t* r = city_panel_index.data + 8;
  r[0] = 640 & 0xFF;
  r[1] = 640 >> 8;
  r[2] = 480 & 0xFF;
  r[3] = 480 >> 8;
  std::memset(work_buffer, 6, static_cast<size_t>(buffer_sheet.capacity));
  draw_city_panel_piece(0);
  EXPECT_EQ(count_pixels(6), 0);
  // A picture that fits is drawn from whatever the buffer holds when the file read fails.
  r[0] = 16;
  r[1] = 0;
  r[2] = 16;
  r[3] = 0;
  r[8] = 10;
  draw_city_panel_piece(0);
  EXPECT_EQ(count_pixels(6), 256);
  EXPECT_EQ(pixel(10, 0), 6);
  draw_city_panel_piece(28);  // beyond the 28 records: nothing
  EXPECT_EQ(count_pixels(6), 256);
}

TEST_F(SpriteTest, MissingScreenPictureLeavesTheFrame) {
  std::memset(frame_buffer, 8, FRAME_BUFFER_BYTES);
  load_screen_picture("nothere.pl8", 480);
  EXPECT_EQ(count_pixels(8), FRAME_BUFFER_BYTES);
}

TEST_F(SpriteTest, GoldenSpritesAtTheEdges) {
  SheetBuilder b;
  b.add(24, 16, [](int32_t x, int32_t y) -> uint8_t {
    if ((x - 12) * (x - 12) + (y - 8) * (y - 8) > 60) return 0;
    return static_cast<uint8_t>(16 + x / 3 + y);
  });
  TestSheet ball{b.build()};
  for (int32_t i = 0; i < 8; ++i) draw_sprite(ball.sheet(), 0, -12 + i * 20, 40 - 12 + i * 3);
  draw_sprite(ball.sheet(), 0, 150, -8);
  EXPECT_TRUE(frame_matches_golden("gfx_sprites_edges", GoldenRect{0, 0, 180, 64}));
}

}  // namespace
