// SPDX-License-Identifier: MIT
// Province armies: pace, battles and villages, sieges, raiders laying waste, legion routes and
// chases, stepping round obstacles, ships docking and leaving, the fort, sprites and damaged records.
#include "game/sim/army_behaviour.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/call_log.h"
#include "game/game_main.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/settings_files.h"
#include "game/sim/army_reach.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/sound/music_moods.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

const ProvinceLegend land = {
    {'-', {.code = ProvinceCode::GRASSLAND_FIRST}},
    {'=', {.code = ProvinceCode::ROAD_FIRST, .flags = ProvinceFlag::ROAD}},
    {'W', {.code = ProvinceCode::WALL_FIRST, .flags = ProvinceFlag::WALL}},
    {'F', {.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER}},
    {'V', {.code = ProvinceCode::TRIBE_FIRST, .flags = ProvinceFlag::SITE}},
    {'v', {.code = ProvinceCode::TRIBE_FIRST + 1, .flags = ProvinceFlag::SITE}},
    {'t', {.code = ProvinceCode::TOWN_SITE, .flags = ProvinceFlag::SITE, .sprite = 50}},
    {'x', {.code = ProvinceCode::LAND_EXIT_FIRST, .flags = ProvinceFlag::SITE, .sprite = 80}},
    {'C', {.code = ProvinceCode::CITY, .flags = ProvinceFlag::SITE}},
    {'f', {.code = ProvinceCode::FARM_FIRST, .flags = ProvinceFlag::SITE}, 2},
    {'~', {.code = 40, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}},
    {'c', {.code = 60, .flags = ProvinceFlag::WATER}},
    {'P', {.code = ProvinceCode::BORDER_TOWN_FIRST, .flags = ProvinceFlag::SITE | ProvinceFlag::WATER}, 2},
    {'h', {.code = ProvinceCode::WAREHOUSE, .flags = ProvinceFlag::SITE}},
};

// The messages posted since the ring was last emptied, in the order posted.
std::vector<MessageSlot> posted() {
  std::vector<MessageSlot> slots;
  for (int32_t i = 0; i < MESSAGE_SLOTS; ++i) {
    const MessageSlot& slot = message_ring[(message_read_index + i) % MESSAGE_SLOTS];
    if (slot.kind != 0) slots.push_back(slot);
  }
  return slots;
}
std::vector<int32_t> messages() {
  std::vector<int32_t> kinds;
  for (const MessageSlot& slot : posted()) kinds.push_back(slot.kind);
  return kinds;
}

// Stand-in calls and messages both forgotten.
void forget_posts() {
  reset_call_log();
  reset_message_ring();
}

int32_t yes() { return 1; }
int32_t no() { return 0; }

class Armies : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    settings.city_only_mode = 0;
    for (ProvinceCell& c : province_map) c.code = ProvinceCode::GRASSLAND_FIRST;
    peace_points = 100;
    ask_attack_village = no;
  }
  // An army standing at a cell centre in the given state, made current.
  static int32_t place(uint8_t kind, int x, int y, uint8_t state, int32_t troops = 100) {
    EXPECT_EQ(create_army(kind, x, y, 0), 1);
    ArmyRecord& a = armies[new_army];
    a.state = state;
    store_i32(a.total_troops, troops);
    current_army = new_army;
    return new_army;
  }
  static void march(int32_t slot, int x, int y) {
    armies[slot].dest_x = uint8_t(x);
    armies[slot].dest_y = uint8_t(y);
    armies[slot].travelling = 1;
  }
  // One simulation step of the army pass.
  static void step() {
    advance_anim_counters();
    run_armies();
  }
  static std::pair<int, int> at(int32_t slot) { return {armies[slot].x, armies[slot].y}; }
};

TEST_F(Armies, ACellTakesFifteenStepsOnRoadsFortyFiveForLegionsSixtyForOthers) {
  struct Case {
    const char* what;
    uint8_t kind;
    bool road;
    int steps;
  } cases[] = {{"legion on a road", ArmyKind::LEGION, true, 15},
               {"legion off the road", ArmyKind::LEGION, false, 45},
               {"raiders on a road", ArmyKind::RAIDERS, true, 15},
               {"enemy army off the road", ArmyKind::ENEMY_ARMY, false, 60}};
  for (const Case& k : cases) {
    clear_all_armies();
    paint_province({k.road ? "===" : "---"}, land, 10, 10);
    const int32_t s = place(k.kind, 10, 10, ArmyState::MARCH);
    march(s, 11, 10);
    ASSERT_EQ(army_advance(), 1) << k.what;  // the move starts at once
    EXPECT_EQ(at(s), std::make_pair(11, 10)) << k.what;
    EXPECT_EQ(province_cell(11, 10).army, s) << k.what;
    EXPECT_EQ(province_cell(10, 10).army, 0) << k.what;
    int steps = 0;
    while (!(armies[s].move_flags & ARMY_ARRIVED) && steps < 100) {
      army_advance();
      ++steps;
    }
    EXPECT_EQ(steps, k.steps) << k.what;
  }
}

