// SPDX-License-Identifier: MIT
// Figure movement: step timing, bumps and swaps, detour candidates, trampling, routs, the
// searches, and the type and state handlers that drive them.
#include "game/battle/soldier_movement.h"

#include <vector>

#include "game/battle/figure_frames.h"
#include "game/random.h"
#include "game/sim/walkers.h"
#include "tests/battle/battle_fixture.h"

namespace {

namespace S = SoldierField;
using battle_fixture::figure;
using battle_fixture::formation;
using battle_fixture::tick;
using battle_fixture::walk_to;
using Movement = battle_fixture::Field;

// A figure that keeps walking enters a new cell every 7 x (walk delay + 1) ticks.
TEST_F(Movement, ANewCellEvery7_14_21_28Ticks) {
  for (int32_t delay : {0, 1, 2, 3}) {
    reset_game_state();
    formation(1, 1, 1);
    uint8_t* s = figure(1, 5, 20, 1, 1);
    s[S::WALK_DELAY] = static_cast<uint8_t>(delay);
    walk_to(s, SoldierState::MARCH, 40, 20);
    std::vector<int32_t> entries;
    for (int32_t t = 1; t <= 100; ++t) {
      tick(1);
      if (s[S::ENTERED_CELL] != 0) entries.push_back(t);
    }
    ASSERT_GE(entries.size(), 3u) << delay;
    EXPECT_EQ(entries[0], 1) << delay;  // a figure at a centre steps at once
    EXPECT_EQ(entries[1] - entries[0], 7 * (delay + 1)) << delay;
    EXPECT_EQ(entries[2] - entries[1], 7 * (delay + 1)) << delay;
    EXPECT_EQ(signed_byte(s, S::X), 5 + static_cast<int32_t>(entries.size()));
    EXPECT_EQ(battle_cell(signed_byte(s, S::X), 20).soldier, 1);
  }
}

// A walk that ends on its target stands; each step's sprite steps through the walk cycle.
TEST_F(Movement, AMarchEndsStanding) {
  formation(1, 1, 1);
  uint8_t* s = figure(1, 5, 20, 1, 1);
  walk_to(s, SoldierState::MARCH, 7, 18);
  for (int32_t t = 0; t < 40 && s[S::STATE] == SoldierState::MARCH; ++t) tick(1);
  EXPECT_EQ(s[S::STATE], SoldierState::STAND);
  EXPECT_EQ(signed_byte(s, S::X), 7);
  EXPECT_EQ(signed_byte(s, S::Y), 18);
  EXPECT_EQ(s[S::MOVE_FLAGS] & MoveFlag::ARRIVED, 0);
  EXPECT_EQ(s[S::WALKING], 0);
}

// In formation, a bump into a figure of its own line waits one count instead of walking round;
// out of formation, a taking-post figure swaps with a standing friend, who walks back after 2.
TEST_F(Movement, BumpsAndSwapsWithinAFormation) {
  formation(1, 1, 1);
  uint8_t* a = figure(1, 10, 20, 1, 1);
  figure(2, 11, 20, 1, 1);
  walk_to(a, SoldierState::MARCH, 20, 20);
  tick(1);
  EXPECT_EQ(a[S::STATE], SoldierState::WAIT);
  EXPECT_EQ(a[S::WAIT_COUNT], 1);
  EXPECT_EQ(a[S::RESUME_STATE], SoldierState::MARCH);
  EXPECT_EQ(signed_byte(a, S::X), 10);

  reset_game_state();
  formation(1, 1, 1);
  a = figure(1, 10, 20, 1, 1);
  uint8_t* b = figure(2, 11, 20, 1, 1);
  a[S::IN_FORMATION] = 0;
  walk_to(a, SoldierState::TAKE_POST, 13, 20);
  tick(1);
  EXPECT_EQ(signed_byte(a, S::X), 11);
  EXPECT_EQ(signed_byte(b, S::X), 10);
  EXPECT_EQ(battle_cell(11, 20).soldier, 1);
  EXPECT_EQ(battle_cell(10, 20).soldier, 2);
  EXPECT_EQ(load_i32_at(b, S::CELL_OFFSET), battle_offset(10, 20));
  EXPECT_EQ(b[S::STATE], SoldierState::WAIT);
  EXPECT_EQ(b[S::WAIT_COUNT], 2);
  EXPECT_EQ(b[S::RESUME_STATE], SoldierState::TAKE_POST);
  EXPECT_EQ(b[S::IN_FORMATION], 0);
  EXPECT_EQ(b[S::TARGET_X], 11);  // its old cell, where the walker now stands
  for (int32_t t = 0; t < 200; ++t) {
    battle_tick_soldiers();
    advance_anim_counters();
  }
  EXPECT_EQ(signed_byte(a, S::X), 13);
  EXPECT_EQ(signed_byte(b, S::X), 11);
  EXPECT_EQ(b[S::STATE], SoldierState::STAND);
  EXPECT_EQ(b[S::IN_FORMATION], 1);
}

// Candidates never wrap: each is tried in turn, the first free one is taken, the way back never.
TEST_F(Movement, DetourCandidatesInOrder) {
  struct Case {
    int32_t base, facing;
    std::vector<int32_t> order;  // first tries of base + 1, -1, 2, -2, 3, -3, 4, 4, clamped
  };
  const Case cases[] = {
      {1, 2, {2, 0, 3, 7, 4, 5}},  // 2, 0, 3, 7, 4, 7, 5, 5; back is 6
      {6, 6, {7, 5, 0, 4, 3}},     // 7, 5, 0, 4, 0, 3, 0, 0; back is 2
  };
  for (const Case& c : cases) {
    for (size_t k = 0; k < c.order.size(); ++k) {
      reset_game_state();
      formation(1, 1, 1);
      formation(2, 1, 1);
      uint8_t* s = figure(1, 20, 20, 1, 1);
      s[S::IN_FORMATION] = 0;
      s[S::FACING] = static_cast<uint8_t>(c.facing);
      walk_to(s, SoldierState::MARCH, 20 + 10 * BATTLE_STEP_X[c.base], 20 + 10 * BATTLE_STEP_Y[c.base]);
      // Friends all round but on the candidates from the k-th on.
      int32_t slot = 2;
      for (int32_t d = 0; d < 8; ++d) {
        bool free = false;
        for (size_t j = k; j < c.order.size(); ++j) free = free || c.order[j] == d;
        if (!free) figure(slot++, 20 + BATTLE_STEP_X[d], 20 + BATTLE_STEP_Y[d], 2, 1);
      }
      current_soldier = 1;
      step_direction = c.base;
      EXPECT_EQ(choose_step_direction(1), STEP_FREE) << c.base << " " << k;
      EXPECT_EQ(step_direction, c.order[k]) << c.base << " " << k;
      EXPECT_EQ(s[S::DETOUR], 1);
    }
  }
}

// A direction of 8 or more (a walk that has ended on its target) is answered as blocked.
TEST_F(Movement, NoDirectionIsBlocked) {
  formation(1, 1, 1);
  figure(1, 0, 0, 1, 1);
  current_soldier = 1;
  for (int32_t d : {8, 9, 15, -1}) {
    step_blocked = 0;
    found_occupant = 7;
    EXPECT_EQ(try_step_direction(d), STEP_BLOCKED) << d;
    EXPECT_EQ(found_occupant, 0);
    EXPECT_EQ(step_blocked, 0);
  }
  EXPECT_EQ(try_step_direction(0), STEP_BLOCKED);  // off the top edge
  EXPECT_EQ(step_blocked, 1);
  EXPECT_EQ(try_step_direction(3), STEP_FREE);
}

// A war elephant tramples an enemy in its way, and a friend only while it is dying; others are
// only blocked.
TEST_F(Movement, TramplingByWarElephants) {
  struct Case {
    uint8_t walker_type, walker_state;
    uint8_t other_side;
    bool trampled;
    int32_t result;
  };
  const Case cases[] = {
      {SoldierType::WAR_ELEPHANTS, SoldierState::MARCH, 1, true, STEP_BLOCKED},
      {SoldierType::WAR_ELEPHANTS, SoldierState::MARCH, 0, false, STEP_BLOCKED},
      {SoldierType::WAR_ELEPHANTS, SoldierState::DYING, 0, true, STEP_BLOCKED},
      {SoldierType::SWORDSMEN, SoldierState::MARCH, 1, false, STEP_ENEMY},
      {SoldierType::SWORDSMEN, SoldierState::MARCH, 0, false, STEP_BLOCKED},
  };
  for (const Case& c : cases) {
    reset_game_state();
    formation(1, 0, c.walker_type);
    formation(2, c.other_side, 1);
    uint8_t* e = figure(1, 26, 40, 1, 0, c.walker_type);
    e[S::STATE] = c.walker_state;
    uint8_t* other = figure(2, 26, 41, 2, c.other_side);
    current_soldier = 1;
    EXPECT_EQ(try_step_direction(4), c.result) << int(c.walker_type) << " " << int(c.other_side);
    EXPECT_EQ(found_occupant, 2);
    EXPECT_EQ(other[S::STATE] == SoldierState::DYING, c.trampled);
    if (c.trampled) {
      EXPECT_EQ(other[S::DEATH_COUNTER], 30);
      tick(2);  // removed at its next tick, leaving its mark
      EXPECT_EQ(other[S::IN_USE], 0);
      EXPECT_EQ(battle_cell(26, 41).soldier, 0);
      EXPECT_GE(battle_cell(26, 41).ground, 36);
    }
  }
}

// A dying war elephant stampedes toward the rear of the enemy's side and leaves the field.
TEST_F(Movement, ADyingElephantStampedesOffTheField) {
  formation(1, 0, SoldierType::WAR_ELEPHANTS);
  uint8_t* e = figure(1, 20, 45, 1, 0, SoldierType::WAR_ELEPHANTS);  // slot 1: toward (26, 53)
  e[S::STATE] = SoldierState::DYING;
  e[S::MEN] = 10;
  tick(1);
  EXPECT_EQ(e[S::WALK_DELAY], 1);
  EXPECT_EQ(e[S::MEN], 1);
  EXPECT_EQ(e[S::TARGET_X], 26);
  EXPECT_EQ(e[S::TARGET_Y], 53);
  int32_t t = 1;
  for (; t < 400 && e[S::IN_USE] != 0; ++t) tick(1);
  EXPECT_EQ(e[S::IN_USE], 0);
  EXPECT_GT(t, 6 * 14);  // at least six rows at one cell every 14 ticks
}

// A routing figure walks to its own edge and is removed there, its men lost.
TEST_F(Movement, ARoutingFigureLeavesAtTheEdge) {
  formation(1, 1, 1);
  uint8_t* s = figure(1, 12, 2, 1, 1);
  s[S::IN_FORMATION] = 0;
  walk_to(s, SoldierState::ROUT, 12, -1);
  int32_t t = 0;
  for (; t < 200 && s[S::IN_USE] != 0; ++t) tick(1);
  EXPECT_EQ(s[S::IN_USE], 0);
  EXPECT_EQ(t, 1 + 2 * 7);  // two rows at 7 ticks each; the step off the field ends it
  for (const BattleCell& c : battle_grid) ASSERT_EQ(c.soldier, 0);
  update_formation_stats();
  EXPECT_EQ(formation_bytes(1)[FormationField::IN_USE], 0);
  EXPECT_EQ(battle_player_men, 0);
}

// The adjacent enemy: neighbours in the order N, NW, NE, W, E, SW, SE, S; the dying are passed over.
TEST_F(Movement, AdjacentEnemyOrder) {
  formation(1, 1, 1);
  formation(2, 0, 5);
  figure(1, 20, 20, 1, 1);
  figure(2, 21, 21, 2, 0);  // SE
  figure(3, 19, 20, 2, 0);  // W
  figure(4, 21, 19, 2, 0)[S::STATE] = SoldierState::DYING;  // NE, dying
  figure(5, 20, 19, 1, 1);  // N, a friend
  current_soldier = 1;
  EXPECT_EQ(find_adjacent_enemy(), 6);
  EXPECT_EQ(found_occupant, 3);
  soldier_bytes(3)[S::STATE] = SoldierState::DYING;
  EXPECT_EQ(find_adjacent_enemy(), 3);
  EXPECT_EQ(found_occupant, 2);
  soldier_bytes(2)[S::STATE] = SoldierState::DYING;
  EXPECT_EQ(find_adjacent_enemy(), 8);
}

// A charge takes the nearest enemy with at most one chaser; a nation that prefers slingers
// counts every other figure 10 cells farther.
TEST_F(Movement, ChargeTargets) {
  struct Case {
    int32_t nation;
    uint8_t near_chasers;
    int32_t expected;
  };
  const Case cases[] = {{1, 0, 2}, {1, 2, 3}, {4, 0, 4}};  // nation 4 prefers slingers
  for (const Case& c : cases) {
    reset_game_state();
    battle_enemy_nation = c.nation;
    formation(1, 0, 5);
    formation(2, 1, 1);
    figure(1, 20, 30, 1, 0, SoldierType::SWORDSMEN);
    figure(2, 20, 26, 2, 1)[S::CHASERS] = c.near_chasers;  // 4 away
    figure(3, 25, 25, 2, 1);                                // 5 away
    figure(4, 30, 18, 2, 1, SoldierType::ROMAN_SLINGERS);   // 12 away
    figure(5, 21, 26, 2, 1)[S::STATE] = SoldierState::ROUT;
    current_soldier = 1;
    EXPECT_EQ(pick_charge_target(), 1);
    const uint8_t* s = soldier_bytes(1);
    EXPECT_EQ(s[S::TARGET], c.expected) << c.nation;
    EXPECT_EQ(s[S::STATE], SoldierState::CHARGE);
    EXPECT_EQ(s[S::TARGET_X], soldier_bytes(c.expected)[S::X]);
    EXPECT_EQ(soldier_bytes(c.expected)[S::CHASERS], c.expected == 2 ? c.near_chasers + 1 : 1);
  }
  reset_game_state();
  formation(1, 0, 5);
  figure(1, 20, 30, 1, 0, SoldierType::SWORDSMEN)[S::STATE] = SoldierState::CHARGE;
  current_soldier = 1;
  EXPECT_EQ(pick_charge_target(), 0);
  tick(1);  // nobody left to charge at
  EXPECT_EQ(soldier_bytes(1)[S::STATE], SoldierState::STAND);
}

// A wait counts down every 4th tick, then resumes its state at a cell centre.
TEST_F(Movement, WaitCountsEveryFourthTick) {
  formation(1, 1, 1);
  uint8_t* s = figure(1, 10, 10, 1, 1);
  soldier_wait(s, 2, SoldierState::CHARGE);
  s[S::MOVE_FLAGS] = MoveFlag::ARRIVED;
  int32_t t = 0;
  for (; t < 20 && s[S::STATE] == SoldierState::WAIT; ++t) {
    tick(1);
    advance_anim_counters();
  }
  EXPECT_EQ(t, 5);  // counted at ticks 1 and 5
  EXPECT_EQ(s[S::STATE], SoldierState::CHARGE);
  EXPECT_EQ(s[S::WAIT_COUNT], 5);
  EXPECT_EQ(s[S::MOVE_FLAGS], MoveFlag::AT_CENTRE);
}

// Dying figures show their death frames and leave a mark; mounted ones use the rider sheet.
TEST_F(Movement, DeathFramesAndGroundMarks) {
  struct Case {
    uint8_t body;
    uint8_t ground_before, ground_after;
    int32_t first_frame;
  };
  const Case cases[] = {{0, 5, 37, 160}, {1, 34, 38, 72}, {0, 39, 43, 160}, {0, 42, 42, 160}};
  for (const Case& c : cases) {
    reset_game_state();
    formation(1, 1, 1);
    uint8_t* s = figure(1, 10, 10, 1, 1);
    s[S::BODY] = c.body;
    s[S::STATE] = SoldierState::DYING;
    battle_cell(10, 10).ground = c.ground_before;
    std::vector<int32_t> frames;
    int32_t t = 0;
    for (; t < 40 && s[S::IN_USE] != 0; ++t) {
      tick(1);
      if (s[S::IN_USE] != 0) frames.push_back(s[S::FRAME]);
    }
    EXPECT_EQ(t, 31);
    EXPECT_EQ(frames.front(), c.first_frame);
    EXPECT_EQ(frames[5], c.first_frame + 2);
    EXPECT_EQ(frames.back(), c.first_frame + 7);
    EXPECT_EQ(battle_cell(10, 10).ground, c.ground_after);
    EXPECT_EQ(battle_cell(10, 10).soldier, 0);
  }
}

}  // namespace

