// SPDX-License-Identifier: MIT
// Coverage passes, water supply and its reliability, land value and the external-security sweep.
#include "game/sim/service_coverage.h"

#include <gtest/gtest.h>

#include "game/game_state.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/growth.h"
#include "game/sim/land_value.h"
#include "game/sim/monthly_plan.h"
#include "tests/month/month_fixture.h"

namespace {

using ServiceCoverage = MonthTest;

void run_pass(void (*pass)(int32_t)) {
  plan_row = 0;
  pass(CITY_SIZE);
}

void put_building(int x, int y, uint8_t code, int side) {
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      CityCell& cell = city_cell(x + c, y + r);
      cell.code = code;
      cell.flags = CityFlag::BUILDING;
      cell.part = uint8_t(r * side + c);
    }
}

TEST_F(ServiceCoverage, ShowsReachInThreeRings) {
  struct Case {
    uint8_t code;
    int side, shift;
    int levels[14];  // the level at 1, 2, ... 14 cells east of the footprint
  } cases[] = {
      {CityCode::THEATER, 2, 0, {3, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0}},
      {CityCode::ODEUM, 2, 0, {3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0}},
      {CityCode::ARENA, 3, 2, {3, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0, 0}},
      {CityCode::CIRCUS_FIRST, 3, 4, {3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0, 0, 0}},
      {CityCode::CIRCUS_MAXIMUS_FIRST, 4, 4, {3, 3, 3, 3, 3, 3, 3, 3, 2, 2, 1, 1, 0, 0}},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    put_building(30, 30, k.code, k.side);
    run_pass(cover_culture);
    for (int d = 1; d <= 14; ++d) {
      const int x = 30 + k.side - 1 + d;
      EXPECT_EQ((city_cell(x, 30).entertainment >> k.shift) & 3, k.levels[d - 1]) << int(k.code) << " at +" << d;
      EXPECT_EQ(city_cell(x, 30).entertainment & ~(3 << k.shift), 0);
    }
  }
}

TEST_F(ServiceCoverage, ASecondTheatreNeverLowersALevel) {
  put_building(30, 30, CityCode::THEATER, 2);
  put_building(45, 30, CityCode::THEATER, 2);
  run_pass(cover_culture);
  // (36, 30) is 5 cells beyond the first and 8 cells before the second.
  EXPECT_EQ(city_cell(36, 30).entertainment & 3, 3);
  EXPECT_EQ(city_cell(40, 30).entertainment & 3, 3);  // 5 cells before the second
}

TEST_F(ServiceCoverage, SchoolsMarkTheirReach) {
  put_building(10, 10, CityCode::GRAMMATICUS, 2);
  put_building(50, 50, CityCode::RHETOR, 3);
  run_pass(cover_culture);
  EXPECT_TRUE(city_cell(17, 10).amenities & AmenityBit::GRAMMATICUS);   // 6 beyond the 2x2
  EXPECT_FALSE(city_cell(18, 10).amenities & AmenityBit::GRAMMATICUS);
  EXPECT_TRUE(city_cell(60, 52).amenities & AmenityBit::RHETOR);        // 8 beyond the 3x3
  EXPECT_FALSE(city_cell(61, 52).amenities & AmenityBit::RHETOR);
}

TEST_F(ServiceCoverage, BusinessesMarkTheirNeighbourhood) {
  put_building(20, 20, CityCode::BUSINESS, 3);
  run_pass(mark_water_and_trade);
  struct Case {
    int x;
    uint8_t amenities, proximity;
  } cases[] = {{22, AmenityBit::NEXT_TO_BUSINESS, 0x30}, {23, AmenityBit::NEXT_TO_BUSINESS, 0x30},
               {24, 0, 0x30}, {26, 0, 0x20}, {27, 0, 0}};
  for (const Case& k : cases) {
    EXPECT_EQ(city_cell(k.x, 21).amenities, k.amenities) << k.x;
    EXPECT_EQ(city_cell(k.x, 21).proximity, k.proximity) << k.x;
  }
}

TEST_F(ServiceCoverage, AccessLevelsRiseNearServiceBuildings) {
  put_building(10, 10, CityCode::PRAEFECTURE, 1);
  put_building(40, 40, CityCode::JANICULAN_FORUM_FIRST, 3);
  run_pass(mark_access_and_nuisance);
  EXPECT_EQ((city_cell(13, 10).access >> 4) & 3, 3);
  EXPECT_EQ((city_cell(14, 10).access >> 4) & 3, 0);
  EXPECT_TRUE(city_cell(12, 10).proximity & ProximityBit::NEAR_PRAEFECTURE);
  EXPECT_FALSE(city_cell(13, 10).proximity & ProximityBit::NEAR_PRAEFECTURE);
  EXPECT_EQ((city_cell(46, 40).access >> 2) & 3, 3);  // 4 beyond every cell of the forum
  EXPECT_EQ((city_cell(47, 40).access >> 2) & 3, 0);
}

