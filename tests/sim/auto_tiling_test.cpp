// SPDX-License-Identifier: MIT
// The neighbour rules on fixture maps: city roads, walls, towers, gateways, crossings, aqueducts,
// reservoirs and bridges, the province's roads, walls, gates and coasts, and the matcher itself.
#include "game/sim/auto_tiling.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>

#include "game/game_state.h"
#include "game/sim/city_map.h"
#include "game/sim/map_cursor.h"
#include "game/sim/province_map.h"
#include "tests/support/map_fixture.h"

namespace {

using AutoTiling = MapTest;

// Both centres lie well inside their maps, so the rule that the edge counts as a neighbour stays
// out of every test that uses them. The edge has tests of its own.
constexpr int CX = 40, CY = 40;  // the city cell under test
constexpr int PX = 30, PY = 30;  // the province cell under test
// Index d runs north, east, south, west, the same order as the characters of the "NESW" strings,
// so one counter serves both the string and the offsets.
constexpr int NX[4] = {0, 1, 0, -1}, NY[4] = {-1, 0, 1, 0};

// The 16 combinations of marked N, E, S, W neighbours, written "NESW".
const char* const NESW[16] = {"0000", "1000", "0100", "0010", "0001", "1010", "0101", "1100",
                              "0110", "0011", "1001", "1110", "0111", "1011", "1101", "1111"};

// Paints the centre cell and, on the sides nesw marks with '1', the neighbour.
void cross_city(const char* nesw, const CityCell& centre, const CityCell& neighbour) {
  city_cell(CX, CY) = centre;
  for (int d = 0; d < 4; ++d) {
    // Unmarked sides are left as they were, not emptied. A loop therefore has to call clear_cross
    // first, or neighbours from the last shape would remain. It also lets two calls lay different
    // kinds of neighbour round one centre, as the gateway test does.
    if (nesw[d] == '1') city_cell(CX + NX[d], CY + NY[d]) = neighbour;
  }
}
void cross_province(const char* nesw, const ProvinceCell& centre, const ProvinceCell& neighbour) {
  province_cell(PX, PY) = centre;
  for (int d = 0; d < 4; ++d) {
    if (nesw[d] == '1') province_cell(PX + NX[d], PY + NY[d]) = neighbour;
  }
}

// Wipes both maps, so the same call serves the city and the province loops.
void clear_cross() {
  reset_city_map();
  reset_province_map();
}

// The single-cell re-tilers take no arguments and work on the map cursor, so x, y and offset must
// be set together and agree. Calling them directly tests the centre alone, while retile_city_walls
// and its like also re-tile the cells around it.
int32_t retile_centre_wall() {
  map_cursor_x = CX, map_cursor_y = CY, map_cursor_offset = city_offset(CX, CY);
  return retile_city_wall_cell();
}
int32_t retile_centre_aqueduct() {
  map_cursor_x = CX, map_cursor_y = CY, map_cursor_offset = city_offset(CX, CY);
  return retile_city_aqueduct_cell();
}
int32_t retile_centre_province() {
  map_cursor_x = PX, map_cursor_y = PY, map_cursor_offset = province_offset(PX, PY);
  return retile_province_cell();
}

const CityCell ROAD = {.code = 82, .flags = CityFlag::ROAD};
const CityCell WALL = {.code = 193, .flags = CityFlag::WALL};
const CityCell TOWER = {.code = 191, .flags = CityFlag::TOWER};
// The draw bit of a network whose water has already been traced. AQUEDUCT and RESERVOIR carry it
// so that re-tiling takes the levels the tests put in access as they stand; without it a trace
// would run first and replace them.
constexpr uint8_t TRACED = 0x20;
const CityCell AQUEDUCT = {.code = 203, .flags = CityFlag::AQUEDUCT, .draw = TRACED};
const CityCell RESERVOIR = {.code = 190, .flags = CityFlag::RESERVOIR, .draw = TRACED};

TEST_F(AutoTiling, RoadsTakeTheirCodeFromTheirFourSides) {
  // Indexed like NESW. A lone road or one with only north or south neighbours is 82, one with only
  // east or west is 83, and each bend, T and cross has its own code: "1100" is entry 7, so 84.
  const uint8_t codes[16] = {82, 82, 83, 82, 83, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};
  for (int i = 0; i < 16; ++i) {
    clear_cross();
    cross_city(NESW[i], ROAD, ROAD);
    city_cell(CX + 1, CY + 1) = ROAD;  // diagonals never count
    EXPECT_EQ(retile_city_roads(CX, CY), 1) << NESW[i];
    EXPECT_EQ(city_cell(CX, CY).code, codes[i]) << NESW[i];
    EXPECT_TRUE(city_cell(CX, CY).draw & DRAW_REDRAW);
  }
}

// Both cells lie on row 0, so each has a northern neighbour off the map. One call checks both,
// because re-tiling (10, 0) also covers (11, 0) beside it.
TEST_F(AutoTiling, TheMapEdgeCountsAsARoad) {
  city_cell(10, 0) = ROAD;
  city_cell(11, 0) = ROAD;
  EXPECT_EQ(retile_city_roads(10, 0), 1);
  EXPECT_EQ(city_cell(10, 0).code, 84);  // the north-east corner: north is the edge
  EXPECT_EQ(city_cell(11, 0).code, 87);  // the edge north, the road west
}

TEST_F(AutoTiling, PlazasKeepTheirCodeAndDeepWaterIsLeftAlone) {
  city_cell(CX, CY) = {.code = 124, .flags = CityFlag::ROAD};
  city_cell(CX + 1, CY) = {.code = 0, .flags = CityFlag::ROAD | CityFlag::DEEP_WATER};
  EXPECT_EQ(retile_city_roads(CX, CY), 1);
  EXPECT_EQ(city_cell(CX, CY).code, 124);
  EXPECT_EQ(city_cell(CX + 1, CY).code, 0);
  // Not even the redraw bit is set, so the cell was skipped altogether and not merely given its
  // old code again.
  EXPECT_EQ(city_cell(CX + 1, CY).draw, 0);
}

TEST_F(AutoTiling, BridgesRememberTheRiverOnceAndAreLeftAloneAfter) {
  struct Case {
    uint8_t river, bridge;
  } cases[] = {{30, 78}, {33, 78}, {34, 79}, {35, 79}, {38, 80}, {41, 80}, {42, 81}, {45, 81}, {50, 50}};
  for (const Case& k : cases) {
    clear_cross();
    city_cell(CX, CY) = {.code = k.river, .flags = CityFlag::RIVER | CityFlag::ROAD};
    EXPECT_EQ(retile_city_roads(CX, CY), 1);
    EXPECT_EQ(city_cell(CX, CY).code, k.bridge) << int(k.river);
    EXPECT_EQ(city_cell(CX, CY).state, k.river);
    city_cell(CX, CY + 1) = ROAD;  // a new neighbour changes nothing on a bridge
    // The second pass must not save again: state would then hold the bridge code, such as 78, and
    // the river's own code would be lost.
    EXPECT_EQ(retile_city_roads(CX, CY), 1);
    EXPECT_EQ(city_cell(CX, CY).code, k.bridge);
    EXPECT_EQ(city_cell(CX, CY).state, k.river);
  }
}

TEST_F(AutoTiling, WallsNeedOneOrTwoNeighboursAndTakeTheirSprites) {
  // Code 0: refused (no neighbour, a T or a cross).
  const uint8_t codes[16] = {0, 200, 201, 199, 202, 193, 194, 195, 196, 197, 198, 0, 0, 0, 0, 0};
  // Indexed by code less 193. For "0110" the code is 196, so the sprite is entry 3, which is 9.
  // The numbers 3 and 7 are absent here; the two wall and aqueduct crossings use them.
  const uint8_t sprites[10] = {0, 4, 8, 9, 10, 11, 1, 2, 5, 6};  // of 193..202
  for (int i = 0; i < 16; ++i) {
    clear_cross();
    cross_city(NESW[i], WALL, i % 2 ? TOWER : WALL);  // towers count as walls
    // A copy and not a reference, since the call below works on the same cell and the refused
    // shapes must be compared with what was there before.
    const CityCell before = city_cell(CX, CY);
    EXPECT_EQ(retile_centre_wall(), codes[i] != 0) << NESW[i];
    const CityCell& c = city_cell(CX, CY);
    if (codes[i] == 0) {
      EXPECT_EQ(c.code, before.code) << NESW[i];
      continue;
    }
    EXPECT_EQ(c.code, codes[i]) << NESW[i];
    EXPECT_EQ(c.sprite, sprites[codes[i] - 193]) << NESW[i];
    EXPECT_EQ(c.draw & DRAW_BANK_MASK, 8) << NESW[i];
  }
}

TEST_F(AutoTiling, ATJunctionOfWallsNeedsATower) {
  // The lower row is centred on the cell under test, which gives it walls to the north, east and
  // west. Only that cell changes between the two calls, so the tower alone turns the refusal into
  // a success.
  paint_city({".W.", "WWW"}, {{'W', WALL}}, CX - 1, CY - 1);
  EXPECT_EQ(retile_city_walls(CX, CY), 0);
  city_cell(CX, CY) = TOWER;
  EXPECT_EQ(retile_city_walls(CX, CY), 1);
  EXPECT_EQ(city_cell(CX, CY).code, 191);
  // This is 148 plus 14, the place of "1101" in the tower order of the next test.
  EXPECT_EQ(city_cell(CX, CY).sprite, 162);  // N, E and W
  // The arms were re-tiled by the same call. The western one sees only the tower to its east,
  // hence 201, and the northern one sees it only to its south, hence 199.
  EXPECT_EQ(city_cell(CX - 1, CY).code, 201);
  EXPECT_EQ(city_cell(CX, CY - 1).code, 199);
}

TEST_F(AutoTiling, TowersHaveASpriteForEveryShape) {
  // Not the order of NESW: here the four bends come before the two straights. The sprites follow
  // this order without gaps, so "1010" at entry 9 is 148 + 9 = 157.
  const char* const order[16] = {"0000", "1000", "0100", "0010", "0001", "1100", "0110", "0011",
                                 "1001", "1010", "0101", "1110", "0111", "1011", "1101", "1111"};
  for (int i = 0; i < 16; ++i) {
    clear_cross();
    // The centre starts with code 0 and other bank bits set, so the checks below hold only if the
    // code is written and the old bank is replaced, not merely added to.
    cross_city(order[i], {.code = 0, .flags = CityFlag::TOWER, .draw = 0x14}, WALL);
    EXPECT_EQ(retile_centre_wall(), 1);
    EXPECT_EQ(city_cell(CX, CY).code, 191);
    EXPECT_EQ(city_cell(CX, CY).sprite, 148 + i) << order[i];
    EXPECT_EQ(city_cell(CX, CY).draw & DRAW_BANK_MASK, 8);
  }
}

TEST_F(AutoTiling, GatewaysSitInWallsOrAcrossRoadsButNeverSideBySide) {
  const CityCell gateway = {.code = 82, .flags = CityFlag::TOWER | CityFlag::ROAD, .draw = 0x14};
  // Walls on one side or on two opposite sides settle the sprite by themselves. With no walls, a
  // straight road does: east and west give 140, north and south 141. A bend in the road is
  // refused, with or without a bend of walls opposite.
  struct Case {
    const char* walls;
    const char* roads;
    int sprite;  // 0: refused
  } cases[] = {
      {"1000", "0000", 142}, {"0100", "0000", 143}, {"0010", "0000", 144}, {"0001", "0000", 145},
      {"1010", "0000", 146}, {"0101", "0000", 147}, {"0000", "0101", 140}, {"0000", "1010", 141},
      {"0000", "1100", 0},   {"1100", "0011", 0},
      // No wall rule for a corner: the road rules decide, and with no road about the first holds.
      {"1100", "0000", 140},
  };
  for (const Case& k : cases) {
    clear_cross();
    cross_city(k.walls, gateway, WALL);
    // This second call paints the centre again and lays the roads over the walls, so a case must
    // not mark the same side in both strings or the wall there would be lost.
    cross_city(k.roads, gateway, ROAD);
    EXPECT_EQ(retile_centre_wall(), k.sprite != 0) << k.walls << " " << k.roads;
    if (k.sprite == 0) continue;
    const CityCell& c = city_cell(CX, CY);
    EXPECT_EQ(c.code, 192);
    EXPECT_EQ(c.sprite, k.sprite) << k.walls << " " << k.roads;
    EXPECT_EQ(c.draw, 0x89);  // bank 2, overlay and redraw; the old bank is gone
  }
  // A road laid along a wall: the second gateway would stand beside the first.
  clear_cross();
  // The cell under test is 'g', with the finished gateway 'G' to its west and a wall to its east.
  paint_city({"WGgW"}, {{'W', WALL}, {'G', {.code = 192, .flags = CityFlag::TOWER | CityFlag::ROAD}}, {'g', gateway}},
             CX - 2, CY);
  EXPECT_EQ(retile_city_roads(CX, CY), 0);
  // A return of 0 does not mean an untouched cell here: the tower bit has been swapped for the
  // wall bit, while the road bit stays.
  EXPECT_EQ(city_cell(CX, CY).flags, CityFlag::WALL | CityFlag::ROAD);  // the tower became a wall
}

TEST_F(AutoTiling, CrossingsFollowTheNeighboursOrTheOtherPiece) {
  const uint8_t both = CityFlag::WALL | CityFlag::AQUEDUCT;
  // Code 189 is a wall running east and west over a north-south aqueduct, and 188 is the reverse.
  // Neighbours of the piece being re-tiled settle it first. With none, the code already on the
  // cell does: 207 is a north-south aqueduct, so the wall must run across it and the result is
  // 189. Bends and ends give no direction and are refused.
  struct Case {
    const char* what;
    bool wall_side;  // re-tiled as the wall (else as the aqueduct)
    uint8_t code;    // the piece already on the cell
    const char* neighbours;
    uint8_t expected;  // 0: refused
  } cases[] = {
      {"walls east and west", true, 203, "0101", 189},
      {"walls north and south", true, 203, "1010", 188},
      {"walls all round", true, 203, "1111", 0},
      {"no wall beside a north-south aqueduct", true, 207, "0000", 189},
      {"no wall beside an east-west aqueduct", true, 208, "0000", 188},
      {"no wall beside an aqueduct bend", true, 209, "0000", 0},
      {"aqueducts east and west", false, 193, "0101", 188},
      {"aqueducts north and south", false, 193, "1010", 189},
      {"no aqueduct beside a north-south wall", false, 193, "0000", 188},
      {"no aqueduct beside an east-west wall", false, 194, "0000", 189},
      {"no aqueduct beside a wall end", false, 199, "0000", 0},
  };
  for (const Case& k : cases) {
    clear_cross();
    const CityCell centre = {.code = k.code, .flags = both, .draw = TRACED};
    cross_city(k.neighbours, centre, k.wall_side ? WALL : AQUEDUCT);
    EXPECT_EQ(k.wall_side ? retile_centre_wall() : retile_centre_aqueduct(), k.expected != 0) << k.what;
    const CityCell& c = city_cell(CX, CY);
    if (k.expected == 0) {
      EXPECT_EQ(c.code, k.code) << k.what;
      continue;
    }
    EXPECT_EQ(c.code, k.expected) << k.what;
    EXPECT_EQ(c.sprite, k.expected == 188 ? 3 : 7) << k.what;
    EXPECT_EQ(c.state, c.sprite) << k.what;
    EXPECT_EQ(c.draw & DRAW_BANK_MASK, 8) << k.what;
  }
}

TEST_F(AutoTiling, AqueductsShowTheirWaterLevel) {
  const uint8_t codes[16] = {0, 204, 205, 203, 206, 207, 208, 209, 210, 211, 212, 0, 0, 0, 0, 0};
  const uint8_t sprites[10] = {121, 121, 118, 118, 121, 118, 124, 127, 130, 133};  // of 203..212
  // Levels 1 and 2 look the same, so each shape needs three sprites and not four. For "0110" at
  // level 3 the code is 210, its base sprite is 127 and the one shown is 127 + 2 = 129.
  const uint8_t lift[4] = {0, 1, 1, 2};
  for (uint8_t level = 0; level < 4; ++level) {
    for (int i = 0; i < 16; ++i) {
      clear_cross();
      CityCell centre = AQUEDUCT;
      // Only the centre gets the level; its neighbours keep level 0. The sprite expected below
      // therefore depends on the cell's own access and not on theirs.
      centre.access = level;
      cross_city(NESW[i], centre, i % 2 ? RESERVOIR : AQUEDUCT);
      EXPECT_EQ(retile_centre_aqueduct(), codes[i] != 0) << NESW[i];
      if (codes[i] == 0) continue;
      const CityCell& c = city_cell(CX, CY);
      EXPECT_EQ(c.code, codes[i]) << NESW[i];
      // The state keeps the sprite of the empty channel, without the lift, whatever the level is.
      // The sprite field alone carries the water.
      EXPECT_EQ(c.state, sprites[codes[i] - 203]) << NESW[i];
      EXPECT_EQ(c.sprite, sprites[codes[i] - 203] + lift[level]) << NESW[i] << " level " << int(level);
      EXPECT_EQ(c.draw & DRAW_BANK_MASK, 16);
    }
  }
}

TEST_F(AutoTiling, ReservoirsShowTheirWaterLevel) {
  const char* const order[16] = {"0000", "1000", "0100", "0010", "0001", "1100", "0110", "0011",
                                 "1001", "1010", "0101", "1110", "0111", "1011", "1101", "1111"};
  for (uint8_t level = 0; level < 4; ++level) {
    for (int i = 0; i < 16; ++i) {
      clear_cross();
      CityCell centre = RESERVOIR;
      centre.access = level;
      cross_city(order[i], centre, AQUEDUCT);
      // Unlike an aqueduct, a reservoir is accepted in every shape, with no neighbours or with
      // four.
      EXPECT_EQ(retile_centre_aqueduct(), 1);
      const CityCell& c = city_cell(CX, CY);
      EXPECT_EQ(c.code, 190);
      EXPECT_EQ(c.state, 110 + 4 * i) << order[i];
      // Four sprites to a shape, one for each level. For "0110", entry 6, the base is 134 and
      // level 3 shows 137.
      EXPECT_EQ(c.sprite, 110 + 4 * i + level) << order[i];
    }
  }
}

TEST_F(AutoTiling, AnUntracedNetworkIsTracedFirst) {
  // A reservoir beside the river is a source of level 3; the aqueduct from it shows + 2.
  paint_city({"~Ra"},
             {{'~', {.code = 30, .flags = CityFlag::RIVER}},
              {'R', {.code = 190, .flags = CityFlag::RESERVOIR}},
              {'a', {.code = 203, .flags = CityFlag::AQUEDUCT}}},
             CX - 2, CY);
  // None of the three cells carries the traced bit, so this call has to find the levels before it
  // can choose the sprites.
  EXPECT_EQ(retile_city_aqueducts(CX, CY), 1);
  EXPECT_EQ(city_cell(CX, CY).access & 3, 3);
  EXPECT_EQ(city_cell(CX, CY).code, 206);  // its one neighbour lies west
  EXPECT_EQ(city_cell(CX, CY).sprite, 118 + 2);
  // The reservoir's shape "0100" is entry 2, so its base is 110 + 4 * 2 = 118, and level 3 is
  // added in full where the aqueduct's lift is only 2.
  EXPECT_EQ(city_cell(CX - 1, CY).sprite, 118 + 3);  // the reservoir, an aqueduct east only
}

TEST_F(AutoTiling, AqueductsOverRoads) {
  const CityCell over_road = {.code = 82, .flags = CityFlag::AQUEDUCT | CityFlag::ROAD, .draw = TRACED};
  cross_city("0101", over_road, AQUEDUCT);
  EXPECT_EQ(retile_city_roads(CX, CY), 1);
  EXPECT_EQ(city_cell(CX, CY).code, 214);
  EXPECT_EQ(city_cell(CX, CY).sprite, 112);
  EXPECT_TRUE(city_cell(CX, CY).draw & 0x80);
  clear_cross();
  cross_city("1100", over_road, AQUEDUCT);  // a bend cannot carry a road
  EXPECT_EQ(retile_city_roads(CX, CY), 0);
  // The refusal takes the road off the cell and leaves a plain aqueduct, so a caller that gets 0
  // still has a changed map.
  EXPECT_EQ(city_cell(CX, CY).flags, CityFlag::AQUEDUCT);
}

TEST_F(AutoTiling, ProvinceRoadsJoinEverythingTheyTouch) {
  const ProvinceCell road = {.code = 160, .flags = ProvinceFlag::ROAD};
  // The city's road codes, since the shapes are the same. The province's codes lie 78 higher, from
  // 160 to 170, and its sprites count from 0: "1100" is 84 here, so code 162 and sprite 2.
  const uint8_t codes[16] = {82, 82, 83, 82, 83, 82, 83, 84, 85, 86, 87, 88, 89, 90, 91, 92};
  const ProvinceCell joins[] = {road,
                                {.code = 146, .flags = ProvinceFlag::SITE},
                                {.code = 210, .flags = ProvinceFlag::TOWER},
                                {.code = 24, .flags = ProvinceFlag::ROCKY},
                                {.code = 28, .flags = ProvinceFlag::MEADOW}};
  for (int i = 0; i < 16; ++i) {
    clear_cross();
    // The kind of neighbour changes with each shape, so all five kinds are seen to count as joined
    // in the course of the sixteen.
    cross_province(NESW[i], road, joins[i % 5]);
    EXPECT_EQ(retile_province_roads(PX, PY), 1) << NESW[i];
    EXPECT_EQ(province_cell(PX, PY).code, codes[i] + 78) << NESW[i];
    EXPECT_EQ(province_cell(PX, PY).sprite, codes[i] - 82) << NESW[i];
  }
  clear_cross();
  province_cell(0, 20) = road;  // the west edge joins it
  EXPECT_EQ(retile_province_roads(0, 20), 1);
  EXPECT_EQ(province_cell(0, 20).code, 83 + 78);
}

TEST_F(AutoTiling, ProvinceWallsGatesAndForts) {
  const ProvinceCell wall = {.code = 183, .flags = ProvinceFlag::WALL};
  struct Case {
    const char* neighbours;
    uint8_t code, sprite;  // code 0: refused
  } walls[] = {{"0010", 189, 27}, {"1000", 190, 28}, {"0100", 191, 30}, {"0001", 192, 31}, {"1010", 183, 26},
               {"0101", 184, 29}, {"1100", 185, 32}, {"0110", 186, 33}, {"0011", 187, 34}, {"1001", 188, 35},
               {"0000", 0, 0},    {"1110", 0, 0},    {"1111", 0, 0}};
  for (const Case& k : walls) {
    clear_cross();
    cross_province(k.neighbours, {.code = 183, .flags = ProvinceFlag::WALL, .draw = 0x1c}, wall);
    EXPECT_EQ(retile_centre_province(), k.code != 0) << k.neighbours;
    if (k.code == 0) continue;
    EXPECT_EQ(province_cell(PX, PY).code, k.code) << k.neighbours;
    EXPECT_EQ(province_cell(PX, PY).sprite, k.sprite) << k.neighbours;
    // The whole byte is compared: the bank bits set in the centre's 0x1c must be gone, leaving
    // nothing but the redraw bit.
    EXPECT_EQ(province_cell(PX, PY).draw, DRAW_REDRAW);
  }
  const ProvinceCell gate = {.code = 160, .flags = ProvinceFlag::WALL | ProvinceFlag::ROAD};
  struct Gate {
    const char* neighbours;
    int sprite;
  } gates[] = {{"0101", 41}, {"1010", 40}, {"1100", 0}};
  // A gate needs walls on two opposite sides. At a bend there is no straight line for the road to
  // cross, so it is refused.
  for (const Gate& k : gates) {
    clear_cross();
    cross_province(k.neighbours, gate, wall);
    EXPECT_EQ(retile_centre_province(), k.sprite != 0) << k.neighbours;
    if (k.sprite == 0) continue;
    EXPECT_EQ(province_cell(PX, PY).code, 182);
    EXPECT_EQ(province_cell(PX, PY).sprite, k.sprite);
  }
  clear_cross();
  paint_province({"WGgW"}, {{'W', wall}, {'G', {.code = 182, .flags = gate.flags}}, {'g', gate}}, PX - 2, PY);
  EXPECT_EQ(retile_province_roads(PX, PY), 0);  // two gates side by side
  // In contrast to a city gateway, a refused province gate keeps both its wall and its road bit.
  EXPECT_EQ(province_cell(PX, PY).flags, gate.flags);

  clear_cross();
  cross_province("1010", {.code = 0, .flags = ProvinceFlag::TOWER}, wall);
  EXPECT_EQ(retile_centre_province(), 1);
  EXPECT_EQ(province_cell(PX, PY).code, 210);
  // The same number as a city tower with walls to the north and south, 148 + 9.
  EXPECT_EQ(province_cell(PX, PY).sprite, 157);
}

// Every land/water combination of the eight neighbours finds a coast rule, and the cell is a
// sea lane exactly when no land touches a side and at most two corners are land.
TEST_F(AutoTiling, EveryCoastShapeHasARuleAndTheRightSeaLaneFlag) {
  // Clockwise from north, so an even d is a side and an odd d a corner. The parity test below
  // depends on this order.
  constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const ProvinceCell water = {.code = 34, .flags = ProvinceFlag::WATER};
  for (int land = 0; land < 256; ++land) {
    // The centre is painted anew for every shape with the closed bit set, because the last pass
    // changed it. The shapes that are not sea lanes then show that the bit is really taken away.
    province_cell(PX, PY) = {.code = 34, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED};
    int sides = 0, corners = 0;
    for (int d = 0; d < 8; ++d) {
      const bool is_land = land & (1 << d);
      province_cell(PX + DX[d], PY + DY[d]) = is_land ? ProvinceCell{.code = 16} : water;
      if (is_land) ++((d & 1) ? corners : sides);
    }
    EXPECT_EQ(retile_province_water(PX, PY, 1, 1), 1);
    const ProvinceCell& c = province_cell(PX, PY);
    EXPECT_GE(c.code, 32) << land;
    EXPECT_LE(c.code, 123) << land;
    // Land bits 0x0A are two corners and stay a sea lane, 0x2A are three corners and do not, and
    // 0x01, a single side, does not either.
    const bool sea_lane = sides == 0 && corners <= 2;
    EXPECT_EQ((c.flags & ProvinceFlag::CLOSED) != 0, sea_lane) << "land " << land << " code " << int(c.code);
    EXPECT_TRUE(c.draw & DRAW_REDRAW);
  }
}

TEST_F(AutoTiling, CoastVariantsStartAtOneInEveryPass) {
  for (int x = 0; x < 12; ++x) {
    for (int y = 9; y <= 11; ++y) province_cell(10 + x, y) = {.code = 34, .flags = ProvinceFlag::WATER};
  }
  std::string first, second;
  for (std::string* pass : {&first, &second}) {
    // The strip is three rows deep and one cell longer at each end than this block, so all ten
    // cells have water on every side and use the same rule. The counter moves on before it is
    // used: the codes run 34 + 1 to 34 + 7, then back to 34. The second pass matches only because
    // the counters begin again with each call.
    retile_province_water(11, 10, 10, 1);  // open sea: 8 variants
    for (int x = 11; x < 21; ++x) *pass += std::to_string(province_cell(x, 10).code) + " ";
  }
  EXPECT_EQ(first, "35 36 37 38 39 40 41 34 35 36 ");
  EXPECT_EQ(second, first);
  // These cells were painted without the closed bit, so re-tiling can set it as well as clear it,
  // which refresh_water_blocking does not.
  EXPECT_EQ(province_cell(11, 10).flags, ProvinceFlag::WATER | ProvinceFlag::CLOSED);
}

TEST_F(AutoTiling, CoastRulesSeeTheEdgeAsWaterAndSkipSites) {
  paint_province({"wL", "LL"},
                 {{'w', {.code = 34, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}}, {'L', {.code = 16}}});
  province_cell(5, 5) = {.code = 156, .flags = ProvinceFlag::WATER | ProvinceFlag::SITE};
  // The block begins off the map and is cut to it, and it still reaches both the corner cell and
  // the site at (5, 5).
  retile_province_water(-3, -3, 20, 20);
  // The rule's codes start at 62, and its first use in a pass gives variant 1.
  EXPECT_EQ(province_cell(0, 0).code, 62 + 1);  // land east and south, water beyond the edge
  EXPECT_EQ(province_cell(0, 0).flags, ProvinceFlag::WATER);
  EXPECT_EQ(province_cell(5, 5).code, 156);
  paint_province({"LLL", "LwL", "LLL"},
                 {{'w', {.code = 40, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}}, {'L', {.code = 16}}}, 20,
                 20);
  retile_province_water(21, 21, 1, 1);
  EXPECT_EQ(province_cell(21, 21).code, 33);  // a pond: passable
  EXPECT_EQ(province_cell(21, 21).flags, ProvinceFlag::WATER);
}

TEST_F(AutoTiling, WaterBlockingIsClearedOnlyWherePassCodesSayAndNeverSet) {
  struct Case {
    uint8_t code, flags, expected;
  } cases[] = {
      {33, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER},
      {60, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER},
      {35, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER | ProvinceFlag::CLOSED},
      {100, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER | ProvinceFlag::CLOSED},
      {90, ProvinceFlag::WATER, ProvinceFlag::WATER},
      {36, ProvinceFlag::WATER, ProvinceFlag::WATER},                                               // never set here
      {33, ProvinceFlag::CLOSED, ProvinceFlag::CLOSED},                                             // not water
      {5, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER | ProvinceFlag::CLOSED},  // damaged codes
      {124, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER | ProvinceFlag::CLOSED},
      {255, ProvinceFlag::WATER | ProvinceFlag::CLOSED, ProvinceFlag::WATER | ProvinceFlag::CLOSED},
  };
  // Each case has its own column of row 7, so a single refresh handles them all and the index
  // leads back to the expected flags.
  for (int i = 0; i < int(std::size(cases)); ++i)
    province_cell(i, 7) = {.code = cases[i].code, .flags = cases[i].flags};
  refresh_water_blocking();
  for (int i = 0; i < int(std::size(cases)); ++i) {
    EXPECT_EQ(province_cell(i, 7).flags, cases[i].expected) << "code " << int(cases[i].code);
  }
}

TEST_F(AutoTiling, TheMatcherCountsVariantsAndResetsThem) {
  // The eight numbers are the marks wanted, clockwise from north: 0 is unmarked, 1 is marked and 2
  // is either. After them come the code, the extra value, the number of variants and the running
  // counter. The matcher returns the row counted from 1, or 0 for none.
  NeighbourPattern table[3] = {
      {{1, 2, 2, 2, 2, 2, 2, 2}, 10, 1, 0, 0},
      {{0, 2, 1, 2, 2, 2, 2, 2}, 20, 2, 3, 0},
      {{0, 2, 0, 2, 2, 2, 2, 2}, 30, 3, 1, 200},  // a damaged counter starts over
  };
  auto match = [&](uint8_t n, uint8_t e) {
    for (uint8_t& m : neighbour_marks) m = 0;
    // East is mark 2 and not 1, because the corners have places in the array too. The other marks
    // are cleared first so that nothing is left from the call before.
    neighbour_marks[0] = n, neighbour_marks[2] = e;
    return match_neighbour_pattern(table, 3);
  };
  EXPECT_EQ(match(7, 0), 1);
  EXPECT_EQ(pattern_code, 10);
  EXPECT_EQ(pattern_extra, 1);
  EXPECT_EQ(pattern_variant, 0);
  EXPECT_EQ(match(0x40, 0), 1);   // any non-zero mark is marked
  EXPECT_EQ(pattern_variant, 0);  // no variants: always 0
  std::string variants;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(match(0, 1), 2);
    variants += char('0' + pattern_variant);
  }
  // With three variants the counter is raised first and goes back to 0 on reaching 3, so a row
  // that starts at 0 gives 1 before it gives 0.
  EXPECT_EQ(variants, "12012");
  EXPECT_EQ(match(0, 0), 3);
  EXPECT_EQ(pattern_variant, 0);
  EXPECT_EQ(table[2].counter, 0);
  NeighbourPattern all_marked = {{1, 1, 1, 1, 1, 1, 1, 1}, 5, 0, 0, 0};
  // The last match left all the marks at 0, so a row that wants all eight set cannot match.
  EXPECT_EQ(match_neighbour_pattern(&all_marked, 1), 0);
  // A failed match does not clear the results, so a caller has to look at the return value before
  // using pattern_code.
  EXPECT_EQ(pattern_code, 30);  // left from the last match

