// SPDX-License-Identifier: MIT
// Invasions on fixture provinces: the gates by skill and kind, the sides drawn, rival armies,
// a seeded run of many years, the attack on the city, the edge pickers and the exits' trade.
#include "game/battle/invasions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string_view>
#include <vector>
#include <map>
#include <set>

#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/screens/message_ring.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/land_value.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "tests/support/map_fixture.h"

namespace {

using Invasions = MapTest;

// Province 2's neighbours (10, 4, 21, 3) are none of them rivals; province 3 has the rival
// province 18 to the south and the home province 0 to the north.
constexpr int32_t NO_RIVAL = 2, RIVAL_SOUTH = 3;

// The generator state from which the next step publishes random7 = r, found along the
// sequence from the game's seed.
uint32_t state_giving(int32_t r) {
  random_state = RANDOM_SEED;
  for (int32_t i = 0; i < 100000; ++i) {
    const uint32_t before = random_state;
    if (random_step() == r) return before;
  }
  ADD_FAILURE() << "no state gives " << r;
  return RANDOM_SEED;
}

// The messages of a kind waiting in the ring.
int32_t posted(int32_t kind) {
  int32_t n = 0;
  for (const MessageSlot& m : message_ring) n += m.kind == kind;
  return n;
}

constexpr int32_t MIN_YEARS[5][4] = {{10, 16, 24, 35}, {8, 14, 20, 30}, {6, 12, 18, 25}, {5, 10, 14, 20}, {4, 8, 12, 18}};
constexpr int32_t MONTHS[5][4] = {{50, 60, 80, 90}, {50, 60, 80, 85}, {45, 55, 75, 80}, {40, 50, 70, 75}, {30, 45, 60, 70}};
constexpr int32_t CHANCE[5][4] = {{5, 8, 3, 3}, {15, 10, 5, 5}, {20, 15, 10, 10}, {20, 15, 10, 10}, {25, 20, 15, 15}};

// Each gate by skill level and kind: the years in the province, the months since the last one
// (which must be exceeded) and the draw, which succeeds for random7 in 20 .. 19 + chance.
TEST_F(Invasions, GatesBySkillAndKind) {
  for (int32_t skill = 0; skill < 5; ++skill) {
    for (int32_t kind = 0; kind < InvasionKind::COUNT; ++kind) {
      SCOPED_TRACE(testing::Message() << "skill " << skill << " kind " << kind);
      settings.skill_level = static_cast<uint8_t>(skill);
      const int32_t rival = kind == InvasionKind::RIVAL_ARMY ? 1 : 0;
      current_province = rival != 0 ? RIVAL_SOUTH : NO_RIVAL;
      const int32_t years = MIN_YEARS[skill][kind], months = MONTHS[skill][kind], chance = CHANCE[skill][kind];
      const struct {
        int32_t years, counter, r;
        int32_t due;
      } cases[] = {{years - 1, months + 1, 20, 0}, {years, months, 20, 0},          {years, months + 1, 19, 0},
                   {years, months + 1, 20, 1},     {years, months + 1, 19 + chance, 1}, {years, months + 1, 20 + chance, 0}};
      for (const auto& c : cases) {
        years_in_province = c.years;
        random_state = state_giving(c.r);
        EXPECT_EQ(invasion_due(kind, c.counter, rival), c.due) << c.years << " " << c.counter << " " << c.r;
      }
    }
  }
  EXPECT_EQ(invasion_side, 4);  // the rival province lies to the south
  EXPECT_EQ(invasion_home_province, 18);
}

// At a chance of 3 the gate's own draw is 20..22; the side comes from a fresh draw, so the
// west is drawn too. A rival army only ever comes from the rival neighbour.
TEST_F(Invasions, EverySideIsDrawnAndRivalsComeFromRivals) {
  settings.skill_level = 0;
  years_in_province = 50;
  exit_kind_east = 1;
  std::set<int32_t> sides;
  std::map<int32_t, int32_t> by_sea;
  int32_t rivals_without_a_rival = 0, rivals = 0;
  random_state = RANDOM_SEED;
  for (int32_t i = 0; i < 20000; ++i) {
    const uint32_t state = random_state;
    current_province = NO_RIVAL;
    if (invasion_due(InvasionKind::BARBARIANS, 100, 0) != 0) {
      sides.insert(invasion_side);
      by_sea[invasion_side] = invasion_by_sea;
      EXPECT_EQ(invasion_home_province, province_neighbours[NO_RIVAL][invasion_side / 2]);
    }
    random_state = state;
    rivals_without_a_rival += invasion_due(InvasionKind::RIVAL_ARMY, 100, 1);
    random_state = state;
    current_province = RIVAL_SOUTH;
    if (invasion_due(InvasionKind::RIVAL_ARMY, 100, 1) != 0) {
      ++rivals;
      EXPECT_EQ(invasion_home_province, 18);
    }
    random_state = state;
    random_step();
  }
  EXPECT_EQ(sides, (std::set<int32_t>{0, 2, 4, 6}));
  EXPECT_EQ(by_sea[2], 1);  // the east exit is a sea exit
  EXPECT_EQ(by_sea[6], 0);
  EXPECT_EQ(rivals_without_a_rival, 0);
  EXPECT_GT(rivals, 0);
}

// A province whose every neighbour is Roman or a rival sees no raiders or barbarians.
TEST_F(Invasions, RomanAndRivalNeighboursSendNoRaiders) {
  current_province = RIVAL_SOUTH;
  for (int32_t p : {0, 2, 9}) province_states[p] = EmpireProvinceState::ROMAN;
  settings.skill_level = 4;
  years_in_province = 50;
  int32_t raiders = 0, rivals = 0;
  random_state = RANDOM_SEED;
  for (int32_t i = 0; i < 5000; ++i) {
    const uint32_t state = random_state;
    raiders += invasion_due(InvasionKind::RAIDERS, 100, 0) + invasion_due(InvasionKind::BARBARIANS, 100, 0);
    random_state = state;
    rivals += invasion_due(InvasionKind::RIVAL_ARMY, 100, 1);
    random_state = state;
    random_step();
  }
  EXPECT_EQ(raiders, 0);
  EXPECT_GT(rivals, 0);
  random_state = state_giving(20);
  EXPECT_EQ(invasion_due(InvasionKind::RAIDERS, 100, 0), 0);
  EXPECT_EQ(invasion_side, 8);  // the draw passed; no side would take it
  province_states[18] = EmpireProvinceState::ROMAN;  // a Roman rival sends nothing either
  rivals = 0;
  for (int32_t i = 0; i < 2000; ++i) rivals += invasion_due(InvasionKind::RIVAL_ARMY, 100, 1);
  EXPECT_EQ(rivals, 0);
}

// Forty years at skill 4 on a fixture province with two tribes: every kind the neighbours
// allow strikes, none twice in one month, each with its army, troops, message and peace loss.
TEST_F(Invasions, ASeededRunOfManyYearsRaisesEveryKindItsNeighboursAllow) {
  for (int32_t province : {RIVAL_SOUTH, NO_RIVAL}) {
    SCOPED_TRACE(province);
    reset_game_state();
    mark_home_province();
    settings.skill_level = 4;
    current_province = province;
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t x = 20 + 10 * i;
      province_cell(x, 30).code = static_cast<uint8_t>(ProvinceCode::TRIBE_FIRST + 1 + i);
      province_cell(x, 30).flags = ProvinceFlag::SITE;
      settlement_sites[i] = {static_cast<uint8_t>(x), 30, static_cast<uint8_t>(3 + i)};
    }
    std::map<uint8_t, int32_t> raised;
    for (int32_t m = 0; m < 40 * 12; ++m) {
      years_in_province = m / 12;
      peace_points = 500;
      reset_message_ring();
      schedule_invasions();
      int32_t armies_raised = 0;
      for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
        const ArmyRecord& a = armies[slot];
        if (a.slot_state == ArmySlot::FREE) continue;
        ++armies_raised;
        ++raised[a.kind];
        static constexpr int32_t MESSAGE[6] = {0, 0, 94, 93, 91, 92};
        static constexpr int32_t PEACE[6] = {0, 0, 476, 482, 488, 494};
        EXPECT_EQ(posted(MESSAGE[a.kind]), 1);
        EXPECT_EQ(message_ring[0].value, a.kind == ArmyKind::REBELS || load_i32(a.cell_offset) != 0
                                             ? load_i32(a.cell_offset)
                                             : 8);
        EXPECT_EQ(peace_points, PEACE[a.kind]);
        EXPECT_GT(load_i32(a.total_troops), 0);
        if (a.kind == ArmyKind::REBELS) {
          EXPECT_TRUE(a.y >= 29 && a.y <= 31);  // beside its village
          EXPECT_EQ(a.name, province);
        } else {
          EXPECT_TRUE(a.x == 0 || a.x == 59 || a.y == 0 || a.y == 59);
          EXPECT_EQ(a.name, invasion_home_province);
        }
        EXPECT_EQ(a.nation, people_nations[a.name]);
        delete_army(slot);
      }
      EXPECT_LE(armies_raised, 1) << "month " << m;
    }
    EXPECT_GT(raised[ArmyKind::REBELS], 0);
    EXPECT_GT(raised[ArmyKind::RAIDERS], 0);
    EXPECT_GT(raised[ArmyKind::BARBARIANS], 0);
    if (province == RIVAL_SOUTH) {
      EXPECT_GT(raised[ArmyKind::ENEMY_ARMY], 0);
    } else {
      EXPECT_EQ(raised[ArmyKind::ENEMY_ARMY], 0);
    }
  }
}

