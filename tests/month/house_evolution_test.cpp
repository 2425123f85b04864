// SPDX-License-Identifier: MIT
// House evolution, block growth and break-up, four-level buildings and the land-value caps.
#include "game/sim/house_evolution.h"

#include <gtest/gtest.h>

#include "game/sim/building_footprint.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/map_cursor.h"
#include "game/sim/monthly_plan.h"
#include "tests/month/month_fixture.h"

namespace {

using HouseEvolution = MonthTest;

// Hands the row to the evolution step through the global plan_row. Only blocks whose first cell,
// part 0, lies in that row move on their own account; growth and splitting can still write to the
// rows above and below it.
void evolve_row(int y) {
  plan_row = y;
  evolve_house_row();
}

// Thresholds as the design table gives them: down, up by level.
constexpr int expected_thresholds[32][2] = {
    {-3, 1},  {0, 3},   {2, 5},   {4, 7},   {6, 9},   {9, 11},  {11, 13}, {13, 16}, {16, 18}, {18, 20}, {20, 22},
    {22, 24}, {24, 26}, {26, 28}, {28, 30}, {30, 32}, {32, 34}, {34, 36}, {36, 38}, {38, 40}, {40, 42}, {42, 44},
    {44, 46}, {46, 48}, {48, 50}, {50, 52}, {52, 54}, {54, 56}, {56, 58}, {58, 60}, {60, 62}, {62, 125}};

// Levels 0 to 25 fill one cell, 26 to 29 a 2x2 block, and 30 and 31 a 3x3 block. So only the steps
// 25 to 26 and 29 to 30 need extra room on the way up, and only their reverses leave cells over on
// the way down.
int side_of(int level) { return level >= 30 ? 3 : level >= 26 ? 2 : 1; }

// Places a house block of a level at (x, y) with every footprint cell on the given land.
void put_house(int x, int y, int level, int8_t land) {
  // There is no bounds check, so the whole block must lie on the map. Cells are overwritten
  // outright: where two blocks overlap, the one placed last wins.
  const int side = side_of(level);
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      CityCell& cell = city_cell(x + c, y + r);
      cell = house_cell(level, land);
      // Parts are numbered row by row from the north-west cell, so the last one is 3 in a 2x2
      // block and 8 in a 3x3. The part has to be set after the assignment above, which replaces
      // the whole cell.
      cell.part = uint8_t(r * side + c);
    }
}

// Both thresholds are inclusive: a house on exactly its lower or upper value stays put.
// Neighbouring ranges overlap, which stops a house from flickering between two levels. Level 5 (9
// to 11) rises at 12, and level 6 (11 to 13) then falls only at 10.
TEST_F(HouseEvolution, EachLevelMovesOnlyPastItsThresholds) {
  // Each level is tried on land at and just past both thresholds, with room to grow all round.
  for (int level = 0; level < 32; ++level) {
    const int down = expected_thresholds[level][0], up = expected_thresholds[level][1];
    // Two probes sit on the thresholds and two lie one step beyond them. An expected level of -1
    // stands for a level 0 house that disappears, since there is no lower level to fall to.
    struct Probe {
      int land, expected_level;
    } probes[] = {{down, level}, {up, level}, {down - 1, level > 0 ? level - 1 : -1},
                  {up + 1, level < 31 ? level + 1 : level}};
    for (const Probe& p : probes) {
      // Land is tried only within -64 to 64. That drops just the upper two probes of level 31, at
      // 125 and 126; its lower ones at 62 and 61 still run.
      if (p.land > 64 || p.land < -64) continue;
      // A fresh map for every probe keeps cells taken or split off in the previous one from
      // blocking or feeding the next.
      reset_city_map();
      lay_ground();
      put_house(20, 20, level, int8_t(p.land));
      evolve_row(20);
      // The north-west cell is the right one to read even when the block changes size: growth
      // tries the square to the south-east first, and a falling block keeps its north-west corner.
      const CityCell& c = city_cell(20, 20);
      if (p.expected_level < 0) {
        EXPECT_EQ(c.code, CityCode::VANISHED_HOUSE) << "level " << level << " land " << p.land;
        continue;
      }
      EXPECT_EQ(c.code, CityCode::HOUSE_FIRST + p.expected_level) << "level " << level << " land " << p.land;
      EXPECT_EQ(c.part, 0) << "level " << level << " land " << p.land;
      // The sprite is compared only after a move, against the first sprite of the new level, which
      // belongs to part 0.
      if (p.expected_level != level) {
        EXPECT_EQ(c.sprite, house_level_sprites[p.expected_level][0]) << "level " << level << " land " << p.land;
      }
    }
  }
}

