// SPDX-License-Identifier: MIT
// Melee: attack counters, guards and hits, first strikes, role swaps, the halt of a marching
// line at its first contact, and holding figures that engage their neighbours.
#include "game/battle/melee.h"

#include <vector>

#include "game/battle/soldier_movement.h"
#include "game/battle/soldier_types.h"
#include "game/sim/battle_tables.h"
#include "game/sim/walkers.h"
#include "tests/battle/battle_fixture.h"

namespace {

namespace S = SoldierField;
using battle_fixture::figure;
using battle_fixture::formation;
using battle_fixture::tick;
using battle_fixture::walk_to;
using Melee = battle_fixture::Field;

TEST_F(Melee, AttackCounters) {
  struct Case {
    uint8_t type, side, army_class, in_formation, shape;
    int32_t counter;
  };
  const Case cases[] = {
      {SoldierType::HEAVY_INFANTRY, 1, ArmyClass::HEAVY_INFANTRY, 1, OrderShape::LINE, 21},
      {SoldierType::SWORDSMEN, 0, ArmyClass::HEAVY_INFANTRY, 1, OrderShape::LINE, 18},
      {SoldierType::LIGHT_INFANTRY, 1, ArmyClass::LIGHT_INFANTRY, 1, OrderShape::COLUMN, 14},
      {SoldierType::HEAVY_INFANTRY, 1, ArmyClass::HEAVY_INFANTRY, 1, OrderShape::SQUARE, 15},
      {SoldierType::HEAVY_INFANTRY, 1, ArmyClass::HEAVY_INFANTRY, 0, OrderShape::LINE, 15},
      {SoldierType::ROMAN_SLINGERS, 1, ArmyClass::MISSILE_TROOPS, 0, OrderShape::LINE, 2},
  };
  for (const Case& c : cases) {
    uint8_t* s = figure(1, 10, 10, 1, c.side, c.type);
    s[S::ARMY_CLASS] = c.army_class;
    s[S::IN_FORMATION] = c.in_formation;
    s[S::SHAPE] = c.shape;
    soldier_attack_value(1);
    EXPECT_EQ(signed_byte(s, S::ATTACK_COUNTER), c.counter) << int(c.type) << " " << int(c.shape);
  }
}

// The attacker strikes once a tick; a defender takes a hit each time its guard runs out: every
// tick at defence 1, every 5 ticks at 5, every 7 in a square.
TEST_F(Melee, DefendersAreHitEvery1_5_7Ticks) {
  struct Case {
    uint8_t type;
    uint8_t shape;
    int32_t every;
  };
  const Case cases[] = {{SoldierType::ROMAN_SLINGERS, OrderShape::LINE, 1},
                        {SoldierType::PIKEMEN, OrderShape::LINE, 5},
                        {SoldierType::PIKEMEN, OrderShape::SQUARE, 7}};
  for (const Case& c : cases) {
    reset_game_state();
    formation(1, 1, 1);
    formation(2, 0, c.type);
    figure(1, 10, 10, 1, 1);
    uint8_t* d = figure(2, 10, 9, 2, 0, c.type);
    d[S::SHAPE] = c.shape;
    current_soldier = 1;
    engage(1, 2, 0);
    EXPECT_EQ(d[S::STATE], SoldierState::MELEE);
    EXPECT_EQ(d[S::MELEE_ROLE], 2);
    EXPECT_EQ(d[S::MELEE_DIRECTION], 4);
    std::vector<int32_t> hit_ticks;
    for (int32_t t = 1; t <= 15; ++t) {
      const int32_t before = signed_byte(d, S::HITS);
      tick(1);
      tick(2);
      if (signed_byte(d, S::HITS) != before) hit_ticks.push_back(t);
    }
    ASSERT_GE(hit_ticks.size(), 2u) << int(c.type);
    EXPECT_EQ(hit_ticks[0], c.every) << int(c.type);
    EXPECT_EQ(hit_ticks[1] - hit_ticks[0], c.every) << int(c.type);
  }
}

// Ten hits cost a man; the attacker keeps the initiative for its attack value, then the roles swap.
TEST_F(Melee, MenLostAndRolesSwapped) {
  formation(1, 1, 1);
  formation(2, 0, 10);
  uint8_t* a = figure(1, 10, 10, 1, 1);
  a[S::IN_FORMATION] = 0;  // attack counter 15
  uint8_t* d = figure(2, 10, 9, 2, 0, SoldierType::SLINGERS);
  d[S::IN_FORMATION] = 0;
  d[S::ARMY_CLASS] = ArmyClass::MISSILE_TROOPS;
  current_soldier = 1;
  engage(1, 2, 0);
  EXPECT_EQ(signed_byte(a, S::ATTACK_COUNTER), 15);
  for (int32_t t = 1; t <= 14; ++t) {
    tick(1);
    tick(2);
  }
  EXPECT_EQ(a[S::MELEE_ROLE], 1);
  EXPECT_EQ(d[S::MEN], 4);  // 14 hits: one man and 4 hits over
  EXPECT_EQ(signed_byte(d, S::HITS), 4);
  tick(1);
  EXPECT_EQ(a[S::MELEE_ROLE], 2);
  EXPECT_EQ(d[S::MELEE_ROLE], 1);
  EXPECT_EQ(signed_byte(d, S::ATTACK_COUNTER), 2);  // 4 less 2 for missile troops, out of formation
}

// An enemy's first strike kills its bonus in men at once and only once; a figure it leaves
// with no men dies without going below 0.
TEST_F(Melee, FirstStrikes) {
  struct Case {
    int32_t bonus, men_before, men_after;
  };
  const Case cases[] = {{5, 20, 15}, {2, 20, 18}, {0, 20, 20}, {7, 5, 0}};
  for (const Case& c : cases) {
    reset_game_state();
    formation(1, 0, 5);
    formation(2, 1, 1);
    uint8_t* a = figure(1, 10, 10, 1, 0, SoldierType::SWORDSMEN);
    a[S::FIRST_STRIKE] = static_cast<uint8_t>(c.bonus);
    uint8_t* d = figure(2, 10, 11, 2, 1);
    d[S::MEN] = static_cast<uint8_t>(c.men_before);
    d[S::HITS] = 9;
    d[S::GUARD] = 5;
    current_soldier = 1;
    engage(1, 2, 4);
    tick(1);
    EXPECT_EQ(signed_byte(d, S::MEN), c.men_after) << c.bonus;
    EXPECT_EQ(a[S::FIRST_STRIKE], 0);
    tick(1);
    EXPECT_EQ(signed_byte(d, S::MEN), c.men_after) << c.bonus;
    if (c.men_after == 0) {
      d[S::GUARD] = 0;  // its next hit is its tenth
      tick(2);
      EXPECT_EQ(signed_byte(d, S::MEN), 0);
      EXPECT_EQ(d[S::STATE], SoldierState::DYING);
    }
  }
}

// A figure already fighting is struck by a newcomer but keeps its own opponent and role.
TEST_F(Melee, ANewAttackerDoesNotTurnAFighter) {
  formation(1, 1, 1);
  formation(2, 0, 5);
  figure(1, 10, 10, 1, 1);
  uint8_t* d = figure(2, 10, 9, 2, 0, SoldierType::SWORDSMEN);
  figure(3, 11, 9, 1, 1);
  current_soldier = 1;
  engage(1, 2, 0);
  current_soldier = 3;
  engage(3, 2, 6);
  EXPECT_EQ(d[S::OPPONENT], 1);
  EXPECT_EQ(d[S::MELEE_ROLE], 2);
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::MELEE);
  const int32_t guard = signed_byte(d, S::GUARD);
  tick(3);
  EXPECT_EQ(signed_byte(d, S::GUARD), guard - 1);
  // Its opponent gone, a fighter holds.
  delete_soldier(1);
  tick(2);
  EXPECT_EQ(d[S::STATE], SoldierState::HOLD);
}

