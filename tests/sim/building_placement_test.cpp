// SPDX-License-Identifier: MIT
// The placers on fixture maps: anchors by orientation, refusals, the counts, the area placers,
// the province placers and site tests, and the footprint queries.
#include "game/sim/building_placement.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "game/random.h"
#include "game/sim/building_footprint.h"
#include "game/sim/city_map.h"
#include "game/sim/map_cursor.h"
#include "game/sim/province_map.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

using BuildingPlacement = MapTest;

// The sprite offset of each part, row by row from the anchor, as the sheets hold them.
const std::vector<std::vector<int>> PART_SPRITES = {
    {}, {0}, {0, 2, 1, 3}, {0, 2, 5, 1, 4, 7, 3, 6, 8}, {0, 2, 5, 9, 1, 4, 8, 12, 3, 7, 11, 14, 6, 10, 13, 15},
};

using CityPlacer = int32_t (*)(int32_t, int32_t, uint8_t, uint8_t, uint8_t);
// Indexed by side length, like PART_SPRITES; entry 0 is null, so loops over sides must start at 1
// or above.
const CityPlacer placers[5] = {nullptr, place_city_1x1, place_city_2x2, place_city_3x3, place_city_4x4};

// Takes a snapshot of the whole map, so a test can prove that a refused placement wrote nothing,
// not even a redraw bit.
std::vector<CityCell> city_copy() { return std::vector<CityCell>(city_map, city_map + CITY_CELLS); }
bool city_equals(const std::vector<CityCell>& before) {
  return std::memcmp(before.data(), city_map, sizeof city_map) == 0;
}

// The clicked cell is a corner of the footprint, and the anchor is its lowest column and row.
// Orientations 2 and 4 move the anchor back by side - 1 columns, 4 and 6 by side - 1 rows. With
// side 3 and orientation 4, a click on (45, 45) anchors at (43, 43).
TEST_F(BuildingPlacement, TheClickedCornerIsNearestTheViewerInEveryOrientation) {
  for (int side = 2; side <= 4; ++side) {
    for (int orientation = 0; orientation < 8; orientation += 2) {
      SCOPED_TRACE(testing::Message() << "side " << side << " orientation " << orientation);
      reset_city_map();
      // Zeroed on each pass because the placers add to this count, and the check below expects
      // exactly one building.
      placed_cell_count = 0;
      view_orientation = orientation;
      placement_flags = CityFlag::BUILDING;
      city_cell(45, 45) = {.code = 12, .draw = 0xff};  // bits outside the bank survive
      const int back = side - 1;
      const int ax = (orientation == 2 || orientation == 4) ? 45 - back : 45;
      const int ay = (orientation == 4 || orientation == 6) ? 45 - back : 45;
      ASSERT_EQ(placers[side](45, 45, 170, 8, 20), 1);
      EXPECT_EQ(placed_x, ax);
      EXPECT_EQ(placed_y, ay);
      EXPECT_EQ(placed_offset, city_offset(ax, ay));
      // A multi-cell building adds one to the count, whatever its side.
      EXPECT_EQ(placed_cell_count, 1);
      for (int part = 0; part < side * side; ++part) {
        // Parts are numbered row by row from the anchor: in a 3x3, part 5 is column 2, row 1. This
        // holds in every orientation; only the anchor moves.
        const CityCell& c = city_cell(ax + part % side, ay + part / side);
        EXPECT_EQ(c.code, 170) << part;
        EXPECT_EQ(c.flags, CityFlag::BUILDING) << part;
        EXPECT_EQ(c.part, part);
        EXPECT_EQ(c.sprite, 20 + PART_SPRITES[side][part]) << part;
        // Orientations 2 and 4 also leave 32 in the countdown of every part, the same two that
        // move the anchor's column.
        EXPECT_EQ(c.countdown, (orientation == 2 || orientation == 4) ? 32 : 0) << part;
        EXPECT_EQ(c.draw & (DRAW_BANK_MASK | DRAW_REDRAW), 8 | DRAW_REDRAW) << part;
      }
      // Only the bank bits change: 0xff with 0x1c cleared is 0xe3, and bank 8 makes it 0xeb.
      EXPECT_EQ(city_cell(45, 45).draw, 0xeb);
      // The neighbours just before the first part and just after the last must stay untouched.
      EXPECT_EQ(city_cell(ax - 1, ay).code, 0);
      EXPECT_EQ(city_cell(ax + side, ay + side - 1).code, 0);
    }
  }
}