// The mover stays where it is, waits five counts and faces one step on; a meeting of a legion
// and an enemy, either way round, starts a battle with the legion as the player's side; the
// province's own merchant ships are nobody's enemy.
TEST_F(Armies, MeetingsStartBattlesOrWait) {
  struct Case {
    const char* what;
    uint8_t mover, other, other_state;
    int32_t mode;  // game_mode afterwards
    bool routed;
  } cases[] = {
      {"legion onto an enemy", ArmyKind::LEGION, ArmyKind::ENEMY_ARMY, ArmyState::WAIT, 4, false},
      {"raiders onto a legion", ArmyKind::RAIDERS, ArmyKind::LEGION, ArmyState::WAIT, 4, false},
      {"legion onto a legion", ArmyKind::LEGION, ArmyKind::LEGION, ArmyState::WAIT, 0, false},
      {"enemy onto an enemy", ArmyKind::ENEMY_ARMY, ArmyKind::BARBARIANS, ArmyState::WAIT, 0, false},
      {"legion onto a merchant ship", ArmyKind::LEGION, ArmyKind::MERCHANT_SHIP, ArmyState::WAIT, 0, false},
      {"legion onto an enemy leaving", ArmyKind::LEGION, ArmyKind::REBELS, ArmyState::REMOVE, 0, true},
  };
  for (const Case& k : cases) {
    clear_all_armies();
    forget_posts();
    game_mode = 0;
    const int32_t other = place(k.other, 11, 10, k.other_state);
    const int32_t s = place(k.mover, 10, 10, ArmyState::MARCH);
    march(s, 12, 10);
    army_advance();
    EXPECT_EQ(game_mode, k.mode) << k.what;
    if (k.mode == 4) {
      EXPECT_EQ(battle_kind, 1) << k.what;
      EXPECT_EQ(battle_player_army, k.mover == ArmyKind::LEGION ? s : other) << k.what;
      EXPECT_EQ(battle_enemy_army, k.mover == ArmyKind::LEGION ? other : s) << k.what;
    }
    if (k.routed) {
      EXPECT_EQ(armies[s].state, ArmyState::MARCH) << k.what;  // blocked: round it by a route
      EXPECT_EQ(armies[s].route_in_use, 1) << k.what;
    } else {
      EXPECT_EQ(at(s), std::make_pair(10, 10)) << k.what;
      EXPECT_EQ(armies[s].state, ArmyState::WAIT) << k.what;
      EXPECT_EQ(armies[s].queued_state, ArmyState::MARCH) << k.what;
      EXPECT_EQ(armies[s].wait, 5) << k.what;
      EXPECT_EQ(armies[s].facing, 2) << k.what;  // created facing 1
      EXPECT_EQ(province_cell(11, 10).army, other) << k.what;
    }
  }
}

TEST_F(Armies, AttackVillageYesStartsTheBattleNoGivesUpTheRoute) {
  for (const bool attack : {true, false}) {
    clear_all_armies();
    forget_posts();
    game_mode = 0;
    battle_player_army = battle_enemy_army = 0;
    paint_province({"-v-"}, land, 10, 10);
    ask_attack_village = attack ? yes : no;
    const int32_t s = place(ArmyKind::LEGION, 10, 10, ArmyState::FOLLOW_ROUTE);
    RouteSlot& slot = legion_routes[0];
    store_i32(slot.leg_count, 2);
    store_i32(slot.join_army, 7);
    slot.point_count[0] = slot.point_count[1] = 3;
    armies[s].waypoint = 1;
    armies[s].waypoint_step = 2;
    armies[s].holds_position = 1;
    march(s, 12, 10);
    army_advance();
    EXPECT_EQ(at(s), std::make_pair(10, 10)) << attack;
    EXPECT_EQ(std::make_pair(int(armies[s].dest_x), int(armies[s].dest_y)), std::make_pair(10, 10)) << attack;
    if (attack) {
      EXPECT_EQ(game_mode, 4);
      EXPECT_EQ(battle_kind, 2);
      EXPECT_EQ(battle_site, province_offset(11, 10));
      EXPECT_EQ(battle_player_army, s);
      EXPECT_EQ(battle_enemy_army, ARMY_DEFENDERS_SLOT);
      EXPECT_EQ(load_i32(armies[ARMY_DEFENDERS_SLOT].total_troops), 2 * 200);  // a local tribe
      EXPECT_EQ(load_i32(slot.leg_count), 2);
    } else {
      EXPECT_EQ(game_mode, 0);
      EXPECT_EQ(battle_enemy_army, 0);  // no defenders called up
      EXPECT_EQ(load_i32(slot.leg_count), 0);
      EXPECT_EQ(load_i32(slot.join_army), 0);
      EXPECT_EQ(slot.point_count[1], 0);
      EXPECT_EQ(armies[s].waypoint, 0);
      EXPECT_EQ(armies[s].waypoint_step, 0);
      EXPECT_EQ(armies[s].holds_position, 0);
    }
  }
}