// The first contact of a marching line pulls back every figure of the line that stepped in
// that tick, so the line halts straight; the rest of both formations hold.
TEST_F(Melee, AMarchingLineHaltsStraight) {
  formation(1, 1, 1);
  formation(2, 0, 5);
  for (int32_t i = 0; i < 4; ++i) {
    uint8_t* s = figure(1 + i, 10 + i, 20, 1, 1);
    s[S::FACING] = 0;
    walk_to(s, SoldierState::MARCH, 10 + i, 5);
  }
  figure(5, 13, 18, 2, 0, SoldierType::SWORDSMEN);
  figure(6, 16, 18, 2, 0, SoldierType::SWORDSMEN);
  update_formation_stats();
  for (int32_t t = 0; t < 8; ++t) battle_tick_soldiers();  // slot 4 meets the enemy at tick 8
  for (int32_t i = 1; i <= 4; ++i) {
    const uint8_t* s = soldier_bytes(i);
    EXPECT_EQ(signed_byte(s, S::Y), 19) << i;
    EXPECT_EQ(battle_cell(signed_byte(s, S::X), 19).soldier, i);
    EXPECT_EQ(s[S::MOVE_FLAGS] & MoveFlag::AT_CENTRE, MoveFlag::AT_CENTRE) << i;
    EXPECT_EQ(s[S::STATE], i == 4 ? SoldierState::MELEE : SoldierState::HOLD) << i;
  }
  for (int32_t x = 10; x < 13; ++x) EXPECT_EQ(battle_cell(x, 18).soldier, 0);
  EXPECT_EQ(soldier_bytes(5)[S::STATE], SoldierState::MELEE);
  EXPECT_EQ(soldier_bytes(5)[S::MELEE_ROLE], 2);
  EXPECT_EQ(soldier_bytes(6)[S::STATE], SoldierState::HOLD);
}