// The whole footprint has to lie in columns and rows 0 to 79 after the anchor has moved. Side 3
// clicked at column 1 in orientation 2 anchors at -1 and is refused; side 4 at column 77 in
// orientation 0 would reach column 80. Side 4 at (79, 79) in orientation 4 anchors at (76, 76) and
// just fits.
TEST_F(BuildingPlacement, FootprintsLeavingTheMapAreRefused) {
  struct Case {
    int side, x, y, orientation, placed;
  } cases[] = {
      {3, 1, 20, 2, 0}, {4, 77, 10, 0, 0}, {2, 0, 0, 4, 0},  {2, 79, 79, 0, 0}, {2, 30, 0, 6, 0},  {4, 79, 79, 4, 1},
      {3, 2, 2, 4, 1},  {1, -1, 0, 0, 0},  {1, 80, 5, 0, 0}, {1, 5, 80, 0, 0},  {1, 79, 79, 0, 1},
  };
  for (const Case& k : cases) {
    reset_city_map();
    view_orientation = k.orientation;
    placement_failed = 0;
    const std::vector<CityCell> before = city_copy();
    EXPECT_EQ(placers[k.side](k.x, k.y, 227, 0, 1), k.placed) << k.side << " at " << k.x << "," << k.y;
    // City placers report a refusal in placement_failed as well as by returning 0.
    EXPECT_EQ(placement_failed, k.placed ? 0 : 1);
    if (!k.placed) {
      EXPECT_TRUE(city_equals(before));
    }
  }
}

// At these extremes, adding or subtracting side - 1 can overflow a signed 32-bit value, which is
// undefined in C++, so the range has to be settled without relying on that sum. The province
// functions and the cursor marker get the same values.
TEST_F(BuildingPlacement, FarOffCoordinatesAreRefusedWithoutTouchingTheMaps) {
  const std::vector<CityCell> before = city_copy();
  for (int orientation = 0; orientation < 8; orientation += 2) {
    view_orientation = orientation;
    // The first element names the pair type, and the bare braces after it take that type.
    for (auto [x, y] : {std::pair{INT32_MIN, 0}, {INT32_MAX, INT32_MAX}, {0, INT32_MIN}}) {
      for (int side = 1; side <= 4; ++side) EXPECT_EQ(placers[side](x, y, 227, 0, 0), 0);
      EXPECT_EQ(place_province_2x2(x, y, 220, 0, 0, 1), 0);
      EXPECT_EQ(place_province_block(x, y, 4, 145, 0, 0, 1), 0);
      mark_footprint_dirty(x, y, 4);
      province_2x2_touches_water(x, y);
      place_city_1x1_area(x, y, x, y, 227, 0, 0);
    }
    // Here the side is the extreme value while the anchor is an ordinary cell.
    mark_footprint_dirty(10, 10, INT32_MAX);
  }
  EXPECT_TRUE(city_equals(before));
  for (const ProvinceCell& c : province_map) EXPECT_EQ(c.code, 0);
}

