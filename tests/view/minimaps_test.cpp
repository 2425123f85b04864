// SPDX-License-Identifier: MIT
// The minimaps on a minimap sheet whose sprite s is a solid square of colour s, so every pixel
// names the sprite drawn there; and the city minimap of the sample town on the synthetic data.
#include "game/view/minimaps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/services.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "tests/support/golden.h"
#include "tests/support/map_fixture.h"
#include "tools/simrun/sample_city.h"

namespace fs = std::filesystem;

namespace {

// The map is 80 x 80 cells at two pixels a cell, so from here it fills x 480 to 639 and y 48 to
// 207 and ends exactly at the right edge of the 640-pixel frame.
constexpr int32_t MX = 480, MY = 48;  // the city minimap's corner
constexpr uint8_t BACKDROP = 255;     // no minimap sprite has this colour
// Colours 254 and 255 stay free for the frame and the backdrop because the landfill sheet below
// stops at sprite 253.
constexpr uint8_t FRAME_COLOUR = 254;

// Sprites 0..253 solid 8 x 8 squares of their own number; the misc sheet's frame sprite a
// single pixel of FRAME_COLOUR.
class Minimaps : public FrameTest {
 protected:
  // Swaps both global sheets for built ones after saving the old values. The sheets refer to bytes
  // held by the fixture, so those bytes must outlive every draw and TearDown must put the old
  // sheets back.
  void SetUp() override {
    FrameTest::SetUp();
    saved_landfill_ = landfill_sheet;
    saved_misc_ = misc_sheet;
    SheetBuilder b;
    for (int32_t s = 0; s < 254; ++s) b.add_solid(8, 8, uint8_t(s));
    landfill_.bytes = b.build();
    landfill_sheet = landfill_.sheet();
    SheetBuilder m;
    // The frame sprite is a single pixel, so drawing the frame changes exactly one pixel of a
    // minimap. That is the 1 subtracted in the pixel counts of the tests.
    for (int32_t s = 0; s < 5; ++s) m.add_solid(1, 1, s == MINIMAP_FRAME_SPRITE ? FRAME_COLOUR : 0);
    misc_.bytes = m.build();
    misc_sheet = misc_.sheet();
    // Filling the frame with a colour that no sprite uses lets a test count untouched pixels, and
    // so prove both what was drawn and that nothing spilled outside it.
    std::memset(frame_buffer, BACKDROP, FRAME_BUFFER_BYTES);
  }
  void TearDown() override {
    // The globals are restored before the fixture's own buffers go away, or later code would draw
    // from freed bytes.
    landfill_sheet = saved_landfill_;
    misc_sheet = saved_misc_;
    FrameTest::TearDown();
  }
  // Pixels of colour c inside the w x h rectangle at (x, y).
  int32_t count_in(uint8_t c, int32_t x, int32_t y, int32_t w, int32_t h) const {
    int32_t n = 0;
    for (int32_t j = y; j < y + h; ++j)
      for (int32_t i = x; i < x + w; ++i) n += pixel(i, j) == c;
    return n;
  }
  // True when the size x size square at (x, y) is all colour c.
  bool square_is(uint8_t c, int32_t x, int32_t y, int32_t size) const {
    return count_in(c, x, y, size, size) == size * size;
  }
  // These own the bytes that the global sheets read. A test that changes landfill_.bytes therefore
  // changes what the minimaps draw.
  TestSheet landfill_, misc_;
  SpriteSheet saved_landfill_{}, saved_misc_{};
};

void lay_city_ground() {
  // Replaces whole cells, so flags, parts, draw bits and land values are reset too, not just the
  // code.
  for (CityCell& c : city_map) c = CityCell{.code = CityCode::GROUND_FIRST};
}

// A side x side building of cell from (x, y): every cell a part numbered row by row.
void put_city_building(int32_t x, int32_t y, int32_t side, CityCell cell) {
  // The cell is a by-value copy used as a template, so the caller's cell is unchanged. Only the
  // part number differs between the cells written.
  cell.flags |= CityFlag::BUILDING;
  for (int32_t p = 0; p < side * side; ++p) {
    cell.part = uint8_t(p);
    // Part p lands p % side columns right and p / side rows down. With side 3, part 5 goes to (x +
    // 2, y + 1), and part 0, the anchor, is the top left cell.
    city_cell(x + p % side, y + p / side) = cell;
  }
}

TEST_F(Minimaps, TheCityMinimapCoversItsRectangleTwoPixelsACell) {
  lay_city_ground();
  // The last cell of the map. Its square starts at 79 * 2 = 158, so it catches a map drawn one row
  // or column short.
  city_cell(79, 79).code = 12;
  city_cell(5, 10).code = 20;
  draw_city_minimap(MX, MY);
  EXPECT_EQ(count_in(BACKDROP, MX, MY, 160, 160), 0);
  // Everything but the 160 x 160 rectangle must still be backdrop, so nothing is drawn outside it.
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 160 * 160);
  EXPECT_TRUE(square_is(12, MX + 158, MY + 158, 2));
  EXPECT_TRUE(square_is(20, MX + 10, MY + 20, 2));
  EXPECT_EQ(pixel(MX + 2, MY + 2), FRAME_COLOUR);
  // The two changed cells take 2 * 4 = 8 pixels and the frame sprite takes 1. All the rest is
  // plain ground.
  EXPECT_EQ(count_in(CityCode::GROUND_FIRST, MX, MY, 160, 160), 160 * 160 - 8 - 1);
}