// The raised armies by kind: troops of the nation's base counts times 3, 6 or 8 (the rebels
// times the village's size), their states, experience and where they come from.
TEST_F(Invasions, RaisedArmiesByKind) {
  settings.skill_level = 4;
  years_in_province = 50;
  current_province = RIVAL_SOUTH;
  province_cell(20, 30).code = 149;  // a strong tribe: strength 3
  province_cell(20, 29).flags = ProvinceFlag::WATER;  // not north of it, then
  settlement_sites[0] = settlement_sites[1] = settlement_sites[2] = settlement_sites[3] = {20, 30, 4};
  const uint32_t gate = state_giving(20);
  for (int32_t& c : invasion_counters) c = 100;

  random_state = gate;
  ASSERT_EQ(invasion_due(InvasionKind::UPRISING, 100, 0), 1);
  ASSERT_EQ(local_uprising(), 1);
  EXPECT_EQ(rebel_strength, 3);
  const ArmyRecord& rebels = armies[new_army];
  EXPECT_EQ(std::pair(int(rebels.x), int(rebels.y)), std::pair(21, 30));  // east of it
  EXPECT_EQ(rebels.state, ArmyState::WAIT);
  EXPECT_EQ(rebels.wait, 20);
  EXPECT_EQ(rebels.queued_state, ArmyState::MARCH_ON_CITY);
  EXPECT_EQ(rebels.morale, 2);

  struct Expect {
    int32_t (*raise)();
    uint8_t kind, queued, experience;
    int32_t times;
  };
  for (const Expect& e : {Expect{raiders_sighted, ArmyKind::RAIDERS, ArmyState::SEEK_TOWN, 3, 3},
                          Expect{barbarian_invasion, ArmyKind::BARBARIANS, ArmyState::MARCH_ON_CITY, 4, 6},
                          Expect{rival_invasion, ArmyKind::ENEMY_ARMY, ArmyState::MARCH_ON_CITY, 4, 8}}) {
    SCOPED_TRACE(int(e.kind));
    int32_t raised = 0;
    for (int32_t tries = 0; tries < 3000 && raised == 0; ++tries) raised = e.raise();
    ASSERT_EQ(raised, 1);
    const ArmyRecord& a = armies[new_army];
    EXPECT_EQ(a.kind, e.kind);
    EXPECT_EQ(a.state, ArmyState::WAIT);
    EXPECT_EQ(a.wait, 20);
    EXPECT_EQ(a.queued_state, e.queued);
    EXPECT_EQ(a.morale, e.experience);
    const int32_t* base = NationTroopCounts[a.nation];
    // Record order: cavalry, missile troops, light, heavy, war elephants.
    EXPECT_EQ(load_i32(a.troops[0]), base[1] * e.times);
    EXPECT_EQ(load_i32(a.troops[1]), base[4] * e.times);
    EXPECT_EQ(load_i32(a.troops[2]), base[3] * e.times);
    EXPECT_EQ(load_i32(a.troops[3]), base[2] * e.times);
    EXPECT_EQ(load_i32(a.troops[4]), base[0] * e.times);
    EXPECT_EQ(load_i32(a.total_troops), (base[0] + base[1] + base[2] + base[3] + base[4]) * e.times);
    if (e.kind == ArmyKind::RAIDERS) {
      EXPECT_EQ(a.dest_x + a.dest_y, 0);  // they look for their own town
    }
  }
}

