// SPDX-License-Identifier: MIT
// The battle renderer: a deployed battle in both zooms and every orientation against stored
// pictures, the redraw rules of the marked cells, and the placement of figures and missiles
// checked on the index frame with one-colour sheets.
#include "game/view/battle_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/sim/battle_tables.h"
#include "game/sim/record_bytes.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/view_render/battle_fixture.h"

namespace {

namespace S = SoldierField;
namespace M = MissileField;

using BattleRenderer = BattleViewTest;

constexpr GoldenRect BATTLE_VIEW{0, 24, 640, 336};

TEST_F(BattleRenderer, DeployedBattleInEveryOrientationAndBothZooms) {
  deploy_fixture_battle();
  for (int32_t orientation = 0; orientation < 8; orientation += 2) {
    SCOPED_TRACE(testing::Message() << "orientation " << orientation);
    clear_frame();
    draw_fixture(1, orientation);
    EXPECT_EQ(bad_sprite_count, 0);
    EXPECT_TRUE(frame_matches_golden("battle_deployed_z1_o" + std::to_string(orientation), BATTLE_VIEW));
  }
  clear_frame();
  draw_fixture(2, 0);
  EXPECT_EQ(bad_sprite_count, 0);
  EXPECT_TRUE(frame_matches_golden("battle_deployed_z2_o0", BATTLE_VIEW));
}

// Nothing is drawn outside rows 24..359 or left of the view's first column, however scrolled.
TEST_F(BattleRenderer, StaysInsideTheBattleView) {
  deploy_fixture_battle();
  for (int32_t zoom = 1; zoom <= 2; ++zoom) {
    for (const auto& scroll : {std::pair{0, 0}, std::pair{80, 160}, std::pair{40, 80}}) {
      std::memset(frame_buffer, 200, FRAME_BUFFER_BYTES);
      use_battle_zoom(zoom);
      build_view_table(4);
      scroll_x = scroll.first;
      scroll_y = scroll.second;
      clamp_scroll();
      view_full_redraw = 1;
      draw_battle_view();
      int32_t outside = 0;
      for (int32_t y = 0; y < screen_height; ++y) {
        for (int32_t x = 0; x < screen_width; ++x) {
          const bool inside = x >= view_origin_x && y >= 24 && y < 360;
          outside += !inside && frame_buffer[y * screen_width + x] != 200;
        }
      }
      EXPECT_EQ(outside, 0) << "zoom " << zoom << " scroll " << scroll.first << "," << scroll.second;
    }
  }
}

// After a full frame only the cells the battle marked get their ground again: the second frame
// shows the selection under the first formation and the ground where a figure stepped away.
TEST_F(BattleRenderer, PartialRedrawOfMarkedCells) {
  deploy_fixture_battle();
  draw_fixture(1, 0);
  const std::vector<uint8_t> first(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
  EXPECT_EQ(battle_cell(30, 20).view_flags & CellView::LOW_BITS, 0);  // the full frame cleared every mark

  // A figure of the second formation steps out of its slot; the frame's redraw marks follow.
  const int32_t mover = formation_bytes(2)[FormationField::FIRST];
  uint8_t* s = soldier_bytes(mover);
  const int32_t x = s[S::X], y = s[S::Y];
  battle_cell(x, y).soldier = 0;
  s[S::Y] = static_cast<uint8_t>(y + 1);
  store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y + 1));
  battle_cell(x, y + 1).soldier = static_cast<uint8_t>(mover);
  battle_frame_bookkeeping();
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 0);
  EXPECT_TRUE(frame_matches_golden("battle_partial_redraw", BATTLE_VIEW));

  // Cells far from every figure kept the first frame's pixels.
  int32_t changed_rows_top = 0;
  for (int32_t yy = 24; yy < 60; ++yy) {
    changed_rows_top += std::memcmp(first.data() + yy * screen_width, frame_buffer + yy * screen_width, screen_width) != 0;
  }
  EXPECT_EQ(changed_rows_top, 0);
  // A selected cell showed its mark and keeps the redraw bit for the next frame's ground.
  const int32_t selected = formation_bytes(1)[FormationField::FIRST];
  const uint8_t* sel = soldier_bytes(selected);
  EXPECT_EQ(battle_cell(sel[S::X], sel[S::Y]).view_flags & CellView::LOW_BITS, CellView::REDRAW);
  // A changed cell without a mark was drawn once and ends clean.
  EXPECT_EQ(battle_cell(x, y).view_flags & CellView::LOW_BITS, 0);
}

// ---- Rules checked with one-colour sheets ----

