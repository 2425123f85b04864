// SPDX-License-Identifier: MIT
// Layer clears, stamps, area effects, warehouses and square queries on fixture maps.
#include <gtest/gtest.h>

#include "game/sim/city_map.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

using MapLayers = MapTest;

// Runs the operations that change or query squares of map cells and compares the cells with small
// pictures. The squares are given by a corner cell, a building side and a range around it, and are
// mostly clipped at the map's edge, though some calls drop a square that starts off the map.
// Warehouses keep their good and units in one byte of a province cell, which the storing and
// taking tests follow through. Several queries answer through globals as well as their result, so
// those have to be read before the next query.
TEST_F(MapLayers, LandValueIsClampedToItsRange) {
  struct Case {
    int8_t start;
    int32_t add;
    int8_t expected;
  } cases[] = {{-50, -20, -64}, {60, 20, 64}, {0, 5, 5}, {-64, 200, 64}, {64, -1000000, -64}, {10, 0, 10},
               {3, 2147483647, 64}};
  for (const Case& c : cases) {
    city_cell(20, 20).land_value = c.start;
    // Range 0 and side 1 touch just this cell. The sum has to be clamped before it is narrowed:
    // -64 + 200 = 136 does not fit an int8_t, and 3 + 2147483647 does not even fit an int32_t.
    add_land_value(20, 20, 0, 1, c.add);
    EXPECT_EQ(city_cell(20, 20).land_value, c.expected) << int(c.start) << " + " << c.add;
  }
}

TEST_F(MapLayers, LandValueCoversTheBuildingSquareClipped) {
  add_land_value(1, 0, 2, 2, 5);  // a 2x2 building at (1, 0), range 2: columns 0..4, rows 0..3
  EXPECT_EQ(city_value_rows(15, 0, 0, 6, 5), picture({"5 5 5 5 5 0", "5 5 5 5 5 0", "5 5 5 5 5 0", "5 5 5 5 5 0",
                                                       "0 0 0 0 0 0"}));
  add_land_value(30, 30, 3, 0, 5);  // side 0 adds nothing
  EXPECT_EQ(city_cell(30, 30).land_value, 0);
}

TEST_F(MapLayers, SpreadCityBitsIsClippedAtTheEdge) {
  // Side 0 counts as a single cell here, unlike in add_land_value: radius 3 covers rows 2 to 8 and
  // columns -2 to 4, of which 0 to 4 are on the map.
  spread_city_bits(0, 1, 5, 3, 14, 0x02);  // a walker at column 1 with radius 3
  const std::string expected = picture({"000000", "222220", "222220", "222220", "222220", "222220", "222220",
                                        "222220", "000000"});
  EXPECT_EQ(city_byte_picture(14, 0, 1, 6, 9), expected);
  // Side 2 with radius 1 would reach from 77 to 80; column and row 80 are cut off.
  spread_city_bits(2, 78, 78, 1, 14, 0x01);  // a 2x2 building in the corner
  EXPECT_EQ(city_byte_picture(14, 76, 76, 4, 4), picture({"0000", "0111", "0111", "0111"}));
}

TEST_F(MapLayers, CoverageIsRaisedButNeverLowered) {
  struct Case {
    uint8_t start, level, mask, keep, expected;
  } cases[] = {
      {0x03, 2, 0x03, 0x3c, 0x03},  // level 3 stays 3
      {0x01, 2, 0x03, 0x3c, 0x02},
      {0x19, 2, 0x03, 0x3c, 0x1a},  // the other levels are kept
      {0x04, 0x08, 0x0c, 0x33, 0x08},
      {0x0c, 0x08, 0x0c, 0x33, 0x0c},
  };
  for (const Case& c : cases) {
    city_cell(40, 40).entertainment = c.start;
    // The level under the mask is compared with the new one, and only a lower one is replaced. For
    // 0x19 the masked level is 1, below 2, so the result is (0x19 & 0x3c) | 2 = 0x1a. The keep
    // mask is what saves the other levels packed in the same byte.
    raise_city_coverage(1, 40, 40, 0, 12, c.level, c.mask, c.keep);
    EXPECT_EQ(city_cell(40, 40).entertainment, c.expected) << int(c.start) << " to " << int(c.level);
  }
}

// The army byte of a warehouse cell holds the good in its high four bits and the units in its low
// four, so 15 units is the most one can hold.
const ProvinceLegend warehouses = {
    {'g', {.code = 16}},
    {'E', {.code = 212, .flags = 1}},                // empty
    {'3', {.code = 212, .flags = 1, .army = 0x23}},  // 3 units of good 2
    {'e', {.code = 212, .flags = 1, .army = 0x2e}},  // 14 units of good 2
    {'o', {.code = 212, .flags = 1, .army = 0x54}},  // 4 units of good 5
    {'6', {.code = 212, .flags = 1, .army = 0x46}},
    {'8', {.code = 212, .flags = 1, .army = 0x48}},
};

