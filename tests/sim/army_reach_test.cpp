// SPDX-License-Identifier: MIT
// The army reach field and the legion routes traced down it, and the legions looked up by number.
#include "game/sim/army_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "game/game_frame.h"
#include "game/sim/empire.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/army_selection.h"
#include "tests/support/map_fixture.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

constexpr int32_t CX = 20, CY = 30;  // the legion's cell

class ArmyReach : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    for (ProvinceCell& c : province_map) c.code = ProvinceCode::GRASSLAND_FIRST;
    selected_army = put_legion(1, 4, CX, CY);
  }
  static int32_t put_legion(int32_t slot, int32_t number, int32_t x, int32_t y) {
    ArmyRecord& a = armies[slot];
    a.slot_state = ArmySlot::ACTIVE;
    a.kind = ArmyKind::LEGION;
    a.legion = int8_t(number);
    a.x = uint8_t(x);
    a.y = uint8_t(y);
    province_cell(x, y).army = uint8_t(slot);
    return slot;
  }
  static void reach_from(int32_t x, int32_t y) {
    cursor_column = x;
    cursor_row = y;
    compute_army_reach();
  }
  static int32_t value(int32_t x, int32_t y) { return province_cell(x, y).scratch; }
  static void trace_to(int32_t x, int32_t y, int32_t leg) {
    cursor_column = x;
    cursor_row = y;
    route_leg_index = leg;
    trace_army_route();
  }
  static RouteSlot& route() { return legion_routes[4]; }
};

TEST_F(ArmyReach, RoadsHalveTheCostAndSitesWallsAndForeignFortsAreClosed) {
  for (int32_t x = CX; x <= CX + 10; ++x) province_cell(x, CY).flags = ProvinceFlag::ROAD;
  province_cell(CX, CY - 3) = ProvinceCell{.code = ProvinceCode::TRIBE_FIRST, .flags = ProvinceFlag::SITE};
  province_cell(CX + 1, CY - 3) = ProvinceCell{.code = ProvinceCode::TOWN_SITE, .flags = ProvinceFlag::SITE};
  province_cell(CX + 2, CY - 3) = ProvinceCell{.code = 183, .flags = ProvinceFlag::WALL};
  province_cell(CX + 3, CY - 3) = ProvinceCell{.code = 182, .flags = ProvinceFlag::WALL | ProvinceFlag::ROAD};
  province_cell(CX + 4, CY - 3) = ProvinceCell{.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER};
  put_legion(2, 5, CX + 4, CY - 3);  // another legion's fort
  province_cell(CX, CY).flags |= ProvinceFlag::TOWER;  // the legion's own fort
  reach_from(CX, CY);
  EXPECT_EQ(value(CX, CY), 1);
  EXPECT_EQ(value(CX + 10, CY), 11);       // ten road steps
  EXPECT_EQ(value(CX - 10, CY), 21);       // ten steps off the road
  EXPECT_EQ(value(CX, CY + 10), 21);
  EXPECT_EQ(value(CX + 5, CY + 5), 11);    // diagonals cost the same
  EXPECT_LE(value(CX, CY - 3), 32);        // a tribe may be attacked
  EXPECT_EQ(value(CX + 1, CY - 3), REACH_CLOSED);
  EXPECT_EQ(value(CX + 2, CY - 3), REACH_CLOSED);
  EXPECT_NE(value(CX + 3, CY - 3), REACH_CLOSED);  // a gate lets it through
  EXPECT_EQ(value(CX + 4, CY - 3), REACH_CLOSED);
  EXPECT_EQ(value(CX + 20, CY), 0);        // beyond the fifteen rings
}

