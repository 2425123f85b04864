// SPDX-License-Identifier: MIT
// The aqueduct tracer's water levels and the province road tracer's links.
#include "game/sim/network_tracer.h"

#include <gtest/gtest.h>

#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"
#include "tests/month/month_fixture.h"

namespace {

using NetworkTracer = MonthTest;

// The legend sets no sprite: state holds the dry one, 40 for a reservoir and 60 for an aqueduct,
// and the trace works out the shown sprite from it.
const CityLegend aqueducts = {
    {'~', {.code = CityCode::RIVER_FIRST, .flags = CityFlag::RIVER}},
    {'w', {.code = 0, .flags = CityFlag::DEEP_WATER}},
    {'R', {.code = CityCode::RESERVOIR, .flags = CityFlag::RESERVOIR, .state = 40}},
    {'a', {.code = CityCode::AQUEDUCT_FIRST, .flags = CityFlag::AQUEDUCT, .state = 60}},
    {'W', {.code = CityCode::WALL_AND_AQUEDUCT, .flags = CityFlag::AQUEDUCT | CityFlag::WALL, .state = 60}},
};

// The level falls per reservoir, not per cell: in "wRaaR" both aqueduct cells and the second
// reservoir still hold 3. An aqueduct takes the level of the reservoir it leads to, so in the long
// chain x = 4, between levels 3 and 2, holds 2. In "~aaR" the aqueduct touches the river, yet the
// reservoir does not, so all stays at 0.
TEST_F(NetworkTracer, ReservoirChainsLoseALevelPerHop) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> rows;
    int start_x;
    const char* levels;  // reservoirs 3, 3, 2, 1, none: the water level of each cell, '-' off the network
  } cases[] = {
      {"a chain from the river", {"~RaRaRaRaR"}, 1, "-333221100-"},
      {"traced from the far end", {"~RaRaRaRaR"}, 9, "-333221100-"},
      {"no water beside any reservoir", {"-RaRaRaR"}, 1, "-0000000"},
      {"deep water feeds it too", {"wRaaR"}, 4, "-3333"},
      {"a bare aqueduct holds nothing", {"~aaR"}, 1, "-000"},
  };
  for (const Case& k : cases) {
    // lay_ground writes only the code, so without this reset the flags of the ten-cell chain would
    // lengthen the shorter rows that follow.
    reset_city_map();
    lay_ground();
    CityLegend legend = aqueducts;
    legend.push_back({'-', {.code = CityCode::GROUND_FIRST}});
    paint_city(k.rows, legend, 0, 10);
    // A chain without water also returns 1: the result tells that the start lay on a network, not
    // that a source was found.
    EXPECT_EQ(trace_city_aqueducts(k.start_x, 10), 1) << k.what;
    std::string levels;
    for (size_t x = 0; x < std::string_view(k.levels).size(); ++x) {
      const CityCell& c = city_cell(int(x), 10);
      // The low two bits of access hold the level, 0 to 3.
      levels += (c.flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR)) ? char('0' + (c.access & 3)) : '-';
    }
    EXPECT_EQ(levels, k.levels) << k.what;
  }
}

TEST_F(NetworkTracer, WaterRaisesTheSpritesFromTheDryOnes) {
  paint_city({"~RaWaR"}, aqueducts, 0, 10);
  city_cell(1, 10).sprite = 99;  // a stale sprite is reset from the dry one first
  trace_city_aqueducts(3, 10);
  EXPECT_EQ(city_cell(1, 10).sprite, 43);  // source: 40 + 3
  EXPECT_EQ(city_cell(2, 10).sprite, 62);  // aqueduct at level 3: + 2
  EXPECT_EQ(city_cell(3, 10).sprite, 60);  // on a wall: unchanged
  EXPECT_EQ(city_cell(5, 10).sprite, 43);  // the next reservoir at level 3
  EXPECT_TRUE(city_cell(4, 10).draw & 0x20);
}