// An empty warehouse accepts a new good, and one with units accepts more of the same good until it
// holds 15. The first that can take a unit gets it, however full a later one is. In the last case
// the first warehouse starts at 14, takes one unit to reach 15 (f), and the second unit goes on to
// its neighbour.
TEST_F(MapLayers, StoringGoodsFillsWarehousesInScanOrder) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> square;
    int32_t count;
    std::initializer_list<std::string_view> units;  // of each warehouse after storing
  } cases[] = {
      {"one empty warehouse takes 15, 5 are lost", {"gggg", "gEgg", "gggg", "gggg"}, 20,
       {"....", ".f..", "....", "...."}},
      {"an empty one early beats a partial one late", {"gggg", "gEgg", "gggg", "g3gg"}, 1,
       {"....", ".1..", "....", ".3.."}},
      {"a partial one early is topped up", {"g3gg", "gggg", "gEgg", "gggg"}, 1, {".4..", "....", ".0..", "...."}},
      {"another good is passed over", {"oEgg", "gggg", "gggg", "gggg"}, 2, {"42..", "....", "....", "...."}},
      {"a full one is passed over", {"eEgg", "gggg", "gggg", "gggg"}, 2, {"f1..", "....", "....", "...."}},
  };
  for (const Case& c : cases) {
    reset_province_map();
    // The square runs from one cell before (10, 10) to two cells after it, so 4x4 cells from 9 to
    // 12.
    paint_province(c.square, warehouses, 9, 9);  // the square of (10, 10)
    store_warehouse_goods(10, 10, c.count, 2, 0);
    std::string units;
    for (int y = 9; y < 13; ++y) {
      for (int x = 9; x < 13; ++x) {
        const ProvinceCell& cell = province_cell(x, y);
        units += cell.code == 212 ? "0123456789abcdef"[cell.army & 15] : '.';
      }
      units += '\n';
    }
    EXPECT_EQ(units, picture(c.units)) << c.name;
  }
}

TEST_F(MapLayers, StoredGoodsMarkTheWarehouseAndRedrawItsSprite) {
  paint_province({"eE", "gE"}, warehouses, 0, 0);  // clipped at the map's corner
  // Of the two units, the first fills 0x2e to 0x2f and the second opens the empty warehouse beside
  // it as 0x21, good 2 with one unit.
  store_warehouse_goods(0, 0, 2, 2, 1);
  EXPECT_EQ(province_cell(0, 0).army, 0x2f);
  EXPECT_EQ(province_cell(1, 0).army, 0x21);
  EXPECT_EQ(province_cell(1, 0).draw & WAREHOUSE_HOLDS_GOODS, WAREHOUSE_HOLDS_GOODS);
  EXPECT_EQ(province_cell(0, 0).sprite, 36);  // full
  EXPECT_EQ(province_cell(1, 0).sprite, 12);
  EXPECT_EQ(province_cell(1, 1).sprite, 11);  // still empty, redrawn all the same
  EXPECT_EQ(province_cell(1, 1).draw & DRAW_REDRAW, DRAW_REDRAW);
  store_warehouse_goods(0, 0, 2147483647, 2, 0);  // a huge count ends once every warehouse is full
  EXPECT_EQ(province_cell(1, 1).army, 0x2f);
}

TEST_F(MapLayers, NoGoodIsNeverStored) {
  paint_province({"EE"}, warehouses, 4, 4);
  // Only goods 0 to 15 fit the high four bits. A 16 shifted there would be cut off to good 0, and
  // three units would leave 0x03 in the byte.
  for (int32_t none : {16, 255, -1}) store_warehouse_goods(4, 4, 3, none, 1);
  EXPECT_EQ(province_cell(4, 4).army, 0);  // not three units of good 0
  EXPECT_EQ(province_cell(5, 4).army, 0);
}

TEST_F(MapLayers, TakingGoodsEmptiesWarehousesInRowOrder) {
  paint_province({"6", "o", "8"}, warehouses, 30, 3);
  // The first warehouse gives all its 6 units and the one in row 5 the other 4, leaving 4 of its
  // 8. The warehouse between them holds good 5 and is passed over.
  take_warehouse_goods(10, 4);
  EXPECT_EQ(province_cell(30, 3).army, 0x40);  // the good stays with no units
  EXPECT_EQ(province_cell(30, 5).army, 0x44);
  EXPECT_EQ(province_cell(30, 4).army, 0x54);
  // Zero and negative counts change nothing; a count above the stock, as below, stops when the
  // units run out.
  take_warehouse_goods(0, 4);
  take_warehouse_goods(-3, 4);
  EXPECT_EQ(province_cell(30, 5).army, 0x44);
  take_warehouse_goods(100, 4);
  EXPECT_EQ(province_cell(30, 5).army, 0x40);
}

