// SPDX-License-Identifier: MIT
// City walkers: pace, road patrols and dead ends, meters, encounters, wall breaking, chases and fires.
#include "game/sim/walkers.h"
#include "game/view/city_figures.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "game/call_log.h"
#include "game/random.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "tests/support/map_fixture.h"

namespace {

const CityLegend streets = {
    {'-', {.code = CityCode::GROUND_FIRST}},
    {'=', {.code = 90, .flags = CityFlag::ROAD}},
    {'h', {.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING}},
    {'W', {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL}},
    {'~', {.code = CityCode::RIVER_FIRST, .flags = CityFlag::RIVER}},
};

class Walkers : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
  }
  // A walker standing at a centre in the given state, made current.
  int32_t place(uint8_t kind, int x, int y, uint8_t state, int road_only = 1) {
    EXPECT_EQ(create_walker(kind, x, y, road_only), 1);
    WalkerRecord& w = walkers[new_walker];
    w.state = state;
    w.move_flags |= WALKER_AT_CENTRE;
    current_walker = new_walker;
    return new_walker;
  }
};

TEST_F(Walkers, ACellTakesThirtyStepsOnRoadAndFortyFiveOffIt) {
  struct Case {
    const char* what;
    uint8_t flags;
    int steps;
  } cases[] = {{"road", CityFlag::ROAD, 30}, {"open ground", 0, 45}};
  for (const Case& k : cases) {
    clear_all_walkers();
    for (int x = 10; x <= 12; ++x) city_cell(x, 10).flags = k.flags;
    const int s = place(WalkerKind::SOLDIER, 10, 10, WalkerState::CHASE, 0);
    walkers[s].dest_x = 12;
    walkers[s].travelling = 1;
    ASSERT_EQ(walker_follow_path(2), 1);  // the move starts at once
    EXPECT_EQ(walkers[s].x, 11) << k.what;
    EXPECT_EQ(city_cell(11, 10).walker1, s) << k.what;
    EXPECT_EQ(city_cell(10, 10).walker1, 0) << k.what;
    int steps = 0;
    while (!(walkers[s].move_flags & WALKER_AT_CENTRE) && steps < 100) {
      walker_follow_path(2);
      ++steps;
    }
    EXPECT_EQ(steps, k.steps) << k.what;
  }
}

TEST_F(Walkers, AForumOfficialTurnsBackAtADeadEnd) {
  paint_city({"==========="}, streets, 5, 10);  // x 5..15
  const int s = place(WalkerKind::FORUM, 14, 10, WalkerState::PATROL_FORUM);
  walkers[s].facing = 2;
  walkers[s].age = 0;
  std::vector<int> xs;
  for (int step = 0; step < 3 * 31 + 2; ++step) {
    walker_age_tick = 1;  // keep it young
    run_walkers();
    if (xs.empty() || xs.back() != walkers[s].x) xs.push_back(walkers[s].x);
  }
  ASSERT_TRUE(walkers[s].in_use);
  EXPECT_EQ(xs, (std::vector<int>{14, 15, 14, 13}));
  EXPECT_EQ(city_cell(14, 10).access & 0x0c, 0x0c);  // forum coverage along the way
  EXPECT_EQ(city_cell(17, 13).access & 0x0c, 0x0c);
  EXPECT_EQ(city_cell(19, 10).access & 0x0c, 0);
}

TEST_F(Walkers, ARoadWalkerWithoutARoadIsRemoved) {
  paint_city({"="}, streets, 5, 10);
  const int s = place(WalkerKind::PRAEFECT, 5, 10, WalkerState::PATROL_PRAEFECT);
  city_cell(5, 10).flags = 0;  // the road is gone under it; it still stands on the cell
  run_walkers();
  EXPECT_EQ(walkers[s].state, WalkerState::REMOVE);
  walker_age_tick = 63;  // the next step ages walkers: the freed slot must stay zero
  run_walkers();
  const WalkerRecord zero{};
  EXPECT_EQ(std::memcmp(&walkers[s], &zero, sizeof zero), 0);
  EXPECT_EQ(city_cell(5, 10).walker1, 0);
}