// A single unsuitable cell refuses the whole footprint. Deep water alone does not block, but a
// river does; cold rubble can be built over, burning rubble cannot; either walker field is enough
// to refuse.
TEST_F(BuildingPlacement, OnlyFreeCellsTakeABuildingAndTestedCellsAreRedrawn) {
  struct Case {
    const char* what;
    CityCell cell;
    int placed;
  } cases[] = {
      {"bare ground", {.code = 12}, 1},
      {"deep water without a river", {.code = 0, .flags = CityFlag::DEEP_WATER}, 1},
      {"cold rubble", {.code = 3}, 1},
      {"burning rubble", {.code = 3, .draw = DRAW_BURNING}, 0},
      {"a walker", {.code = 12, .walker1 = 4}, 0},
      {"a second walker", {.code = 12, .walker2 = 9}, 0},
      {"a road", {.code = 82, .flags = CityFlag::ROAD}, 0},
      {"a river", {.code = 35, .flags = CityFlag::RIVER | CityFlag::DEEP_WATER}, 0},
      {"a building", {.code = 227, .flags = CityFlag::BUILDING}, 0},
      {"a wall", {.code = 193, .flags = CityFlag::WALL}, 0},
      {"a reservoir", {.code = 190, .flags = CityFlag::RESERVOIR}, 0},
  };
  for (const Case& k : cases) {
    reset_city_map();
    placement_failed = 0;
    // The case cell lies under the last part of the 2x2, so a placer that tested only its anchor
    // would pass every case.
    city_cell(41, 41) = k.cell;
    std::vector<CityCell> before = city_copy();
    EXPECT_EQ(place_city_2x2(40, 40, 229, 0, 0), k.placed) << k.what;
    if (k.placed) {
      // The deep water flag survives the building placed over it.
      EXPECT_EQ(city_cell(41, 41).flags & CityFlag::DEEP_WATER, k.cell.flags & CityFlag::DEEP_WATER) << k.what;
      continue;
    }
    EXPECT_EQ(placement_failed, 1) << k.what;
    // The refusal still marks all four tested cells for redrawing, so the snapshot gets that bit
    // before the comparison. Here i / 2 is the row and i % 2 the column.
    for (int i = 0; i < 4; ++i) before[(40 + i / 2) * CITY_SIZE + 40 + i % 2].draw |= DRAW_REDRAW;
    EXPECT_TRUE(city_equals(before)) << k.what;
  }
}

// The count depends on the code each cell had before building. Codes 8 and 25 count while 26 and
// 29 do not, giving 2; then code 0 adds one and 27 adds none, giving 3.
TEST_F(BuildingPlacement, ClearedGroundIsCountedByTheOldCodes) {
  paint_city({"ab", "cd"}, {{'a', {.code = 8}}, {'b', {.code = 25}}, {'c', {.code = 26}}, {'d', {.code = 29}}}, 10, 10);
  ASSERT_EQ(place_city_2x2(10, 10, 229, 0, 0), 1);
  EXPECT_EQ(cleared_ground_count, 2);
  city_cell(20, 20).code = 0;
  city_cell(21, 20).code = 27;
  ASSERT_EQ(place_city_1x1(20, 20, 227, 0, 0), 1);
  ASSERT_EQ(place_city_1x1(21, 20, 227, 0, 0), 1);
  EXPECT_EQ(cleared_ground_count, 3);
  EXPECT_EQ(placed_cell_count, 3);  // one building and two cells
}

// The new flags are added to the deep water already there, and the draw byte changes only in its
// bank bits: 0xff becomes 0xe3, then 0xf3 with bank 16. The part number is reset to 0, but the
// countdown stays at 5.
TEST_F(BuildingPlacement, ASingleCellKeepsWhatThePlacerDoesNotWrite) {
  city_cell(7, 9) = {.code = 14, .flags = CityFlag::DEEP_WATER, .draw = 0xff, .part = 0xa7, .countdown = 5};
  placement_flags = CityFlag::BUILDING;
  ASSERT_EQ(place_city_1x1(7, 9, 215, 16, 16), 1);
  const CityCell& c = city_cell(7, 9);
  EXPECT_EQ(c.code, 215);
  EXPECT_EQ(c.flags, CityFlag::BUILDING | CityFlag::DEEP_WATER);
  EXPECT_EQ(c.draw, 0xf3);
  EXPECT_EQ(c.sprite, 16);
  EXPECT_EQ(c.part, 0);
  EXPECT_EQ(c.countdown, 5);
  EXPECT_EQ(cell_cursor, city_offset(7, 9));
  EXPECT_EQ(placed_offset, city_offset(7, 9));
}

