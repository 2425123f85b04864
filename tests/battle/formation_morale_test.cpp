// SPDX-License-Identifier: MIT
// Morale and the enemy's tactics: loss steps, missile fire, quiet recovery, routs and their
// shock on both sides, the strength balance and its moods, and the decisions by nation.
#include "game/battle/formation_morale.h"

#include "game/random.h"
#include "game/sound/music_moods.h"
#include "tests/battle/battle_fixture.h"

namespace {

namespace S = SoldierField;
namespace F = FormationField;
using battle_fixture::figure;
using battle_fixture::formation;
using Morale = battle_fixture::Field;

void set_men(uint8_t* f, int32_t start, int32_t now) {
  store_i32_at(f, F::MEN_START, start);
  store_i32_at(f, F::MEN, now);
}

// One step of morale loss for every 5 % of the men lost, one step a tick, by the type's table.
TEST_F(Morale, LossSteps) {
  struct Case {
    uint8_t type;
    int32_t lost_percent, steps, morale_after, ceiling_after;
  };
  const Case cases[] = {
      {SoldierType::HEAVY_INFANTRY, 12, 2, 78, 80},  // 1 + 1
      {SoldierType::ROMAN_SLINGERS, 12, 2, 77, 80},  // 1 + 2
      {SoldierType::HEAVY_INFANTRY, 4, 0, 80, 80},
      {SoldierType::CAMELS, 50, 10, 80, 80},         // camels lose no morale by losses
      {SoldierType::SLINGERS, 30, 6, 64, 77},        // 1 1 2 3 4 5: the ceiling loses a third of each
  };
  for (const Case& c : cases) {
    reset_game_state();
    uint8_t* f = formation(1, 1, c.type, 80);
    set_men(f, 100, 100 - c.lost_percent);
    store_i32_at(f, F::IN_MELEE, 1);  // no quiet recovery
    for (int32_t t = 0; t < 12; ++t) update_formation_morale();
    EXPECT_EQ(f[F::LOSS_STEPS], c.steps) << int(c.type);
    EXPECT_EQ(signed_byte(f, F::MORALE), c.morale_after) << int(c.type);
    EXPECT_EQ(signed_byte(f, F::MORALE_CEILING), c.ceiling_after) << int(c.type);
  }
}

// More than 20 missile hits cost a point and 5 hits; quiet ticks give a point back every 26.
TEST_F(Morale, MissileFireAndQuiet) {
  uint8_t* f = formation(1, 1, 1, 60);
  f[F::MORALE_CEILING] = 70;
  set_men(f, 100, 100);
  f[F::MISSILE_HITS] = 25;
  store_i32_at(f, F::IN_MELEE, 1);
  update_formation_morale();
  EXPECT_EQ(f[F::MISSILE_HITS], 20);
  EXPECT_EQ(signed_byte(f, F::MORALE), 59);
  EXPECT_EQ(f[F::UNDER_FIRE], 1);
  update_formation_morale();
  EXPECT_EQ(signed_byte(f, F::MORALE), 59);
  f[F::MISSILE_HITS] = 21;
  update_formation_morale();
  EXPECT_EQ(signed_byte(f, F::MORALE), 58);
  f[F::MISSILE_HITS] = 90;
  update_formation_morale();
  EXPECT_EQ(f[F::MISSILE_HITS], 50);  // at most 50 left

  store_i32_at(f, F::IN_MELEE, 0);
  for (int32_t t = 0; t < 25; ++t) update_formation_morale();
  EXPECT_EQ(signed_byte(f, F::MORALE), 51);  // still paying for the hits, 5 at a time
  f[F::MISSILE_HITS] = 0;
  f[F::QUIET_TICKS] = 0;
  f[F::MORALE] = 69;
  for (int32_t t = 0; t < 26; ++t) update_formation_morale();
  EXPECT_EQ(signed_byte(f, F::MORALE), 70);
  for (int32_t t = 0; t < 26; ++t) update_formation_morale();
  EXPECT_EQ(signed_byte(f, F::MORALE), 70);  // the ceiling
}

// At 10 or less a formation routs: its figures flee across their edge; its side loses 16
// (missile troops 26), the other side gains 10 up to 100, with the loss mood.
TEST_F(Morale, ARoutShakesBothSides) {
  uint8_t* routing = formation(1, 1, 1, 11);
  set_men(routing, 100, 100);
  routing[F::MISSILE_HITS] = 21;
  uint8_t* friends = formation(2, 1, 2, 50);
  uint8_t* slingers = formation(3, 1, 3, 50);
  slingers[F::ARMY_CLASS] = ArmyClass::MISSILE_TROOPS;
  uint8_t* shaken = formation(4, 1, 2, 12);
  uint8_t* enemy = formation(5, 0, 5, 60);
  uint8_t* keen = formation(6, 0, 5, 95);
  figure(1, 10, 10, 1, 1);
  figure(2, 11, 10, 1, 1)[S::STATE] = SoldierState::DYING;
  figure(3, 30, 40, 5, 0, SoldierType::SWORDSMEN);
  for (int32_t i : {2, 3, 4, 6}) figure(2 + 2 * i, 2 * i, 30, i, i == 6 ? 0 : 1);
  update_formation_stats();
  for (int32_t i = 1; i <= 6; ++i) set_men(formation_bytes(i), 100, 100);
  battle_mood_event = 0;
  update_formation_morale();
  EXPECT_EQ(routing[F::ORDER], FormationOrder::ROUT);
  EXPECT_EQ(signed_byte(routing, F::MORALE), 0);
  EXPECT_EQ(signed_byte(friends, F::MORALE), 18);  // twice -16: formation 4 routed too
  EXPECT_EQ(signed_byte(slingers, F::MORALE), 0);
  EXPECT_EQ(signed_byte(friends, F::MORALE_CEILING), 38);
  EXPECT_EQ(shaken[F::ORDER], FormationOrder::ROUT);  // 12 - 16: it routs in the same pass
  EXPECT_EQ(signed_byte(enemy, F::MORALE), 80);        // twice +10
  EXPECT_EQ(signed_byte(keen, F::MORALE), 100);
  const uint8_t* fleeing = soldier_bytes(1);
  EXPECT_EQ(fleeing[S::STATE], SoldierState::ROUT);
  EXPECT_EQ(fleeing[S::IN_FORMATION], 0);
  EXPECT_EQ(signed_byte(fleeing, S::TARGET_Y), -1);
  EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::DYING);
  EXPECT_EQ(music_mood, 7);  // the last rout: player light infantry
  EXPECT_EQ(battle_mood_event, 7);