// An enemy stopped by walls it cannot get round besieges them: 50 steps a period, as many
// periods as its troops' band needs; then the 3x3 round it falls, cut to the map at its edges.
TEST_F(Armies, SiegesLastByTroopsAndBreakTheWallsRoundTheArmy) {
  city_province_x = 40;
  city_province_y = 30;
  struct Case {
    int x, y;
  } cases[] = {{20, 30}, {0, 30}, {59, 0}};
  for (const Case& k : cases) {
    reset_province_map();
    clear_all_armies();
    forget_posts();
    for (int y = 0; y < PROVINCE_SIZE; ++y)
      for (int x = 0; x < PROVINCE_SIZE; ++x)
        province_cell(x, y) = (x >= k.x - 1 && x <= k.x + 1 && y >= k.y - 1 && y <= k.y + 1 && (x != k.x || y != k.y))
                                  ? ProvinceCell{.code = ProvinceCode::WALL_FIRST, .flags = ProvinceFlag::WALL}
                                  : ProvinceCell{.code = ProvinceCode::GRASSLAND_FIRST};
    const int32_t s = place(ArmyKind::ENEMY_ARMY, k.x, k.y, ArmyState::MARCH_ON_CITY, 300);
    anim_tick4 = 0;
    step();
    ASSERT_EQ(armies[s].state, ArmyState::BESIEGE) << k.x;
    EXPECT_EQ(messages(), std::vector<int32_t>{95}) << k.x;
    EXPECT_EQ(posted()[0].value, province_offset(k.x, k.y));
    EXPECT_EQ(music_mood, 18);
    int steps = 0;
    while (armies[s].state == ArmyState::BESIEGE && steps < 2000) {
      step();
      ++steps;
      if (armies[s].state == ArmyState::BESIEGE) {
        EXPECT_EQ(armies[s].layers[1], SIEGE_SPRITE);
      }
    }
    EXPECT_EQ(steps, 15 * 50) << k.x;
    EXPECT_EQ(armies[s].state, ArmyState::MARCH_ON_CITY) << k.x;
    for (int y = k.y - 1; y <= k.y + 1; ++y)
      for (int x = k.x - 1; x <= k.x + 1; ++x)
        if (province_on_map(x, y)) {
          EXPECT_EQ(province_cell(x, y).flags & ProvinceFlag::WALL, 0) << x << "," << y;
        }
    EXPECT_EQ(messages(), (std::vector<int32_t>{95, 96})) << k.x;
    EXPECT_EQ(posted()[1].value, province_offset(k.x, k.y));
    EXPECT_EQ(music_mood, 19);
  }
  // The bands: the last period of each breaks the walls, one before it does not.
  const std::pair<int32_t, int> bands[] = {{0, 40},   {10, 40},  {11, 30},  {50, 30},  {51, 25},  {100, 25}, {101, 20},
                                           {200, 20}, {201, 15}, {400, 15}, {401, 12}, {800, 12}, {801, 8}};
  for (const auto& [troops, periods] : bands) {
    for (const int before : {1, 0}) {
      clear_all_armies();
      const int32_t s = place(ArmyKind::BARBARIANS, 30, 30, ArmyState::BESIEGE, troops);
      armies[s].counter_a = SIEGE_PERIOD_STEPS - 1;
      armies[s].counter_b = uint8_t(periods - 1 - before);
      army_state_handlers[ArmyState::BESIEGE]();
      EXPECT_EQ(armies[s].state, before ? ArmyState::BESIEGE : ArmyState::MARCH_ON_CITY) << troops << " " << before;
    }
  }
}

TEST_F(Armies, RaidersLayWasteToFarmsAndRoadsButLeaveExitsAlone) {
  city_province_x = 20;
  city_province_y = 10;
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> map;
    uint8_t state;
    std::pair<int, int> ends;  // where the raiders stand once they stop or move
    int32_t peace;
    std::vector<int32_t> posted;
    std::string after;  // cells (10..13, 10..11) once the raiders have entered
  } cases[] = {
      {"a farm", {"-ff-", "-ff-"}, ArmyState::SEEK_TOWN, {10, 10}, 94, {114}, "----\n----\n"},
      {"a road", {"-==-", "----"}, ArmyState::MARCH_ON_CITY, {11, 10}, 100, {}, "-==-\n----\n"},
      {"open ground", {"----", "----"}, ArmyState::MARCH_ON_CITY, {11, 10}, 100, {}, "----\n----\n"},
      {"a land exit", {"-x--", "----"}, ArmyState::MARCH_ON_CITY, {10, 10}, 100, {}, "-x--\n----\n"},
      {"a town site", {"-t--", "----"}, ArmyState::MARCH_ON_CITY, {10, 10}, 88, {113}, "-V--\n----\n"},
  };
  for (const Case& k : cases) {
    clear_all_armies();
    forget_posts();
    peace_points = 100;
    paint_province(k.map, land, 10, 10);
    const int32_t s = place(ArmyKind::RAIDERS, 10, 10, k.state);
    armies[s].dest_x = armies[s].dest_y = 0;  // raiders start without a destination
    step();
    EXPECT_EQ(at(s), k.ends) << k.what;
    EXPECT_EQ(peace_points, k.peace) << k.what;
    EXPECT_EQ(messages(), k.posted) << k.what;
    // Cleared land takes one of the grassland variants at random: they all read as grass here.
    for (int y = 10; y < 12; ++y)
      for (int x = 10; x < 14; ++x)
        if (province_cell(x, y).code >= ProvinceCode::GRASSLAND_FIRST && province_cell(x, y).code <= ProvinceCode::GRASSLAND_LAST)
          province_cell(x, y).code = ProvinceCode::GRASSLAND_FIRST;
    EXPECT_EQ(province_picture(land, 10, 10, 4, 2), k.after) << k.what;
    if (k.posted == std::vector<int32_t>{113}) {
      EXPECT_EQ(armies[s].state, ArmyState::REMOVE);
    }
  }
}

TEST_F(Armies, AnEnemyAtTheCityAttacksItAndIsRemoved) {
  city_province_x = 11;
  city_province_y = 10;
  paint_province({"-C-"}, land, 10, 10);
  const int32_t s = place(ArmyKind::ENEMY_ARMY, 10, 10, ArmyState::MARCH_ON_CITY);
  step();
  // Its attackers walk into the city, and the city hears of it.
  int32_t attackers = 0;
  for (const WalkerRecord& w : walkers) attackers += w.in_use != 0 && w.kind == WalkerKind::ATTACKER;
  EXPECT_GT(attackers, 0);
  const std::vector<int32_t> kinds = messages();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), 83), kinds.end());
  EXPECT_EQ(armies[s].state, ArmyState::REMOVE);
  step();
  EXPECT_EQ(armies[s].slot_state, ArmySlot::FREE);
  EXPECT_EQ(province_cell(10, 10).army, 0);
}