TEST_F(MapLayers, LayerClearsTouchOnlyTheirByte) {
  paint_province({"3g"}, warehouses, 0, 0);
  province_cell(0, 0).draw = 0xc1;
  province_cell(1, 0).draw = 0xc1;
  // On ordinary cells the two high bits go, 0xc1 to 0x01. A warehouse is left out because it uses
  // one of the same bits for its stock.
  clear_province_route_marks();
  EXPECT_EQ(province_cell(0, 0).draw, 0xc1);  // a warehouse keeps its stock bit
  EXPECT_EQ(province_cell(1, 0).draw, 0x01);

  city_cell(3, 3).part = 4;
  city_cell(3, 3).sprite = 9;
  city_cell(3, 3).code = 130;
  province_cell(5, 5).step_cost = 7;
  // The two maps are cleared differently: the city cell loses its part and sprite but keeps its
  // code, while the province cell loses its code and army byte but keeps its step cost.
  clear_map_layers();
  EXPECT_EQ(city_cell(3, 3).part, 0);
  EXPECT_EQ(city_cell(3, 3).sprite, 0);
  EXPECT_EQ(city_cell(3, 3).code, 130);
  EXPECT_EQ(province_cell(0, 0).code, 0);
  EXPECT_EQ(province_cell(0, 0).army, 0);
  EXPECT_EQ(province_cell(5, 5).step_cost, 7);

  city_cell(1, 1).flags = 0xff;
  mask_city_layer(1, 0x0f);
  mask_city_layer(25, 0);  // no such byte: nothing happens
  EXPECT_EQ(city_cell(1, 1).flags, 0x0f);
}

TEST_F(MapLayers, FillsAndMasksCoverTheirSquares) {
  // Here the third argument is a radius around the cell and the fourth the byte to write: columns
  // 78 to 80 and rows -1 to 1, clipped to the corner.
  fill_city_square(79, 0, 1, 2, 9);
  EXPECT_EQ(city_byte_picture(2, 77, 0, 3, 3), picture({"099", "099", "000"}));
  fill_province_square(0, 59, 0, 6, 4);
  EXPECT_EQ(province_cell(0, 59).route_mark, 4);

  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) province_cell(x, y).flags = 0x21;
  // Here the square starts at (1, 1) and the 2 is its side, so (0, 0) is outside it.
  mask_province_flags_square(1, 1, 2, 0xfe);
  EXPECT_EQ(province_cell(1, 1).flags, 0x20);
  EXPECT_EQ(province_cell(0, 0).flags, 0x21);
  // The square would cover columns -1 to 1, but with its corner off the map it is not clipped: (0,
  // 0) keeps its flags even under mask 0.
  mask_province_flags_square(-1, 0, 3, 0);
  EXPECT_EQ(province_cell(0, 0).flags, 0x21);
}

TEST_F(MapLayers, StampsWritePartSpritesBackToFront) {
  stamp_city_block(170, 100, 3, city_offset(10, 10));
  EXPECT_EQ(city_cell(10, 10).code, 170);
  // Sprites are numbered along the diagonals from the back, the lower left cell of a diagonal
  // first. Part 3, at column 0 of row 1, therefore gets 101 and part 1, at column 1 of row 0, gets
  // 102.
  const uint8_t expected[9] = {100, 102, 105, 101, 104, 107, 103, 106, 108};
  for (int i = 0; i < 9; ++i) {
    const CityCell& c = city_cell(10 + i % 3, 10 + i / 3);
    EXPECT_EQ(c.sprite, expected[i]) << i;
    EXPECT_EQ(c.draw & DRAW_REDRAW, DRAW_REDRAW) << i;
  }
  province_cell(20, 20).sprite = 77;
  stamp_province_block(141, 5, 3, province_offset(20, 20));
  EXPECT_EQ(province_cell(20, 20).code, 141);
  EXPECT_EQ(province_cell(20, 20).sprite, 77);  // sides 3 and 4 keep their sprites
  stamp_province_block(220, 40, 2, province_offset(58, 58));
  EXPECT_EQ(province_cell(59, 58).sprite, 42);
  EXPECT_EQ(province_cell(58, 59).sprite, 41);
  stamp_city_block(1, 1, 2, city_offset(79, 79));  // half off the map: only the cell on it
  EXPECT_EQ(city_cell(79, 79).code, 1);
}