TEST_F(Minimaps, ABuildingIsOneBlockFromItsAnchor) {
  lay_city_ground();
  struct Case {
    uint8_t code;
    int32_t side;
    uint8_t sprite;
  } cases[] = {
      {CityCode::TEMPLE_FIRST, 2, 90},    {CityCode::BASILICA_FIRST, 3, 105}, {CityCode::BARRACKS, 3, 100},
      {CityCode::PALATINE_FORUM_FIRST, 4, 113}, {CityCode::HOUSE_FIRST + 30, 3, 99}, {CityCode::MARKET_FIRST, 2, 93},
  };
  int32_t x = 2;
  for (const Case& k : cases) {
    put_city_building(x, 30, k.side, CityCell{.code = k.code});
    // One column of ground stays between neighbours. The first building at x = 2 with side 2 puts
    // the next at x = 5. The checking loop below must advance in the same way.
    x += k.side + 1;
  }
  draw_city_minimap(MX, MY);
  x = 2;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(k.code));
    const int32_t size = 2 * k.side;
    EXPECT_TRUE(square_is(k.sprite, MX + 2 * x, MY + 60, size));
    // Counting over the whole map shows that the parts other than the anchor add no block of their
    // own: a 3 x 3 building gives exactly 6 * 6 = 36 pixels.
    EXPECT_EQ(count_in(k.sprite, MX, MY, 160, 160), size * size);
    x += k.side + 1;
  }
}

TEST_F(Minimaps, ReportColoursPutHousesTwoAboveOtherBuildings) {
  lay_city_ground();
  // The house, the shrine and the bare ground share land value 40, so only the kind of cell can
  // separate their colours: ground gives 141, the shrine 142 and the house 143.
  city_cell(10, 10) = CityCell{.code = CityCode::HOUSE_FIRST + 2, .flags = CityFlag::BUILDING, .land_value = 40};
  city_cell(12, 10) = CityCell{.code = CityCode::SHRINE_FIRST, .flags = CityFlag::BUILDING, .land_value = 40};
  city_cell(14, 10) = CityCell{.code = CityCode::GROUND_FIRST, .land_value = 40};
  // A 2x2 temple's part takes the colour of its own cell, not its anchor's block.
  city_cell(16, 10) = CityCell{.code = CityCode::TEMPLE_FIRST, .flags = CityFlag::BUILDING, .part = 3, .land_value = 8};
  overlay_report = REPORT_LAND_VALUE;
  // The overlay is computed from the cells and the chosen report, so this must follow both and
  // come before the draw.
  compute_overlay(0);
  draw_city_minimap(MX, MY);
  EXPECT_TRUE(square_is(143, MX + 20, MY + 20, 2));
  EXPECT_TRUE(square_is(142, MX + 24, MY + 20, 2));
  EXPECT_TRUE(square_is(141, MX + 28, MY + 20, 2));
  EXPECT_TRUE(square_is(130, MX + 32, MY + 20, 2));
  // This cell lies just right of the temple part, so it also shows that the part colours a single
  // cell and not a block of 4 x 4 pixels.
  EXPECT_TRUE(square_is(CityCode::GROUND_FIRST, MX + 34, MY + 20, 2));  // value 0: the plain map

  // Colours below 126 have no building shades.
  city_cell(10, 10).health = 3;
  // The report has changed, so the overlay has to be computed again before drawing. The house at
  // (10, 10) must then show 121.
  overlay_report = REPORT_UNREST;
  compute_overlay(0);
  draw_city_minimap(MX, MY);
  EXPECT_TRUE(square_is(121, MX + 20, MY + 20, 2));
}