// A route of three legs: the legion walks each leg point by point, then goes round again from
// the second waypoint.
TEST_F(Armies, ARouteOfSeveralLegsRepeatsFromItsSecondWaypoint) {
  RouteSlot& slot = legion_routes[3];
  const std::vector<std::vector<std::pair<int, int>>> legs = {
      {{10, 10}, {11, 10}, {12, 10}}, {{12, 10}, {12, 11}, {12, 12}}, {{12, 12}, {11, 12}, {10, 12}}};
  store_i32(slot.leg_count, 3);
  for (size_t w = 0; w < legs.size(); ++w) {
    slot.point_count[w] = uint8_t(legs[w].size());
    for (size_t k = 0; k < legs[w].size(); ++k) {
      slot.points[w][k][0] = uint8_t(legs[w][k].first);
      slot.points[w][k][1] = uint8_t(legs[w][k].second);
    }
  }
  const int32_t s = place(ArmyKind::LEGION, 10, 10, ArmyState::FOLLOW_ROUTE, 0);
  armies[s].legion = 3;
  march(s, 10, 10);
  std::vector<std::pair<int, int>> cells = {at(s)};
  for (int i = 0; i < 1000; ++i) {
    step();
    if (at(s) != cells.back()) cells.push_back(at(s));
  }
  const std::vector<std::pair<int, int>> expected = {{10, 10}, {11, 10}, {12, 10}, {12, 11}, {12, 12}, {11, 12},
                                                     {10, 12}, {11, 11}, {12, 10}, {12, 11}, {12, 12}, {11, 12},
                                                     {10, 12}, {11, 11}, {12, 10}};
  ASSERT_GE(cells.size(), expected.size());
  cells.resize(expected.size());
  EXPECT_EQ(cells, expected);
  EXPECT_EQ(armies[s].state, ArmyState::FOLLOW_ROUTE);
}

TEST_F(Armies, ARouteEndsInWaitingAndAJoinTurnsIntoAChase) {
  // One leg walked to its end: the legion waits there for good and the join is forgotten.
  RouteSlot& slot = legion_routes[0];
  store_i32(slot.leg_count, 1);
  slot.point_count[0] = 2;
  slot.points[0][0][0] = 10, slot.points[0][0][1] = 10;
  slot.points[0][1][0] = 11, slot.points[0][1][1] = 10;
  const int32_t s = place(ArmyKind::LEGION, 10, 10, ArmyState::FOLLOW_ROUTE, 0);
  march(s, 10, 10);
  for (int i = 0; i < 80; ++i) step();
  EXPECT_EQ(at(s), std::make_pair(11, 10));
  EXPECT_EQ(armies[s].state, ArmyState::WAIT);
  EXPECT_EQ(armies[s].queued_state, ArmyState::WAIT);

  // A route that names an army to join after its first leg chases it from there.
  const int32_t quarry = place(ArmyKind::RAIDERS, 30, 30, ArmyState::WAIT);
  armies[quarry].wait = 100;
  current_army = s;
  store_i32(slot.leg_count, 2);
  store_i32(slot.join_leg, 1);
  store_i32(slot.join_army, quarry);
  slot.point_count[1] = 2;
  armies[s].state = ArmyState::FOLLOW_ROUTE;
  armies[s].waypoint = 1;
  armies[s].waypoint_step = 0;
  EXPECT_EQ(army_next_waypoint(), 1);
  EXPECT_EQ(armies[s].state, ArmyState::FOLLOW_ARMY);
  EXPECT_EQ(armies[s].followed, quarry);
  EXPECT_EQ(load_i16(armies[s].followed_serial), load_i16(armies[quarry].serial));
}

// A chase runs while the quarry's slot holds the army it chose; a slot taken by another army
// (its serial differs) ends it in a wait, and so does a slot out of range.
TEST_F(Armies, AChaseEndsWhenItsQuarrysSlotIsReused) {
  const int32_t quarry = place(ArmyKind::BARBARIANS, 20, 14, ArmyState::WAIT);
  armies[quarry].wait = 100;
  const int32_t s = place(ArmyKind::LEGION, 10, 10, ArmyState::FOLLOW_ARMY);
  armies[s].followed = uint8_t(quarry);
  store_i16(armies[s].followed_serial, load_i16(armies[quarry].serial));
  armies[s].queued_state = ArmyState::FOLLOW_ROUTE;
  step();
  EXPECT_EQ(std::make_pair(int(armies[s].dest_x), int(armies[s].dest_y)), std::make_pair(20, 14));
  EXPECT_EQ(armies[s].state, ArmyState::FOLLOW_ARMY);
  for (int i = 0; i < 100; ++i) step();
  EXPECT_GT(armies[s].x, 10);  // on its way

  delete_army(quarry);
  ASSERT_EQ(create_army(ArmyKind::RAIDERS, 20, 14, 0), 1);
  ASSERT_EQ(new_army, quarry);
  store_i16(armies[quarry].serial, int16_t(load_i16(armies[s].followed_serial) + 1));
  armies[quarry].state = ArmyState::WAIT;
  armies[quarry].wait = 100;
  step();
  EXPECT_EQ(armies[s].state, ArmyState::WAIT);
  EXPECT_EQ(armies[s].queued_state, ArmyState::FOLLOW_ROUTE);
  EXPECT_EQ(armies[s].wait, 5);

  armies[s].state = ArmyState::FOLLOW_ARMY;
  armies[s].followed = 200;
  current_army = s;
  army_state_handlers[ArmyState::FOLLOW_ARMY]();
  EXPECT_EQ(armies[s].state, ArmyState::WAIT);
}