TEST_F(Walkers, MetersSettle) {
  struct Case {
    const char* what;
    int houses;
    std::vector<int> meter_a;
  } cases[] = {
      {"nine houses", 9, {7, 14, 21, 28, 35}},
      {"one house", 1, {0, 0, 0}},
      {"two houses", 2, {1, 2, 3, 3, 3}},
  };
  for (const Case& k : cases) {
    for (int y = 9; y <= 11; ++y)
      for (int x = 9; x <= 11; ++x) city_cell(x, y).code = CityCode::GROUND_FIRST;
    for (int i = 0; i < k.houses; ++i) city_cell(9 + i % 3, 9 + i / 3).code = CityCode::HOUSE_FIRST;
    clear_all_walkers();
    place(WalkerKind::MARKET, 10, 10, WalkerState::PATROL_MARKET, 0);
    std::vector<int> got;
    for (size_t i = 0; i < k.meter_a.size(); ++i) {
      walker_sense_area(1, 1);
      got.push_back(walkers[current_walker].houses_meter);
    }
    EXPECT_EQ(got, k.meter_a) << k.what;
  }
  walkers[current_walker].houses_meter = 99;
  for (int y = 9; y <= 11; ++y)
    for (int x = 9; x <= 11; ++x) city_cell(x, y).code = CityCode::HOUSE_FIRST;
  walker_sense_area(1, 1);
  EXPECT_EQ(walkers[current_walker].houses_meter, 100);
}

TEST_F(Walkers, ATraderReportsItsCustomersToItsMarket) {
  // A street lined with houses; the street cells carry house codes too, so nine are in range everywhere.
  paint_city({"hhhhhhh", "=======", "hhhhhhh"}, streets, 8, 10);
  for (int x = 8; x <= 14; ++x) city_cell(x, 11).code = CityCode::HOUSE_FIRST;
  city_cell(30, 30).code = CityCode::MARKET_FIRST;
  const int s = place(WalkerKind::MARKET, 11, 11, WalkerState::PATROL_MARKET);
  store_i32(walkers[s].target_offset, city_offset(30, 30));
  walker_age_tick = 1;
  run_walkers();
  EXPECT_EQ(walkers[s].houses_meter, 7);
  EXPECT_EQ(city_cell(30, 30).state & 3, 2);
  EXPECT_EQ(city_cell(11, 11).access & 0xc0, 0xc0);
  for (int step = 0; step < 32; ++step) {  // one to set off, thirty on the way, one at the next centre
    walker_age_tick = 1;
    run_walkers();
  }
  EXPECT_EQ(walkers[s].houses_meter, 14);
  EXPECT_EQ(city_cell(30, 30).state & 3, 3);
}

TEST_F(Walkers, EncountersBetweenFightersAndAttackers) {
  // The attacker wins when random3 exceeds its fights + 2, whoever walks into whom.
  for (int fights = 0; fights <= 6; ++fights)
    for (int r = 0; r <= 7; ++r)
      for (bool soldier_moves : {true, false}) {
        clear_all_walkers();
        const int soldier = place(WalkerKind::SOLDIER, 10, 10, WalkerState::PATROL_SOLDIER, 0);
        const int attacker = place(WalkerKind::ATTACKER, 11, 10, WalkerState::SEEK_DESIRABLE, 0);
        walkers[attacker].fights = int8_t(fights);
        random3 = r;
        current_walker = soldier_moves ? soldier : attacker;
        walker_try_direction(soldier_moves ? 2 : 6, soldier_moves ? 2 : 1);
        const bool attacker_wins = r > fights + 2;
        EXPECT_EQ(walkers[soldier].state == WalkerState::REMOVE, attacker_wins) << fights << " " << r;
        EXPECT_EQ(walkers[attacker].state == WalkerState::REMOVE, !attacker_wins) << fights << " " << r;
        EXPECT_EQ(walkers[attacker].fights, fights + 1);
      }
}