  // A routed formation is passed over, but the other side's routs still raise it.
  friends[F::MORALE] = slingers[F::MORALE] = 50;
  enemy[F::MORALE] = 5;
  update_formation_morale();
  EXPECT_EQ(enemy[F::ORDER], FormationOrder::ROUT);
  EXPECT_EQ(signed_byte(routing, F::MORALE), 10);
  EXPECT_EQ(signed_byte(soldier_bytes(3), S::TARGET_Y), 52);
}

TEST_F(Morale, StrengthBalance) {
  struct Case {
    int32_t enemy, player, balance, mood;
  };
  const Case cases[] = {{100, 401, 5, 5}, {100, 400, 4, 5}, {100, 301, 4, 5}, {100, 201, 3, 4}, {100, 151, 2, 4},
                        {100, 126, 1, 1}, {100, 125, 0, 1}, {100, 100, 0, 1}, {126, 100, -1, 1}, {151, 100, -2, 2},
                        {201, 100, -3, 2}, {301, 100, -4, 3}, {401, 100, -5, 3}, {0, 0, 0, 1},   {0, 10, 5, 5}};
  for (const Case& c : cases) {
    battle_enemy_men = c.enemy;
    battle_player_men = c.player;
    battle_mood_event = 0;
    rate_strength_balance();
    EXPECT_EQ(battle_strength_balance, c.balance) << c.enemy << " " << c.player;
    EXPECT_EQ(music_mood, c.mood) << c.enemy << " " << c.player;
    battle_mood_event = 16;
    music_mood = 16;
    rate_strength_balance();
    EXPECT_EQ(music_mood, 16);  // a loss mood waits for the music
  }
}

TEST_F(Morale, LossMoods) {
  struct Case {
    uint8_t side, type;
    int32_t mood;
  };
  const Case cases[] = {{1, 1, 6},  {1, 2, 7},  {1, 3, 8},  {1, 12, 9},  {0, 5, 13}, {0, 7, 13}, {0, 8, 13},
                        {0, 6, 12}, {0, 11, 14}, {0, 13, 14}, {0, 14, 15}, {0, 15, 16}, {0, 16, 11}, {0, 1, 11}};
  for (const Case& c : cases) {
    formation(1, c.side, c.type);
    set_formation_loss_mood(1);
    EXPECT_EQ(music_mood, c.mood) << int(c.side) << " " << int(c.type);
    EXPECT_EQ(battle_mood_event, c.mood);
  }
}