TEST_F(BuildingPlacement, AreaPlacersTakeAnyCornersAndClipToTheMap) {
  paint_city({"..R", "W.."}, {{'R', {.code = 82, .flags = CityFlag::ROAD}}, {'W', {.code = 12, .walker1 = 3}}}, 10, 10);
  placement_flags = CityFlag::BUILDING;
  // The corners arrive reversed and are put in order: columns 10 to 12, rows 10 to 11. Of those
  // six cells the road and the walker's cell are skipped, which leaves four. Skipped cells are no
  // failure as long as something was placed.
  place_city_1x1_area(12, 11, 10, 10, 215, 4, 16);
  EXPECT_EQ(placed_cell_count, 4);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(city_picture({{'w', {.code = 215, .flags = CityFlag::BUILDING}},
                          {'R', {.code = 82, .flags = CityFlag::ROAD}},
                          {'g', {.code = 12}}},
                         9, 9, 5, 4),
            picture({".....", ".wwR.", ".gww.", "....."}));
  // Byte 3 is the draw byte: 5 is bank 4 plus the redraw bit, and 1 is the redraw bit alone on the
  // two cells that were tested but refused.
  EXPECT_EQ(city_byte_picture(3, 9, 9, 5, 4), picture({"00000", "05510", "01550", "00000"}));

  placed_cell_count = 0;
  // Clipping leaves columns and rows 0 to 1, four cells; the next call keeps only 78 to 79, four
  // more.
  place_city_1x1_area(-3, -2, 1, 1, 215, 16, 16);
  EXPECT_EQ(placed_cell_count, 4);
  place_city_1x1_area(78, 78, 90, 85, 215, 16, 16);
  EXPECT_EQ(placed_cell_count, 8);

  placed_cell_count = 0;
  // An area in which no cell could be built on does set placement_failed.
  place_city_1x1_area(10, 10, 10, 10, 215, 16, 16);  // already built on
  EXPECT_EQ(placement_failed, 1);
}