// Bit 0x20 of countdown picks between two sprites for each code. The values 0x0f, 0x10 and 0x2f
// show that the other bits do not matter: 233 with 0x0f gives 109, as if the bit alone had been
// read.
TEST_F(Minimaps, CircusHalvesFollowTheirSideBit) {
  lay_city_ground();
  struct Case {
    uint8_t code, countdown, sprite;
    int32_t size;
  } cases[] = {
      {233, 0x20, 110, 6}, {233, 0x0f, 109, 6}, {236, 0x20, 111, 6}, {236, 0, 112, 6},
      {237, 0x20, 115, 8}, {237, 0, 114, 8},    {240, 0x2f, 116, 8}, {240, 0x10, 117, 8},
  };
  int32_t x = 0;
  for (const Case& k : cases) {
    // The size in the table is in pixels, so half of it is the side in cells. Steps of 5 cells
    // keep even the 4 x 4 buildings apart.
    put_city_building(x, 10, k.size / 2, CityCell{.code = k.code, .countdown = k.countdown});
    x += 5;
  }
  draw_city_minimap(MX, MY);
  x = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(k.code) << " byte 6 " << int(k.countdown));
    EXPECT_TRUE(square_is(k.sprite, MX + 2 * x, MY + 20, k.size));
    x += 5;
  }
}

TEST_F(Minimaps, HighlightedCellsShowOnceAndLoseTheirBit) {
  lay_city_ground();
  // Two draw bits are set so that the test can tell clearing the highlight alone from clearing the
  // whole byte.
  city_cell(7, 3).draw = DRAW_HIGHLIGHT | DRAW_REDRAW;
  // A part that is not its building's anchor still shows its highlight.
  city_cell(9, 3) = CityCell{.code = CityCode::BASILICA_FIRST, .flags = CityFlag::BUILDING, .draw = DRAW_HIGHLIGHT, .part = 4};
  draw_city_minimap(MX, MY);
  EXPECT_TRUE(square_is(147, MX + 14, MY + 6, 2));
  EXPECT_TRUE(square_is(147, MX + 18, MY + 6, 2));
  EXPECT_EQ(city_cell(7, 3).draw, DRAW_REDRAW);
  EXPECT_EQ(city_cell(9, 3).draw, 0);
  // The backdrop is laid again so that the second pass shows only what it draws itself. The ground
  // comes back at (7, 3), while the lone building part at (9, 3) draws nothing once its highlight
  // is gone.
  std::memset(frame_buffer, BACKDROP, FRAME_BUFFER_BYTES);
  draw_city_minimap(MX, MY);
  EXPECT_TRUE(square_is(CityCode::GROUND_FIRST, MX + 14, MY + 6, 2));
  EXPECT_TRUE(square_is(BACKDROP, MX + 18, MY + 6, 2));
}

