// SPDX-License-Identifier: MIT
// Tiled panels: which tile lands in each cell and how the texture cursor walks.
#include "game/gfx/panels.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/gfx/graphics.h"
#include "game/random.h"
#include "tests/support/golden.h"

namespace {

// Tile t of the test sheets is a solid 16 x 16 square of colour 100 + t (0..79), and 32 x 32
// icons follow at 80.., so each cell of a drawn panel tells which tile it holds.
class PanelTest : public FrameTest {
 protected:
  // Gives each sheet its own colour range, 100..179 for the panel tiles and 200..208 for the nine
  // pieces, so one pixel names both sheet and tile. The frame is filled with 1 rather than 0, and
  // counting colour 1 then gives the area left undrawn.
  void SetUp() override {
    FrameTest::SetUp();
    SheetBuilder tiles;
    for (int32_t t = 0; t < 80; ++t) tiles.add_solid(16, 16, static_cast<uint8_t>(100 + t));
    tiles.add(32, 32, [](int32_t x, int32_t y) { return static_cast<uint8_t>(1 + (x + y) % 7); });
    load(panel_tiles_sheet, tiles.build());
    SheetBuilder pieces;
    for (int32_t t = 0; t < 9; ++t) pieces.add_solid(16, 16, static_cast<uint8_t>(200 + t));
    load(system_sheet, pieces.build());
    std::memset(frame_buffer, 1, FRAME_BUFFER_BYTES);
  }
  static void load(SpriteSheet& sheet, const std::vector<uint8_t>& bytes) {
    // The bytes go into storage the sheet already has, so the size must be checked before the
    // copy. A failed ASSERT leaves only this helper, not the test that called it.
    ASSERT_LE(static_cast<int64_t>(bytes.size()), sheet.capacity);
    std::memcpy(sheet.data, bytes.data(), bytes.size());
    sheet.size = static_cast<int32_t>(bytes.size());
  }
  // Samples a point inside the cell and takes off the base colour 100. An undrawn cell gives 1 -
  // 100 = -99, which matches no tile.
  int32_t tile_at(int32_t x, int32_t y, int32_t c, int32_t r) const { return pixel(x + c * 16 + 5, y + r * 16 + 5) - 100; }
};

TEST_F(PanelTest, TexturedPanelOfThreeByThree) {
  draw_textured_panel(32, 48, 3, 3);
  // The frame walks entries 11..19; the corners take none, the edges entry / 2.
  const uint8_t* n = random_nibbles;
  EXPECT_EQ(tile_at(32, 48, 0, 0), TILE_TOP_LEFT);
  // Cells are walked row by row, and the cursor moves on before it is read. Cell (1, 0) is the
  // second, so it takes entry 12. The corners and the skipped centre use up entries too, which is
  // why cell (0, 1) takes entry 14.
  EXPECT_EQ(tile_at(32, 48, 1, 0), TILE_TOP_EDGE + n[12] / 2);
  EXPECT_EQ(tile_at(32, 48, 2, 0), TILE_TOP_RIGHT);
  EXPECT_EQ(tile_at(32, 48, 0, 1), TILE_LEFT_EDGE + n[14] / 2);
  EXPECT_EQ(tile_at(32, 48, 2, 1), TILE_RIGHT_EDGE + n[16] / 2);
  EXPECT_EQ(tile_at(32, 48, 0, 2), TILE_BOTTOM_LEFT);
  EXPECT_EQ(tile_at(32, 48, 1, 2), TILE_BOTTOM_EDGE + n[18] / 2);
  EXPECT_EQ(tile_at(32, 48, 2, 2), TILE_BOTTOM_RIGHT);
  EXPECT_EQ(tile_at(32, 48, 1, 1), TILE_INTERIOR + n[20]);  // the one interior tile
  EXPECT_EQ(random_nibble_cursor, 20);
}

TEST_F(PanelTest, TileFrameAdvancesForEveryCell) {
  random_nibble_cursor = 0;
  draw_tile_frame(0, 0, 4, 3);
  // All 4 x 3 = 12 cells move the cursor, though only the 10 on the border are drawn.
  EXPECT_EQ(random_nibble_cursor, 12);
  EXPECT_EQ(pixel(16 + 5, 16 + 5), 1);  // interior untouched
  EXPECT_EQ(count_pixels(1), FRAME_BUFFER_BYTES - 10 * 256);
  random_nibble_cursor = 0;
  draw_tile_frame(0, 0, 4, 0);
  // A frame without rows must leave the cursor where it was, or every later panel would change its
  // texture.
  EXPECT_EQ(random_nibble_cursor, 0);
}

TEST_F(PanelTest, SingleRowAndColumnFrames) {
  // With one row, the cells are both top and bottom, and the top tiles win. The range check
  // accepts any texture variant of the top edge, as the variant depends on the cursor.
  draw_tile_frame(0, 0, 3, 1);
  EXPECT_EQ(tile_at(0, 0, 0, 0), TILE_TOP_LEFT);
  EXPECT_EQ(tile_at(0, 0, 2, 0), TILE_TOP_RIGHT);
  EXPECT_GE(tile_at(0, 0, 1, 0), TILE_TOP_EDGE);
  EXPECT_LT(tile_at(0, 0, 1, 0), TILE_BOTTOM_EDGE);
  // With one column, the left tiles win over the right ones in the same way.
  draw_tile_frame(100, 100, 1, 3);
  EXPECT_EQ(tile_at(100, 100, 0, 0), TILE_TOP_LEFT);
  EXPECT_EQ(tile_at(100, 100, 0, 2), TILE_BOTTOM_LEFT);
  EXPECT_GE(tile_at(100, 100, 0, 1), TILE_LEFT_EDGE);
  EXPECT_LT(tile_at(100, 100, 0, 1), TILE_RIGHT_EDGE);
}

TEST_F(PanelTest, CursorWrapsFrom63ToZero) {
  // The step from 63 wraps before the read, so the tile uses entry 0 and not an entry past 63.
  random_nibble_cursor = 63;
  fill_textured_tiles(0, 0, 1, 1);
  EXPECT_EQ(random_nibble_cursor, 0);
  EXPECT_EQ(tile_at(0, 0, 0, 0), TILE_INTERIOR + random_nibbles[0]);
}

TEST_F(PanelTest, TileBarEnds) {
  random_nibble_cursor = 0;
  draw_tile_bar(0, 0, 4);
  EXPECT_EQ(tile_at(0, 0, 0, 0), TILE_BAR_LEFT);
  // The bar's cells take entries 1 to 4, so the second cell reads entry 2. The end cells move the
  // cursor without using its value.
  EXPECT_EQ(tile_at(0, 0, 1, 0), TILE_TOP_EDGE + random_nibbles[2] / 2);
  EXPECT_EQ(tile_at(0, 0, 3, 0), TILE_BAR_RIGHT);
  EXPECT_EQ(random_nibble_cursor, 4);
  // A bar of one cell is only a left end.
  draw_tile_bar(0, 32, 1);
  EXPECT_EQ(tile_at(0, 32, 0, 0), TILE_BAR_LEFT);
}

TEST_F(PanelTest, NinePatchAtItsMinimumSizes) {
  // Pieces are numbered 0..8 row by row. When a side is one cell long, the left or top piece is
  // chosen, so a 1 x 2 box is 0 over 6.
  struct {
    int32_t cols, rows;
    std::vector<int32_t> pieces;  // row by row
  } cases[] = {
      {1, 1, {0}},
      {2, 1, {0, 2}},
      {1, 2, {0, 6}},
      {2, 2, {0, 2, 6, 8}},
      {3, 3, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {1, 3, {0, 3, 6}},
      {3, 1, {0, 1, 2}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.cols << " x " << c.rows);
    std::memset(frame_buffer, 1, FRAME_BUFFER_BYTES);
    draw_nine_patch_box(64, 64, c.cols, c.rows);
    for (int32_t r = 0; r < c.rows; ++r) {
      for (int32_t col = 0; col < c.cols; ++col) {
        EXPECT_EQ(pixel(64 + col * 16 + 8, 64 + r * 16 + 8), 200 + c.pieces[r * c.cols + col]);
      }
    }
    // Each cell covers 256 pixels, so this count also catches a piece drawn outside the box.
    EXPECT_EQ(count_pixels(1), FRAME_BUFFER_BYTES - c.cols * c.rows * 256);
  }
}

TEST_F(PanelTest, PlainTilesAndIcons) {
  fill_plain_tiles(0, 0, 2, 2);
  // The plain fill uses piece 4, the centre of the nine, whose colour is 204.
  EXPECT_EQ(count_pixels(204), 4 * 256);
  draw_panel_icon32(100, 100, 80);
  EXPECT_EQ(pixel(100, 100), 1);
  // The icon's last pixel is at (31, 31), and 31 + 31 = 62 gives colour 7.
  EXPECT_EQ(pixel(131, 131), 1 + 62 % 7);
}

TEST_F(PanelTest, PanelsOffTheScreenWriteNothingOutside) {
  // The first row of cells would reach y 485, past the last row 479, so no cell fits.
  draw_textured_panel(620, 470, 4, 4);  // cells that do not fit are left out
  EXPECT_EQ(count_pixels(1), FRAME_BUFFER_BYTES);
  // The cells start at -8 and 8 on each axis. Only the one at (8, 8) is whole, and it holds piece
  // 8.
  draw_nine_patch_box(-8, -8, 2, 2);  // only the wholly visible cell
  EXPECT_EQ(count_pixels(1), FRAME_BUFFER_BYTES - 256);
  EXPECT_EQ(pixel(8, 8), 208);
}

TEST_F(PanelTest, GoldenDialogPanel) {
  // Textured tiles with a visible pattern, so a change of texture choice shows.
  SheetBuilder tiles;
  for (int32_t t = 0; t < 80; ++t) {
    // Every fourth diagonal takes colour t and the phase shifts with t, so neighbouring variants
    // differ in pattern as well as colour.
    tiles.add(16, 16, [t](int32_t x, int32_t y) { return static_cast<uint8_t>(((x + y + t) % 4 == 0) ? t : 100 + t); });
  }
  load(panel_tiles_sheet, tiles.build());
  clear_frame();
  draw_textured_panel(0, 0, 6, 4);
  // The panel is 4 x 16 = 64 pixels high, so the bar sits right below it and carries on from the
  // cursor the panel left.
  draw_tile_bar(0, 64, 6);
  EXPECT_TRUE(frame_matches_golden("gfx_dialog_panel", GoldenRect{0, 0, 96, 80}));
}

}  // namespace