// Invaders from a sea exit's side sail in from a water cell on that edge.
TEST_F(Invasions, InvadersBySeaSailFromWater) {
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y) province_cell(59, y).flags = ProvinceFlag::WATER;
  ASSERT_EQ(pick_invasion_cell(2, 1), 1);
  EXPECT_EQ(edge_cell_x, 59);
  ASSERT_EQ(pick_invasion_cell(6, 1), 0);  // no water on the west edge
  EXPECT_EQ(create_army(ArmyKind::RAIDERS, edge_cell_x, edge_cell_y, 1), 1);
  province_cell(0, 7).flags = ProvinceFlag::TOWER;
  for (int32_t i = 0; i < 50; ++i) {
    ASSERT_EQ(pick_invasion_cell(6, 0), 1);
    EXPECT_EQ(edge_cell_x, 0);
    EXPECT_NE(edge_cell_y, 7);  // a tower's cell is never taken
  }
}

// Attackers by the army's total: 9 from 800, 7 from 600, 5 from 400, 3 from 200, else 2,
// entering from the side the army came from and seeking the city's most desirable cell.
TEST_F(Invasions, AnEnemyArmyAtTheCitySpillsAttackers) {
  const struct {
    int32_t total, attackers;
  } cases[] = {{199, 2}, {200, 3}, {400, 5}, {599, 5}, {600, 7}, {650, 7}, {800, 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.total);
    reset_game_state();
    desirable_cell_x = 40;
    desirable_cell_y = 45;
    peace_points = 100;
    ArmyRecord& a = armies[4];
    a.slot_state = ArmySlot::ACTIVE;
    a.facing = 2;  // marching east: it came in from the west side
    store_i32(a.total_troops, c.total);
    ASSERT_EQ(attack_city(4), 1);
    int32_t placed = 0;
    for (int32_t slot = 1; slot < WALKER_SLOTS; ++slot) {
      const WalkerRecord& w = walkers[slot];
      if (w.in_use == 0) continue;
      ++placed;
      EXPECT_EQ(w.kind, WalkerKind::ATTACKER);
      EXPECT_EQ(w.x, 0);
      EXPECT_TRUE(w.y >= 8 && w.y <= 71);
      EXPECT_EQ(w.state, WalkerState::WAIT);
      EXPECT_EQ(w.wait, 20);
      EXPECT_EQ(w.queued_state, WalkerState::SEEK_DESIRABLE);
      EXPECT_EQ(w.dest_x, 40);
      EXPECT_EQ(w.dest_y, 45);
    }
    EXPECT_EQ(placed, c.attackers);
    EXPECT_EQ(peace_points, 36);
    EXPECT_EQ(posted(83), 1);  // "The City Is Attacked!" at the last attacker's cell
    int32_t last = 0;
    for (const WalkerRecord& w : walkers) {
      if (w.in_use != 0) last = load_i32(w.cell_offset);
    }
    EXPECT_EQ(message_ring[0].value, last);
  }
  // A full walker table: whatever fits, or nothing at all.
  reset_game_state();
  for (int32_t slot = 1; slot < WALKER_SLOTS - 3; ++slot) walkers[slot].in_use = 1;
  store_i32(armies[4].total_troops, 650);
  armies[4].slot_state = ArmySlot::ACTIVE;
  ASSERT_EQ(attack_city(4), 1);
  int32_t attackers = 0;
  for (const WalkerRecord& w : walkers) attackers += w.in_use != 0 && w.kind == WalkerKind::ATTACKER;
  EXPECT_EQ(attackers, 3);
  peace_points = 100;
  EXPECT_EQ(attack_city(4), 0);
  EXPECT_EQ(peace_points, 100);
}