TEST_F(Minimaps, ProvinceSpritesByCode) {
  // The codes are mostly picked at the ends of runs that share a rule, where an off-by-one would
  // show. For example 132 gives 196 but 133 gives 201, and 160 to 170 run from sprite 40 to 50.
  const struct {
    uint8_t code, sprite;
  } cases[] = {
      {0, 180},   {5, 181},   {11, 182},  {15, 183},  {16, 16},   {31, 23},   {32, 184},  {123, 187},
      {124, 150}, {125, 197}, {132, 196}, {133, 201}, {140, 200}, {141, 210}, {144, 209}, {145, 213},
      {146, 204}, {147, 72},  {150, 72},  {151, 74},  {155, 74},  {156, 184}, {159, 184}, {160, 40},
      {161, 41},  {170, 50},  {171, 150}, {181, 150}, {182, 150}, {183, 84},  {188, 89},  {189, 84},
      {192, 85},  {193, 150}, {210, 150}, {212, 150}, {213, 206}, {214, 150}, {220, 207}, {231, 207},
      {232, 208}, {235, 208}, {236, 205}, {239, 205}, {240, 150}, {255, 150},
  };
  for (const auto& k : cases) {
    province_cell(4, 9).code = k.code;
    // The lookup takes no arguments. It reads the cell at cell_cursor and leaves its answer in
    // blit_sprite_index.
    cell_cursor = province_offset(4, 9);
    // Without this reset, a code that set no sprite could pass on the value left by the case
    // before it.
    blit_sprite_index = -1;
    get_province_minimap_sprite();
    EXPECT_EQ(blit_sprite_index, k.sprite) << "code " << int(k.code);
  }
}

// A side x side province building from (x, y); part p gets sprite byte first + p when
// sprites is set, else part bits p & 3 in byte 7.
void put_province_building(int32_t x, int32_t y, int32_t side, uint8_t code, int32_t first, bool sprites) {
  for (int32_t p = 0; p < side * side; ++p) {
    ProvinceCell& c = province_cell(x + p % side, y + p / side);
    c = ProvinceCell{.code = code, .flags = ProvinceFlag::SITE};
    if (sprites) {
      // A building kind may start at a sprite byte other than 0, so the part is the byte less that
      // start. Code 142 starts at 49, which makes 53 its part 4, the centre of the 3 x 3 block.
      c.sprite = uint8_t(first + p);
    } else {
      // Two bits hold parts 0 to 3, which is enough for the 2 x 2 buildings that are laid this
      // way.
      c.army = uint8_t(p & 3);
    }
  }
}

TEST_F(Minimaps, TheProvinceMinimapDrawsAnchorsOnly) {
  constexpr int32_t PX = 500, PY = 68;
  // The province is 60 x 60 cells, so its minimap is 120 pixels square. Code 16 draws sprite 16, a
  // colour that none of the buildings below use.
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = 16};
  struct Case {
    int32_t x, y, side;
    uint8_t code;
    int32_t first;  // first part's sprite byte; -1: parts by byte 7
    uint8_t sprite;
  } cases[] = {
      {2, 2, 2, 133, 4, 201},   {6, 2, 2, 140, 0, 200},   {10, 2, 2, 146, 8, 204},
      {2, 8, 3, 141, 40, 210},  {9, 8, 3, 142, 49, 211},  {16, 8, 3, 143, 58, 212}, {23, 8, 3, 144, 67, 209},
      {2, 16, 4, 145, 76, 213}, {2, 26, 2, 220, -1, 207}, {6, 26, 2, 232, -1, 208}, {10, 26, 2, 236, -1, 205},
  };
  for (const Case& k : cases) put_province_building(k.x, k.y, k.side, k.code, k.first, k.first >= 0);
  // Parts that are not anchors draw nothing on their own: a lone 2x2 part, a 3x3 centre, a farm's
  // second cell, and a shipyard cell marked as a part.
  province_cell(40, 40) = ProvinceCell{.code = 134, .sprite = 5};
  province_cell(44, 40) = ProvinceCell{.code = 142, .sprite = 53};
  province_cell(48, 40) = ProvinceCell{.code = 146, .sprite = 10};
  province_cell(52, 40) = ProvinceCell{.code = 224, .army = 2};
  province_cell(56, 40) = ProvinceCell{.code = 213, .army = 1};
  // A woodland cell with an army in byte 7 is no part.
  province_cell(40, 50) = ProvinceCell{.code = 0, .army = 3};
  draw_province_minimap(PX, PY);
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(k.code));
    const int32_t size = 2 * k.side;
    EXPECT_TRUE(square_is(k.sprite, PX + 2 * k.x, PY + 2 * k.y, size));
    EXPECT_EQ(count_in(k.sprite, PX, PY, 120, 120), size * size);
  }
  for (int32_t x : {40, 44, 48, 52, 56}) EXPECT_TRUE(square_is(BACKDROP, PX + 2 * x, PY + 80, 2)) << x;
  // Only the five lone parts stay undrawn, at 2 x 2 = 4 pixels each. Ground under a real
  // building's parts is covered by its anchor's block.
  EXPECT_EQ(count_in(BACKDROP, PX, PY, 120, 120), 5 * 4);
  EXPECT_TRUE(square_is(180, PX + 80, PY + 100, 2));
  // The frame pixel falls in cell (1, 1). The buildings start at cell 2, so it cannot spoil their
  // counts.
  EXPECT_EQ(pixel(PX + 2, PY + 2), FRAME_COLOUR);
}