// A reservoir at level 3 next to a fountain: the pipe reaches it every month.
void lay_piped_fountain() {
  CityCell& r = city_cell(20, 20);
  r.code = CityCode::RESERVOIR;
  r.flags = CityFlag::RESERVOIR;
  r.access = 3;
  CityCell& f = city_cell(23, 20);
  f.code = CityCode::FOUNTAIN_FIRST;
  f.flags = CityFlag::BUILDING;
}

bool fountain_works() { return city_cell(23, 20).sprite == 13; }

void run_month() {
  for (int i = 0; i < PLAN_STEPS; ++i) city_tick();
}

TEST_F(ServiceCoverage, AFountainWorksAsReliablyAsTheWaterService) {
  struct Case {
    int32_t service;
    bool piped;
    const char* months;  // W works, . dry
  } cases[] = {{8, true, ".W.W.W"}, {16, true, "WWWWWW"}, {0, true, "......"}, {4, true, "...W.."},
               {16, false, "......"}, {6, true, "..W..W"}};
  for (const Case& k : cases) {
    reset_game_state();
    lay_ground();
    lay_piped_fountain();
    if (!k.piped) city_cell(20, 20).access = 0;
    std::string seen;
    for (int m = 0; m < 6; ++m) {
      water_service_level = k.service;  // the census publishes its own at the month's step 202
      run_month();
      seen += fountain_works() ? 'W' : '.';
      // A working fountain supplies water within 6 of its cell through the month.
      EXPECT_EQ(bool(city_cell(29, 20).amenities & AmenityBit::WATER_SUPPLY), fountain_works());
    }
    EXPECT_EQ(seen, k.months) << "service " << k.service << (k.piped ? " piped" : " dry");
  }
}

TEST_F(ServiceCoverage, BathsNeedThePipeForTheirReachAndWater) {
  struct Case {
    bool piped;
    int32_t service;
    uint8_t sprite;
    bool near_baths;
  } cases[] = {{true, 16, 36, true}, {true, 0, 103, true}, {false, 16, 103, false}};
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    put_building(30, 30, CityCode::BATHS_FIRST + 1, 2);
    if (k.piped) city_cell(31, 31).amenities = AmenityBit::PIPE_ACCESS;  // one cell of the footprint is enough
    water_service_level = k.service;
    run_pass(spread_water_supply);
    EXPECT_EQ(city_cell(30, 30).sprite, k.sprite) << k.piped << " " << k.service;
    EXPECT_EQ(city_cell(31, 31).sprite, k.sprite + 3);
    EXPECT_EQ(bool(city_cell(37, 30).amenities & AmenityBit::NEAR_BATHS), k.near_baths);  // 6 beyond
    EXPECT_FALSE(city_cell(38, 30).amenities & AmenityBit::NEAR_BATHS);
  }
}

TEST_F(ServiceCoverage, RecomputingDrawsNoExtraWater) {
  lay_piped_fountain();
  std::string seen;
  for (int m = 0; m < 4; ++m) {
    water_service_level = 8;  // the census publishes its own at the month's step 202
    // The forum, a tile query and an overlay recompute the maps before, inside and after the
    // month's own water pass; the plan then repeats its coverage steps.
    const int32_t start = months_played;
    for (int ticks = 1; months_played == start; ++ticks) {
      city_tick();
      if (ticks == 50 || ticks == 100 || ticks == 130 || ticks == 200) recompute_city_maps();
    }
    seen += fountain_works() ? 'W' : '.';
  }
  EXPECT_EQ(seen, ".W.W");
}

TEST_F(ServiceCoverage, RecomputingSendsThePlanBackToTheClearingOnly) {
  struct Case {
    int32_t step, expected;
  } cases[] = {{0, 0}, {80, 80}, {81, 81}, {100, 81}, {141, 81}, {142, 142}, {214, 214}};
  for (const Case& k : cases) {
    plan_step = k.step;
    recompute_city_maps();
    EXPECT_EQ(plan_step, k.expected) << k.step;
  }
}

TEST_F(ServiceCoverage, RecomputingMidMonthEvolvesNoRowTwice) {
  // A hut on row 79 with land to rise one level a month; the rest of the map is left empty.
  CityCell& hut = city_cell(40, 79);
  hut = house_cell(0);
  for (int y = 78; y <= 79; ++y)
    for (int x = 39; x <= 41; ++x) {
      CityCell& w = city_cell(x, y);
      if (&w == &hut) continue;
      w.code = CityCode::GARDEN_FIRST;  // gardens add 2 within 2: land 2 on the hut
    }
  plan_step = 81;
  recompute_city_maps();  // the hut's land rebuilt; the plan must not evolve row 79 again
  EXPECT_EQ(hut.land_value, 2);
  while (plan_step != 0) city_tick();
  EXPECT_EQ(hut.code, CityCode::HOUSE_FIRST);
}