// Code and fire decide here, not flags: every cell carries the building and road flags, yet those
// with codes below 30 that are not burning become gardens. Only the deep water flag is kept.
TEST_F(BuildingPlacement, GardensGoOnlyOnRoughGroundAndDrawFromACopyOfTheNibbleCursor) {
  const uint8_t codes[10] = {8, 29, 30, 40, 3, 3, 120, 26, 0, 23};
  for (int i = 0; i < 10; ++i) {
    city_cell(10 + i, 5) = {.code = codes[i],
                            .flags = CityFlag::BUILDING | CityFlag::DEEP_WATER | CityFlag::ROAD,
                            .draw = uint8_t(i == 4 ? 0xff : 0x7f),
                            .sprite = 99,
                            .part = 1,
                            .countdown = 2,
                            .state = 7,
                            .access = 0xff,
                            .health = 0xff,
                            .timer = 3,
                            .good = 5};
  }
  // Starting at 62 makes the cursor wrap: the first garden reads entry 63, the second entry 0.
  random_nibble_cursor = 62;
  place_gardens_in_area(19, 5, 10, 5);
  EXPECT_EQ(random_nibble_cursor, 62);
  const int gardens[] = {0, 1, 5, 7, 8, 9};  // codes below 30, not burning
  uint8_t cursor = 62;
  for (int i : gardens) {
    // The cursor steps before each read and only for cells that become gardens; a step for a
    // refused cell would shift each later picture.
    cursor = uint8_t((cursor + 1) & 63);
    // A nibble from 0 to 15 divided by 4 gives one of four variants, so codes run from 120 to 123
    // and sprites from 119 to 122.
    const uint8_t g = random_nibbles[cursor] / 4;
    const CityCell& c = city_cell(10 + i, 5);
    EXPECT_EQ(c.code, 120 + g) << i;
    EXPECT_EQ(c.sprite, 119 + g) << i;
    EXPECT_EQ(c.flags, CityFlag::DEEP_WATER) << i;
    EXPECT_EQ(c.draw, DRAW_HIGHLIGHT | DRAW_REDRAW | 4) << i;
    EXPECT_EQ(c.part | c.countdown | c.state | c.timer | c.good, 0) << i;
    // Only the low two bits of access and the low six of health are cleared; the upper bits
    // survive.
    EXPECT_EQ(c.access, 0xfc) << i;
    EXPECT_EQ(c.health, 0xc0) << i;
  }
  for (int i : {2, 3, 4, 6}) EXPECT_EQ(city_cell(10 + i, 5).code, codes[i]) << i;
  EXPECT_EQ(placed_cell_count, 6);
  // Codes 29 and 26 became gardens too but are not counted as cleared ground.
  EXPECT_EQ(cleared_ground_count, 4);  // 8, 3, 0 and 23
  EXPECT_EQ(placement_failed, 0);

  placed_cell_count = 0;
  // Cell (15, 5) was plantable before, but the first call gave it a garden code of 120 or more, so
  // it is refused now.
  place_gardens_in_area(12, 5, 16, 5);  // gardens, river tiles and fire only
  EXPECT_EQ(placed_cell_count, 0);
  EXPECT_EQ(placement_failed, 1);
}

// A bridge keeps its river tile's code in its state byte. State 40 is put back as the code, while
// 200 is rejected and the plaza code 124 is used. Both cells keep their river and road flags,
// whereas the plain cell loses its wall flag and gains the road flag.
TEST_F(BuildingPlacement, PlazasAreRoadsAndABridgeKeepsItsRiverTile) {
  const uint8_t both = CityFlag::RIVER | CityFlag::ROAD;
  paint_city({"abc"},
             {{'a', {.code = 9, .flags = CityFlag::WALL | CityFlag::DEEP_WATER}},
              {'b', {.code = 5, .flags = both, .state = 40}},
              {'c', {.code = 5, .flags = both, .state = 200}}},
             30, 30);
  place_plazas_in_area(30, 30, 32, 30);
  EXPECT_EQ(city_cell(30, 30).code, 124);
  EXPECT_EQ(city_cell(30, 30).flags, CityFlag::DEEP_WATER | CityFlag::ROAD);
  EXPECT_EQ(city_cell(30, 30).sprite, 116);
  EXPECT_EQ(city_cell(31, 30).code, 40);   // the river tile the bridge carried
  EXPECT_EQ(city_cell(32, 30).code, 124);  // a damaged byte 9 is no river tile
  EXPECT_EQ(city_cell(31, 30).flags, both);
  EXPECT_EQ(placed_cell_count, 3);
}

