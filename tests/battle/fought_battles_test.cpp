// SPDX-License-Identifier: MIT
// Whole battles fought headless: every fixture over several seeds to its end, with the field's
// consistency checked after every tick, and the same outcome when fought again.
#include <gtest/gtest.h>

#include <string>

#include "tests/battle/battle_invariants.h"
#include "tools/battlerun/sample_battles.h"

namespace {

struct Outcome {
  int64_t ticks;
  uint64_t hash;
  int32_t player_men, enemy_men;
};

constexpr int64_t TICK_CAP = 40000;

// Fights the fixture to FINISHED, checking the field after each recount and each tick.
Outcome fight(const sample_battles::Fixture& fixture, uint32_t seed) {
  sample_battles::set_up(fixture, seed);
  sample_battles::start_fighting();
  int64_t ticks = 0;
  while (battle_state < BattleState::FINISHED && ticks < TICK_CAP) {
    battle_frame_bookkeeping();
    const std::string recount = battle_invariants::check_formations();
    EXPECT_EQ(recount, "") << fixture.name << " seed " << seed << " tick " << ticks;
    run_battle_tick();
    const std::string field = battle_invariants::check_figures_and_grid();
    EXPECT_EQ(field, "") << fixture.name << " seed " << seed << " tick " << ticks;
    if (!recount.empty() || !field.empty()) break;
    battle_ending_checks();
    ++ticks;
  }
  return {ticks, sample_battles::digest(), battle_player_men, battle_enemy_men};
}

TEST(FoughtBattles, EveryFixtureEndsWithTheFieldConsistentOnEveryTick) {
  for (const sample_battles::Fixture& fixture : sample_battles::FIXTURES) {
    for (uint32_t seed : {1u, 2u, 3u, 11u}) {
      const Outcome a = fight(fixture, seed);
      EXPECT_EQ(battle_state, BattleState::FINISHED) << fixture.name << " seed " << seed;
      EXPECT_LT(a.ticks, TICK_CAP) << fixture.name << " seed " << seed;
      EXPECT_TRUE(a.player_men <= 0 || a.enemy_men <= 0 || battle_player_morale <= 0 || battle_enemy_morale <= 0)
          << fixture.name << " seed " << seed;
      if (seed == 1u) {
        const Outcome b = fight(fixture, seed);
        EXPECT_EQ(a.ticks, b.ticks) << fixture.name;
        EXPECT_EQ(a.hash, b.hash) << fixture.name;
      }
    }
  }
}

}  // namespace

namespace {

// A damaged saved battle (junk in any byte of the records and the grid) is fought on without a
// read or write outside the tables; the sanitizer build watches for one.
TEST(FoughtBattles, JunkInTheRecordsIsSurvived) {
  uint32_t dice = 12345;
  auto next = [&dice]() {
    dice = dice * 1103515245u + 12345u;
    return dice >> 8;
  };
  for (int32_t round = 0; round < 12; ++round) {
    sample_battles::set_up(sample_battles::FIXTURES[round % 4], uint32_t(round + 1));
    sample_battles::start_fighting();
    for (int32_t t = 0; t < 50; ++t) sample_battles::frame();
    for (int32_t n = 0; n < 400; ++n) {
      const uint8_t value = static_cast<uint8_t>(next());
      switch (next() % 4) {
        case 0: battle_soldiers[1 + next() % 200].bytes[next() % 96] = value; break;
        case 1: battle_formations[1 + next() % 50].bytes[next() % 78] = value; break;
        case 2: missiles[1 + next() % 200].bytes[next() % 49] = value; break;
        default: reinterpret_cast<uint8_t*>(battle_grid)[next() % BATTLE_GRID_BYTES] = value; break;
      }
    }
    for (int32_t t = 0; t < 300 && battle_state < BattleState::FINISHED; ++t) sample_battles::frame();
  }
  SUCCEED();
}

}  // namespace