// Code 130 is the lowest house level. The cell is loaded with bits in every field so that the
// checks show which ones the vanishing clears and which it leaves.
TEST_F(HouseEvolution, AHutVanishesBelowMinusThree) {
  struct Case {
    int8_t land;
    uint8_t code;
  } cases[] = {{-3, 130}, {-4, CityCode::VANISHED_HOUSE}, {-64, CityCode::VANISHED_HOUSE}};
  for (const Case& k : cases) {
    CityCell& c = city_cell(5, 5);
    c = house_cell(0, k.land);
    // The river must outlive the house, while the road bit has to go with it.
    c.flags |= CityFlag::RIVER | CityFlag::ROAD;
    c.draw = DRAW_BURNING | DRAW_BANK_MASK | 0x20;
    c.access = 0xff;
    c.health = 0x3f;
    c.state = 9;
    evolve_row(5);
    EXPECT_EQ(c.code, k.code) << int(k.land);
    // The case that stays on -3 checks the code alone; the clearing below applies only to a house
    // that is gone.
    if (k.code != CityCode::VANISHED_HOUSE) continue;
    EXPECT_EQ(c.flags, CityFlag::RIVER);
    EXPECT_EQ(c.draw, DRAW_REDRAW);
    EXPECT_EQ(c.access & 3, 0);
    EXPECT_EQ(c.access, 0xfc);  // the service levels stay; the water level is cleared
    EXPECT_EQ(c.health, 0);
    EXPECT_EQ(c.state, 0);
  }
}

// Land 53 is one above the upper threshold of level 25. The squares are tried in the order
// south-east, south-west, north-west, north-east, and each case blocks one more of them. With (11,
// 11) taken the square from (9, 10) is next; (9, 11) rules that out and leaves (9, 9), and so on
// until none is free.
TEST_F(HouseEvolution, AGrandDomusGrowsIntoTheFirstCornerWithRoom) {
  // A Grand Domus at (10, 10) on land 53; walkers stand on the cells that must stay free.
  struct Case {
    std::vector<std::pair<int, int>> blocked;
    int nw_x, nw_y;  // -1: no growth
  } cases[] = {
      {{}, 10, 10},
      {{{11, 11}}, 9, 10},
      {{{11, 11}, {9, 11}}, 9, 9},
      {{{11, 11}, {9, 11}, {9, 9}}, 10, 9},
      {{{11, 11}, {9, 11}, {9, 9}, {11, 9}}, -1, -1},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    put_house(10, 10, 25, 53);
    // A walker on a cell is enough to make it unusable for growth, even though the ground under it
    // is empty.
    for (auto [x, y] : k.blocked) city_cell(x, y).walker1 = 7;
    evolve_row(10);
    if (k.nw_x < 0) {
      EXPECT_EQ(city_cell(10, 10).code, 155);
      continue;
    }
    // Parts run along the rows but the villa's sprites run down the columns, so part 1
    // (north-east) has sprite offset 2 and part 2 (south-west) offset 1.
    constexpr int villa_offsets[4] = {0, 2, 1, 3};
    for (int part = 0; part < 4; ++part) {
      const CityCell& c = city_cell(k.nw_x + part % 2, k.nw_y + part / 2);
      EXPECT_EQ(c.code, 156) << "corner at " << k.nw_x << "," << k.nw_y;
      EXPECT_EQ(c.part, part);
      EXPECT_EQ(c.sprite, house_level_sprites[26][0] + villa_offsets[part]);
      EXPECT_TRUE(c.flags & CityFlag::BUILDING);
    }
  }
}