// Rule 0 refuses rocky ground and rule 1 accepts it, along with meadow. Under rule 1 a road or an
// army still blocks the cell. The flags in province_drag_mode are added to those the cell already
// had.
TEST_F(BuildingPlacement, ProvinceCellsFollowTheirRule) {
  struct Case {
    ProvinceCell cell;
    int rule, placed;
  } cases[] = {
      {{.code = 3}, 0, 1},
      {{.code = 24, .flags = ProvinceFlag::ROCKY}, 0, 0},
      {{.code = 24, .flags = ProvinceFlag::ROCKY}, 1, 1},
      {{.code = 28, .flags = ProvinceFlag::MEADOW}, 1, 1},
      {{.code = 16, .flags = ProvinceFlag::ROAD}, 1, 0},
      {{.code = 16, .army = 2}, 1, 0},
  };
  for (const Case& k : cases) {
    reset_province_map();
    placement_failed = 0;
    cleared_ground_count = 0;
    province_drag_mode = ProvinceFlag::SITE;
    province_cell(8, 8) = k.cell;
    province_cell(8, 8).draw = 0xff;
    EXPECT_EQ(place_province_1x1(8, 8, 211, 8, 40, k.rule), k.placed) << int(k.cell.flags) << " rule " << k.rule;
    EXPECT_EQ(placement_failed, 0);
    // The offset is recorded even when the cell is refused, so it does not show that something was
    // placed.
    EXPECT_EQ(placed_offset, province_offset(8, 8));
    if (!k.placed) continue;
    const ProvinceCell& c = province_cell(8, 8);
    EXPECT_EQ(c.code, 211);
    EXPECT_EQ(c.flags, k.cell.flags | ProvinceFlag::SITE);
    // Besides swapping the bank bits, this placer clears bit 0x40: 0xff becomes 0xeb with bank 8,
    // then 0xab.
    EXPECT_EQ(c.draw, 0xab);
    EXPECT_EQ(c.sprite, 40);
    // Of the accepted cells only code 3 counts as cleared; 24 and 28 do not.
    EXPECT_EQ(cleared_ground_count, k.cell.code < 16 ? 1 : 0);
  }
  // Province columns end at 59.
  EXPECT_EQ(place_province_1x1(60, 0, 211, 8, 40, 1), 0);
}

TEST_F(BuildingPlacement, ProvinceSitesOfFourCells) {
  province_drag_mode = ProvinceFlag::SITE;
  view_orientation = 4;
  // Orientation 4 moves the anchor back one cell each way, from (21, 21) to (20, 20).
  ASSERT_EQ(place_province_2x2(21, 21, 220, 4, 50, 1), 1);
  EXPECT_EQ(placed_x, 20);
  EXPECT_EQ(placed_y, 20);
  EXPECT_EQ(province_byte_picture(7, 20, 20, 2, 2), picture({"01", "23"}));
  const int sprites[4] = {50, 52, 51, 53};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(province_cell(20 + i % 2, 20 + i / 2).sprite, sprites[i]);
  EXPECT_EQ(placed_cell_count, 1);
  // Four cells of old code 0 were cleared, though they count as one placed building.
  EXPECT_EQ(cleared_ground_count, 4);

  placement_failed = 0;
  view_orientation = 0;
  EXPECT_EQ(place_province_2x2(59, 10, 220, 4, 50, 1), 0);
  // The water lies under the second cell, yet the two cells after it are tested and marked as
  // well.
  province_cell(31, 30).flags = ProvinceFlag::WATER;
  EXPECT_EQ(place_province_2x2(30, 30, 220, 4, 50, 1), 0);
  EXPECT_EQ(province_byte_picture(3, 30, 30, 2, 2), picture({"11", "11"}));  // all four were tested
  EXPECT_EQ(province_cell(30, 30).code, 0);
  EXPECT_EQ(placement_failed, 0);  // province refusals leave it alone
}