// Enemy shooters fire and advance until the all-out charge: horse archers at 30 periods,
// missile troops at 60.
TEST_F(Morale, ShootersChargeLate) {
  struct Case {
    uint8_t type, army_class;
    int32_t periods;
    uint8_t state;
  };
  const Case cases[] = {{SoldierType::HORSE_ARCHERS, ArmyClass::CAVALRY, 29, SoldierState::FIRE_ADVANCE},
                        {SoldierType::HORSE_ARCHERS, ArmyClass::CAVALRY, 30, SoldierState::CHARGE},
                        {SoldierType::SLINGERS, ArmyClass::MISSILE_TROOPS, 30, SoldierState::FIRE_ADVANCE},
                        {SoldierType::SLINGERS, ArmyClass::MISSILE_TROOPS, 60, SoldierState::CHARGE}};
  for (const Case& c : cases) {
    reset_game_state();
    anim_tick32 = 1;  // no new period in this tick
    battle_periods = c.periods;
    uint8_t* f = formation(1, 0, c.type);
    f[F::MAY_SHOOT] = 1;
    f[F::ARMY_CLASS] = c.army_class;
    store_i16_at(f, F::AI_PERIOD, 12);
    store_i16_at(f, F::AI_TIMER, 11);
    figure(1, 20, 40, 1, 0, c.type);
    figure(2, 21, 40, 1, 0, c.type)[S::STATE] = SoldierState::MELEE;
    update_formation_stats();
    enemy_formation_ai();
    EXPECT_EQ(soldier_bytes(1)[S::STATE], c.state) << int(c.type) << " " << c.periods;
    EXPECT_EQ(soldier_bytes(1)[S::IN_FORMATION], 0);
    EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::MELEE);
    EXPECT_EQ(load_i16_at(f, F::AI_TIMER), 0);
    if (c.state == SoldierState::FIRE_ADVANCE) {
      EXPECT_EQ(soldier_bytes(1)[S::TARGET_Y], 39);
    }
  }
}

// War elephants step one row forward when the draw is 5..7 of 0..7, else stand; the periods
// count one every 32 ticks.
TEST_F(Morale, ElephantsAdvanceAtThreeOfEightPeriods) {
  for (int32_t r = 0; r < 8; ++r) {
    reset_game_state();
    uint8_t* f = formation(1, 0, SoldierType::WAR_ELEPHANTS);
    store_i16_at(f, F::AI_PERIOD, 1);
    figure(1, 20, 40, 1, 0, SoldierType::WAR_ELEPHANTS);
    update_formation_stats();
    random7 = 0x60 | r;
    enemy_formation_ai();
    EXPECT_EQ(battle_periods, 1);  // anim_tick32 is 0
    const uint8_t* s = soldier_bytes(1);
    EXPECT_EQ(s[S::STATE], SoldierState::MARCH);
    EXPECT_EQ(s[S::TARGET_Y], r <= 4 ? 40 : 39) << r;
    EXPECT_EQ(f[F::ORDER], FormationOrder::ADVANCE);
  }
}

// A creeping nation marches 4 rows at each decision; a figure past row 6 or sent to row 2 or
// less charges, and the pass stops there.
TEST_F(Morale, ACreepingNationChargesAtTheFront) {
  struct Case {
    int32_t row;
    uint8_t state;
    int32_t target_row;
  };
  const Case cases[] = {{20, SoldierState::MARCH, 16}, {9, SoldierState::MARCH, 5},
                        {6, SoldierState::CHARGE, 2},  {5, SoldierState::CHARGE, 5}};
  for (const Case& c : cases) {
    reset_game_state();
    battle_enemy_nation = 1;  // creeps, charges after 25 periods
    uint8_t* f = formation(1, 0, SoldierType::SPEARSMEN);
    store_i16_at(f, F::AI_PERIOD, 1);
    figure(1, 20, c.row, 1, 0, SoldierType::SPEARSMEN);
    figure(2, 21, 30, 1, 0, SoldierType::SPEARSMEN);
    update_formation_stats();
    enemy_formation_ai();
    const uint8_t* s = soldier_bytes(1);
    EXPECT_EQ(s[S::STATE], c.state) << c.row;
    EXPECT_EQ(signed_byte(s, S::TARGET_Y), c.target_row) << c.row;
    EXPECT_EQ(f[F::ADVANCED], 0);
    const bool stopped = c.state == SoldierState::CHARGE;
    EXPECT_EQ(soldier_bytes(2)[S::STATE], stopped ? SoldierState::STAND : SoldierState::MARCH) << c.row;
    EXPECT_EQ(soldier_bytes(2)[S::IN_FORMATION], stopped ? 1 : 0);
  }
}