TEST_F(Armies, AReadyLegionTakesUpTheNearestEnemyOnLand) {
  struct Case {
    const char* what;
    uint8_t readiness, holds;
    int32_t troops;
    int near_x;            // where the nearer raiders stand (row 20)
    uint8_t near_state;
    int32_t expect;        // 0 none, 1 the nearer, 2 the farther
  } cases[] = {
      {"ready", 1, 0, 100, 26, ArmyState::WAIT, 1},
      {"not ready", 0, 0, 100, 26, ArmyState::WAIT, 0},
      {"holding its position", 1, 1, 100, 26, ArmyState::WAIT, 0},
      {"without men", 1, 0, 0, 26, ArmyState::WAIT, 0},
      {"nearer one at sea", 1, 0, 100, 26, ArmyState::SAIL_HOME, 2},
      {"too far for both", 1, 0, 100, 29, ArmyState::WAIT, 0},
  };
  for (const Case& k : cases) {
    clear_all_armies();
    const int32_t far_one = place(ArmyKind::RAIDERS, 20, 28, ArmyState::WAIT);
    const int32_t near_one = place(ArmyKind::REBELS, k.near_x, 20, k.near_state);
    if (k.near_x == 29) armies[far_one].y = 29;
    const int32_t s = place(ArmyKind::LEGION, 20, 20, ArmyState::MARCH, k.troops);
    armies[s].readiness = k.readiness;
    armies[s].holds_position = k.holds;
    const int32_t picked = army_pick_target();
    EXPECT_EQ(picked, k.expect != 0) << k.what;
    if (k.expect != 0) {
      EXPECT_EQ(armies[s].followed, k.expect == 1 ? near_one : far_one) << k.what;
      EXPECT_EQ(armies[s].state, ArmyState::FOLLOW_ARMY) << k.what;
      EXPECT_EQ(armies[s].queued_state, ArmyState::MARCH) << k.what;
    }
  }
}

// A legion that cannot find a way goes round sideways: the destination shifts a cell at each
// centre it passes, five times, and then it waits ten counts; boxed in, it holds where it is.
TEST_F(Armies, ALegionStepsRoundAnObstacle) {
  paint_province({"----W-", "------"}, land, 10, 10);
  const int32_t s = place(ArmyKind::LEGION, 13, 10, ArmyState::MARCH, 0);
  march(s, 14, 10);  // the wall itself: no route leads onto it
  step();
  ASSERT_EQ(armies[s].state, ArmyState::STEP_ROUND);
  EXPECT_EQ(armies[s].queued_state, ArmyState::MARCH);
  step();
  EXPECT_EQ(std::make_pair(int(armies[s].dest_x), int(armies[s].dest_y)), std::make_pair(15, 11));
  EXPECT_EQ(at(s), std::make_pair(14, 11));  // round the wall's south side
  EXPECT_EQ(armies[s].facing, 3);
  int guard = 0;
  while (armies[s].state == ArmyState::STEP_ROUND && guard++ < 1000) step();
  EXPECT_EQ(armies[s].state, ArmyState::WAIT);
  EXPECT_EQ(armies[s].wait, 10);
  EXPECT_EQ(armies[s].holds_position, 0);
  EXPECT_EQ(armies[s].route_in_use, 0);
  EXPECT_EQ(armies[s].counter_a, 5);

  // Walls on every side: no way round, the legion holds.
  clear_all_armies();
  paint_province({"WWW", "W-W", "WWW"}, land, 30, 30);
  const int32_t boxed = place(ArmyKind::LEGION, 31, 31, ArmyState::STEP_ROUND, 0);
  armies[boxed].queued_state = ArmyState::MARCH;
  march(boxed, 40, 31);
  army_state_handlers[ArmyState::STEP_ROUND]();
  EXPECT_EQ(armies[boxed].holds_position, 1);
  EXPECT_EQ(armies[boxed].state, ArmyState::WAIT);  // the queued wait, taken at the centre
  EXPECT_EQ(armies[boxed].wait, 5);
}

// An army passing through an occupied cell leaves its first occupant's mark alone.
TEST_F(Armies, AnOccupiedCellKeepsItsFirstOccupant) {
  const int32_t stander = place(ArmyKind::LEGION, 11, 10, ArmyState::WAIT);
  const int32_t passer = place(ArmyKind::LEGION, 10, 10, ArmyState::MARCH);
  armies[passer].facing = 2;
  army_move_cell();
  EXPECT_EQ(at(passer), std::make_pair(11, 10));
  EXPECT_EQ(province_cell(11, 10).army, stander);
  EXPECT_EQ(load_i32(armies[passer].previous_offset), province_offset(10, 10));
  army_move_cell();
  EXPECT_EQ(province_cell(11, 10).army, stander);  // not its mark: left as it is
  EXPECT_EQ(province_cell(12, 10).army, passer);
}