// Any 2x2 square that holds (0, 10) includes column 0 or leaves the map, so the house there has
// nowhere to grow however good its land.
TEST_F(HouseEvolution, GrowthRefusesTheOuterRingAndHigherNeighbours) {
  put_house(0, 10, 25, 53);  // column 0 is the outer ring
  evolve_row(10);
  EXPECT_EQ(city_cell(0, 10).code, 155);

  // A Simple Villa may not swallow a Small Villa's cells, nor a road.
  put_house(20, 20, 25, 53);
  // These four cells between them touch each candidate square: (21, 20) blocks south-east, (19,
  // 20) south-west, (19, 19) north-west and (21, 19) north-east.
  for (auto [x, y] : {std::pair{21, 20}, {19, 20}, {19, 19}, {21, 19}}) {
    city_cell(x, y) = house_cell(27);
    city_cell(x, y).part = 3;  // last parts of villas, which do not evolve themselves
  }
  evolve_row(20);
  EXPECT_EQ(city_cell(20, 20).code, 155);
  // Replacing this cell opens the south-east square alone, so the new villa must cover (20, 20) to
  // (21, 21), with part 3 at its far corner.
  city_cell(21, 20) = house_cell(10);  // a lower house is taken
  evolve_row(20);
  EXPECT_EQ(city_cell(20, 20).code, 156);
  EXPECT_EQ(city_cell(21, 21).part, 3);
}

// Land 51 is one below the lower threshold of level 26. It also lies within level 25's range of 50
// to 52, so the new single houses neither rise nor fall if the same pass reaches them.
TEST_F(HouseEvolution, AVillaThatFallsSplitsIntoFourDomus) {
  put_house(30, 30, 26, 51);
  evolve_row(30);
  for (int part = 0; part < 4; ++part) {
    const CityCell& c = city_cell(30 + part % 2, 30 + part / 2);
    EXPECT_EQ(c.code, 155) << part;
    EXPECT_EQ(c.part, 0) << part;
    EXPECT_EQ(c.sprite, 25) << part;
    EXPECT_TRUE(c.flags & CityFlag::BUILDING);
  }
  // A Small Palace falling leaves its right column and bottom row as Grand Domus.
  put_house(40, 40, 30, 51);  // the split cells keep a Grand Domus's land
  // At 59 the anchor is one below the palace's lower threshold of 60 and inside level 29's range
  // of 58 to 60, so the block drops exactly one level.
  city_cell(40, 40).land_value = 59;
  evolve_row(40);
  EXPECT_EQ(city_cell(40, 40).code, 159);
  // This cell was part 4 of the 3x3 block. The smaller block has to be renumbered, or its cells
  // would point to the wrong anchor.
  EXPECT_EQ(city_cell(41, 41).part, 3);
  for (auto [x, y] : {std::pair{42, 40}, {42, 41}, {42, 42}, {40, 42}, {41, 42}}) {
    EXPECT_EQ(city_cell(x, y).code, 155) << x << "," << y;
    EXPECT_EQ(city_cell(x, y).part, 0);
  }
}

// The villa covers (12, 11) to (13, 12). Its west column goes to the palace, and the two cells
// left over cannot stand as half a villa, so each becomes a one-cell house of level 25. Only row
// 10 is evolved, so their land of 0 does not pull them down here.
TEST_F(HouseEvolution, APalaceGrowingBreaksANeighbouringVilla) {
  put_house(10, 10, 29, 61);  // a Grand Villa that will become a Small Palace over 10..12
  put_house(12, 11, 26, 0);   // a Simple Villa whose west column the palace needs
  evolve_row(10);
  const CityLegend legend = {{'P', house_cell(30)}, {'D', house_cell(25)}, {'-', {.code = CityCode::GROUND_FIRST}}};
  EXPECT_EQ(city_picture(legend, 10, 10, 4, 3), picture({"PPP-", "PPPD", "PPPD"}));
  // Formerly the villa's part 2, now the palace's last part; the cell east of it was the villa's
  // part 3 and starts again as the anchor of its own block.
  EXPECT_EQ(city_cell(12, 12).part, 8);
  EXPECT_EQ(city_cell(13, 12).part, 0);
}