namespace {

// Walks that end in formation: a post taken faces the slot's way; a redeploy stands the
// formation and gives back the nation's first strike (halved for light infantry, none for
// missile troops); a reform sends the whole formation to its slots.
TEST_F(Movement, ArrivalsInFormation) {
  struct Case {
    uint8_t army_class;
    int32_t bonus;
  };
  const Case cases[] = {{ArmyClass::HEAVY_INFANTRY, 5}, {ArmyClass::LIGHT_INFANTRY, 2}, {ArmyClass::MISSILE_TROOPS, 0}};
  for (const Case& c : cases) {
    reset_game_state();
    battle_enemy_nation = 5;  // first strike 5
    uint8_t* f = formation(1, 0, 5);
    f[FormationField::ORDER] = FormationOrder::REDEPLOY;
    uint8_t* s = figure(1, 10, 30, 1, 0, SoldierType::SWORDSMEN);
    s[S::ARMY_CLASS] = c.army_class;
    s[S::SLOT_FACING] = 2;
    walk_to(s, SoldierState::REDEPLOY, 10, 31);
    for (int32_t t = 0; t < 20 && s[S::STATE] == SoldierState::REDEPLOY; ++t) tick(1);
    EXPECT_EQ(s[S::STATE], SoldierState::STAND);
    EXPECT_EQ(s[S::IN_FORMATION], 1);
    EXPECT_EQ(s[S::FACING], 2);
    EXPECT_EQ(s[S::FIRST_STRIKE], c.bonus) << int(c.army_class);
    EXPECT_EQ(f[FormationField::ORDER], FormationOrder::STAND);
  }

  reset_game_state();
  formation(1, 1, 1);
  uint8_t* a = figure(1, 10, 10, 1, 1);
  uint8_t* b = figure(2, 11, 10, 1, 1);
  a[S::IN_FORMATION] = b[S::IN_FORMATION] = 0;
  a[S::SLOT_FACING] = 6;
  walk_to(a, SoldierState::TAKE_POST, 10, 12);
  walk_to(b, SoldierState::REFORM, 12, 10);
  a[S::SHAPE] = b[S::SHAPE] = OrderShape::COLUMN;
  for (int32_t t = 0; t < 20; ++t) battle_tick_soldiers();
  EXPECT_EQ(a[S::STATE], SoldierState::STAND);
  EXPECT_EQ(a[S::FACING], 6);
  EXPECT_EQ(a[S::IN_FORMATION], 1);
  update_formation_stats();
  for (int32_t t = 0; t < 20 && b[S::STATE] == SoldierState::REFORM; ++t) battle_tick_soldiers();
  EXPECT_EQ(b[S::STATE], SoldierState::TAKE_POST);  // every figure takes its column slot
  EXPECT_EQ(a[S::STATE], SoldierState::TAKE_POST);
  EXPECT_EQ(formation_bytes(1)[FormationField::SHAPE], OrderShape::COLUMN);
  EXPECT_EQ(b[S::TARGET_Y], a[S::TARGET_Y] + 1);
}

}  // namespace