TEST_F(Armies, TheReturnToTheFortTouchesOnlyItsOwnMarks) {
  paint_province({"F"}, land, 20, 20);
  const int32_t other = place(ArmyKind::LEGION, 20, 20, ArmyState::WAIT);
  const int32_t s = place(ArmyKind::LEGION, 25, 25, ArmyState::TO_FORT);
  store_i32(armies[s].home_offset, province_offset(20, 20));
  armies[s].sub_step = 7;
  armies[s].facing = 5;
  run_armies();
  EXPECT_EQ(at(s), std::make_pair(20, 20));
  EXPECT_EQ(load_i32(armies[s].cell_offset), province_offset(20, 20));
  EXPECT_EQ(province_cell(20, 20).army, other);  // the legion already there keeps the fort's mark
  EXPECT_EQ(province_cell(25, 25).army, 0);
  EXPECT_EQ(armies[s].state, ArmyState::TO_FORT);
  EXPECT_EQ(armies[s].queued_state, ArmyState::WAIT);
  EXPECT_EQ(armies[s].sub_step, 0);
  EXPECT_EQ(armies[s].facing, 0);
  EXPECT_EQ(armies[s].supply, 48);  // in its fort
  EXPECT_EQ(load_i16(armies[s].fort_timer), 800);

  // A legion passing through another's cell leaves that mark when it goes home.
  const int32_t third = place(ArmyKind::LEGION, 30, 30, ArmyState::WAIT);
  armies[s].x = armies[s].y = 30;
  store_i32(armies[s].cell_offset, province_offset(30, 30));
  current_army = s;
  return_army_to_fort();
  EXPECT_EQ(province_cell(30, 30).army, third);
  // Gone from the fort, the fort is free for it.
  delete_army(other);
  return_army_to_fort();
  EXPECT_EQ(province_cell(20, 20).army, s);
}

TEST_F(Armies, LegionSuppliesRunDownAwayFromTheFort) {
  paint_province({"==="}, land, 10, 10);
  const int32_t s = place(ArmyKind::LEGION, 20, 20, ArmyState::WAIT);
  armies[s].wait = 100;
  armies[s].supply = 10;
  store_i16(armies[s].fort_timer, 3);
  run_armies();
  EXPECT_EQ(armies[s].supply, 9);
  EXPECT_EQ(load_i16(armies[s].fort_timer), 2);
  armies[s].road_pace = 1;
  armies[s].supply = 1;
  run_armies();
  run_armies();
  run_armies();
  EXPECT_EQ(armies[s].supply, 0);
  EXPECT_EQ(load_i16(armies[s].fort_timer), 0);
}

// A ship docking at a port marks the port's anchor busy from its trade side and, when the
// port is joined to the city by road, unloads 15 units into the warehouses round it.
TEST_F(Armies, AShipDockingAtAPortUnloadsFifteen) {
  struct Case {
    uint8_t busy;     // the anchor's bit 7 before
    bool road;
    int32_t wait;     // countdown of the ship's stay
    int32_t units;    // in the warehouse afterwards
  } cases[] = {{0, true, 100, 15}, {0x80, true, 10, 15}, {0, false, 100, 0}};
  for (const Case& k : cases) {
    clear_all_armies();
    paint_province({"-PP~~", "-PP~~", "h~~~~"}, land, 20, 20);
    for (int part = 0; part < 4; ++part) province_cell(21 + part % 2, 20 + part / 2).army = uint8_t(part);
    province_cell(21, 20).army |= k.busy;  // the anchor
    if (k.road) province_cell(21, 20).draw |= 0x20;
    const int32_t s = place(ArmyKind::MERCHANT_SHIP, 23, 21, ArmyState::SAIL_ROUND);
    armies[s].good = 5;
    armies[s].trade_side = 2;
    armies[s].counter_b = 0;
    armies[s].waypoint = 21;       // side target: the port's cell west of the ship
    armies[s].waypoint_step = 22;
    march(s, 22, 21);
    army_state_handlers[ArmyState::SAIL_ROUND]();
    EXPECT_EQ(armies[s].state, ArmyState::WAIT) << k.wait;
    EXPECT_EQ(armies[s].queued_state, ArmyState::SAIL_TO_TARGET);
    EXPECT_EQ(armies[s].wait, k.wait);
    EXPECT_EQ(armies[s].docked, 1);
    EXPECT_EQ(province_cell(21, 20).army, uint8_t(k.busy | 0x1c | 1 << 5));  // part 0, east side
    EXPECT_EQ(province_cell(20, 22).army, k.units ? 5 << 4 | 15 : 0);
  }
}

TEST_F(Armies, LeavingShipsSetTheirExitsTimers) {
  struct Case {
    uint8_t kind, docked, second, side;
    int32_t* timer;
    int32_t value;
  } cases[] = {
      {ArmyKind::MERCHANT_SHIP, 1, 0, 0, &exit_trade_timer_north, 2},
      {ArmyKind::MERCHANT_SHIP, 0, 0, 2, &exit_trade_timer_east, 15},
      {ArmyKind::MERCHANT_SHIP, 1, 1, 4, &exit_second_ship_timer_south, 2},
      {ArmyKind::MERCHANT_SHIP, 0, 1, 6, &exit_second_ship_timer_west, 15},
      {ArmyKind::ENEMY_ARMY, 0, 1, 6, nullptr, 0},  // troops at sea leave without trading
      {ArmyKind::BARBARIANS, 0, 0, 0, nullptr, 0},
      {ArmyKind::MERCHANT_SHIP, 0, 0, 3, nullptr, 0},  // a damaged side
  };
  int32_t* timers[] = {&exit_trade_timer_north, &exit_trade_timer_east, &exit_trade_timer_south,
                       &exit_trade_timer_west, &exit_second_ship_timer_north, &exit_second_ship_timer_east,
                       &exit_second_ship_timer_south, &exit_second_ship_timer_west};
  for (const Case& k : cases) {
    for (int32_t* t : timers) *t = 999999;
    paint_province({"~"}, land, 40, 40);
    const int32_t s = place(k.kind, 40, 40, ArmyState::LEAVE);
    armies[s].docked = k.docked;
    armies[s].followed = k.second;
    armies[s].trade_side = k.side;
    run_armies();
    EXPECT_EQ(armies[s].slot_state, ArmySlot::FREE);
    EXPECT_EQ(province_cell(40, 40).army, 0);
    for (int32_t* t : timers) EXPECT_EQ(*t, t == k.timer ? k.value : 999999) << int(k.kind) << " " << int(k.side);
  }
}