// Accepted sides run from 1 to 4, and the block must end by column and row 59. At (57, 57) a side
// of 2 covers 57 to 58.
TEST_F(BuildingPlacement, ProvinceBlocksStayInsideTheMap) {
  EXPECT_EQ(place_province_block(57, 57, 2, 146, 8, 60, ProvinceFlag::SITE), 1);
  EXPECT_EQ(province_cell(58, 58).code, 146);
  EXPECT_EQ(province_cell(58, 58).flags, ProvinceFlag::SITE);
  EXPECT_EQ(province_cell(58, 58).draw, 8 | DRAW_REDRAW);
  EXPECT_EQ(province_cell(58, 57).sprite, 62);
  reset_province_map();
  EXPECT_EQ(place_province_block(59, 10, 2, 146, 8, 60, 1), 0);  // would wrap into the next row
  EXPECT_EQ(place_province_block(10, 59, 2, 146, 8, 60, 1), 0);
  EXPECT_EQ(place_province_block(10, 10, 5, 146, 8, 60, 1), 0);
  EXPECT_EQ(place_province_block(10, 10, 0, 146, 8, 60, 1), 0);
  // Cell (12, 12) is the last of the 3x3, so these cases prove that the test reaches the far
  // corner. A closed cell or an army blocks the site; rocky ground does not.
  province_cell(12, 12).flags = ProvinceFlag::CLOSED;
  EXPECT_EQ(place_province_block(10, 10, 3, 145, 0, 0, 1), 0);
  province_cell(12, 12) = {.army = 4};
  EXPECT_EQ(place_province_block(10, 10, 3, 145, 0, 0, 1), 0);
  province_cell(12, 12) = {.flags = ProvinceFlag::ROCKY};
  EXPECT_EQ(place_province_block(10, 10, 3, 145, 0, 0, 1), 1);
  const int sprites[9] = {0, 2, 5, 1, 4, 7, 3, 6, 8};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(province_cell(10 + i % 3, 10 + i / 3).sprite, sprites[i]);
  // Orientation 6 moves the anchor up by side - 1 rows, which is nothing for side 1.
  view_orientation = 6;
  EXPECT_EQ(place_province_block(5, 0, 1, 151, 0, 0, 1), 1);  // a 1x1 site anchors on itself
  EXPECT_EQ(place_province_block(5, 0, 2, 146, 0, 0, 1), 0);  // anchor row -1
}

// The site covers (21, 21) to (22, 22). Water must share an edge with it: (23, 21) and (22, 23)
// count, but (20, 20) and (23, 23) touch only at corners. Success clears site_check_pending;
// failure leaves it at 1 and sets placement_failed.
TEST_F(BuildingPlacement, PortsOnlyBesideWater) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> rows;  // the site's 2x2 at column 1, row 1
    int pending;
  } cases[] = {
      {"water east of the site", {"....", "...w", "....", "...."}, 0},
      {"water south of the site", {"....", "....", "....", "..w."}, 0},
      {"water only on a corner", {"w...", "....", "....", "...w"}, 1},
      {"no water", {"....", "....", "....", "...."}, 1},
  };
  for (const Case& k : cases) {
    reset_province_map();
    placement_failed = 0;
    paint_province(k.rows, {{'w', {.code = 34, .flags = ProvinceFlag::WATER}}}, 20, 20);
    province_2x2_touches_water(21, 21);
    EXPECT_EQ(site_check_pending, k.pending) << k.what;
    EXPECT_EQ(placement_failed, k.pending) << k.what;
  }
  placement_failed = 0;
  province_2x2_touches_water(59, 3);  // off the map: still pending, nothing else
  EXPECT_EQ(site_check_pending, 1);
  EXPECT_EQ(placement_failed, 0);

  paint_province({"ss", "sg"}, {{'s', {.code = 151, .flags = ProvinceFlag::SITE}}, {'g', {.code = 16}}}, 40, 40);
  // The flag test needs all four cells. Three sites and one plain cell fail, and flagging (41, 41)
  // makes it pass.
  province_2x2_has_flag(40, 40, ProvinceFlag::SITE);
  EXPECT_EQ(site_check_pending, 1);
  EXPECT_EQ(placement_failed, 1);
  province_cell(41, 41).flags = ProvinceFlag::SITE;
  province_2x2_has_flag(40, 40, ProvinceFlag::SITE);
  EXPECT_EQ(site_check_pending, 0);
}