TEST_F(Minimaps, AHighlightedTowerOrFortShowsAsAlarmOnce) {
  constexpr int32_t PX = 500, PY = 68;
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = 16};
  // The tower has other draw bits set beside 0x02. Drawing must clear that bit alone, turning 0x23
  // into 0x21.
  province_cell(30, 40) = ProvinceCell{.code = ProvinceCode::TOWER, .flags = ProvinceFlag::TOWER, .draw = 0x23};
  province_cell(31, 40) = ProvinceCell{.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER, .draw = 0x02};
  draw_province_minimap(PX, PY);
  EXPECT_TRUE(square_is(147, PX + 60, PY + 80, 2));
  EXPECT_TRUE(square_is(147, PX + 62, PY + 80, 2));
  EXPECT_EQ(province_cell(30, 40).draw, 0x21);
  EXPECT_EQ(province_cell(31, 40).draw, 0);
  // No backdrop is needed between the two passes, since each tower or fort is drawn again over its
  // alarm colour.
  draw_province_minimap(PX, PY);
  EXPECT_TRUE(square_is(150, PX + 60, PY + 80, 2));
  EXPECT_TRUE(square_is(150, PX + 62, PY + 80, 2));
}

TEST_F(Minimaps, DrawMinimapFollowsTheView) {
  lay_city_ground();
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = 17};
  // View kind 2 draws no minimap at all, not even a frame. Kind 1 draws the province and kind 0
  // the city.
  view_kind = 2;
  draw_minimap(MX, MY);
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480);
  view_kind = 1;
  draw_minimap(500, 68);
  EXPECT_EQ(count_in(17, 500, 68, 120, 120), 120 * 120 - 1);
  view_kind = 0;
  draw_minimap(MX, MY);
  EXPECT_EQ(count_in(CityCode::GROUND_FIRST, MX, MY, 160, 160), 160 * 160 - 1);
}

