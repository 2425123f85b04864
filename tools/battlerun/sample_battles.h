// SPDX-License-Identifier: MIT
// The battles battlerun and the tests fight headless: two army records per fixture, deployed
// as the battle set-up does, the fighting started as the pause button starts it.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/game_state.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"

namespace sample_battles {

struct Side {
  int32_t first, missile, light, heavy, fifth;  // the ArmyRecord troop counts in record order
  uint8_t experience, nation, kind;
};

struct Fixture {
  std::string_view name;
  Side player, enemy;
};

// A legion against raiders, against horse archers, against war elephants, and a battle of
// about 180 figures (class 4: 80 men a figure).
constexpr Fixture FIXTURES[] = {
    {"raiders", {0, 40, 60, 120, 0, 2, 0, ArmyKind::LEGION}, {0, 0, 20, 40, 0, 1, 8, ArmyKind::RAIDERS}},
    {"horse-archers", {0, 60, 90, 150, 0, 1, 0, ArmyKind::LEGION}, {60, 0, 20, 0, 0, 2, 4, ArmyKind::ENEMY_ARMY}},
    {"elephants", {0, 60, 60, 180, 0, 3, 0, ArmyKind::LEGION}, {0, 0, 80, 0, 20, 2, 1, ArmyKind::ENEMY_ARMY}},
    {"large", {0, 1000, 2000, 3000, 0, 2, 0, ArmyKind::LEGION}, {0, 1600, 3200, 3200, 0, 1, 16, ArmyKind::ENEMY_ARMY}},
};

inline const Fixture* find_fixture(std::string_view name) {
  for (const Fixture& f : FIXTURES) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

inline void put_army(int32_t slot, const Side& side) {
  ArmyRecord& a = armies[slot];
  a = {};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = side.kind;
  a.morale = side.experience;
  a.nation = side.nation;
  const int32_t counts[5] = {side.first, side.missile, side.light, side.heavy, side.fifth};
  int64_t total = 0;
  for (int32_t i = 0; i < 5; ++i) {
    store_i32(a.troops[i], counts[i]);
    total += counts[i];
  }
  store_i32(a.total_troops, total < INT32_MAX ? static_cast<int32_t>(total) : INT32_MAX);
}

// The two armies in slots 1 and 2 as the battle's sides, with their totals as the side totals.
inline void put_armies(const Fixture& fixture) {
  put_army(1, fixture.player);
  put_army(2, fixture.enemy);
  battle_player_army = 1;
  battle_enemy_army = 2;
  battle_player_men = load_i32(armies[1].total_troops);
  battle_enemy_men = load_i32(armies[2].total_troops);
}

// What the pause button does to a battle still in deployment.
inline void start_fighting() {
  if (battle_state == BattleState::DEPLOYING) battle_state = BattleState::FIGHTING;
  settings.game_paused = settings.game_paused != 0 ? 0 : 1;
  battle_quick_mode = 0;
  battle_notice_frames = 0;
  battle_deploy_limit = 416000;  // the whole grid
}

// The generator seeded from seed and the fixture's armies deployed as run_battle does (no
// sheets loaded: the references name the slots all the same).
inline void deploy(const Fixture& fixture, uint32_t seed) {
  random_state = (seed & 0x7FFFFFFFu) != 0 ? (seed & 0x7FFFFFFFu) : RANDOM_SEED;
  put_armies(fixture);
  reset_battle_controls();
  prepare_battle_view(0);
  set_up_battlefield();
}

// The same from a clean game.
inline void set_up(const Fixture& fixture, uint32_t seed) {
  reset_game_state();
  deploy(fixture, seed);
}

// One battle frame as battlerun runs it: the bookkeeping, a tick and the ending checks.
inline void frame() {
  battle_frame_bookkeeping();
  run_battle_tick();
  battle_ending_checks();
}

inline uint64_t fnv(uint64_t h, const void* data, size_t n) {
  const auto* p = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 0x100000001b3ull;
  return h;
}

// FNV-1a of the grid, the formations, the battle globals and the packed soldiers and missiles
// (their sheet references as 0/1 flags, so no address enters it).
inline uint64_t digest() {
  uint64_t h = 0xcbf29ce484222325ull;
  h = fnv(h, battle_grid, sizeof battle_grid);
  h = fnv(h, battle_formations, sizeof battle_formations);
  const int32_t globals[] = {battle_state,           battle_size_class,       battle_periods,
                             battle_enemy_nation,    battle_player_men,       battle_enemy_men,
                             battle_player_morale,   battle_enemy_morale,     battle_player_formations,
                             battle_enemy_formations, battle_player_men_start, battle_enemy_men_start,
                             battle_strength_balance, battle_end_frames,      player_outnumbered,
                             enemy_outnumbered,      battle_deploy_limit,     rider_target_formation,
                             static_cast<int32_t>(random_state)};
  h = fnv(h, globals, sizeof globals);
  for (const BattleSoldier& s : battle_soldiers) {
    uint8_t packed[PACKED_SOLDIER_BYTES];
    pack_soldier(s, packed);
    h = fnv(h, packed, sizeof packed);
  }
  for (const Missile& m : missiles) {
    uint8_t packed[PACKED_MISSILE_BYTES];
    pack_missile(m, packed);
    h = fnv(h, packed, sizeof packed);
  }
  return h;
}

}  // namespace sample_battles