// The marker uses the placers' anchor rule, so (40, 40) with side 3 in orientation 4 starts at
// (38, 38). A footprint that does not fit marks nothing and leaves placed_x as it was, which is
// why 38 is expected again.
TEST_F(BuildingPlacement, TheCursorFootprintIsRedrawnWhereItFits) {
  view_orientation = 4;
  mark_footprint_dirty(40, 40, 3);
  EXPECT_EQ(placed_x, 38);
  EXPECT_EQ(placed_y, 38);
  EXPECT_EQ(city_byte_picture(3, 37, 37, 5, 5), picture({"00000", "01110", "01110", "01110", "00000"}));
  mark_footprint_dirty(1, 1, 3);  // anchor (-1, -1): nothing
  EXPECT_EQ(placed_x, 38);
  view_orientation = 0;
  mark_footprint_dirty(78, 10, 3);  // would reach column 80
  EXPECT_EQ(placed_x, 38);
  // The last position that fits: 77 + 2 = 79.
  mark_footprint_dirty(77, 77, 3);
  EXPECT_EQ(placed_x, 77);
}

// For sides above 1, the any-bit queries return 1 or 0, while the maximum queries return the
// largest masked value, left in its bit position.
TEST_F(BuildingPlacement, FootprintQueriesCombineTheirCells) {
  paint_city(
      {"ab", "cd"},
      {{'a',
        {.code = 223, .access = 0x04, .entertainment = 0x01, .amenities = 0x00, .proximity = 0x00, .land_value = 10}},
       {'b',
        {.code = 223, .access = 0x48, .entertainment = 0x10, .amenities = 0x04, .proximity = 0x20, .land_value = 10}},
       {'c',
        {.code = 223, .access = 0x0c, .entertainment = 0x02, .amenities = 0x00, .proximity = 0x00, .land_value = 10}},
       {'d',
        {.code = 223, .access = 0x30, .entertainment = 0x08, .amenities = 0x11, .proximity = 0x01, .land_value = -1}}},
      20, 20);
  const int32_t anchor = city_offset(20, 20);
  EXPECT_EQ(footprint_any_amenity_bit(anchor, 2, 0x04), 1);
  EXPECT_EQ(footprint_any_amenity_bit(anchor, 2, 0x10), 1);
  EXPECT_EQ(footprint_any_amenity_bit(anchor, 2, 0x02), 0);
  EXPECT_EQ(footprint_any_amenity_bit(city_offset(21, 21), 1, 0x13), 0x11);  // side 1: the masked byte
  EXPECT_EQ(footprint_any_proximity_bit(anchor, 2, 0x21), 1);
  EXPECT_EQ(footprint_any_proximity_bit(anchor, 2, 0x02), 0);
  // Masked with 0x0c the cells give 0x04, 0x08, 0x0c and 0, so the third wins. With 0xc0 only the
  // second has a bit set.
  EXPECT_EQ(footprint_max_access_level(anchor, 2, 0x0c), 0x0c);
  EXPECT_EQ(footprint_max_access_level(anchor, 2, 0xc0), 0x40);
  EXPECT_EQ(footprint_max_access_level(anchor, 1, 0x0c), 0x04);
  EXPECT_EQ(footprint_max_entertainment(anchor, 2, 0x03), 2);
  EXPECT_EQ(footprint_max_entertainment(anchor, 2, 0x0c), 0x08);
  // Land value is compared as signed: read as an unsigned byte, the -1 would be 255 and win.
  EXPECT_EQ(footprint_max_land_value(anchor, 2), 10);
  EXPECT_EQ(footprint_any_amenity_bit(-20, 2, 0xff), 0);  // no cell
  // Anchors are byte offsets, so CITY_MAP_BYTES is the first one past the map.
  EXPECT_EQ(footprint_max_access_level(CITY_MAP_BYTES, 2, 0xff), 0);
  city_cell(79, 79).proximity = 0x08;
  // Only one cell remains after clipping, but the result is still 1 and not the masked 0x08,
  // because the side asked for was 4.
  EXPECT_EQ(footprint_any_proximity_bit(city_offset(79, 79), 4, 0x08), 1);  // clipped at the corner
}

}  // namespace