// Straight sides give columns or rows 8..71 on the edge; corner sides cells within 16 of the
// corner, on one of its two edges.
TEST_F(Invasions, RandomEdgeCellsLieOnTheirSide) {
  constexpr int32_t CORNER[8][2] = {{-1, -1}, {79, 0}, {-1, -1}, {79, 79}, {-1, -1}, {0, 79}, {-1, -1}, {0, 0}};
  for (int32_t side = 0; side < 8; ++side) {
    SCOPED_TRACE(side);
    int32_t low = 99, high = -1;
    for (int32_t i = 0; i < 500; ++i) {
      random_step();
      random_edge_cell(side, 80, 63);
      const int32_t x = edge_cell_x, y = edge_cell_y;
      EXPECT_TRUE(x == 0 || x == 79 || y == 0 || y == 79) << x << "," << y;
      EXPECT_EQ(edge_cell_offset, city_offset(x, y));
      if (side % 2 == 0) {
        const int32_t along = side == 0 || side == 4 ? x : y;
        EXPECT_EQ(side == 0 ? y : side == 2 ? x : side == 4 ? y : x, side == 0 || side == 6 ? 0 : 79);
        low = std::min(low, along);
        high = std::max(high, along);
      } else {
        EXPECT_LE(std::max(std::abs(x - CORNER[side][0]), std::abs(y - CORNER[side][1])), 16) << x << "," << y;
      }
    }
    if (side % 2 == 0) {
      EXPECT_EQ(low, 8);
      EXPECT_EQ(high, 71);
    }
  }
}