  // The counters live in the shared rule tables and outlast a pass, so resetting the game has to
  // clear them too.
  road_patterns[3].counter = 2;
  coast_patterns[46].counter = 5;
  reset_game_state();
  EXPECT_EQ(road_patterns[3].counter, 0);
  EXPECT_EQ(coast_patterns[46].counter, 0);
}

TEST_F(AutoTiling, FarOffBlocksChangeNothing) {
  // The extremes would overflow if a neighbour offset or the INT32_MAX size were simply added to
  // them. From -2 even the ring of neighbours ends at -1, still off the map.
  for (auto [x, y] : {std::pair{INT32_MIN, 0}, {INT32_MAX, INT32_MAX}, {-2, 40}, {81, 81}}) {
    // With no cell to re-tile, roads and water report 1 while walls and aqueducts report 0.
    EXPECT_EQ(retile_city_roads(x, y), 1);
    EXPECT_EQ(retile_city_walls(x, y), 0);
    EXPECT_EQ(retile_city_aqueducts(x, y), 0);
    EXPECT_EQ(retile_province_roads(x, y), 1);
    EXPECT_EQ(retile_province_walls(x, y), 0);
    EXPECT_EQ(retile_province_water(x, y, INT32_MAX, INT32_MAX), 1);
  }
  for (const CityCell& c : city_map) EXPECT_EQ(c.draw, 0);
  for (const ProvinceCell& c : province_map) EXPECT_EQ(c.draw, 0);
}