// Round an obstacle a ship tries eight ways and then leaves; after twenty passes it gives up
// and sails for its exit.
TEST_F(Armies, AShipWithNoWayPastLeavesAfterEightTries) {
  paint_province({"---", "-~-", "---"}, land, 29, 29);
  city_province_x = 30;
  city_province_y = 20;
  for (const uint8_t passes : {0, 20}) {
    clear_all_armies();
    const int32_t s = place(ArmyKind::MERCHANT_SHIP, 30, 30, ArmyState::SAIL_ROUND);
    armies[s].counter_b = passes;
    armies[s].waypoint = 20;
    armies[s].waypoint_step = 30;
    march(s, 30, 20);
    army_state_handlers[ArmyState::SAIL_ROUND]();
    EXPECT_EQ(armies[s].state, passes ? ArmyState::SAIL_TO_TARGET : ArmyState::LEAVE) << int(passes);
    EXPECT_EQ(armies[s].counter_b, passes + 1);
  }
}

// A ship sails on sea lanes only; at the coast SAIL_TO_CITY turns to sailing round it.
TEST_F(Armies, AShipSailsForTheCityAndGoesRoundTheCoast) {
  paint_province({"~~~~~", "~~~~~", "c----"}, land, 20, 20);
  city_province_x = 22;
  city_province_y = 30;
  const int32_t s = place(ArmyKind::MERCHANT_SHIP, 22, 20, ArmyState::SAIL_TO_CITY);
  int guard = 0;
  while (armies[s].state == ArmyState::SAIL_TO_CITY && guard++ < 200) step();
  EXPECT_EQ(at(s), std::make_pair(22, 21));
  EXPECT_EQ(armies[s].state, ArmyState::SAIL_ROUND);
  EXPECT_EQ(std::make_pair(int(armies[s].waypoint_step), int(armies[s].waypoint)), std::make_pair(22, 30));
  EXPECT_EQ(guard, 46);  // 45 steps a cell, the coast found the step after
}

// Troops at sea go ashore where land armies may enter, and follow the coast where they may not.
TEST_F(Armies, TroopsAtSeaLandOrFollowTheCoast) {
  struct Case {
    const char* what;
    ProvinceGlyph shore;
    uint8_t state;
  } cases[] = {
      {"open land", {'-', {.code = ProvinceCode::GRASSLAND_FIRST}}, ArmyState::MARCH_ON_CITY},
      {"a fort", {'-', {.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER}}, ArmyState::SAIL_COAST},
  };
  city_province_x = 30;
  city_province_y = 40;
  for (const Case& k : cases) {
    clear_all_armies();
    paint_province({"~~~", "~~~", "---"}, land, 29, 29);
    paint_province({"-"}, {k.shore}, 30, 31);
    const int32_t s = place(ArmyKind::ENEMY_ARMY, 30, 30, ArmyState::SAIL_HOME);
    armies[s].queued_state = ArmyState::MARCH_ON_CITY;
    army_state_handlers[ArmyState::SAIL_HOME]();
    EXPECT_EQ(armies[s].state, k.state) << k.what;
  }
  // Along the coast: ashore at the first cell a land army may enter.
  current_army = 1;
  armies[1].move_flags |= ARMY_AT_CENTRE;
  armies[1].waypoint = 31;
  armies[1].waypoint_step = 30;
  armies[1].landing = 0x04;
  army_state_handlers[ArmyState::SAIL_COAST]();
  EXPECT_EQ(armies[1].state, ArmyState::MARCH_ON_CITY);
}

TEST_F(Armies, SpritesFollowKindFacingAndStep) {
  view_orientation = 2;
  struct Case {
    const char* what;
    uint8_t kind, state, facing, step, nation;
    int32_t province;
    uint8_t layers[3];
  } cases[] = {
      // relative facing (facing - 2 + 1) & 7 and the step's phase pick the walk frame
      {"legion", ArmyKind::LEGION, ArmyState::WAIT, 1, 0, 0, 0, {4, 18, 54 + 6}},
      {"legion to its fort", ArmyKind::LEGION, ArmyState::TO_FORT, 5, 2, 0, 0, {4, 18, 54 + 2}},
      {"raiders", ArmyKind::RAIDERS, ArmyState::SEEK_TOWN, 2, 1, 2, 0, {13, 42 + 10, 0}},
      {"raiders at sea", ArmyKind::RAIDERS, ArmyState::SAIL_HOME, 2, 1, 2, 0, {86 + 1, 0, 0}},
      {"enemy army", ArmyKind::ENEMY_ARMY, ArmyState::MARCH, 0, 3, 5, 0, {36, 26, 66 + 4}},
      {"enemy army at sea", ArmyKind::ENEMY_ARMY, ArmyState::SAIL_COAST, 0, 3, 5, 0, {94 + 7, 0, 0}},
      {"rebels, plain", ArmyKind::REBELS, ArmyState::WAIT, 6, 0, 1, 3, {10, 42 + 3, 0}},
      {"rebels of a rival", ArmyKind::REBELS, ArmyState::WAIT, 6, 0, 1, 15, {10, 26, 66 + 3}},
      {"a damaged nation", ArmyKind::BARBARIANS, ArmyState::WAIT, 6, 0, 99, 0, {41, 42 + 3, 0}},
      {"merchant ship", ArmyKind::MERCHANT_SHIP, ArmyState::WAIT, 4, 0, 0, 0, {78 + 3, 0, 0}},
  };
  for (const Case& k : cases) {
    clear_all_armies();
    const int32_t s = place(k.kind, 10, 10, k.state);
    ArmyRecord& a = armies[s];
    a.wait = 100;
    a.legion = 4;
    a.facing = k.facing;
    a.sub_step = k.step;
    a.nation = k.nation;
    current_province = k.province;
    anim_tick4 = 1;
    anim_tick8 = 0;
    run_armies();
    EXPECT_EQ(a.layers[0], k.layers[0]) << k.what;
    EXPECT_EQ(a.layers[1], k.layers[1]) << k.what;
    EXPECT_EQ(a.layers[2], k.layers[2]) << k.what;
  }
  view_orientation = 0;
}