TEST_F(Walkers, EncounterTable) {
  using K = uint8_t;
  namespace WK = WalkerKind;
  struct Case {
    K current, other;
    int removed;  // 0 nobody, 1 the current walker, 2 the other
  } cases[] = {
      {WK::SOLDIER, WK::RIOTER, 2},   {WK::PRAEFECT, WK::FORUM, 0},   {WK::RIOTER, WK::ATTACKER, 1},
      {WK::RIOTER, WK::PRAEFECT, 1},  {WK::RIOTER, WK::RIOTER, 0},    {WK::RIOTER, WK::DELIVERY, 2},
      {WK::ATTACKER, WK::ATTACKER, 0}, {WK::ATTACKER, WK::MARKET, 2}, {WK::ATTACKER, WK::RIOTER, 2},
      {WK::FORUM, WK::ATTACKER, 1},   {WK::MARKET, WK::RIOTER, 1},    {WK::DELIVERY, WK::SOLDIER, 0},
  };
  for (const Case& k : cases) {
    clear_all_walkers();
    const int a = place(k.current, 10, 10, WalkerState::WAIT, 0);
    const int b = place(k.other, 11, 10, WalkerState::WAIT, 0);
    current_walker = a;
    EXPECT_EQ(walker_try_direction(2, 0), ENTRY_OPEN);
    EXPECT_EQ(walkers[a].state == WalkerState::REMOVE, k.removed == 1) << int(k.current) << " meets " << int(k.other);
    EXPECT_EQ(walkers[b].state == WalkerState::REMOVE, k.removed == 2) << int(k.current) << " meets " << int(k.other);
  }
}

TEST_F(Walkers, TheThirteenthHitBreaksTheWall) {
  paint_city({"-W-"}, streets, 10, 10);
  const int a = place(WalkerKind::ATTACKER, 10, 10, WalkerState::SEEK_DESIRABLE, 0);
  const int r = place(WalkerKind::RIOTER, 12, 10, WalkerState::RIOT_ROAM, 0);
  for (int hit = 1; hit <= 12; ++hit) {
    current_walker = hit % 2 ? a : r;  // whoever hits it, the wall counts
    EXPECT_EQ(walker_try_direction(hit % 2 ? 2 : 6, 1), ENTRY_BLOCKED) << hit;
    EXPECT_EQ(city_cell(11, 10).last_walker, hit);
  }
  EXPECT_EQ(city_cell(11, 10).flags, CityFlag::WALL);  // twelve blows: still standing
  current_walker = a;
  EXPECT_EQ(walker_try_direction(2, 1), ENTRY_OPEN);
  // The thirteenth breaks it into rubble, and it no longer stops anyone.
  EXPECT_LE(city_cell(11, 10).code, CityCode::RUBBLE_LAST);
  EXPECT_EQ(city_cell(11, 10).flags & CityFlag::WALL, 0);
  EXPECT_EQ(walker_try_direction(2, 0), ENTRY_OPEN);
  // Road walkers and chasers never break anything.
  city_cell(11, 10).flags = CityFlag::WALL;
  EXPECT_EQ(walker_try_direction(2, 2), ENTRY_BLOCKED);
  EXPECT_EQ(walker_try_direction(2, 0), ENTRY_BLOCKED);
}

TEST_F(Walkers, ACrowdedCellTurnsAPathWalker) {
  const int s = place(WalkerKind::SOLDIER, 10, 10, WalkerState::CHASE, 0);
  walkers[s].dest_x = 14;
  walkers[s].travelling = 1;
  walkers[s].facing = 2;
  city_cell(11, 10).walker1 = 50;
  city_cell(11, 10).walker2 = 51;
  walkers[50].in_use = walkers[51].in_use = 1;
  walkers[50].kind = walkers[51].kind = WalkerKind::FORUM;
  EXPECT_EQ(walker_follow_path(2), 1);
  EXPECT_EQ(walkers[s].x, 10);
  EXPECT_EQ(walkers[s].facing, 3);
  EXPECT_EQ(walkers[s].state, WalkerState::WAIT);
  EXPECT_EQ(walkers[s].wait, 16);
}

TEST_F(Walkers, AChaseDropsATargetWhoseSlotWasReused) {
  const int soldier = place(WalkerKind::SOLDIER, 10, 10, WalkerState::CHASE, 0);
  const int rioter = place(WalkerKind::RIOTER, 14, 10, WalkerState::RIOT_IDLE, 0);
  walkers[soldier].target_walker = uint8_t(rioter);
  store_i16(walkers[soldier].target_serial, load_i16(walkers[rioter].serial));
  delete_walker(rioter);
  place(WalkerKind::FORUM, 14, 10, WalkerState::PATROL_FORUM, 0);  // the freed slot is refilled
  ASSERT_EQ(new_walker, rioter);
  store_i16(walkers[rioter].serial, int16_t(load_i16(walkers[soldier].target_serial) + 1));
  const int attacker = place(WalkerKind::ATTACKER, 16, 12, WalkerState::SEEK_DESIRABLE, 0);
  current_walker = soldier;
  walkers[soldier].travelling = 0;  // stands at a centre this step
  walker_age_tick = 1;
  run_walkers();
  EXPECT_EQ(walkers[soldier].target_walker, attacker);
  EXPECT_EQ(walkers[soldier].dest_x, 16);
  // With nobody hostile left the chaser goes home.
  delete_walker(attacker);
  walkers[soldier].dest_x = walkers[soldier].x;
  walkers[soldier].dest_y = walkers[soldier].y;
  walkers[soldier].move_flags |= WALKER_AT_CENTRE;
  walkers[soldier].state = WalkerState::CHASE;
  run_walkers();
  EXPECT_EQ(walkers[soldier].state, WalkerState::REMOVE);
}