class BattleGeometry : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SheetBuilder ground;
    // Border codes 0..10 in colour 1, marks 13..15 in colours 13..15, ground tiles from 16 in 40 + tile.
    for (int32_t i = 0; i < 60; ++i) {
      const uint8_t colour = i <= 12 ? 1 : i <= 15 ? static_cast<uint8_t>(i) : static_cast<uint8_t>(40 + (i - 16) % 8);
      ground.add_solid(26, 14, colour);
    }
    ground_bytes.bytes = ground.build();
    SheetBuilder units;
    for (int32_t i = 0; i < 200; ++i) units.add_solid(20, 32, 90);
    units_bytes.bytes = units.build();
    ground_sheet = ground_bytes.sheet();
    battle_roman_sheet_a = units_bytes.sheet();
    map_width = map_height = BATTLE_SIZE;
    map_cell_size = BATTLE_CELL_BYTES;
    map_margin_a = map_margin_b = 14;
    view_kind = 2;
    set_battle_view_geometry(1);
    build_view_table(0);
    scroll_x = 28;
    scroll_y = 56;
  }

  // A figure of the first Roman sheet standing on cell (x, y).
  static uint8_t* put_soldier(int32_t slot, int32_t x, int32_t y, uint8_t facing = 0) {
    uint8_t* s = soldier_bytes(slot);
    std::memset(s, 0, sizeof(BattleSoldier));
    s[S::IN_USE] = 1;
    s[S::TYPE] = 1;
    s[S::X] = static_cast<uint8_t>(x);
    s[S::Y] = static_cast<uint8_t>(y);
    s[S::FACING] = facing;
    s[S::SPRITE_SET] = SpriteSet::ROMAN_A;
    set_sheet_ref(s, S::SHEET, &battle_roman_sheet_a);
    store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
    battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
    return s;
  }

  // The screen box of cell (x, y): the view cell whose table entry names it.
  static bool cell_box(int32_t x, int32_t y, int32_t& bx, int32_t& by) {
    for (int32_t r = 0; r <= view_rows; ++r) {
      for (int32_t c = 0; c <= view_columns; ++c) {
        const int32_t t = r + scroll_y, u = c + scroll_x;
        if (view_table[t * VIEW_TABLE_COLUMNS + u] == battle_offset(x, y)) {
          bx = view_cell_screen_x(c, r);
          by = view_cell_screen_y(r);
          return true;
        }
      }
    }
    return false;
  }

  // The bounding box of the pixels of a colour.
  void extent(uint8_t colour, int32_t& x0, int32_t& y0, int32_t& x1, int32_t& y1) const {
    x0 = y0 = 10000;
    x1 = y1 = -1;
    for (int32_t y = 0; y < screen_height; ++y) {
      for (int32_t x = 0; x < screen_width; ++x) {
        if (pixel(x, y) != colour) continue;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
  }

  TestSheet ground_bytes, units_bytes;
};

// A foot figure at zoom 1 stands 32 rows above and 10 columns left of its cell's centre point;
// the ground cell under it is the diamond of its box.
TEST_F(BattleGeometry, FootFigureStandsOnItsCell) {
  put_soldier(1, 30, 26);
  int32_t bx = 0, by = 0;
  ASSERT_TRUE(cell_box(30, 26, bx, by));
  view_full_redraw = 1;
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 0);
  int32_t x0, y0, x1, y1;
  extent(90, x0, y0, x1, y1);
  EXPECT_EQ(x0, bx + view_half_width - 10);
  EXPECT_EQ(x1, bx + view_half_width + 9);
  EXPECT_EQ(y0, by + view_row_height - 32);
  EXPECT_EQ(y1, by + view_row_height - 1);
  // The ground tile's diamond: its centre pair on the box's top row.
  EXPECT_EQ(pixel(bx + 12, by + 13), 40 + battle_cell(30, 26).ground % 8);
}

// Step offsets by relative direction: a figure facing 1 in orientation 2 is displaced as
// direction 7 (down the screen by a); zoom 2 halves a and quarters c.
TEST_F(BattleGeometry, StepOffsets) {
  EXPECT_EQ(battle_step_offset(1, 7, 3).x, 0);
  EXPECT_EQ(battle_step_offset(1, 7, 3).y, 8);
  EXPECT_EQ(battle_step_offset(1, 0, 1).x, -12);
  EXPECT_EQ(battle_step_offset(1, 0, 1).y, 6);
  EXPECT_EQ(battle_step_offset(1, 5, 6).x, 4);
  EXPECT_EQ(battle_step_offset(2, 2, 1).x, -6);
  EXPECT_EQ(battle_step_offset(2, 2, 1).y, -3);
  EXPECT_EQ(battle_step_offset(2, 2, 7).y, 0);
  EXPECT_EQ(battle_step_offset(1, 3, 0).y, 0);  // at the centre

  build_view_table(2);
  uint8_t* s = put_soldier(1, 30, 26, 1);
  s[S::STEP_PHASE] = 3;
  int32_t bx = 0, by = 0;
  ASSERT_TRUE(cell_box(30, 26, bx, by));
  view_full_redraw = 1;
  draw_battle_view();
  int32_t x0, y0, x1, y1;
  extent(90, x0, y0, x1, y1);
  EXPECT_EQ(x0, bx + view_half_width - 10);
  EXPECT_EQ(y0, by + view_row_height - 32 + 8);
}