TEST_F(Armies, ThePassCountsRunsAndRemovesArmies) {
  const int32_t waiting = place(ArmyKind::LEGION, 10, 10, ArmyState::WAIT);
  armies[waiting].wait = 2;
  armies[waiting].queued_state = ArmyState::WAIT;
  store_i16(armies[waiting].screen_x, 100);
  store_i16(armies[waiting].screen_y, 100);
  const int32_t odd = place(ArmyKind::MERCHANT_SHIP, 12, 10, ArmyState::WAIT);
  armies[odd].kind = 9;
  const int32_t idle = place(ArmyKind::ENEMY_SHIP, 14, 10, ArmyState::MARCH);
  march(idle, 20, 10);
  province_alert = 0;
  // Every fourth step counts a wait down.
  for (int i = 0; i < 8; ++i) step();
  EXPECT_EQ(army_count, 2);
  EXPECT_EQ(armies[odd].slot_state, ArmySlot::FREE);  // an unknown kind is removed
  EXPECT_EQ(load_i16(armies[waiting].screen_x), 0);
  EXPECT_EQ(load_i16(armies[waiting].screen_y), 0);
  EXPECT_EQ(armies[waiting].state, ArmyState::WAIT);  // took its queued state, a wait
  EXPECT_EQ(armies[waiting].wait, 5);
  EXPECT_EQ(armies[waiting].wait_reset, 5);
  EXPECT_EQ(at(idle), std::make_pair(14, 10));  // idle ships never move
  EXPECT_EQ(province_alert, 2);
  // City-only games have no province.
  settings.city_only_mode = 1;
  armies[waiting].wait = 1;
  anim_tick4 = 0;
  run_armies();
  EXPECT_EQ(army_count, 0);
  EXPECT_EQ(armies[waiting].wait, 1);
}

// Damaged saved armies: a state past the table runs nothing, and cells, destinations, followed
// armies, legion numbers and route slots out of range end what would use them.
TEST_F(Armies, DamagedRecordsAreRefusedSafely) {
  const int32_t s = place(ArmyKind::LEGION, 10, 10, 200);
  march(s, 30, 30);
  step();
  EXPECT_EQ(at(s), std::make_pair(10, 10));
  EXPECT_EQ(armies[s].state, 200);
  for (const uint8_t state : {ArmyState::MARCH, ArmyState::FOLLOW_ROUTE, ArmyState::SAIL_TO_CITY}) {
    armies[s].state = state;
    armies[s].x = 200;  // its cell off the map: it stands
    march(s, 30, 30);
    step();
    EXPECT_EQ(armies[s].x, 200) << int(state);
    armies[s].x = 10;
  }
  armies[s].state = ArmyState::MARCH;
  march(s, 250, 30);  // a destination off the map ends the march
  step();
  EXPECT_EQ(at(s), std::make_pair(10, 10));
  EXPECT_EQ(armies[s].travelling, 0);

  // Route slots are read no further than 10 legs of 16 points, and a legion number past the
  // slots reads none.
  RouteSlot& slot = legion_routes[0];
  store_i32(slot.leg_count, 1000);
  for (uint8_t& n : slot.point_count) n = 200;
  armies[s].legion = 0;
  armies[s].state = ArmyState::FOLLOW_ROUTE;
  armies[s].waypoint = 250;
  armies[s].waypoint_step = 250;
  for (int i = 0; i < 300; ++i) step();
  armies[s].waypoint = 9;
  armies[s].waypoint_step = 15;
  for (int i = 0; i < 300; ++i) step();
  armies[s].legion = 50;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(armies[s].slot_state, ArmySlot::ACTIVE);

  // A queued state past the table, a damaged home and a damaged side target.
  armies[s].state = ArmyState::WAIT;
  armies[s].queued_state = 99;
  armies[s].wait = 1;
  anim_tick4 = 3;
  step();
  EXPECT_EQ(armies[s].state, 99);
  armies[s].state = ArmyState::TO_FORT;
  store_i32(armies[s].home_offset, -8);
  const auto stood = at(s);
  step();
  EXPECT_EQ(at(s), stood);
  const int32_t ship = place(ArmyKind::MERCHANT_SHIP, 20, 20, ArmyState::SAIL_TO_TARGET);
  armies[ship].ship_target_x = 90;
  step();
  EXPECT_EQ(armies[ship].state, ArmyState::LEAVE);
  // A cell whose byte 7 names a slot past the table is no army.
  paint_province({"-"}, land, 11, 20);
  province_cell(11, 20).army = 77;
  const int32_t walker = place(ArmyKind::LEGION, 10, 20, ArmyState::MARCH);
  march(walker, 12, 20);
  EXPECT_EQ(army_advance(), 1);
  EXPECT_EQ(at(walker), std::make_pair(11, 20));
}

}  // namespace