TEST_F(Walkers, APraefectPutsOutTheFireUnderIt) {
  CityCell& c = city_cell(20, 20);
  c.code = CityCode::RUBBLE_FIRST;
  c.draw |= DRAW_BURNING;
  c.timer = 10;
  fire_sectors[fire_sector_index(20, 20)] = 1;
  const int p = place(WalkerKind::PRAEFECT, 20, 20, WalkerState::FIGHT_FIRE, 0);
  int steps = 0;
  walker_age_tick = 1;
  while ((c.draw & DRAW_BURNING) && steps < 20) {
    run_walkers();
    ++steps;
  }
  EXPECT_EQ(steps, 10);
  EXPECT_EQ(c.timer, 1);
  ASSERT_TRUE(walkers[p].in_use);
  // No fire left in its sector: the praefect clears the sector and then is removed when none is left.
  run_walkers();
  run_walkers();
  EXPECT_EQ(fire_sectors[fire_sector_index(20, 20)], 0);
  EXPECT_EQ(walkers[p].state, WalkerState::REMOVE);
}

TEST_F(Walkers, OffsetZeroIsARealFire) {
  for (int xy : {0, 7}) {
    city_cell(xy, xy).code = CityCode::RUBBLE_FIRST;
    city_cell(xy, xy).draw |= DRAW_BURNING;
  }
  fire_sectors[0] = 1;
  place(WalkerKind::PRAEFECT, 20, 20, WalkerState::FIGHT_FIRE, 0);  // holds no fire: byte 40 is 0
  place(WalkerKind::PRAEFECT, 3, 3, WalkerState::FIGHT_FIRE, 0);
  fire_sector_x = fire_sector_y = 0;
  ASSERT_EQ(walker_find_free_target(), 1);
  EXPECT_EQ(fire_target_offset, 0);  // the nearer fire at (0, 0) is free, not taken
  EXPECT_EQ(fire_target_x, 0);

  // A praefect that goes for the fire at (0, 0) holds it, also once it stands there fighting.
  clear_all_walkers();
  const int first = place(WalkerKind::PRAEFECT, 1, 1, WalkerState::FIGHT_FIRE, 0);
  run_walkers();
  ASSERT_EQ(load_i32(walkers[first].target_offset), 0);
  ASSERT_EQ(std::make_pair(int(walkers[first].dest_x), int(walkers[first].dest_y)), std::make_pair(0, 0));
  walkers[first].target_walker = 0;  // as on arrival
  place(WalkerKind::PRAEFECT, 3, 3, WalkerState::FIGHT_FIRE, 0);
  fire_sector_x = fire_sector_y = 0;
  ASSERT_EQ(walker_find_free_target(), 1);
  EXPECT_EQ(fire_target_x, 7);  // (0, 0) is taken 6 away; (7, 7) is free within 8
  EXPECT_EQ(fire_target_y, 7);
}