// The nations' other tactics: one advance by anchor column, wait then charge, the all-out
// charge, the opening form-up and the flank manoeuvre when engaged; targets stay on the field.
TEST_F(Morale, TacticsByNation) {
  struct Case {
    int32_t nation, periods, anchor_x, row, in_melee;
    uint8_t order, state;
    int32_t target_x, target_y;
  };
  const Case cases[] = {
      {2, 0, 5, 40, 0, FormationOrder::ADVANCE, SoldierState::MARCH, 13, 28},   // one advance from the left
      {2, 0, 25, 40, 0, FormationOrder::ADVANCE, SoldierState::MARCH, 25, 22},  // from the middle
      {2, 0, 45, 40, 0, FormationOrder::ADVANCE, SoldierState::MARCH, 35, 28},  // from the right
      {2, 30, 25, 40, 0, FormationOrder::CHARGE, SoldierState::CHARGE, 25, 40},  // the all-out charge
      {7, 0, 25, 40, 0, FormationOrder::CHARGE, SoldierState::WAIT, 25, 40},    // wait, then charge
      {5, 0, 25, 48, 3, FormationOrder::REDEPLOY, SoldierState::REDEPLOY, 25, 51},  // flank: clamped
      {2, 0, 3, 40, 0, FormationOrder::ADVANCE, SoldierState::MARCH, 11, 28},
  };
  for (const Case& c : cases) {
    reset_game_state();
    anim_tick32 = 1;
    battle_enemy_nation = c.nation;
    battle_periods = c.periods;
    uint8_t* f = formation(1, 0, SoldierType::SWORDSMEN);
    store_i16_at(f, F::AI_PERIOD, 1);
    uint8_t* s = figure(1, c.anchor_x, c.row, 1, 0, SoldierType::SWORDSMEN);
    figure(2, 50, 50, 1, 0, SoldierType::SWORDSMEN)[S::STATE] = SoldierState::DYING;
    update_formation_stats();
    store_i32_at(f, F::IN_MELEE, c.in_melee);
    enemy_formation_ai();
    EXPECT_EQ(f[F::ORDER], c.order) << c.nation << " " << c.anchor_x;
    EXPECT_EQ(s[S::STATE], c.state) << c.nation << " " << c.anchor_x;
    EXPECT_EQ(signed_byte(s, S::TARGET_X), c.target_x) << c.nation << " " << c.anchor_x;
    EXPECT_EQ(signed_byte(s, S::TARGET_Y), c.target_y) << c.nation << " " << c.anchor_x;
    EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::DYING);  // the dying stay down
    if (c.state == SoldierState::WAIT) {
      EXPECT_EQ(s[S::WAIT_COUNT], 3);  // 2 + (slot AND 3)
      EXPECT_EQ(s[S::RESUME_STATE], SoldierState::CHARGE);
    }
    if (c.order == FormationOrder::REDEPLOY) {
      EXPECT_EQ(f[F::FLANKED], 1);
      // Flanked once: the next decision in melee does nothing.
      s[S::STATE] = SoldierState::MELEE;
      enemy_formation_ai();
      EXPECT_EQ(s[S::STATE], SoldierState::MELEE);
    }
  }
}

// A formation with an opening role forms up once, then advances as its nation does.
TEST_F(Morale, OpeningRoleFormsUpOnce) {
  battle_enemy_nation = 3;
  uint8_t* f = formation(1, 0, SoldierType::SWORDSMEN);
  store_i16_at(f, F::AI_PERIOD, 1);
  f[F::OPENING_ROLE] = 3;
  uint8_t* s = figure(1, 30, 40, 1, 0, SoldierType::SWORDSMEN);
  update_formation_stats();
  enemy_formation_ai();
  EXPECT_EQ(f[F::OPENING_ROLE], 0);
  EXPECT_EQ(s[S::STATE], SoldierState::TAKE_POST);
  EXPECT_EQ(signed_byte(s, S::TARGET_Y), 34);  // 40 - 2 x 3
  EXPECT_EQ(f[F::ADVANCED], 1);
}

}  // namespace