TEST_F(AutoTiling, ScannersMarkOrIgnoreTheEdge) {
  city_cell(1, 0).flags = CityFlag::ROAD | CityFlag::WALL;
  city_cell(1, 1).flags = CityFlag::ROAD;
  // The corner cell has just three neighbours on the map: east, south-east and south. The first
  // two are roads.
  map_cursor_x = 0, map_cursor_y = 0;
  scan_city_neighbours(CityFlag::ROAD);
  EXPECT_EQ(neighbour_count, 2);
  EXPECT_EQ(orthogonal_count, 1);
  // The mark is the wanted bit alone; the wall bit on the same cell is masked out.
  EXPECT_EQ(neighbour_marks[2], CityFlag::ROAD);
  scan_city_neighbours_edge_set(CityFlag::ROAD);
  EXPECT_EQ(neighbour_count, 7);  // five off the map
  // North and west lie off the map and count, together with the road to the east.
  EXPECT_EQ(orthogonal_count, 3);
  city_cell(0, 1).code = 99;
  scan_city_neighbours_same_code(99);
  EXPECT_EQ(neighbour_count, 1);
  // Mark 4 is south. A match by code is marked with a plain 1, as there is no flag to store.
  EXPECT_EQ(neighbour_marks[4], 1);
  // The last cell of the province, the opposite corner: again five neighbours are off the map, and
  // with the water to the west they make the six expected below.
  map_cursor_x = 59, map_cursor_y = 59;
  province_cell(58, 59).flags = ProvinceFlag::WATER;
  scan_province_neighbours(ProvinceFlag::WATER);
  EXPECT_EQ(orthogonal_count, 1);
  scan_province_neighbours_edge_set(ProvinceFlag::WATER);
  EXPECT_EQ(neighbour_count, 6);
}

}  // namespace