TEST_F(MapLayers, BlockFlagsAnchorByOrientation) {
  struct Case {
    int32_t orientation;
    int ax, ay;
  } cases[] = {{0, 10, 10}, {2, 9, 10}, {4, 9, 9}, {6, 10, 9}};
  // The given cell is a different corner of the block in each orientation: 2 moves the anchor back
  // one column, 6 one row and 4 both. The picture starts one cell before the anchor, so it also
  // shows that nothing around the block is touched.
  for (const Case& c : cases) {
    reset_province_map();
    view_orientation = c.orientation;
    set_province_block_flag(10, 10, 2, 0x04);
    EXPECT_EQ(province_byte_picture(1, c.ax - 1, c.ay - 1, 4, 4), picture({"0000", "0440", "0440", "0000"}))
        << "orientation " << c.orientation;
  }
  reset_province_map();
  view_orientation = 4;
  set_province_block_flag(0, 0, 2, 0x04);  // the anchor would be (-1, -1)
  // The block from (-1, -1) would include (0, 0), yet it is dropped whole.
  EXPECT_EQ(province_byte_picture(1, 0, 0, 2, 2), picture({"00", "00"}));
}

const CityLegend houses = {
    {'R', {.code = 90, .flags = CityFlag::ROAD}},
    {'a', {.code = 130, .flags = 1, .access = 0x04, .health = 0x03}},  // forum level 1, unrest 3
    {'b', {.code = 131, .flags = 1, .access = 0x18, .health = 0x12}},  // forum 2, security 1, unrest 2
    {'c', {.code = 132, .flags = 1}},                                  // no forum, no security
    {'V', {.code = 157, .flags = 1}, 2},                               // a 2x2 villa (level 27)
    {'S', {.code = 162, .flags = 1}},                                  // a shrine: not a house
};

TEST_F(MapLayers, HouseCountsLookOnlyAtHouseAnchors) {
  paint_city({"abc.", "VVS.", "VVR."}, houses, 10, 10);
  struct Case {
    int32_t kind, result;
  } cases[] = {{0, 2}, {1, 3}, {2, 5}};
  for (const Case& c : cases) {
    // The radius 1 square holds four houses: a, b, c and the villa, counted once at its anchor.
    // Kinds 0 and 1 give the houses without forum (c and the villa) and without security (a, c and
    // the villa); kind 2 adds up the unrest, 3 + 2.
    EXPECT_EQ(count_houses_in_square(11, 11, 1, c.kind), c.result) << "kind " << c.kind;
    EXPECT_EQ(square_houses, 4) << "kind " << c.kind;
  }
  count_houses_in_square(11, 11, 1, 0);
  // Kind 0 leaves its details in globals: forum levels 1 + 2 make the sum, and two houses have
  // none.
  EXPECT_EQ(square_service_sum, 3);
  EXPECT_EQ(square_houses_lacking, 2);
  EXPECT_EQ(sum_housing_weight(1, 11, 11, 1), 2 + 4 + 6 + 120);
  EXPECT_EQ(sum_housing_weight(2, 11, 10, 0), 4 + 6);  // the villa's second part is no anchor
  EXPECT_EQ(square_has_road(12, 12, 0), 1);
  EXPECT_EQ(square_has_road(10, 10, 1), 0);
}

const ProvinceLegend sites = {
    {'F', {.code = 220}}, {'M', {.code = 226}}, {'B', {.code = 239}}, {'x', {.code = 240}}, {'w', {.code = 16}},
    {'T', {.code = 232}}, {'U', {.code = 235, .army = 0x04}}, {'t', {.code = 233, .army = 0x01}},
};

TEST_F(MapLayers, ProvinceCountsAndTheNearestFreeSite) {
  paint_province({"FwM", "xBw", "www"}, sites, 20, 20);
  // Code 240 at (20, 21) is not counted as a settlement; the three are F, M and B.
  EXPECT_EQ(count_settlements_round(21, 21), 3);
  // Side 2 without a range ends at column 21, one short of the M at column 22.
  EXPECT_EQ(count_province_code(20, 20, 2, 0, 226), 0);
  EXPECT_EQ(count_province_code(20, 20, 2, 1, 220), 1);

  reset_province_map();
  paint_province({"t....", ".....", "..U..", "....T", "T...."}, sites, 30, 30);
  // U at distance 0 still counts: byte 7 AND 3 is 0 there.
  EXPECT_EQ(nearest_free_site(32, 32, 3), 0);
  EXPECT_EQ(map_cursor_offset, province_offset(32, 32));
  province_cell(32, 32).army = 0x02;
  // Distance is the larger of the column and row differences, so (34, 33) and (30, 34) are both 2
  // away. The t at (30, 30) is as near, but its low army bits are not 0, so it is taken.
  EXPECT_EQ(nearest_free_site(32, 32, 3), 2);  // both T are two away; the first found wins
  EXPECT_EQ(map_cursor_offset, province_offset(34, 33));
  EXPECT_EQ(nearest_free_site(31, 31, 1), 2);  // none within 1: r + 1
  EXPECT_EQ(map_cursor_offset, 0);
}

}  // namespace