TEST_F(ArmyReach, ATraceStoresTheLegFromTheCentreAndMarksThePath) {
  reach_from(CX, CY);
  trace_to(CX + 3, CY + 1, 2);
  ASSERT_EQ(route().point_count[2], 4);
  const uint8_t(&p)[ROUTE_LEG_POINTS][2] = route().points[2];
  EXPECT_EQ(p[0][0], CX);
  EXPECT_EQ(p[0][1], CY);
  EXPECT_EQ(p[3][0], CX + 3);
  EXPECT_EQ(p[3][1], CY + 1);
  for (int32_t i = 1; i < 4; ++i) {
    EXPECT_LE(std::abs(p[i][0] - p[i - 1][0]), 1);
    EXPECT_LE(std::abs(p[i][1] - p[i - 1][1]), 1);
  }
  EXPECT_NE(province_cell(p[1][0], p[1][1]).draw & ROUTE_TRACE_MARK, 0);
  EXPECT_EQ(province_cell(CX, CY).draw & ROUTE_TRACE_MARK, 0);  // the centre is not marked

  trace_to(CX, CY, 0);  // from the centre itself: one point
  EXPECT_EQ(route().point_count[0], 1);
  EXPECT_EQ(route().points[0][0][0], CX);
}

// Within the fifteen rings a road that doubles back, here round the end of a wall, makes a path
// of twenty moves (the rings' passes leave it costed a little above its 21); its leg keeps the
// two ends and evenly spaced points between.
TEST_F(ArmyReach, ALongPathIsThinnedToTheLegsSixteenPoints) {
  for (int32_t x = CX; x <= CX + 10; ++x) province_cell(x, CY).flags = ProvinceFlag::ROAD;
  province_cell(CX + 10, CY + 1).flags = ProvinceFlag::ROAD;
  for (int32_t x = CX; x <= CX + 10; ++x) province_cell(x, CY + 2).flags = ProvinceFlag::ROAD;
  for (int32_t x = CX - 15; x <= CX + 9; ++x) province_cell(x, CY + 1) = ProvinceCell{.code = 183, .flags = ProvinceFlag::WALL};
  reach_from(CX, CY);
  ASSERT_GE(value(CX, CY + 2), 21);
  ASSERT_LE(value(CX, CY + 2), REACH_ROUTE_LIMIT);
  trace_to(CX, CY + 2, 1);
  ASSERT_EQ(route().point_count[1], ROUTE_LEG_POINTS);
  const uint8_t(&p)[ROUTE_LEG_POINTS][2] = route().points[1];
  EXPECT_EQ(p[0][0], CX);
  EXPECT_EQ(p[0][1], CY);
  EXPECT_EQ(p[ROUTE_LEG_POINTS - 1][0], CX);
  EXPECT_EQ(p[ROUTE_LEG_POINTS - 1][1], CY + 2);
  for (int32_t i = 1; i < ROUTE_LEG_POINTS; ++i) {
    EXPECT_NE(province_cell(p[i][0], p[i][1]).flags & ProvinceFlag::ROAD, 0) << i;
    // Twenty moves or so in fifteen gaps: one or two cells apart.
    const int32_t gap = std::max(std::abs(p[i][0] - p[i - 1][0]), std::abs(p[i][1] - p[i - 1][1]));
    EXPECT_GE(gap, 1) << i;
    EXPECT_LE(gap, 2) << i;
  }
  EXPECT_NE(province_cell(CX + 10, CY + 1).draw & ROUTE_TRACE_MARK, 0);  // the turn, though not stored
}

TEST_F(ArmyReach, ALegionNumberOutsideTheSlotsIndexesNothing) {
  reach_from(CX, CY);
  for (int8_t bad : {int8_t(-1), int8_t(10), int8_t(127)}) {
    armies[1].legion = bad;
    EXPECT_EQ(legion_route_slot(1), nullptr);
    trace_to(CX + 2, CY, 0);  // the trace still marks, and stores nowhere
  }
  for (const RouteSlot& s : legion_routes) EXPECT_EQ(s.point_count[0], 0);
  armies[1].legion = 4;
  trace_to(CX + 2, CY, ROUTE_LEGS);  // past the last leg
  for (const RouteSlot& s : legion_routes)
    for (uint8_t n : s.point_count) EXPECT_EQ(n, 0);
  // Counts a damaged game left are cut to the record.
  store_i32(route().leg_count, 40);
  route().point_count[3] = 200;
  EXPECT_EQ(route_leg_count(route()), ROUTE_LEGS);
  EXPECT_EQ(route_point_count(route(), 3), ROUTE_LEG_POINTS);
  store_i32(route().leg_count, -5);
  EXPECT_EQ(route_leg_count(route()), 0);
}