// The start is the tip of one branch, so the trace must pass the middle reservoir and then follow
// both other arms. Each outer reservoir is one hop from that source and keeps level 3.
TEST_F(NetworkTracer, BranchesReachReservoirsBeyondJunctions) {
  paint_city({".R..",
              ".a..",
              "~RaR",
              ".a..",
              ".R.."},
             aqueducts, 10, 10);
  EXPECT_EQ(trace_city_aqueducts(13, 12), 1);
  EXPECT_EQ(city_byte_picture(10, 10, 10, 4, 5), picture({"0300", "0300", "0333", "0300", "0300"}));
  EXPECT_EQ(trace_city_aqueducts(0, 0), 0);  // not a network cell
}

// A wall piece carries the road flag as well, so a road runs on through it.
const ProvinceLegend roads = {
    {'C', {.code = ProvinceCode::CITY, .flags = ProvinceFlag::SITE}},
    {'r', {.code = ProvinceCode::ROAD_FIRST, .flags = ProvinceFlag::ROAD}},
    {'#', {.code = ProvinceCode::WALL_FIRST, .flags = ProvinceFlag::WALL | ProvinceFlag::ROAD}},
    {'E', {.code = ProvinceCode::LAND_EXIT_FIRST + 1, .flags = ProvinceFlag::SITE}},
    {'T', {.code = ProvinceCode::TOWN_SITE, .flags = ProvinceFlag::SITE}},
};

// One character per cell: 'L' linked, 'W' linked through a wall, '.' neither.
std::string links(int x0, int y0, int w, int h) {
  std::string out;
  for (int y = y0; y < y0 + h; ++y) {
    for (int x = x0; x < x0 + w; ++x) {
      const ProvinceCell& c = province_cell(x, y);
      // The link bit is tested first: a wall mark on an unlinked cell still prints '.'.
      out += !(c.draw & 0x20) ? '.' : (c.route_mark & 0x40) ? 'W' : 'L';
    }
    out += '\n';
  }
  return out;
}

TEST_F(NetworkTracer, ProvinceRoadsLinkWhatTheyReach) {
  paint_province({"Crrr#rrE",
                  ".r......",
                  ".rrT..T."},
                 roads, 5, 5);
  city_province_x = 5;
  city_province_y = 5;
  // Calling the step directly runs the road trace alone, from the city position set above. The
  // wall cell itself already counts as behind the wall, and so does all beyond it; the right-hand
  // town has no road and stays unlinked.
  plan_steps[204]();
  EXPECT_EQ(links(5, 5, 8, 3), picture({"LLLLWWWW", ".L......", ".LLL...."}));
}

TEST_F(NetworkTracer, ACutRoadLosesItsLinkAtTheNextMonth) {
  paint_province({"CrrrrE"}, roads, 5, 5);
  city_province_x = 5;
  city_province_y = 5;
  plan_steps[203]();
  plan_steps[204]();
  EXPECT_EQ(links(5, 5, 6, 1), picture({"LLLLLL"}));
  province_cell(8, 5) = {};  // the road is cut
  plan_steps[203]();
  EXPECT_EQ(links(5, 5, 6, 1), picture({"......"}));
  // Step 204 only adds links, so step 203 has to clear the old ones first. The road and exit past
  // the gap still stand but are no longer reached.
  plan_steps[204]();
  EXPECT_EQ(links(5, 5, 6, 1), picture({"LLL..."}));
}

TEST_F(NetworkTracer, ProvinceTraceFailsOffTheNetworkAndOnOverflow) {
  EXPECT_EQ(trace_province_roads(0, 0), 0);
  // A grid of crossings holds far more than 119 junctions.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x)
      if (x % 2 == 0 || y % 2 == 0) province_cell(x, y) = {.code = ProvinceCode::ROAD_FIRST, .flags = ProvinceFlag::ROAD};
  // The start is a road cell now, so this 0 comes from the full junction table, not from a start
  // off the network.
  EXPECT_EQ(trace_province_roads(0, 0), 0);
  EXPECT_EQ(junction_count, JUNCTION_SLOTS - 1);
}

}  // namespace