// Sea exits send their first ships after 2, 4, 6 and 8 months and their second ones after 10,
// 12, 14 and 16, and none while a ship is away; the timer the ship sets when it leaves brings
// the next. A land exit's second timer runs down without a ship.
TEST_F(Invasions, SeaExitsLaunchMerchantShips) {
  current_province = NO_RIVAL;
  exit_kind_north = exit_kind_east = exit_kind_south = exit_kind_west = 1;
  const int32_t cells[4][2] = {{30, 0}, {59, 30}, {30, 59}, {0, 30}};
  int32_t* xs[4] = {&exit_x_north, &exit_x_east, &exit_x_south, &exit_x_west};
  int32_t* ys[4] = {&exit_y_north, &exit_y_east, &exit_y_south, &exit_y_west};
  for (int32_t s = 0; s < 4; ++s) {
    *xs[s] = cells[s][0];
    *ys[s] = cells[s][1];
    province_cell(cells[s][0], cells[s][1]).flags = ProvinceFlag::WATER;
  }
  year = -200;
  init_exit_trade();
  EXPECT_EQ(exit_goods_north, province_goods_lists[10][0]);  // province 2's neighbours
  EXPECT_EQ(exit_goods_west, province_goods_lists[3][0]);
  std::map<int32_t, std::vector<std::pair<int32_t, int32_t>>> ships;  // by trade side: month, which
  for (int32_t month = 1; month <= 18; ++month) {
    tick_exit_trade();
    for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
      const ArmyRecord& a = armies[slot];
      if (a.slot_state == ArmySlot::FREE) continue;
      EXPECT_EQ(a.kind, ArmyKind::MERCHANT_SHIP);
      EXPECT_EQ(a.state, ArmyState::SAIL_TO_CITY);
      EXPECT_EQ(a.queued_state, ArmyState::SAIL_TO_CITY);
      EXPECT_EQ(load_i32(a.year_formed), -200);
      EXPECT_EQ(std::pair(int(a.ship_target_x), int(a.ship_target_y)), std::pair(int(a.x), int(a.y)));
      ships[a.trade_side].push_back({month, a.followed});
      delete_army(slot);  // it sails off
    }
  }
  const std::vector<std::pair<int32_t, int32_t>> expected[4] = {
      {{2, 0}, {10, 1}}, {{4, 0}, {12, 1}}, {{6, 0}, {14, 1}}, {{8, 0}, {16, 1}}};
  for (int32_t s = 0; s < 4; ++s) EXPECT_EQ(ships[2 * s], expected[s]) << s;
  EXPECT_GT(exit_trade_timer_north, 999000);  // the first ship is away
  exit_trade_timer_north = 2;  // it left the map after docking
  tick_exit_trade();
  EXPECT_EQ(armies[1].slot_state, ArmySlot::FREE);
  tick_exit_trade();
  EXPECT_EQ(armies[1].kind, ArmyKind::MERCHANT_SHIP);
  EXPECT_EQ(armies[1].trade_side, 0);
  // A ship that cannot be put on its cell (held by another army) is tried again in 2 months.
  exit_trade_timer_east = 1;
  province_cell(59, 30).army = 9;
  tick_exit_trade();
  EXPECT_EQ(exit_trade_timer_east, 2);
}

