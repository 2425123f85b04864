// SPDX-License-Identifier: MIT
// Shooting and missiles: damage by kind and range, the guard's relief, ranges in cells, misses
// that fly on, the reload of standing shooters, volleys, the creeping advance and the riders.
#include "game/battle/missile_flight.h"

#include <vector>

#include "game/battle/shooting.h"
#include "game/random.h"
#include "game/sim/battle_tables.h"
#include "game/sim/walkers.h"
#include "tests/battle/battle_fixture.h"

namespace {

namespace S = SoldierField;
namespace M = MissileField;
using battle_fixture::figure;
using battle_fixture::formation;
using battle_fixture::tick;
using Missiles = battle_fixture::Field;

// A missile of the shooter type from (x0, y0) toward (x1, y1), as a shot makes it.
uint8_t* shot(uint8_t type, int32_t x0, int32_t y0, int32_t x1, int32_t y1, uint8_t side = 0) {
  EXPECT_EQ(create_missile(nullptr, side, x0, y0, x1, y1), 1);
  uint8_t* m = missile_bytes(new_missile);
  m[M::SHOOTER_TYPE] = type;
  set_missile_power_range(type);
  return m;
}

// The missile flies until it is removed; the last cell it was in.
int32_t last_column(uint8_t* m, int32_t* ticks) {
  int32_t column = 0, t = 0;
  while (m[M::IN_USE] != 0 && t < 500) {
    column = signed_byte(m, M::CELL_X);
    update_missiles();
    ++t;
  }
  *ticks = t;
  return column;
}

// Damage (power + (range - flown) / 4) / 20 at the first and the last tick of a flight; a
// defender with guard left and defence above 2 takes one less, one less again in a square.
TEST_F(Missiles, DamageByKindRangeAndGuard) {
  struct Case {
    uint8_t shooter, target_type;
    int8_t guard;
    uint8_t shape;
    int32_t first_tick, last_tick;
  };
  const Case cases[] = {
      {SoldierType::SLINGERS, SoldierType::HEAVY_INFANTRY, 0, OrderShape::LINE, 3, 3},
      {SoldierType::BOWMEN, SoldierType::HEAVY_INFANTRY, 0, OrderShape::LINE, 3, 2},
      {SoldierType::JAVELINS, SoldierType::HEAVY_INFANTRY, 0, OrderShape::LINE, 2, 1},
      {SoldierType::KNIFEMEN, SoldierType::HEAVY_INFANTRY, 0, OrderShape::LINE, 3, 3},
      {SoldierType::SLINGERS, SoldierType::PIKEMEN, 3, OrderShape::LINE, 2, 2},
      {SoldierType::SLINGERS, SoldierType::PIKEMEN, 3, OrderShape::SQUARE, 1, 1},
      {SoldierType::SLINGERS, SoldierType::ROMAN_SLINGERS, 3, OrderShape::LINE, 3, 3},
  };
  for (const Case& c : cases) {
    for (bool last : {false, true}) {
      reset_game_state();
      formation(1, 1, c.target_type);
      uint8_t* t = figure(1, 10, 11, 1, 1, c.target_type);
      t[S::GUARD] = static_cast<uint8_t>(c.guard);
      t[S::SHAPE] = c.shape;
      uint8_t* m = shot(c.shooter, 10, 10, 10, 20);
      store_i16_at(m, M::Y, 76);  // one seventh short of the target's cell
      m[M::FLOWN] = static_cast<uint8_t>(last ? m[M::RANGE] - 1 : 0);
      update_missiles();
      EXPECT_EQ(m[M::IN_USE], 0);
      EXPECT_EQ(signed_byte(t, S::HITS), last ? c.last_tick : c.first_tick)
          << int(c.shooter) << " on " << int(c.target_type) << (last ? " last" : " first");
      EXPECT_EQ(formation_bytes(1)[FormationField::MISSILE_HITS], 1);
    }
  }
}

// Ten hits cost a man and the missile-hit sound; the last man lost starts the figure dying.
TEST_F(Missiles, HitsCostMen) {
  formation(1, 1, 1);
  uint8_t* t = figure(1, 10, 11, 1, 1);
  t[S::MEN] = 1;
  t[S::HITS] = 8;
  uint8_t* m = shot(SoldierType::SLINGERS, 10, 10, 10, 20);
  store_i16_at(m, M::Y, 76);
  update_missiles();
  EXPECT_EQ(signed_byte(t, S::MEN), 0);
  EXPECT_EQ(signed_byte(t, S::HITS), 0);
  EXPECT_EQ(t[S::STATE], SoldierState::DYING);
  // A dying figure is flown over; a friend of the shooter too.
  figure(2, 10, 12, 1, 0);
  uint8_t* again = shot(SoldierType::SLINGERS, 10, 10, 10, 20);
  store_i16_at(again, M::Y, 76);
  for (int32_t i = 0; i < 4; ++i) update_missiles();
  EXPECT_EQ(again[M::IN_USE], 1);
  EXPECT_EQ(signed_byte(again, M::CELL_Y), 12);
}

// Two sevenths of a cell a tick: a sling stone reaches about 14 cells, an arrow 28, a javelin
// 34, a knife 8; a miss flies on in its direction past its target.
TEST_F(Missiles, RangesInCells) {
  struct Case {
    uint8_t type;
    int32_t cells, ticks;
  };
  const Case cases[] = {{SoldierType::SLINGERS, 14, 51},
                        {SoldierType::BOWMEN, 28, 101},
                        {SoldierType::JAVELINS, 34, 121},
                        {SoldierType::KNIFEMEN, 8, 31}};
  for (const Case& c : cases) {
    reset_game_state();
    uint8_t* m = shot(c.type, 0, 25, 3, 25);  // the target is 3 cells off: the rest is a miss
    int32_t ticks = 0;
    EXPECT_EQ(last_column(m, &ticks), c.cells) << int(c.type);
    EXPECT_EQ(ticks, c.ticks) << int(c.type);
  }
}

// The line from the shooter to the target: Bresenham steps along the major axis, the flight
// direction snapped to the axis when the line is steep or flat; no direction stays put.
TEST_F(Missiles, LinesAndDirections) {
  struct Case {
    int32_t x1, y1;
    int32_t direction, axis;
  };
  const Case cases[] = {{12, 0, 0, 2},  {30, 0, 1, 1},  {22, 10, 2, 1}, {14, 14, 3, 1},
                        {11, 20, 4, 2}, {0, 30, 5, 2},  {10, 10, 8, 1}, {5, 12, 6, 1}};
  for (const Case& c : cases) {
    reset_game_state();
    uint8_t* m = shot(SoldierType::BOWMEN, 10, 10, c.x1, c.y1);
    EXPECT_EQ(m[M::DIRECTION], c.direction) << c.x1 << "," << c.y1;
    EXPECT_EQ(m[M::MAJOR_AXIS], c.axis) << c.x1 << "," << c.y1;
    for (int32_t t = 0; t < 60 && m[M::IN_USE] != 0; ++t) {
      update_missiles();
      if (m[M::IN_USE] == 0) break;
      const int32_t x = load_i16_at(m, M::X), y = load_i16_at(m, M::Y);
      if (c.direction == 8) {
        EXPECT_EQ(x, 70);
        EXPECT_EQ(y, 70);
      }
      if (2 * t + 2 == std::max(std::abs(c.x1 - 10), std::abs(c.y1 - 10)) * 7) {
        EXPECT_EQ(x, c.x1 * 7) << c.x1 << "," << c.y1;  // on the target at the end of its line
        EXPECT_EQ(y, c.y1 * 7) << c.x1 << "," << c.y1;
      }
    }
  }
}

// Each live missile links into its cell's chain: the first, then the latest after it.
TEST_F(Missiles, CellChains) {
  shot(SoldierType::BOWMEN, 10, 10, 10, 30);
  shot(SoldierType::BOWMEN, 10, 10, 10, 30);
  shot(SoldierType::BOWMEN, 10, 10, 10, 30);
  update_missiles();
  EXPECT_EQ(battle_cell(10, 10).first_missile, 1);
  EXPECT_EQ(missile_bytes(1)[M::NEXT], 3);
  EXPECT_EQ(missile_bytes(3)[M::NEXT], 0);
  EXPECT_EQ(missile_bytes(1)[M::FRAME], 5);  // its first frame + south in orientation 0
}

// A standing shooter aims at tick 16 of its reload and shoots at tick 33; with nobody within 5
// it tries again 12 ticks later.
TEST_F(Missiles, StandingShootersReload) {
  for (bool enemy_near : {true, false}) {
    reset_game_state();
    formation(1, 1, SoldierType::ROMAN_SLINGERS);
    formation(2, 0, 5);
    uint8_t* s = figure(1, 10, 10, 1, 1, SoldierType::ROMAN_SLINGERS);
    s[S::MAY_SHOOT] = 1;
    figure(2, enemy_near ? 13 : 20, 14, 2, 0, SoldierType::SWORDSMEN);
    std::vector<int32_t> aims, shots;
    int32_t missiles_before = 0;
    for (int32_t t = 1; t <= 40; ++t) {
      const uint8_t counter = s[S::RELOAD_COUNTER];
      tick(1);
      if (counter + 1 == 16) aims.push_back(t);
      int32_t live = 0;
      for (const Missile& m : missiles) live += m.bytes[M::IN_USE];
      if (live > missiles_before) shots.push_back(t);
      missiles_before = live;
    }
    if (enemy_near) {
      EXPECT_EQ(aims, std::vector<int32_t>({16}));
      EXPECT_EQ(shots, std::vector<int32_t>({33}));
      EXPECT_EQ(s[S::TARGET], 2);
      EXPECT_EQ(s[S::FACING], 3);  // toward the south-east
      EXPECT_EQ(s[S::RELOAD_PERIOD], 32);
    } else {
      EXPECT_EQ(aims, std::vector<int32_t>({16, 28, 40}));
      EXPECT_TRUE(shots.empty());
    }
  }
}

// Volleys sweep the target area: each takes the first enemy past the last one struck.
TEST_F(Missiles, VolleysSweepTheArea) {
  formation(1, 1, SoldierType::ROMAN_SLINGERS);
  uint8_t* f2 = formation(2, 0, 5);
  (void)f2;
  uint8_t* fs = formation_bytes(1);
  fs[FormationField::VOLLEY_X] = 15;
  fs[FormationField::VOLLEY_Y] = 15;
  uint8_t* s = figure(1, 20, 5, 1, 1, SoldierType::ROMAN_SLINGERS);
  s[S::STATE] = SoldierState::VOLLEY;
  s[S::RELOAD_COUNTER] = 32;
  figure(2, 18, 20, 2, 0, SoldierType::SWORDSMEN);
  figure(3, 16, 22, 2, 0, SoldierType::SWORDSMEN);
  figure(4, 40, 40, 2, 0, SoldierType::SWORDSMEN);  // outside the area
  std::vector<int32_t> targets;
  for (int32_t volley = 0; volley < 3; ++volley) {
    for (int32_t t = 0; t < 40; ++t) {
      tick(1);
      if (s[S::RELOAD_COUNTER] == 0) break;
    }
    targets.push_back(s[S::TARGET]);
  }
  EXPECT_EQ(targets, std::vector<int32_t>({2, 3, 2}));
  delete_soldier(2);
  delete_soldier(3);
  s[S::RELOAD_COUNTER] = 32;
  tick(1);
  EXPECT_EQ(s[S::TARGET], 0);  // nobody in the area nor within 5
  EXPECT_EQ(s[S::RELOAD_COUNTER], 10);
}

// Fire and advance: shoot within 15, else creep two rows toward the player while on row 11 or below.
TEST_F(Missiles, FireAndAdvance) {
  formation(1, 0, SoldierType::SLINGERS);
  formation(2, 1, 1);
  uint8_t* s = figure(1, 20, 40, 1, 0, SoldierType::SLINGERS);
  s[S::STATE] = SoldierState::FIRE_ADVANCE;
  s[S::WALK_DELAY] = 2;
  s[S::RELOAD_COUNTER] = 48;
  tick(1);
  EXPECT_EQ(s[S::TARGET_Y], 38);
  EXPECT_EQ(signed_byte(s, S::Y), 39);
  EXPECT_EQ(s[S::RELOAD_PERIOD], 48);
  for (int32_t t = 0; t < 42; ++t) tick(1);
  EXPECT_EQ(signed_byte(s, S::Y), 38);
  EXPECT_EQ(s[S::RELOAD_COUNTER], 0);  // it counts its reload only once both rows are walked
  figure(2, 25, 25, 2, 1);
  s[S::RELOAD_COUNTER] = 48;
  tick(1);
  EXPECT_EQ(s[S::TARGET], 2);
  EXPECT_EQ(missile_bytes(1)[M::IN_USE], 1);
  EXPECT_EQ(missile_bytes(1)[M::FIRST_FRAME], 170);
  EXPECT_EQ(missile_bytes(1)[M::POWER], 60);
  uint8_t* low = figure(3, 30, 10, 1, 0, SoldierType::SLINGERS);
  low[S::STATE] = SoldierState::FIRE_ADVANCE;
  low[S::RELOAD_COUNTER] = 48;
  delete_soldier(2);
  tick(3);
  EXPECT_EQ(low[S::WALKING], 0);  // row 10: it creeps no nearer
}

// The elephant riders: A aims at 11 and throws past 20, B aims at 21 and throws past 30, from
// 60 up with a fall by distance; a rider whose figure has gone throws nothing.
TEST_F(Missiles, ElephantRiders) {
  formation(1, 0, SoldierType::WAR_ELEPHANTS);
  formation(2, 1, 1);
  formation(3, 1, 2);
  battle_player_formations = 2;
  uint8_t* e = figure(1, 20, 30, 1, 0, SoldierType::WAR_ELEPHANTS);
  figure(2, 20, 27, 2, 1);  // 3 away: fall 6
  figure(3, 26, 30, 3, 1);  // 6 away: fall 3
  std::vector<int32_t> throws;
  for (int32_t t = 1; t <= 31; ++t) {
    const int32_t before = new_missile;
    tick(1);
    if (new_missile != before) throws.push_back(t);
  }
  EXPECT_EQ(throws, std::vector<int32_t>({21, 31}));
  EXPECT_EQ(e[S::RIDER_A_TARGET], 2);
  EXPECT_EQ(e[S::RIDER_B_TARGET], 3);  // the first rider's formation is passed over
  EXPECT_EQ(rider_target_formation, 3);
  EXPECT_EQ(e[S::RIDER_A_AIM], 0);
  EXPECT_EQ(e[S::RIDER_B_AIM], 2);
  EXPECT_EQ(missile_bytes(1)[M::FALL], 6);
  EXPECT_EQ(missile_bytes(2)[M::FALL], 3);
  EXPECT_EQ(missile_bytes(2)[M::FIRST_FRAME], 80);
  EXPECT_EQ(e[S::RIDER_B_COUNTER], 10);
  EXPECT_EQ(e[S::RIDER_B_FRAME], 49 + 4 * 2);

  e[S::RIDER_A_COUNTER] = 20;
  e[S::RIDER_A_TARGET] = 9;  // a slot not in use
  const int32_t before = new_missile;
  random7 = 6;
  tick(1);
  EXPECT_EQ(new_missile, before);
  EXPECT_LE(e[S::RIDER_A_COUNTER], 3);

  e[S::STATE] = SoldierState::DYING;
  tick(1);
  EXPECT_EQ(e[S::RIDER_A_FRAME], 49);
  EXPECT_EQ(e[S::RIDER_B_FRAME], 49);
}

}  // namespace