TEST_F(Minimaps, ADamagedSheetLeavesItsCellsAlone) {
  lay_city_ground();
  city_cell(0, 0).code = 20;
  // The forum covers cells 1 to 4 across and 0 to 3 down, so its missing block is the 8 x 8 pixels
  // from (MX + 2, MY).
  put_city_building(1, 0, 4, CityCell{.code = CityCode::PALATINE_FORUM_FIRST});
  // Cut the sheet inside sprite 113's pixels and point sprite 20 far past the end.
  const uint8_t* r113 = sprite_record(landfill_sheet, 113);
  ASSERT_NE(r113, nullptr);
  // A sprite of 8 x 8 has 64 pixels, and only the first 20 bytes of this one remain within the
  // sheet. It must be skipped whole and not drawn in part.
  landfill_sheet.size = record_data_offset(r113) + 20;
  poke_record(landfill_.bytes, 20, 4, 0xfffff0, 3);
  draw_city_minimap(MX, MY);
  EXPECT_TRUE(square_is(BACKDROP, MX, MY, 2));
  EXPECT_EQ(count_in(BACKDROP, MX + 2, MY, 8, 8), 8 * 8 - 1);  // all but the frame sprite
  EXPECT_TRUE(square_is(CityCode::GROUND_FIRST, MX + 10, MY, 2));
  // Records past the loaded bytes draw nothing either.
  landfill_sheet.size = 8 + 16 * 10;
  std::memset(frame_buffer, BACKDROP, FRAME_BUFFER_BYTES);
  draw_city_minimap(MX, MY);
  draw_province_minimap(500, 68);
  draw_battle_minimap_rows(0, 52, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
  // The city and the province each add their frame from the misc sheet, which is intact. The
  // battle rows add none.
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 2);  // the two frame sprites alone
}

// ---- The battlefield ----

void put_soldier(int32_t slot, int32_t x, int32_t y, uint8_t side, uint8_t state) {
  uint8_t* s = battle_soldiers[slot].bytes;
  s[SoldierField::IN_USE] = 1;
  s[SoldierField::SIDE] = side;
  s[SoldierField::X] = uint8_t(x);
  s[SoldierField::Y] = uint8_t(y);
  s[SoldierField::STATE] = state;
  // The battle cell names the slot and the slot holds the position, so both must be written for
  // the figure to be found from its cell.
  battle_cell(x, y).soldier = uint8_t(slot);
}

// The inner part must match the ground values laid in the test below. The sprite is 16 plus the
// ground value modulo 8: cell (40, 51) has ground 171 % 44 = 39, so sprite 16 + 7 = 23.
uint8_t ground_sprite(int32_t x, int32_t y) { return uint8_t(16 + ((x * 3 + y) % 44) % 8); }

TEST_F(Minimaps, TheBattlefieldIsWholeAfterElevenSteps) {
  constexpr int32_t BX = BATTLE_MINIMAP_X, BY = BATTLE_MINIMAP_Y;
  for (int32_t y = 0; y < BATTLE_SIZE; ++y)
    for (int32_t x = 0; x < BATTLE_SIZE; ++x) battle_cell(x, y).ground = uint8_t((x * 3 + y) % 44);
  // Both figures can be drawn; side 1 must show as sprite 138 and side 0 as 147.
  put_soldier(1, 3, 4, 1, 3);     // a player's figure marching
  put_soldier(2, 40, 51, 0, 4);   // an enemy in melee
  put_soldier(3, 10, 10, 1, SoldierState::DYING);
  battle_cell(20, 30).soldier = 201;  // a damaged slot: empty ground
  // The phase is global and each step goes on from it, so the count of eleven holds only from
  // phase 0.
  battle_minimap_phase = 0;
  for (int32_t i = 0; i < 11; ++i) {
    const int32_t before = count_in(BACKDROP, BX, BY, 104, 104);
    step_battle_minimap();
    // The drop in backdrop pixels is the number drawn for the first time in this step, as no
    // sprite has the backdrop colour.
    const int32_t drawn = before - count_in(BACKDROP, BX, BY, 104, 104);
    // A step covers 5 cell rows, or 10 pixel rows of 104. Ten steps make 50 of the 52 rows and the
    // last draws the 2 that remain, 104 * 4 pixels. The step with the dying figure comes out 4
    // pixels short.
    EXPECT_TRUE(drawn == 104 * 10 || drawn == 104 * 10 - 4 || drawn == 104 * 4) << "step " << i << ": " << drawn;
  }
  // The phase has wrapped, so the next step starts again at the top.
  EXPECT_EQ(battle_minimap_phase, 0);
  for (int32_t y = 0; y < BATTLE_SIZE; ++y) {
    for (int32_t x = 0; x < BATTLE_SIZE; ++x) {
      uint8_t want = ground_sprite(x, y);
      if (x == 3 && y == 4) want = 138;
      if (x == 40 && y == 51) want = 147;
      if (x == 10 && y == 10) want = BACKDROP;  // the dying figure's cell keeps its pixels
      ASSERT_TRUE(square_is(want, BX + 2 * x, BY + 2 * y, 2)) << x << ", " << y;
    }
  }
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 104 * 104 + 4);
}