// Missile offsets within a cell: at zoom 2 in orientation 0 sub-cell (3, 3) is (6, 3).
TEST_F(BattleGeometry, MissileOffsets) {
  set_battle_view_geometry(2);
  EXPECT_EQ(battle_missile_offset(3, 3).x, 6);
  EXPECT_EQ(battle_missile_offset(3, 3).y, 3);
  set_battle_view_geometry(1);
  EXPECT_EQ(battle_missile_offset(0, 0).x, 12);
  EXPECT_EQ(battle_missile_offset(6, 0).y, 6);
  build_view_table(6);
  EXPECT_EQ(battle_missile_offset(6, 0).x, 12);  // Ax 0 + Bx 12
  EXPECT_EQ(battle_missile_offset(6, 0).y, 12);  // Ay 6 + By 6
}

// A missile's sprite hangs its height above ground / 2 higher, centred on its point.
TEST_F(BattleGeometry, MissileOnItsCell) {
  SheetBuilder units;
  for (int32_t i = 0; i < 200; ++i) units.add_solid(6, 4, 77);
  units_bytes.bytes = units.build();
  battle_roman_sheet_c = units_bytes.sheet();
  ASSERT_EQ(create_missile(&battle_roman_sheet_c, 1, 30, 26, 30, 40), 1);
  uint8_t* m = missile_bytes(new_missile);
  m[M::FRAME] = 170;
  m[M::HEIGHT] = 20;
  battle_cell(30, 26).first_missile = static_cast<uint8_t>(new_missile);
  int32_t bx = 0, by = 0;
  ASSERT_TRUE(cell_box(30, 26, bx, by));
  view_full_redraw = 1;
  draw_battle_view();
  int32_t x0, y0, x1, y1;
  extent(77, x0, y0, x1, y1);
  const BattleStepOffset o = battle_missile_offset(0, 0);
  EXPECT_EQ(x0, bx + view_half_width + o.x - 3);
  EXPECT_EQ(y0, by + o.y + view_row_height - 10 - 4 - 32);
}

// A reference that names no battle slot draws nothing and is counted; a missile without a
// sheet only ends its cell's chain.
TEST_F(BattleGeometry, ReferencesNamingNoSlot) {
  uint8_t* s = put_soldier(1, 30, 26);
  const uint64_t saved_flag = 1;
  std::memcpy(s + S::SHEET, &saved_flag, sizeof saved_flag);
  view_full_redraw = 1;
  draw_battle_view();
  EXPECT_EQ(count_pixels(90), 0);
  EXPECT_EQ(bad_sprite_count, 1);

  const uint64_t junk = 0x00007f00deadbeefull;
  std::memcpy(s + S::SHEET, &junk, sizeof junk);
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 1);

  set_sheet_ref(s, S::SHEET, &battle_roman_sheet_a);
  ASSERT_EQ(create_missile(nullptr, 1, 31, 26, 31, 40), 1);
  battle_cell(31, 26).first_missile = static_cast<uint8_t>(new_missile);
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 0);
  std::memcpy(missile_bytes(new_missile) + M::SHEET, &junk, sizeof junk);
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 1);
}

// A broken unit record (size 0 or above 300, data past 310000) abandons the cell's units.
TEST_F(BattleGeometry, BrokenRecordsAbandonTheCell) {
  put_soldier(1, 30, 26)[S::FRAME] = 5;
  poke_record(units_bytes.bytes, 5, 0, 301, 2);
  battle_roman_sheet_a = units_bytes.sheet();
  view_full_redraw = 1;
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 1);
  EXPECT_EQ(count_pixels(90), 0);
  poke_record(units_bytes.bytes, 5, 0, 20, 2);
  poke_record(units_bytes.bytes, 5, 4, 310001, 3);
  battle_roman_sheet_a = units_bytes.sheet();
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 1);
  soldier_bytes(1)[S::FRAME] = 250;  // beyond the records
  draw_battle_view();
  EXPECT_EQ(bad_sprite_count, 1);
}

