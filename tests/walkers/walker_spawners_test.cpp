// SPDX-License-Identifier: MIT
// The spawners' countdowns and doors, tower guards, business output and market levels.
#include "game/sim/walker_spawners.h"

#include <gtest/gtest.h>

#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/walkers.h"
#include "tests/support/map_fixture.h"

namespace {

// Checks how buildings on small painted towns send out walkers and how businesses and markets are
// rated. A test paints a town, sets the globals that matter, calls a spawner once for each month,
// and then reads the walker table and the bytes of the building's first cell. Those bytes carry
// the countdown, the next door and the levels from one call to the next, so the order and number
// of calls matter. After a spawn, new_walker holds the slot of the latest walker.
const CityLegend town = {
    {'-', {.code = CityCode::GROUND_FIRST}},
    {'=', {.code = 90, .flags = CityFlag::ROAD}},
    {'P', {.code = CityCode::PRAEFECTURE, .flags = CityFlag::BUILDING}},
    {'F', {.code = CityCode::AVENTINE_FORUM_FIRST, .flags = CityFlag::BUILDING}, 2},
    {'M', {.code = CityCode::MARKET_FIRST, .flags = CityFlag::BUILDING}, 2},
    {'B', {.code = CityCode::BUSINESS, .flags = CityFlag::BUILDING}, 3},
    {'T', {.code = CityCode::TOWER, .flags = CityFlag::BUILDING}},
};

class Spawners : public MapTest {
 protected:
  // The base fixture is set up first and the ground laid over it. A population of 100 is well
  // above the two people that walkers need, so tests about other things are not held back by it.
  void SetUp() override {
    MapTest::SetUp();
    for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
    population = 100;
    plan_row = 0;
  }
  // Counts slots in use whatever their state, so a walker marked REMOVE still counts until its
  // slot is freed.
  int live(uint8_t kind) {
    int n = 0;
    for (const WalkerRecord& w : walkers) n += w.in_use && w.kind == kind;
    return n;
  }
};

TEST_F(Spawners, APraefectureSendsAPraefectEveryFourthMonthFromTheNextDoor) {
  paint_city({"-=-", "=P=", "-=-"}, town, 10, 10);
  CityCell& p = city_cell(11, 11);
  spawn_security_walkers(80);
  ASSERT_EQ(live(WalkerKind::PRAEFECT), 1);
  const WalkerRecord& w = walkers[new_walker];
  EXPECT_EQ(w.state, WalkerState::WAIT);
  EXPECT_EQ(w.wait, 20);
  EXPECT_EQ(w.queued_state, WalkerState::PATROL_PRAEFECT);
  EXPECT_EQ(std::make_pair(int(w.x), int(w.y)), std::make_pair(11, 10));  // door 0: north
  // The low four bits hold the months to wait. The first call sends a praefect and leaves 3, the
  // next three calls count down to 0 and send nobody, and the fifth sends the second one.
  EXPECT_EQ(p.countdown & 15, 3);
  EXPECT_EQ(p.part >> 4, 2);  // the door after the one used, plus one
  for (int month = 0; month < 3; ++month) spawn_security_walkers(80);
  EXPECT_EQ(live(WalkerKind::PRAEFECT), 1);
  EXPECT_EQ(p.countdown & 15, 0);
  spawn_security_walkers(80);
  EXPECT_EQ(live(WalkerKind::PRAEFECT), 2);
  // The tries start at the stored door 2, so the road cell to the east, door 1, is passed over
  // this time.
  EXPECT_EQ(walkers[new_walker].y, 12);  // door 2: south
}

TEST_F(Spawners, NoWalkerGoesOutBelowAPopulationOfTwo) {
  paint_city({"-=-", "=P=", "-=-"}, town, 10, 10);
  paint_city({"====", "=FF=", "=FF=", "===="}, town, 20, 20);
  population = 1;
  for (int month = 0; month < 3; ++month) {
    spawn_security_walkers(80);
    spawn_forum_walkers(80);
  }
  EXPECT_EQ(live(WalkerKind::PRAEFECT) + live(WalkerKind::FORUM), 0);
  // The countdown must not start while nobody can go out. It stays at 0, so the forum sends its
  // walker on the very first call once the population reaches two.
  EXPECT_EQ(city_cell(11, 11).countdown & 15, 0);
  EXPECT_EQ(city_cell(21, 21).countdown & 15, 0);
  population = 2;
  spawn_forum_walkers(80);
  EXPECT_EQ(live(WalkerKind::FORUM), 1);
  EXPECT_EQ(city_cell(21, 21).countdown & 15, 3);
}

// Doors are numbered clockwise from the north cell. The result is the number of the door used plus
// one, which leaves 0 free to mean that no walker could be placed. The last argument limits the
// tries to road cells.
TEST_F(Spawners, PerimeterDoorsWrapFromTheStart) {
  paint_city({"-=-", "-P-", "---"}, town, 10, 10);
  // Only the north cell (index 0) is road: from door 2 the tries wrap round to it.
  EXPECT_EQ(spawn_walker_near_building(WalkerKind::FORUM, 11, 11, 2, 1, 1), 1);
  EXPECT_EQ(spawn_walker_near_building(WalkerKind::FORUM, 11, 11, 1, 1, 0), 2);  // any ground: the east cell
  EXPECT_EQ(spawn_walker_near_building(WalkerKind::FORUM, 11, 11, 9, 1, 1), 1);  // a start past the end is 0
  // The two earlier walkers placed on the north cell fill it, and with roads required there is no
  // other door to try.
  EXPECT_EQ(spawn_walker_near_building(WalkerKind::FORUM, 11, 11, 0, 1, 1), 0);  // the road cell is full now
}

TEST_F(Spawners, ATowerSendsAGuardAfterAnAttackerNearby) {
  paint_city({"---", "-T-", "---"}, town, 10, 10);
  dispatch_tower_guards(80);
  EXPECT_EQ(live(WalkerKind::SOLDIER), 0);
  ASSERT_EQ(create_walker(WalkerKind::ATTACKER, 15, 12, 0), 1);
  const int attacker = new_walker;
  // Clears any wait left by the first call, so that only the attacker's presence decides the
  // second.
  city_cell(11, 11).countdown = 0;
  dispatch_tower_guards(80);
  ASSERT_EQ(live(WalkerKind::SOLDIER), 1);
  const WalkerRecord& g = walkers[new_walker];
  EXPECT_EQ(g.queued_state, WalkerState::CHASE);
  EXPECT_EQ(g.target_walker, attacker);
  // The guard keeps the serial as well as the slot number, since a freed slot can be filled by
  // another walker.
  EXPECT_EQ(load_i16(g.target_serial), load_i16(walkers[attacker].serial));
  EXPECT_EQ(std::make_pair(int(g.dest_x), int(g.dest_y)), std::make_pair(15, 12));
  EXPECT_EQ(city_cell(11, 11).countdown & 15, 3);
}

// Output is read from bits 4-6 of the state byte. The same call also lowers the workforce and
// market levels by one, so each case checks the rating and the fall together.
TEST_F(Spawners, BusinessOutput) {
  struct Case {
    const char* what;
    int supply, people, exits, growth;
    uint8_t state;  // byte 9 before: workforce bits 0-1, market bits 2-3
    int output;
  } cases[] = {
      {"everything good", 100, 700, 2, 3, 0x0f, 6},
      {"no supply", 0, 700, 2, 3, 0x0f, 0},
      {"no exits caps at 4", 100, 1200, 0, 7, 0x0f, 4},
      {"no market access caps at 4", 100, 1200, 2, 7, 0x03, 4},
      {"few people per business", 100, 40, 2, 7, 0x0f, 1},
      {"no workforce", 100, 1200, 2, 7, 0x0c, 0},
      {"supply 50 caps at 3", 50, 1200, 2, 7, 0x0f, 3},
  };
  for (const Case& k : cases) {
    reset_city_map();
    paint_city({"BBB", "BBB", "BBB"}, town, 10, 10);
    CityCell& b = city_cell(10, 10);
    // The good picks the commodity row, so the supply and people figures below must go into row 3
    // as well.
    b.good = 3;
    b.state = k.state;
    store_i32(commodities[3].supply_percent, k.supply);
    store_i32(commodities[3].people_per_business, k.people);
    connected_exits = k.exits;
    industry_growth = k.growth;
    rate_business_output(10, 10);
    EXPECT_EQ((b.state >> 4) & 7, k.output) << k.what;
    // Both levels stop at 0. State 0x0f holds 3 and 3, which become 2 and 2; state 0x03 has no
    // market access to lose, so its levels become 2 and 0.
    const int w = k.state & 3;
    EXPECT_EQ(b.state & 3, w == 0 ? 0 : (w == 2 || w == 3) ? w - 1 : 0) << k.what;
    EXPECT_EQ((b.state >> 2) & 3, std::max(0, ((k.state >> 2) & 3) - 1)) << k.what;
  }
}

// The housing band counts the houses of the 7 x 7 square round a business: its 3 x 3 footprint
// and two cells on every side. One house of weight 16 gives band 1, so output 3 without workforce.
TEST_F(Spawners, BusinessHousingReachesTwoCellsOnEverySide) {
  // The business covers x and y 10 to 12, so the square runs from 8 to 14. The first six houses
  // stand on its edges and corners and count; the last four stand one cell further out, at 7 or
  // 15, and must not.
  const struct {
    int x, y, output;
  } houses[] = {{8, 11, 3}, {14, 11, 3}, {11, 8, 3}, {11, 14, 3}, {8, 8, 3}, {14, 14, 3},
                {7, 11, 0}, {15, 11, 0}, {11, 7, 0}, {11, 15, 0}};
  for (const auto& h : houses) {
    reset_city_map();
    paint_city({"BBB", "BBB", "BBB"}, town, 10, 10);
    CityCell& house = city_cell(h.x, h.y);
    house.code = CityCode::HOUSE_FIRST + 11;  // weight 16
    house.flags = CityFlag::BUILDING;
    CityCell& b = city_cell(10, 10);
    b.good = 3;
    // With the workforce at 0, the house is the only thing that can lift the output above 0.
    b.state = 0x0c;  // market access, no workforce
    store_i32(commodities[3].supply_percent, 100);
    store_i32(commodities[3].people_per_business, 700);
    connected_exits = 2;
    industry_growth = 7;
    rate_business_output(10, 10);
    EXPECT_EQ((b.state >> 4) & 7, h.output) << "house at " << h.x << "," << h.y;
  }
}

TEST_F(Spawners, ASecondCartReplacesTheFirst) {
  paint_city({"=====", "=BBB=", "=BBB=", "=BBB=", "====="}, town, 10, 10);
  spawn_business_and_market_walkers(80);
  ASSERT_EQ(live(WalkerKind::DELIVERY), 1);
  // Kept now because the next spawn overwrites new_walker.
  const int first = new_walker;
  EXPECT_EQ(walkers[first].queued_state, WalkerState::DELIVER);
  EXPECT_EQ(load_i32(walkers[first].target_offset), city_offset(11, 11));
  // Ends the wait by hand, so the second cart leaves while the first is still out.
  city_cell(11, 11).countdown = 0;
  spawn_business_and_market_walkers(80);
  // Both slots are still in use here: the first cart is only marked for removal, and the business
  // already points to the new one.
  EXPECT_EQ(live(WalkerKind::DELIVERY), 2);
  EXPECT_EQ(walkers[first].state, WalkerState::REMOVE);
  EXPECT_EQ(city_cell(11, 11).last_walker, new_walker);
}

// Bits 0-1 of the state hold the customers and bits 2-3 the suppliers. 0x0b means 3 and 2; in an
// odd month both fall by one to 2 and 1, which is 0x06.
TEST_F(Spawners, MarketLevels) {
  struct Case {
    const char* what;
    uint8_t state;
    int cycle;
    uint8_t code;
    uint8_t state_after;
  } cases[] = {
      {"many customers and suppliers", 0x0b, 0, 255, 0x0b},
      {"customers but no suppliers", 0x03, 0, 253, 0x03},
      {"levels fall in odd months", 0x0b, 1, 255, 0x06},
  };
  for (const Case& k : cases) {
    reset_city_map();
    clear_all_walkers();
    paint_city({"MM", "MM"}, town, 10, 10);
    city_cell(10, 10).state = k.state;
    month_cycle4 = k.cycle;
    spawn_business_and_market_walkers(80);
    EXPECT_EQ(city_cell(10, 10).code, k.code) << k.what;
    // The far corner is checked too, because the new code must reach the whole 2 x 2 market and
    // not just its first cell.
    EXPECT_EQ(city_cell(11, 11).code, k.code) << k.what;
    // Each market code has its own block of four sprites: code 253 starts at 52 and code 255 at
    // 60.
    EXPECT_EQ(city_cell(10, 10).sprite, 48 + 4 * (k.code - 252)) << k.what;
    EXPECT_EQ(city_cell(10, 10).state, k.state_after) << k.what;
  }
}

}  // namespace