// Population works beside land for the shrine, with a gap between the two limits: 400 people keep
// code 163 and 399 lose it even on land 64, but rising from 162 takes 501. Between those figures
// the building stays as it is.
TEST_F(HouseEvolution, FourLevelBuildingsFollowLandAndPopulation) {
  struct Case {
    const char* what;
    uint8_t code;
    int side;
    int8_t land;
    int32_t people;
    uint8_t expected_code, expected_sprite;
  } cases[] = {
      {"well rises", 215, 1, 17, 0, 216, 17},
      {"well stays", 216, 1, 12, 0, 216, 0},
      {"fountain falls", 221, 1, 27, 0, 220, 14},
      {"baths rise, dry", 223, 2, 17, 0, 224, 103},
      {"aventine falls", 175, 2, 11, 0, 174, 0},
      {"palatine rises", 182, 4, 17, 0, 183, 68},
      {"shrine short of people", 163, 1, 64, 399, 162, 60},
      {"shrine keeps", 163, 1, 20, 400, 163, 0},
      {"shrine needs people to rise", 162, 1, 64, 500, 162, 0},
      {"shrine rises", 162, 1, 17, 501, 163, 61},
      {"basilica rises", 170, 3, 17, 1501, 171, 9},
      {"temple top stays", 169, 2, 64, 1000000, 169, 0},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    population = k.people;
    for (int r = 0; r < k.side; ++r)
      for (int c = 0; c < k.side; ++c) {
        CityCell& cell = city_cell(20 + c, 20 + r);
        cell.code = k.code;
        cell.flags = CityFlag::BUILDING;
        cell.part = uint8_t(r * k.side + c);
      }
    city_cell(20, 20).land_value = k.land;
    evolve_row(20);
    EXPECT_EQ(city_cell(20, 20).code, k.expected_code) << k.what;
    // A sprite of 0 in a case whose code stays is only a filler and is not compared; in the
    // aventine case it is the sprite expected.
    if (k.expected_code != k.code) {
      EXPECT_EQ(city_cell(20, 20).sprite, k.expected_sprite) << k.what;
    }
    // The far corner must carry the new code as well, which shows that the change reaches the
    // entire footprint and not just its anchor.
    EXPECT_EQ(city_cell(20 + k.side - 1, 20 + k.side - 1).code, k.expected_code) << k.what;
  }
}

// Both coordinates must be even, the cell must be free of walkers and the land above 20. Land 21
// gives 125, and land 41 gives 126 straight from a bare plaza, without a month at 125 first.
TEST_F(HouseEvolution, PlazasTakeStatuesOnEvenCellsOnly) {
  struct Case {
    int x, y;
    int8_t land;
    uint8_t walker, expected;
  } cases[] = {{10, 10, 20, 0, 124}, {10, 10, 21, 0, 125}, {10, 10, 41, 0, 126}, {11, 10, 60, 0, 124},
               {10, 11, 60, 0, 124}, {10, 10, 60, 3, 124}};
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    CityCell& c = city_cell(k.x, k.y);
    c.code = CityCode::PLAZA;
    c.land_value = k.land;
    c.walker1 = k.walker;
    evolve_row(k.y);
    EXPECT_EQ(c.code, k.expected) << k.x << "," << k.y << " land " << int(k.land);
    const bool changed = k.expected != CityCode::PLAZA;
    // A new statue also marks the cell diagonally south-east for redrawing; a plaza that stays as
    // it was must leave that mark unset.
    EXPECT_EQ(city_cell(k.x + 1, k.y + 1).draw & DRAW_REDRAW, changed ? DRAW_REDRAW : 0);
  }
}