TEST_F(ServiceCoverage, LandValueSumsInfluencesAndZeroesWater) {
  population_growth = 0;
  put_building(10, 8, CityCode::TEMPLE_FIRST, 2);  // value 6, range 2 around rows 8..9
  city_cell(12, 10).flags = CityFlag::RIVER;
  city_cell(12, 10).code = CityCode::RIVER_FIRST;
  plan_row = 0;
  compute_land_value(10);
  EXPECT_EQ(city_cell(12, 10).land_value, 6);
  EXPECT_EQ(city_cell(13, 11).land_value, 6);
  EXPECT_EQ(city_cell(14, 11).land_value, 0);
  plan_row = 10;
  compute_land_value(10);
  EXPECT_EQ(city_cell(12, 10).land_value, 0);  // the river's own row came after the temple's
  EXPECT_EQ(desirable_cell_x, 0);              // not yet: the last band has not run
  plan_row = 70;
  compute_land_value(10);
  // Cells are judged as they are visited: the temple's anchor is the first seen at 6, since the
  // rows above it were visited before the temple added to them.
  EXPECT_EQ(desirable_cell_x, 10);
  EXPECT_EQ(desirable_cell_y, 8);
}

TEST_F(ServiceCoverage, LandValueInfluencesByKind) {
  struct Case {
    const char* what;
    uint8_t code, flags, state;
    int growth;
    int8_t at_anchor, at_edge;  // the anchor's value; the value at the far edge of the range
    int edge;                    // cells east of the anchor where at_edge is read
  } cases[] = {
      {"hut", 130, CityFlag::BUILDING, 0, 0, -2, -2, 1},
      {"hut in a growing city", 130, CityFlag::BUILDING, 0, 3, 1, 1, 1},
      {"small palace", 160, CityFlag::BUILDING, 0, 2, 18 + 8, 18, 4},
      {"quiet business", 250, CityFlag::BUILDING, 0x40, 0, 2, 2, 3},
      {"busy business", 250, CityFlag::BUILDING, 0x50, 0, 4, 4, 4},
      {"road 92", 92, CityFlag::ROAD, 0, 0, 2, 2, 1},
      {"other road", 85, CityFlag::ROAD, 0, 0, 0, 0, 1},
      {"burning rubble", 2, 0, 0, 0, -7, -4, 4},
      {"plaza", 124, 0, 0, 0, 4, 4, 1},
      {"plaza as laid, with the road flag", 124, CityFlag::ROAD, 0, 0, 4, 4, 1},
      {"plaza with a large statue", 126, CityFlag::ROAD, 0, 0, 4, 4, 1},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    population_growth = k.growth;
    const int side = k.code >= 130 ? building_size_by_code[k.code] : 1;
    for (int r = 0; r < side; ++r)
      for (int c = 0; c < side; ++c) {
        CityCell& cell = city_cell(30 + c, 30 + r);
        cell.code = k.code;
        cell.flags = k.flags;
        cell.part = uint8_t(k.flags & CityFlag::BUILDING ? r * side + c : 0);
        cell.state = k.state;
      }
    if (k.code == 2) city_cell(30, 30).draw = DRAW_BURNING;
    plan_row = 30;
    compute_land_value(1);
    EXPECT_EQ(city_cell(30, 30).land_value, k.at_anchor) << k.what;
    EXPECT_EQ(city_cell(30 + k.edge, 30).land_value, k.at_edge) << k.what;
    EXPECT_EQ(city_cell(30 + k.edge + 1, 30).land_value, 0) << k.what;
  }
}

TEST_F(ServiceCoverage, ExternalSecurityBuildsUpOnlyInsideWalls) {
  plan_row = 0;
  sweep_external_security(CITY_SIZE);
  EXPECT_EQ(city_cell(40, 40).security, -8);
  EXPECT_EQ(city_cell(79, 0).security, -8);

  // A walled square from 10 to 20: its inside gains one a pass, the outside stays at -8.
  for (int i = 10; i <= 20; ++i)
    for (auto [x, y] : {std::pair{i, 10}, {i, 20}, {10, i}, {20, i}}) city_cell(x, y).flags = CityFlag::WALL;
  for (int pass = 1; pass <= 4; ++pass) {
    plan_row = 0;
    sweep_external_security(CITY_SIZE);
  }
  EXPECT_EQ(city_cell(10, 10).security, 100);
  EXPECT_EQ(city_cell(5, 5).security, -8);  // no line through it meets a wall
  EXPECT_EQ(city_value_rows(17, 11, 15, 3, 1), picture({"-4 -4 -4"}));
  plan_row = 0;
  sweep_external_security(CITY_SIZE);
  EXPECT_EQ(city_cell(15, 15).security, -3);
  EXPECT_EQ(security_sweep_direction, 2);  // six passes from 0: 1, 2, 3, 0, 1, 2
}

}  // namespace