// Elephant frames 40..47 read the last entry of the 40 rider offsets.
TEST_F(BattleGeometry, ElephantRidersOfTheLastFrames) {
  SheetBuilder units;
  for (int32_t i = 0; i < 60; ++i) units.add_solid(8, i < 48 ? 8 : 12, i < 48 ? 90 : 91);
  units_bytes.bytes = units.build();
  battle_roman_sheet_a = units_bytes.sheet();
  uint8_t* s = put_soldier(1, 30, 26);
  s[S::BODY] = 2;
  s[S::RIDER_A_FRAME] = 49;
  s[S::RIDER_B_FRAME] = 49;
  int32_t bx = 0, by = 0;
  ASSERT_TRUE(cell_box(30, 26, bx, by));
  for (const int32_t frame : {39, 47}) {
    clear_frame();
    s[S::FRAME] = static_cast<uint8_t>(frame);
    view_full_redraw = 1;
    draw_battle_view();
    EXPECT_EQ(bad_sprite_count, 0);
    int32_t x0, y0, x1, y1;
    extent(91, x0, y0, x1, y1);
    const int32_t px = bx + view_half_width;  // the point of a whole cell
    EXPECT_EQ(x0, px + 6 - 24) << frame;            // rider B (n = 0): entry 39 is (6, -9)
    EXPECT_EQ(x1, px + 6 + 6 - 24 + 7) << frame;    // rider A (n = 1) 6 columns right
    EXPECT_EQ(y0, by + view_row_height - 9 - 6 - 64) << frame;  // and 6 rows up
    // Rider A whole (8 x 12), rider B 8 rows short (8 x 4), overlapping in 2 x 4 pixels.
    EXPECT_EQ(count_pixels(91), 96 + 32 - 8) << frame;
  }
}

// A full-redraw frame clears the selection marks without drawing them; a mark alone draws its
// sprite and leaves the redraw bit.
TEST_F(BattleGeometry, MarksAndFullRedraw) {
  battle_cell(30, 26).view_flags = CellView::CHANGED | CellView::SELECTED;
  battle_cell(31, 26).view_flags = CellView::CHANGED | CellView::SELECTED | CellView::PREVIEW;
  battle_cell(32, 26).view_flags = CellView::CHANGED | CellView::PREVIEW;
  view_full_redraw = 1;
  draw_battle_view();
  EXPECT_EQ(count_pixels(13) + count_pixels(14) + count_pixels(15), 0);
  EXPECT_EQ(battle_cell(30, 26).view_flags, 0);

  battle_cell(30, 26).view_flags = CellView::CHANGED | CellView::SELECTED;
  battle_cell(31, 26).view_flags = CellView::CHANGED | CellView::SELECTED | CellView::PREVIEW;
  battle_cell(32, 26).view_flags = CellView::CHANGED | CellView::PREVIEW;
  battle_cell(33, 26).view_flags = CellView::REDRAW;
  draw_battle_view();
  EXPECT_GT(count_pixels(15), 0);
  EXPECT_GT(count_pixels(14), 0);
  EXPECT_GT(count_pixels(13), 0);
  EXPECT_EQ(battle_cell(30, 26).view_flags, CellView::REDRAW);
  EXPECT_EQ(battle_cell(33, 26).view_flags, 0);
  draw_battle_view();  // the marks' cells get their ground back
  EXPECT_EQ(count_pixels(15) + count_pixels(14) + count_pixels(13), 0);
}

// The set-up notice is drawn over the view while two or more of its frames are left: its
// panel of 22 x 13 tiles at (144, 128), here in one-colour tiles.
TEST_F(BattleGeometry, SetUpNotice) {
  SheetBuilder tiles;
  for (int32_t i = 0; i < 80; ++i) tiles.add_solid(16, 16, 77);
  TestSheet tile_bytes;
  tile_bytes.bytes = tiles.build();
  panel_tiles_sheet = tile_bytes.sheet();
  battle_notice_frames = 2;
  view_full_redraw = 1;
  draw_battle_view();
  int32_t x0, y0, x1, y1;
  extent(77, x0, y0, x1, y1);
  EXPECT_EQ(x0, 144);
  EXPECT_EQ(y0, 128);
  EXPECT_EQ(x1, 144 + 22 * 16 - 1);
  EXPECT_EQ(y1, 128 + 13 * 16 - 1);
  EXPECT_EQ(count_pixels(77), 22 * 16 * 13 * 16);
  battle_notice_frames = 1;
  view_full_redraw = 1;
  draw_battle_view();
  EXPECT_EQ(count_pixels(77), 0);
  panel_tiles_sheet = SpriteSheet{};
}

}  // namespace