TEST_F(HouseEvolution, AccessFallsEveryThirdMonthAndIllnessEveryFourth) {
  CityCell& c = city_cell(3, 3);
  // Land 9 is within level 5's range of 9 to 11, so the house keeps its level and only the
  // services and illness move.
  c = house_cell(5, 9);
  c.access = 0xff;           // every level 3
  c.health = 0x10;           // illness 1
  hospital_cover = 0;        // +1
  month_cycle3 = 0;
  month_cycle4 = 0;
  evolve_row(3);
  // Each service is a two-bit level. 0xff is 11 11 11 11, and taking one from the upper three
  // gives 10 10 10 11, which is 0xab.
  EXPECT_EQ(c.access, 0xab);  // 3 -> 2 in bits 2-7; the water level stays
  // Nothing nearby adds one, no hospital another, random3 may add a third: clamped at 3.
  EXPECT_EQ((c.health >> 4) & 3, 3);
  // With baths, water and full hospital cover, a single pass takes the illness from 3 all the way
  // to 0.
  c.amenities = AmenityBit::NEAR_BATHS | AmenityBit::WATER_SUPPLY;
  hospital_cover = 100;
  evolve_row(3);
  EXPECT_EQ((c.health >> 4) & 3, 0);
}

// Both cells have code 3 and differ only in the burning bit. The mark of 2 is looked for in the
// sector of the burning one.
TEST_F(HouseEvolution, BurningRubbleMarksItsFireSector) {
  city_cell(17, 9).code = 3;
  city_cell(17, 9).draw = DRAW_BURNING;
  city_cell(18, 9).code = 3;  // not burning
  evolve_row(9);
  EXPECT_EQ(fire_sectors[fire_sector_index(17, 9)], 2);
}

// The house starts on 64, the top of the range, so the value left at the end is the lowest cap
// that applied. Each case supplies what the one before lacked, down to the nuisances at the end: a
// nearby market holds the land to 40 even with every service present.
TEST_F(HouseEvolution, TheCapLadderFollowsTheServices) {
  using namespace AmenityBit;
  // Bits 2-3 hold the forum, 4-5 security and 6-7 the market. 0x44 is therefore the same set
  // without security, and 0x04 the forum alone.
  constexpr uint8_t ALL_ACCESS = 0x54;  // forum, security and market level 1
  struct Case {
    const char* what;
    uint8_t amenities, proximity, access, entertainment;
    int8_t security;
    int32_t hospital, library;
    int expected;
  } cases[] = {
      {"no water", 0, 0, ALL_ACCESS, 0x15, 0, 100, 100, 2},
      {"no forum", WATER_SUPPLY, 0, 0, 0, 0, 0, 0, 6},
      {"business next door", WATER_SUPPLY | NEXT_TO_BUSINESS, 0, 0x04, 0, 0, 0, 0, 10},
      {"no market", WATER_SUPPLY, 0, 0x04, 0, 0, 0, 0, 12},
      {"well water only", PRIMITIVE_WATER, 0, ALL_ACCESS, 0, 0, 0, 0, 14},
      {"no baths", WATER_SUPPLY, 0, ALL_ACCESS, 0, 0, 0, 0, 18},
      {"no shows", WATER_SUPPLY | NEAR_BATHS, 0, ALL_ACCESS, 0, 0, 0, 0, 20},
      {"unsafe", WATER_SUPPLY | NEAR_BATHS, 0, 0x44, 0x01, 0, 0, 0, 24},
      {"one show", WATER_SUPPLY | NEAR_BATHS, 0, ALL_ACCESS, 0x01, 0, 0, 0, 26},
      {"two", WATER_SUPPLY | NEAR_BATHS, 0, ALL_ACCESS, 0x02, 0, 0, 0, 28},
      {"no hospital", WATER_SUPPLY | NEAR_BATHS, 0, ALL_ACCESS, 0x03, 0, 0, 0, 30},
      {"external security counts", WATER_SUPPLY | NEAR_BATHS | GRAMMATICUS, 0, 0x44, 0x3f, 16, 40, 0, 42},
      {"everything", 0xff & ~NEXT_TO_BUSINESS & ~NEAR_MARKET, 0, ALL_ACCESS, 0x3f, 16, 100, 100, 64},
      {"near a market", 0xff & ~NEXT_TO_BUSINESS, 0, ALL_ACCESS, 0x3f, 16, 100, 100, 40},
      {"near barracks", WATER_SUPPLY | NEAR_BATHS, ProximityBit::NEAR_BARRACKS, ALL_ACCESS, 0x3f, 0, 0, 0, 24},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    CityCell& c = city_cell(40, 40);
    c = house_cell(10, 64);
    c.amenities = k.amenities;
    c.proximity = k.proximity;
    c.access = k.access;
    c.entertainment = k.entertainment;
    c.security = k.security;
    hospital_cover = k.hospital;
    library_cover = k.library;
    plan_row = 40;
    cap_land_value_by_services(5);
    EXPECT_EQ(c.land_value, k.expected) << k.what;
  }
}