// A land exit linked to the city by road gives the nearest free town within 16 a trade level
// every 4 months, by distance; the level only rises, and bits 5..6 name the exit's side.
TEST_F(Invasions, LandExitsGiveNearbyTownsTradeLevels) {
  exit_x_west = 0;
  exit_y_west = 30;
  province_cell(0, 30).draw = 0x20;
  const struct {
    int32_t x;
    uint8_t level;
  } towns[] = {{2, 7}, {4, 6}, {6, 5}, {8, 4}, {10, 3}, {12, 2}, {16, 1}, {17, 0}};
  for (const auto& t : towns) {
    SCOPED_TRACE(t.x);
    province_cell(t.x, 31).code = ProvinceCode::TOWN_FIRST;
    province_cell(t.x, 31).army = 0x80;
    EXPECT_EQ(raise_town_trade_level(3, 0, 30), t.level != 0 ? 1 : 0);
    EXPECT_EQ(province_cell(t.x, 31).army, t.level != 0 ? 0x80 | t.level << 2 | 3 << 5 : 0x80);
    province_cell(t.x, 31) = {};
  }
  province_cell(5, 30).code = ProvinceCode::TOWN_FIRST;
  province_cell(5, 30).army = 7 << 2;  // already at the top level
  EXPECT_EQ(raise_town_trade_level(1, 0, 30), 1);
  EXPECT_EQ(province_cell(5, 30).army, 7 << 2 | 1 << 5);

  // Monthly from the province start: the west exit's first trade after 8 months, then every 4.
  init_exit_trade();
  province_cell(5, 30).army = 0;
  std::vector<int32_t> months;
  for (int32_t month = 1; month <= 20; ++month) {
    if (month == 17) province_cell(0, 30).draw = 0;  // the road link is lost
    tick_exit_trade();
    if (province_cell(5, 30).army != 0) {
      months.push_back(month);
      province_cell(5, 30).army = 0;
    }
  }
  EXPECT_EQ(months, (std::vector<int32_t>{8, 12, 16}));
  EXPECT_LT(exit_second_ship_timer_west, 0);  // a land exit's second timer just runs down
}

// City-only games have no invasions and no exit trade.
TEST_F(Invasions, CityOnlyGamesHaveNone) {
  settings.city_only_mode = 1;
  exit_trade_timer_north = 5;
  schedule_invasions();
  tick_exit_trade();
  EXPECT_EQ(invasion_counters[InvasionKind::UPRISING], 0);
  EXPECT_EQ(exit_trade_timer_north, 5);
}

}  // namespace
