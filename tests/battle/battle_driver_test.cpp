// SPDX-License-Identifier: MIT
// The battle driver's steps without the screens: the sides recorded, a village's defenders,
// the outcome by battle state, seeded auto-resolves, the recount and the outcome's effects.
#include "game/battle/battle_driver.h"

#include <gtest/gtest.h>

#include <array>

#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"
#include "game/ui/army_selection.h"
#include "tests/battle/battle_fixture.h"

namespace {

using Counts = std::array<int32_t, 5>;  // record order: first, slingers/missile, light, heavy, fifth
using Driver = battle_fixture::Field;

constexpr int32_t PLAYER = 3, ENEMY = 7;

ArmyRecord& army(int32_t slot, uint8_t kind, const Counts& counts, uint8_t experience = 0, uint8_t nation = 0) {
  ArmyRecord& a = armies[slot];
  a = {};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = kind;
  a.morale = experience;
  a.nation = nation;
  int32_t total = 0;
  for (int32_t i = 0; i < 5; ++i) {
    store_i32(a.troops[i], counts[i]);
    total += counts[i];
  }
  store_i32(a.total_troops, total);
  return a;
}
Counts counts(const ArmyRecord& a) {
  Counts c{};
  for (int32_t i = 0; i < 5; ++i) c[i] = load_i32(a.troops[i]);
  return c;
}
void sides(int32_t player, int32_t enemy) {
  battle_player_army = player;
  battle_enemy_army = enemy;
}

TEST_F(Driver, TheLegionIsThePlayersSideWhicheverArmyMoved) {
  army(PLAYER, ArmyKind::LEGION, {});
  army(ENEMY, ArmyKind::RAIDERS, {});
  for (int32_t mover : {PLAYER, ENEMY}) {
    current_army = mover;
    probe_army_slot = mover == PLAYER ? ENEMY : PLAYER;
    sides(0, 0);
    set_battle_sides();
    EXPECT_EQ(battle_player_army, PLAYER);
    EXPECT_EQ(battle_enemy_army, ENEMY);
  }
  game_mode = 4;  // a battle already pending keeps its sides
  current_army = 1;
  set_battle_sides();
  prepare_village_defenders(2);
  EXPECT_EQ(battle_player_army, PLAYER);
  EXPECT_EQ(battle_enemy_army, ENEMY);
}

// 150 men a size in the nation's first class of light, missile or heavy troops; the total of
// 200 a size sizes the battle.
TEST_F(Driver, AVillagesDefendersFillSlot25) {
  const struct {
    int32_t province, nation, size;
    Counts counts;
  } cases[] = {{6, 1, 3, {0, 0, 450, 0, 0}}, {43, 5, 1, {0, 0, 0, 150, 0}}, {0, 0, 4, {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.province);
    reset_game_state();
    current_province = c.province;
    current_army = PLAYER;
    armies[ARMY_DEFENDERS_SLOT].kind = 9;  // left over from an earlier battle
    prepare_village_defenders(c.size);
    const ArmyRecord& d = armies[ARMY_DEFENDERS_SLOT];
    EXPECT_EQ(battle_player_army, PLAYER);
    EXPECT_EQ(battle_enemy_army, ARMY_DEFENDERS_SLOT);
    EXPECT_EQ(d.kind, 0);
    EXPECT_EQ(d.morale, 3);
    EXPECT_EQ(d.name, c.province);
    EXPECT_EQ(d.nation, c.nation);
    EXPECT_EQ(load_i32(d.total_troops), 200 * c.size);
    EXPECT_EQ(counts(d), c.counts);
  }
}

// The outcome by battle_state; a retreat keeps half the heavy infantry, a third of the light
// and a quarter of the slingers, a surrender nothing.
TEST_F(Driver, TheOutcomeByBattleState) {
  const struct {
    int32_t state, men, morale;
    int32_t decided, lost;
    Counts after;
  } cases[] = {
      {BattleState::RETREAT, 10, 10, 1, 1, {0, 20, 30, 50, 0}},
      {BattleState::SURRENDER, 10, 10, 1, 1, {}},
      {8, 10, 10, 1, 0, {5, 80, 90, 100, 7}},
      {9, 10, 10, 1, 0, {5, 80, 90, 100, 7}},
      {BattleState::FINISHED, 10, 10, 1, 0, {5, 80, 90, 100, 7}},
      {BattleState::FINISHED, 10, 0, 1, 1, {5, 80, 90, 100, 7}},  // figures left at morale 0
      {BattleState::FINISHED, 0, 10, 1, 1, {5, 80, 90, 100, 7}},
      {BattleState::FIGHTING, 0, 0, 1, 0, {5, 80, 90, 100, 7}},
      {BattleState::ABANDONED, 10, 10, 0, 9, {5, 80, 90, 100, 7}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    army(PLAYER, ArmyKind::LEGION, {5, 80, 90, 100, 7});
    sides(PLAYER, ENEMY);
    battle_state = c.state;
    battle_player_men = c.men;
    battle_player_morale = c.morale;
    battle_lost = 9;
    EXPECT_EQ(decide_battle_outcome(), c.decided);
    EXPECT_EQ(battle_lost, c.lost);
    EXPECT_EQ(counts(armies[PLAYER]), c.after);
  }
}

// Seeded from the game's own seed (random7 111, 113 and 78 at the three steps): wins and losses,
// and an enemy of no troops on either branch. A win keeps the player's first count.
TEST_F(Driver, AutoResolveRows) {
  const struct {
    const char* what;
    Counts player;
    uint8_t player_experience;
    Counts enemy;
    uint8_t enemy_experience, nation;
    int32_t lost, mood;
    Counts player_after, enemy_after;
  } rows[] = {
      // S = 111 + 600 + 180 + 80 + 200 = 1171, T = 443 - 20; L = 220 / 5 / 2 = 22;
      // loss (6 + 22) * 100 / 220 + 3 = 15 %.
      {"a legion beats raiders", {4, 40, 60, 120, 0}, 2, {0, 0, 20, 40, 0}, 1, 8, 0, 17,
       {4, 34, 51, 102, 0}, {}},
      // S 161 against T 133: no enemy left to kill anyone.
      {"a win over no troops costs nothing", {0, 0, 0, 10, 0}, 0, {}, 0, 8, 0, 17, {0, 0, 0, 10, 0}, {}},
      // S 161 against T 653; L = 100 / 20 / 4 = 1; the enemy loses (6 + 1) % of each count.
      {"a loss destroys the legion", {0, 0, 0, 10, 0}, 0, {0, 0, 0, 100, 0}, 2, 8, 1, 18, {}, {0, 0, 0, 93, 0}},
      // S 113 against T 173 (a bonus of 7 times 10): no troops to divide the losses by.
      {"no troops outscore a slinger", {0, 1, 0, 0, 0}, 0, {}, 0, 19, 1, 18, {}, {}},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    reset_game_state();
    army(PLAYER, ArmyKind::LEGION, r.player, r.player_experience);
    army(ENEMY, ArmyKind::RAIDERS, r.enemy, r.enemy_experience, r.nation);
    sides(PLAYER, ENEMY);
    random_state = RANDOM_SEED;
    auto_resolve_battle();
    EXPECT_EQ(battle_lost, r.lost);
    EXPECT_EQ(music_mood, r.mood);
    EXPECT_EQ(counts(armies[PLAYER]), r.player_after);
    EXPECT_EQ(counts(armies[ENEMY]), r.enemy_after);
  }
}

// The counts and totals from the figures left on the field, by army class; the start counts.
TEST_F(Driver, TheRecountAndTheStartCounts) {
  army(PLAYER, ArmyKind::LEGION, {1, 2, 3, 4, 5});
  army(ENEMY, ArmyKind::ENEMY_ARMY, {6, 7, 8, 9, 10});
  sides(PLAYER, ENEMY);
  load_side_totals();
  EXPECT_EQ(battle_player_men, 15);
  EXPECT_EQ(battle_enemy_men, 40);
  EXPECT_EQ(battle_player_auxiliaries_start, 5);
  EXPECT_EQ(battle_player_cavalry_start, 1);
  EXPECT_EQ(battle_player_heavy_infantry_start, 4);
  EXPECT_EQ(battle_player_light_infantry_start, 3);
  EXPECT_EQ(battle_player_slingers_start, 2);
  EXPECT_EQ(battle_enemy_war_elephants_start, 10);
  EXPECT_EQ(battle_enemy_cavalry_start, 6);
  EXPECT_EQ(battle_enemy_heavy_infantry_start, 9);
  EXPECT_EQ(battle_enemy_light_infantry_start, 8);
  EXPECT_EQ(battle_enemy_missile_troops_start, 7);

  const struct {
    uint8_t side, army_class;
    int32_t men;
  } figures[] = {{1, ArmyClass::HEAVY_INFANTRY, 20}, {1, ArmyClass::HEAVY_INFANTRY, 15},
                 {1, ArmyClass::MISSILE_TROOPS, 10}, {1, ArmyClass::ELEPHANTS_OR_AUXILIARIES, 5},
                 {0, ArmyClass::CAVALRY, 40},        {0, ArmyClass::LIGHT_INFANTRY, 10}};
  int32_t slot = 0;
  for (const auto& f : figures) {
    ++slot;
    uint8_t* s = battle_fixture::figure(slot, slot, 5, 0, f.side);
    s[SoldierField::ARMY_CLASS] = f.army_class;
    s[SoldierField::MEN] = static_cast<uint8_t>(f.men);
  }
  recount_battle_sides();
  EXPECT_EQ(counts(armies[PLAYER]), (Counts{0, 10, 0, 35, 5}));
  EXPECT_EQ(load_i32(armies[PLAYER].total_troops), 50);
  EXPECT_EQ(counts(armies[ENEMY]), (Counts{40, 0, 10, 0, 0}));
  EXPECT_EQ(load_i32(armies[ENEMY].total_troops), 50);
}

// Won: experience, peace (24, or 12 for a village, at most 1000), the raiders removed. Lost:
// the enemy's experience, the legion back at its fort waiting, peace - 12 (not below 0).
TEST_F(Driver, TheOutcomeOnTheArmiesAndThePeace) {
  const struct {
    const char* what;
    uint8_t lost;
    int32_t enemy_slot, peace, peace_after;
    uint8_t player_experience, player_experience_after, enemy_experience_after, enemy_state_after;
  } cases[] = {
      {"won over raiders", 0, ENEMY, 500, 524, 2, 3, 1, ArmyState::REMOVE},
      {"won over a village", 0, ARMY_DEFENDERS_SLOT, 500, 512, 4, 4, 1, ArmyState::MARCH_ON_CITY},
      {"won at the top of the peace", 0, ENEMY, 990, 1000, 0, 1, 1, ArmyState::REMOVE},
      {"lost", 1, ENEMY, 500, 488, 3, 0, 2, ArmyState::MARCH_ON_CITY},
      {"lost at the bottom of the peace", 1, ENEMY, 5, 0, 3, 0, 2, ArmyState::MARCH_ON_CITY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_game_state();
    ArmyRecord& p = army(PLAYER, ArmyKind::LEGION, {0, 10, 20, 30, 0}, c.player_experience);
    p.state = ArmyState::FOLLOW_ARMY;
    p.queued_state = ArmyState::FOLLOW_ROUTE;
    p.readiness = 3;
    store_i32(p.total_troops, 999);
    store_i32(p.home_offset, province_offset(5, 6));
    ArmyRecord& e = army(c.enemy_slot, ArmyKind::RAIDERS, {0, 0, 5, 5, 0}, 1);
    e.state = ArmyState::MARCH_ON_CITY;
    store_i32(e.total_troops, 999);
    sides(PLAYER, c.enemy_slot);
    battle_lost = c.lost;
    peace_points = c.peace;
    apply_battle_result();
    EXPECT_EQ(peace_points, c.peace_after);
    EXPECT_EQ(p.morale, c.player_experience_after);
    EXPECT_EQ(e.morale, c.enemy_experience_after);
    EXPECT_EQ(e.state, c.enemy_state_after);
    EXPECT_EQ(load_i32(p.total_troops), 60);
    if (c.lost == 0) {
      EXPECT_EQ(p.state, ArmyState::FOLLOW_ROUTE);
      EXPECT_EQ(load_i32(e.total_troops), 999);
    } else {
      EXPECT_EQ(p.state, ArmyState::WAIT);
      EXPECT_EQ(p.queued_state, ArmyState::WAIT);
      EXPECT_EQ(p.readiness, 0);
      EXPECT_EQ(p.supply, 2);
      EXPECT_EQ(load_i32(p.cell_offset), province_offset(5, 6));  // back on its fort
      EXPECT_EQ(load_i32(e.total_troops), 10);
    }
  }
}

// Lost auxiliaries leave the hired and the offered; lost slingers leave the plebs on army duty
// and the plebs, and when more were lost than serve, the plebs lose only those on duty.
TEST_F(Driver, LostAuxiliariesAndSlingersLeaveTheProvince) {
  const struct {
    int32_t slingers_start, slingers_now, duty, plebs;
    int32_t duty_after, plebs_after;
  } cases[] = {
      {40, 25, 20, 100, 5, 85},
      {40, 10, 20, 100, 0, 80},
      {40, 25, 20, 10, 5, 4},   // plebs at 0 or below come back as 4
      {10, 15, 20, 100, 20, 100},  // more than at the start: nobody returns
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.slingers_now);
    reset_game_state();
    army(PLAYER, ArmyKind::LEGION, {0, c.slingers_now, 0, 0, 30});
    army(ENEMY, ArmyKind::RAIDERS, {});
    sides(PLAYER, ENEMY);
    battle_player_slingers_start = c.slingers_start;
    battle_player_auxiliaries_start = 50;
    auxiliaries_hired = 35;
    auxiliaries_offered = 10;
    job_slots.slot[Job::ARMY] = c.duty;
    plebs = c.plebs;
    battle_lost = 0;
    apply_battle_result();
    EXPECT_EQ(auxiliaries_hired, 15);
    EXPECT_EQ(auxiliaries_offered, 0);
    EXPECT_EQ(job_slots.slot[Job::ARMY], c.duty_after);
    EXPECT_EQ(plebs, c.plebs_after);
  }
}

// The selected army when it is a legion, else the legion holding current_legion; none clears both.
TEST_F(Driver, TheCurrentLegionIsTheSelectedOneOrTheOneOfItsNumber) {
  const struct {
    const char* name;
    int32_t selected, current;
    int32_t slot, legion_after;
  } cases[] = {
      {"the selected legion", 5, 1, 5, 1},
      {"a selected raider: the legion of the number", ENEMY, 1, 5, 1},
      {"nothing selected, number 2", 0, 2, 9, 2},
      {"a number no legion holds", 0, 4, 0, NO_LEGION},
      {"no number", 0, NO_LEGION, 0, NO_LEGION},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    army(5, ArmyKind::LEGION, {}).legion = 1;
    army(9, ArmyKind::LEGION, {}).legion = 2;
    army(ENEMY, ArmyKind::RAIDERS, {});
    army(11, ArmyKind::LEGION, {}).legion = 4;
    armies[11].slot_state = ArmySlot::FREE;  // a freed slot keeps its old number
    selected_army = c.selected;
    current_legion = c.current;
    current_legion_army = 17;
    EXPECT_EQ(find_current_legion(), c.slot);
    EXPECT_EQ(current_legion_army, c.slot);
    EXPECT_EQ(current_legion, c.legion_after);
  }
}

}  // namespace