TEST_F(HouseEvolution, CapsReadTheWholeFootprintAndSpareLowLand) {
  put_house(10, 10, 27, 64);
  city_cell(11, 11).amenities = AmenityBit::WATER_SUPPLY;  // water on the last part serves the villa
  // Forum access is on the first part only and water on the last, so no single cell has both. Read
  // cell by cell the caps would be 2 or 6; pooled over the block, only the market is missing and
  // all four cells get 12.
  city_cell(10, 10).access = 0x04;
  plan_row = 10;
  cap_land_value_by_services(2);
  EXPECT_EQ(city_value_rows(15, 10, 10, 2, 2), picture({"12 12", "12 12"}));
  // Ground next to a business is capped; land already below a cap is left alone.
  city_cell(30, 30).amenities = AmenityBit::NEXT_TO_BUSINESS;
  city_cell(30, 30).land_value = 40;
  city_cell(31, 30).land_value = -20;
  plan_row = 30;
  cap_land_value_by_services(1);
  EXPECT_EQ(city_cell(30, 30).land_value, 10);
  EXPECT_EQ(city_cell(31, 30).land_value, -20);
}

// Part 5 in a block of side 3 is column 5 % 3 = 2 and row 5 / 3 = 1, so from (20, 20) the anchor
// is (18, 19). The part field means this only under the building flag. Part 8 at (0, 0) would lead
// to (-2, -2), so an anchor off the map falls back to the cell itself.
TEST_F(HouseEvolution, AnchorsComeFromPartIndexesOfBuildingsOnly) {
  struct Case {
    const char* what;
    int x, y;
    uint8_t flags, part;
    int side, ax, ay;
  } cases[] = {
      {"part 5 of a 3x3", 20, 20, CityFlag::BUILDING, 5, 3, 18, 19},
      {"anchor", 20, 20, CityFlag::BUILDING, 0, 2, 20, 20},
      {"road with a step cost at the corner", 0, 0, CityFlag::ROAD, 15, 1, 0, 0},
      {"bare ground with a step cost", 1, 0, 0, 9, 3, 1, 0},
      {"damaged part at the edge", 0, 0, CityFlag::BUILDING, 8, 3, 0, 0},
  };
  for (const Case& k : cases) {
    CityCell& c = city_cell(k.x, k.y);
    c.flags = k.flags;
    c.part = k.part;
    EXPECT_EQ(building_anchor(city_offset(k.x, k.y), k.side), city_offset(k.ax, k.ay)) << k.what;
  }
  // A road at the map's corner whose step cost looks like a part is capped as itself.
  city_cell(0, 0).land_value = 50;
  city_cell(0, 0).code = 90;
  city_cell(0, 0).amenities = AmenityBit::NEAR_MARKET;
  plan_row = 0;
  cap_land_value_by_services(1);
  EXPECT_EQ(city_cell(0, 0).land_value, 40);
}

TEST_F(HouseEvolution, FootprintLandIsTheHighestOfItsCells) {
  set_land(5, 5, 2, 10);
  city_cell(6, 6).land_value = -1;
  EXPECT_EQ(footprint_max_land_value(city_offset(5, 5), 2), 10);
  // A side of 3 from (79, 79) would reach 81; only the corner cell counts.
  EXPECT_EQ(footprint_max_land_value(city_offset(79, 79), 3), 0);  // clipped to the map
}

}  // namespace