TEST_F(Minimaps, BattleRowsMarkTheirRefreshCellsAndStayOnTheField) {
  init_refresh_grid();
  draw_battle_minimap_rows(0, 52, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
  for (int32_t r = 0; r < REFRESH_ROWS; ++r) {
    for (int32_t c = 0; c < REFRESH_COLUMNS; ++c) {
      // The minimap spans x 177 to 280 and y 368 to 471. In 16-pixel cells that is columns 11 to
      // 17 and rows 23 to 29, and cells it only partly covers are marked too.
      const bool under = c >= 177 / 16 && c <= 280 / 16 && r >= 368 / 16 && r <= 471 / 16;
      EXPECT_EQ(refresh_grid[r * REFRESH_COLUMNS + c], under ? 1 : 0) << c << ", " << r;
    }
  }
  std::memset(frame_buffer, BACKDROP, FRAME_BUFFER_BYTES);
  // Rows 50 to 89 are asked for and only 50 and 51 exist. They are drawn at their own place, 100
  // pixels down, and not at the top.
  draw_battle_minimap_rows(50, 40, 0, 0);
  // Rows -30 to 0 leave just row 0. With the two calls that follow drawing nothing, the total is 3
  // cell rows, or 6 pixel rows.
  draw_battle_minimap_rows(-30, 31, 0, 0);
  draw_battle_minimap_rows(60, 2, 0, 0);
  draw_battle_minimap_rows(10, 0, 0, 0);
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 104 * 6);
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 104, 2), 0);
  EXPECT_EQ(count_in(BACKDROP, 0, 100, 104, 4), 0);
}

// ---- The dot map ----

TEST_F(Minimaps, TheDotMapColoursTheProvinceAndMarksTheArmy) {
  // The dot map uses one pixel a cell, so it is 60 x 60. Code 20 gives colour 2, the plain ground
  // around the cases.
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = 20};
  const struct {
    uint8_t code, colour;
  } cases[] = {{32, 1}, {123, 1}, {124, 2}, {125, 48}, {132, 48}, {133, 42}, {140, 42},
               {141, 36}, {144, 36}, {145, 32}, {146, 2}, {0, 2}, {210, 2}};
  int32_t x = 0;
  for (const auto& k : cases) province_cell(x++, 50).code = k.code;
  // The army's cell (10, 12) becomes pixel (310, 112), well away from the row of test codes at y =
  // 150.
  armies[4].x = 10;
  armies[4].y = 12;
  draw_province_dot_map(4, 300, 100);
  x = 0;
  for (const auto& k : cases) EXPECT_EQ(pixel(300 + x++, 150), k.colour) << "code " << int(k.code);
  // The cross-hair: bars of 63 two cells out, a square of 3 on the army; the corners stay.
  const int32_t cx = 310, cy = 112;
  // The window reaches one pixel beyond the bars, so it also checks that the cross-hair ends
  // there.
  for (int32_t dy = -3; dy <= 3; ++dy) {
    for (int32_t dx = -3; dx <= 3; ++dx) {
      // The mark is symmetric, so distances are enough. Offset (2, -1) is on a bar and gives 63,
      // while (2, 2) is a corner and keeps the ground's 2.
      const int32_t ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
      uint8_t want = 2;
      if (ax <= 1 && ay <= 1) want = 3;
      else if ((ay == 2 && ax <= 1) || (ax == 2 && ay <= 1)) want = 63;
      EXPECT_EQ(pixel(cx + dx, cy + dy), want) << dx << ", " << dy;
    }
  }
  EXPECT_EQ(count_in(BACKDROP, 300, 100, 60, 60), 0);
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 60 * 60);
}