// A fire that a praefect stands on and fights is taken: a second praefect goes to another
// fire close enough, also while the first one waits on its way.
TEST_F(Walkers, AFireBeingFoughtIsTaken) {
  for (const auto& [x, y] : {std::pair{20, 20}, std::pair{23, 21}}) {
    CityCell& c = city_cell(x, y);
    c.code = CityCode::RUBBLE_FIRST;
    c.draw |= DRAW_BURNING;
    c.timer = 100;
  }
  fire_sectors[fire_sector_index(20, 20)] = 1;
  const int first = place(WalkerKind::PRAEFECT, 21, 20, WalkerState::FIGHT_FIRE, 0);
  walker_age_tick = 1;
  for (int step = 0; step < 100 && !(walkers[first].x == 20 && city_cell(20, 20).timer < 100); ++step) run_walkers();
  const WalkerRecord& a = walkers[first];
  ASSERT_EQ(std::make_pair(int(a.x), int(a.y)), std::make_pair(20, 20));
  ASSERT_EQ(a.state, WalkerState::FIGHT_FIRE);
  ASSERT_EQ(a.target_walker, 0);  // cleared on arrival: it fights the fire under it
  ASSERT_EQ(load_i32(a.target_offset), city_offset(20, 20));

  const int second = place(WalkerKind::PRAEFECT, 18, 20, WalkerState::FIGHT_FIRE, 0);
  for (uint8_t first_state : {WalkerState::FIGHT_FIRE, WalkerState::WAIT}) {
    walkers[first].state = first_state;
    walkers[first].queued_state = WalkerState::FIGHT_FIRE;
    current_walker = second;
    ASSERT_EQ(walker_next_sector(), 1);
    ASSERT_EQ(walker_find_free_target(), 1);
    EXPECT_EQ(std::make_pair(fire_target_x, fire_target_y), std::make_pair(23, 21)) << int(first_state);
  }
}

TEST_F(Walkers, FireTargetsShareByDistance) {
  struct Case {
    int wx, wy;            // the praefect choosing
    int fx, fy, tx, ty;    // a free fire and one another praefect already holds
    bool takes_the_held;
  } cases[] = {
      {0, 3, 5, 0, 1, 0, false},  // free within 8
      {0, 3, 7, 0, 0, 0, true},   // free 10 away, held 3 away; offset 0 held is a real claim
      {0, 3, 7, 0, 1, 0, false},  // held 4 away is too far
      {0, 7, 7, 0, 0, 5, true},   // free 14 away, held 2 away
      {0, 7, 7, 0, 0, 1, false},  // held 6 away is too far
  };
  for (const Case& k : cases) {
    reset_city_map();
    clear_all_walkers();
    city_cell(k.fx, k.fy).draw |= DRAW_BURNING;
    city_cell(k.tx, k.ty).draw |= DRAW_BURNING;
    const int other = place(WalkerKind::PRAEFECT, 40, 40, WalkerState::FIGHT_FIRE, 0);
    walkers[other].move_flags |= WALKER_HOLDS_FIRE;  // its byte 44 already cleared: it fights there
    store_i32(walkers[other].target_offset, city_offset(k.tx, k.ty));
    place(WalkerKind::PRAEFECT, k.wx, k.wy, WalkerState::FIGHT_FIRE, 0);
    fire_sector_x = fire_sector_y = 0;
    ASSERT_EQ(walker_find_free_target(), 1);
    EXPECT_EQ(fire_target_x, k.takes_the_held ? k.tx : k.fx) << k.wx << "," << k.wy << " " << k.fx << " " << k.tx;
    EXPECT_EQ(fire_target_y, k.takes_the_held ? k.ty : k.fy);
  }
}

TEST_F(Walkers, JitteredTargetsStayOnTheMap) {
  for (int r = 0; r <= 7; ++r)
    for (int corner : {0, 79}) {
      clear_all_walkers();
      const int a = place(WalkerKind::ATTACKER, corner, corner, WalkerState::SEEK_DESIRABLE, 0);
      walkers[a].dest_x = walkers[a].dest_y = int8_t(corner == 0 ? 0 : 79);
      random3 = r;
      walker_jitter_target();
      EXPECT_GE(walkers[a].dest_x, 0);
      EXPECT_LE(walkers[a].dest_x, 79);
      EXPECT_GE(walkers[a].dest_y, 0);
      EXPECT_LE(walkers[a].dest_y, 79);
    }
}

TEST_F(Walkers, UnknownKindsAreDeletedAndAlertsFade) {
  const int a = place(WalkerKind::ATTACKER, 10, 10, WalkerState::WAIT, 0);
  walkers[a].wait = 100;
  walkers[a].queued_state = WalkerState::SEEK_DESIRABLE;
  walkers[90].in_use = 1;
  walkers[90].kind = 9;
  run_walkers();
  EXPECT_EQ(walker_count, 2);
  EXPECT_FALSE(walkers[90].in_use);
  EXPECT_EQ(attack_alert, 2);
  EXPECT_EQ(city_alert, 2);
  delete_walker(a);
  run_walkers();
  EXPECT_EQ(attack_alert, 1);
  run_walkers();
  EXPECT_EQ(attack_alert, 0);
}

}  // namespace