// A figure whose old cell another has entered meanwhile stays where it is: one figure a cell.
TEST_F(Melee, APullBackIntoATakenCellStays) {
  formation(1, 1, 1);
  uint8_t* f = figure(1, 10, 18, 1, 1);
  f[S::FACING] = 0;
  f[S::ENTERED_CELL] = 1;
  uint8_t* g = figure(2, 11, 18, 1, 1);
  g[S::ENTERED_CELL] = 1;
  g[S::FACING] = 0;
  formation(2, 1, 2);
  figure(3, 10, 19, 2, 1);  // in the cell figure 1 came from
  update_formation_stats();
  current_soldier = 2;
  halt_formation(1);
  EXPECT_EQ(signed_byte(f, S::Y), 18);
  EXPECT_EQ(battle_cell(10, 18).soldier, 1);
  EXPECT_EQ(battle_cell(10, 19).soldier, 3);
  EXPECT_EQ(signed_byte(g, S::Y), 19);
  EXPECT_EQ(battle_cell(11, 18).soldier, 0);
}

// A holding figure in formation engages an adjacent enemy, without halting anyone; out of
// formation it charges.
TEST_F(Melee, HoldingFigures) {
  formation(1, 1, 1);
  formation(2, 0, 5);
  uint8_t* h = figure(1, 10, 10, 1, 1);
  h[S::STATE] = SoldierState::HOLD;
  figure(2, 12, 12, 1, 1)[S::STATE] = SoldierState::MARCH;
  uint8_t* e = figure(3, 9, 11, 2, 0, SoldierType::SWORDSMEN);
  tick(1);
  EXPECT_EQ(h[S::STATE], SoldierState::MELEE);
  EXPECT_EQ(h[S::MELEE_DIRECTION], 5);
  EXPECT_EQ(h[S::OPPONENT], 3);
  EXPECT_EQ(e[S::STATE], SoldierState::MELEE);
  EXPECT_EQ(e[S::MELEE_DIRECTION], 1);
  EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::MARCH);
  h[S::STATE] = SoldierState::HOLD;
  h[S::IN_FORMATION] = 0;
  tick(1);
  EXPECT_EQ(h[S::STATE], SoldierState::CHARGE);
}

// A walker blocked by an enemy engages it; one on its way to a post walks round instead.
TEST_F(Melee, WalkersIntoEnemies) {
  for (uint8_t state : {SoldierState::MARCH, SoldierState::TAKE_POST, SoldierState::CHARGE}) {
    reset_game_state();
    formation(1, 1, 1);
    formation(2, 0, 5);
    uint8_t* s = figure(1, 10, 10, 1, 1);
    s[S::IN_FORMATION] = 0;
    walk_to(s, state, 10, 14);
    figure(2, 10, 11, 2, 0, SoldierType::SWORDSMEN);
    tick(1);
    if (state == SoldierState::TAKE_POST) {
      EXPECT_EQ(s[S::STATE], SoldierState::TAKE_POST);
      EXPECT_NE(signed_byte(s, S::X), 10);
      EXPECT_EQ(signed_byte(s, S::Y), 11);
    } else {
      EXPECT_EQ(s[S::STATE], SoldierState::MELEE) << int(state);
      EXPECT_EQ(s[S::MELEE_DIRECTION], 4);
      EXPECT_EQ(soldier_bytes(2)[S::OPPONENT], 1);
    }
  }
}

}  // namespace