TEST_F(Minimaps, TheDotMapRefusesBadArmiesAndKeepsToTheFrame) {
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = 20};
  // For these numbers nothing at all is drawn, not even the ground of the province.
  for (int32_t army : {0, -1, 26, 1000}) {
    draw_province_dot_map(army, 100, 100);
    EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480) << "army " << army;
  }
  // An army at the corner of a dot map at the corner of the screen: the bars beyond the
  // screen are cut, the rest drawn.
  armies[1].x = 0;
  armies[1].y = 0;
  draw_province_dot_map(1, 0, 0);
  // The army sits on the screen's corner pixel, so the left and upper bars fall at -2 and are
  // dropped, while the right and lower ones remain.
  EXPECT_EQ(pixel(0, 0), 3);
  EXPECT_EQ(pixel(2, 0), 63);
  EXPECT_EQ(pixel(0, 2), 63);
  // An army off the map (a damaged save) gets no cross-hair.
  std::memset(frame_buffer, BACKDROP, FRAME_BUFFER_BYTES);
  armies[2].x = 200;
  armies[2].y = 59;
  // The map covers x 578 to 637 and y 418 to 477, which leaves two pixels to the right and below
  // for the cross-hair checked next.
  draw_province_dot_map(2, 578, 418);
  EXPECT_EQ(count_in(2, 578, 418, 60, 60), 60 * 60);
  EXPECT_EQ(count_in(BACKDROP, 0, 0, 640, 480), 640 * 480 - 60 * 60);
  armies[2].x = 59;
  draw_province_dot_map(2, 578, 418);
  EXPECT_EQ(pixel(637, 477), 3);
  // The right bar lies outside the map's rectangle but still on the screen, so the cross-hair is
  // cut by the frame and not by the map.
  EXPECT_EQ(pixel(639, 478), 63);
}

// ---- On the synthetic data ----

std::vector<uint8_t> read_file(const fs::path& path) {
  // Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
  // vector and no error.
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

TEST(MinimapsOnData, TheTownInTheLandValueReport) {
  std::string pattern = (fs::temp_directory_path() / "minimaps-XXXXXX").string();
  // mkdtemp writes the chosen name over the X characters in place, so it needs the string's own
  // writable buffer, and the path can be taken only afterwards.
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const fs::path dir = pattern;
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + dir.string() + " > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::vector<uint8_t> landfill = read_file(dir / "landfill.pl8");
  std::vector<uint8_t> misc = read_file(dir / "misc.pl8");
  std::vector<uint8_t> palette = read_file(dir / "cityfixt.256");
  // The files are already in memory, so the directory can go before the drawing starts.
  fs::remove_all(dir);
  // 256 colours of 3 bytes each, the amount copied into current_palette below.
  ASSERT_EQ(palette.size(), 768u);

  sample_city::build_town(1);
  ASSERT_TRUE(graphics_init());
  // This test does not use the fixture, so it starts the graphics and saves the global sheets
  // itself.
  const SpriteSheet saved_landfill = landfill_sheet, saved_misc = misc_sheet;
  landfill_sheet = SpriteSheet{landfill.data(), int32_t(landfill.size()), int32_t(landfill.size())};
  misc_sheet = SpriteSheet{misc.data(), int32_t(misc.size()), int32_t(misc.size())};
  std::memcpy(current_palette, palette.data(), 768);
  std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
  overlay_report = REPORT_LAND_VALUE;
  compute_overlay(1);
  draw_minimap(minimap_x, minimap_y);
  // Only the minimap's own rectangle is compared, so the rest of the frame has no effect on the
  // result.
  EXPECT_TRUE(frame_matches_golden("minimap_city_land_value", GoldenRect{minimap_x, minimap_y, 160, 160}));
  // The sheets point into vectors local to this test, so the globals must be put back before it
  // returns.
  landfill_sheet = saved_landfill;
  misc_sheet = saved_misc;
  graphics_shutdown();
}

}  // namespace