TEST_F(ArmyReach, TheRoutesLieDirectlyBehindTheTradeSlots) {
  EXPECT_EQ(reinterpret_cast<const uint8_t*>(&legion_routes[0]),
            reinterpret_cast<const uint8_t*>(&trade_slots[0]) + TRADE_SLOT_COUNT * sizeof(TradeSlot));
  EXPECT_EQ(sizeof(legion_routes), 3460u);
}

// ---- Legions by number ----

using LegionLookup = MapTest;

void put(int32_t slot, int32_t number, uint8_t state = 1, int16_t fort_timer = 100) {
  ArmyRecord& a = armies[slot];
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = ArmyKind::LEGION;
  a.legion = int8_t(number);
  a.state = state;
  store_i16(a.fort_timer, fort_timer);
}

TEST_F(LegionLookup, NumbersInUseAndTheLowestFree) {
  index_legions();
  EXPECT_EQ(legion_count, 0);
  EXPECT_EQ(free_legion_number, 0);
  put(3, 0);
  put(7, 1);
  put(9, 3);
  put(12, -2);  // damaged numbers count nowhere
  put(13, 10);
  armies[14].slot_state = ArmySlot::ACTIVE;  // an enemy army
  armies[14].kind = ArmyKind::RAIDERS;
  armies[14].legion = 2;
  index_legions();
  EXPECT_EQ(legion_count, 3);
  EXPECT_EQ(free_legion_number, 2);
  EXPECT_EQ((std::vector<int>(legions_in_use, legions_in_use + LEGION_NUMBERS)),
            (std::vector<int>{1, 1, 0, 1, 0, 0, 0, 0, 0, 0}));
  for (int32_t n = 0; n < LEGION_NUMBERS; ++n) put(1 + n, n);
  index_legions();
  EXPECT_EQ(free_legion_number, LEGION_NUMBERS);
}

TEST_F(LegionLookup, NextLegionArmyWrapsAndSkipsTheImmovable) {
  EXPECT_EQ(next_legion_army(0), 0);  // none in use
  put(4, 0);
  put(20, 1, 10);     // marching to its fort
  put(22, 2, 1, 0);   // no fort time left
  current_legion_army = 20;
  EXPECT_EQ(next_legion_army(0), 1);
  EXPECT_EQ(current_legion_army, 22);
  EXPECT_EQ(next_legion_army(1), 1);  // past 25 back to 1, on to 4
  EXPECT_EQ(current_legion_army, 4);
  EXPECT_EQ(next_legion_army(1), 1);  // round to itself
  EXPECT_EQ(current_legion_army, 4);
  current_legion_army = 99;           // damaged: starts from the first slot
  EXPECT_EQ(next_legion_army(0), 1);
  EXPECT_EQ(current_legion_army, 4);
}

TEST_F(LegionLookup, TheCurrentLegionStepsAmongTheNumbersInUse) {
  validate_current_legion();
  EXPECT_EQ(current_legion, LEGION_NUMBERS);  // none in use
  put(5, 2);
  put(6, 7);
  current_legion = 8;
  validate_current_legion();  // on past 9 to 0, 1, 2
  EXPECT_EQ(current_legion, 2);
  validate_current_legion();
  EXPECT_EQ(current_legion, 2);
  current_legion = LEGION_NUMBERS;  // the summary the player stepped to stays
  validate_current_legion();
  EXPECT_EQ(current_legion, LEGION_NUMBERS);
  current_legion = 55;  // a damaged number searches from 0
  validate_current_legion();
  EXPECT_EQ(current_legion, 2);
  const struct {
    int32_t from, forward, to;
  } steps[] = {{2, 1, 7}, {7, 1, LEGION_NUMBERS}, {LEGION_NUMBERS, 1, 2}, {7, 0, 2}, {2, 0, LEGION_NUMBERS},
               {LEGION_NUMBERS, 0, 7}, {-4, 1, 2}, {55, 0, 7}};
  for (const auto& s : steps) {
    current_legion = s.from;
    step_legion_number(s.forward);
    EXPECT_EQ(current_legion, s.to) << s.from << (s.forward ? " forward" : " back");
  }
}

}  // namespace
