// SPDX-License-Identifier: MIT
// Morale and rout of every formation, the enemy's tactics by nation, and the battle music moods.
#include "game/battle/formation_morale.h"

#include <algorithm>

#include "game/battle/battle_records.h"
#include "game/battle/deployment.h"
#include "game/battle/formation_figures.h"
#include "game/battle/soldier_movement.h"
#include "game/random.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"

namespace {

namespace F = FormationField;
namespace S = SoldierField;

constexpr int32_t ROUT_MORALE = 10;
// The counter must exceed this, so a point of morale returns on the 26th tick without melee, not
// the 25th.
constexpr int32_t QUIET_TICKS_PER_POINT = 25;
constexpr int32_t MISSILE_HITS_PER_POINT = 20;
constexpr int32_t FLANK_ROWS = 8;
constexpr int32_t CHARGE_ROW = 6;          // an advancing figure nearer the player's edge charges
constexpr int32_t CHARGE_TARGET_ROW = 2;

// Morale lost at each step of 5 % of the men lost, by table row.
constexpr uint8_t LOSS_TABLES[7][20] = {
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 18},
    {1, 1, 2, 2, 3, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 22, 22},
    {1, 2, 2, 3, 4, 5, 6, 7, 8, 9, 11, 13, 15, 17, 20, 23, 26, 30, 35, 35},
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16, 18, 20, 20},
    {1, 1, 2, 2, 3, 3, 4, 4, 5, 6, 8, 9, 10, 12, 14, 16, 18, 20, 24, 30},
    {1, 1, 2, 3, 4, 5, 6, 8, 9, 10, 12, 14, 16, 18, 20, 24, 30, 35, 35, 35},
    {},  // camels and the types without behaviour lose no morale by losses
};
// The loss table row of each SoldierType 0..17.
constexpr uint8_t LOSS_TABLE_OF_TYPE[SoldierType::COUNT] = {6, 0, 1, 2, 6, 3, 4, 1, 1, 5, 5, 3, 1, 1, 6, 4, 5, 5};

// step counts from 1 and is held to 1..20, so a formation that has lost everyone stays on the last
// column. An unknown type falls to the all-zero row 6. Type 2 at step 8 reads index 7 of row 1 and
// loses 5.
int32_t morale_loss(int32_t type, int32_t step) {
  const int32_t row = type >= 0 && type < SoldierType::COUNT ? LOSS_TABLE_OF_TYPE[type] : 6;
  return LOSS_TABLES[row][std::clamp(step, 1, 20) - 1];
}

int32_t clamp_to_field(int32_t v) { return std::clamp(v, 0, BATTLE_SIZE - 1); }

const int8_t* nation_tactics() {
  return NationTactics[battle_enemy_nation >= 0 && battle_enemy_nation < ENEMY_NATIONS ? battle_enemy_nation : 0];
}

void set_morale(uint8_t* f, int32_t field, int32_t value) { f[field] = static_cast<uint8_t>(std::clamp(value, 0, 100)); }

void set_target(uint8_t* s, int32_t x, int32_t y) {
  s[S::TARGET_X] = static_cast<uint8_t>(x);
  s[S::TARGET_Y] = static_cast<uint8_t>(y);
}

bool one_of(uint8_t state, std::initializer_list<uint8_t> states) {
  return std::find(states.begin(), states.end(), state) != states.end();
}

// Every figure of the current formation leaves formation; those not in the excluded states
// are handed to order.
template <typename Order>
void order_figures(std::initializer_list<uint8_t> excluded, Order order) {
  for_each_formation_figure(current_formation, [&](int32_t slot) {
    uint8_t* s = soldier_bytes(slot);
    // Cleared ahead of the state test, so figures that keep their state also stop bracing in
    // soldier_frame_stand.
    s[S::IN_FORMATION] = 0;
    if (!one_of(s[S::STATE], excluded)) order(slot, s);
  });
}

// The formation routs: its figures flee across their own edge of the field.
void rout_formation(int32_t formation, uint8_t* f) {
  f[F::MORALE] = 0;
  // This order is what marks the formation as finished: update_formation_morale and
  // enemy_formation_ai skip it from then on. The 0 in MORALE may rise again, because
  // boost_other_side_morale does not look at the order.
  f[F::ORDER] = FormationOrder::ROUT;
  for_each_formation_figure(formation, [](int32_t slot) {
    uint8_t* s = soldier_bytes(slot);
    s[S::IN_FORMATION] = 0;
    if (s[S::STATE] == SoldierState::DYING) return;
    s[S::STATE] = SoldierState::ROUT;
    set_target(s, signed_byte(s, S::X), s[S::SIDE] == 1 ? -1 : BATTLE_SIZE);
  });
  set_formation_loss_mood(formation);
  // The shock can spread. Another formation of the side at 25 drops to 9, or to 0 if it is missile
  // troops, and can rout when update_formation_morale next reaches it: in the same tick for a
  // higher slot, in the next for a lower one.
  lower_side_morale(f[F::SIDE], 16, 6);
  boost_other_side_morale(f[F::SIDE], 10, 8);
}

void morale_of(int32_t formation, uint8_t* f) {
  const int32_t start = load_i32_at(f, F::MEN_START), now = load_i32_at(f, F::MEN);
  // Widened to 64 bits because men times 100 could overflow. A start of 0 counts as no loss. With
  // 400 men at the start and 350 now, 50 * 100 / 400 gives 12 percent, which is two full steps of
  // 5.
  const int32_t lost = start != 0 ? static_cast<int32_t>((int64_t(start) - now) * 100 / start) : 0;
  int32_t morale = signed_byte(f, F::MORALE), ceiling = signed_byte(f, F::MORALE_CEILING);
  // At most one step is charged per tick, so a sudden loss is spread out: at 12 percent with
  // LOSS_STEPS 0, step 1 is taken now and step 2 on the next tick.
  if (lost / 5 > f[F::LOSS_STEPS]) {
    const int32_t loss = morale_loss(f[F::TYPE], f[F::LOSS_STEPS] + 1);
    morale -= loss;
    ceiling -= loss / 3;
    ++f[F::LOSS_STEPS];
  }
  if (f[F::MISSILE_HITS] > MISSILE_HITS_PER_POINT) {
    // Each point of morale uses up 5 hits, and the backlog is cut to 50. From 30 hits, two ticks
    // cost a point each, 30 to 25 to 20, and then the test fails.
    f[F::MISSILE_HITS] = static_cast<uint8_t>(std::min(f[F::MISSILE_HITS] - 5, 50));
    --morale;
    f[F::UNDER_FIRE] = 1;
  }
  // The && holds the counter still during melee without resetting it, so quiet ticks before and
  // after a fight add up.
  if (load_i32_at(f, F::IN_MELEE) == 0 && ++f[F::QUIET_TICKS] > QUIET_TICKS_PER_POINT) {
    f[F::QUIET_TICKS] = 0;
    if (morale < ceiling) ++morale;
  }
  // The ceiling may fall below 0 from losses; only the side-wide changes hold it at 0.
  f[F::MORALE_CEILING] = static_cast<uint8_t>(std::max(ceiling, -128));
  f[F::MORALE] = static_cast<uint8_t>(std::clamp(morale, 0, 100));
  // Comes after the stores because rout_formation zeroes MORALE and lowers the whole side, this
  // formation included; storing afterwards would undo that.
  if (morale <= ROUT_MORALE) rout_formation(formation, f);
}

}  // namespace

void rate_strength_balance() {
  const int64_t a = battle_enemy_men, b = battle_player_men;
  int32_t balance = 0;
  // The widest ratio is tested first, and 64-bit values keep 4 * a from overflowing. With 160
  // player men against 100, 160 > 150 gives balance 2 and mood 4; equal sides give 0.
  if (b > 4 * a) balance = 5;
  else if (b > 3 * a) balance = 4;
  else if (b > 2 * a) balance = 3;
  else if (b > a + a / 2) balance = 2;
  else if (b > a + a / 4) balance = 1;
  else if (a > 4 * b) balance = -5;
  else if (a > 3 * b) balance = -4;
  else if (a > 2 * b) balance = -3;
  else if (a > b + b / 2) balance = -2;
  else if (a > b + b / 4) balance = -1;
  battle_strength_balance = balance;
  if (battle_mood_event != 0) return;  // a loss mood waits for the music
  if (balance >= 4) music_mood = 5;
  else if (balance >= 2) music_mood = 4;
  else if (balance <= -4) music_mood = 3;
  else if (balance <= -2) music_mood = 2;
  else music_mood = 1;
}

void set_formation_loss_mood(int32_t formation) {
  if (formation <= 0 || formation >= FORMATION_SLOTS) return;
  const uint8_t* f = formation_bytes(formation);
  const int32_t type = f[F::TYPE];
  int32_t mood;
  if (f[F::SIDE] == 1) {
    mood = type == 1 ? 6 : type == 2 ? 7 : type == 3 ? 8 : 9;
  } else if (type == 5 || type == 7 || type == 8) {
    mood = 13;
  } else if (type == 6) {
    mood = 12;
  } else if (type >= 11 && type <= 13) {
    mood = 14;
  } else if (type == 14) {
    mood = 15;
  } else if (type == 15) {
    mood = 16;
  } else {
    mood = 11;
  }
  music_mood = mood;
  battle_mood_event = mood;
}

void update_formation_morale() {
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0 || f[F::ORDER] == FormationOrder::ROUT) continue;
    morale_of(i, f);
  }
}

void lower_side_morale(int32_t side, int32_t a, int32_t b) {
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0 || f[F::SIDE] != side) continue;
    const int32_t extra = f[F::ARMY_CLASS] == ArmyClass::MISSILE_TROOPS ? 10 : 0;
    set_morale(f, F::MORALE, signed_byte(f, F::MORALE) - a - extra);
    set_morale(f, F::MORALE_CEILING, signed_byte(f, F::MORALE_CEILING) - b);
  }
}

void boost_other_side_morale(int32_t side, int32_t a, int32_t b) {
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0 || f[F::SIDE] == side) continue;
    set_morale(f, F::MORALE, signed_byte(f, F::MORALE) + a);
    set_morale(f, F::MORALE_CEILING, signed_byte(f, F::MORALE_CEILING) + b);
  }
}

void enemy_formation_ai() {
  if (anim_tick32 == 0) ++battle_periods;
  const int32_t r = random7 & 7;
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
    uint8_t* f = formation_bytes(i);
    if (f[F::IN_USE] == 0 || f[F::SIDE] != 0 || f[F::ORDER] == FormationOrder::ROUT) continue;
    current_formation = i;
    if (f[F::MAY_SHOOT] == 0 && f[F::TYPE] != SoldierType::WAR_ELEPHANTS) {
      // formation_ai_step runs the same AI_TIMER itself, so the code below must be skipped or the
      // timer would advance twice in a tick.
      formation_ai_step();
      continue;
    }
    const int32_t timer = load_i16_at(f, F::AI_TIMER) + 1;
    if (timer < load_i16_at(f, F::AI_PERIOD)) {
      store_i16_at(f, F::AI_TIMER, static_cast<int16_t>(timer));
      continue;
    }
    store_i16_at(f, F::AI_TIMER, 0);
    if (f[F::MAY_SHOOT] == 0) {
      // Of the formations that cannot shoot, just the elephants reach this line. For five of the
      // eight values of r they are sent to their own cells, otherwise one row on; a figure near
      // the player's edge charges in both cases.
      advance_formation(0, r <= 4 ? 0 : -1);
    } else if (battle_periods >= (f[F::ARMY_CLASS] == ArmyClass::MISSILE_TROOPS ? 60 : 30)) {
      charge_formation();
    } else {
      order_figures({SoldierState::DYING, SoldierState::MARCH, SoldierState::MELEE, SoldierState::REDEPLOY,
                     SoldierState::ROUT, SoldierState::FIRE_ADVANCE},
                    [](int32_t, uint8_t* s) {
                      s[S::STATE] = SoldierState::FIRE_ADVANCE;
                      set_target(s, signed_byte(s, S::X), clamp_to_field(signed_byte(s, S::Y) - 1));
                    });
    }
  }
}

void formation_ai_step() {
  uint8_t* f = live_formation(current_formation);
  if (f == nullptr) return;
  const int8_t* t = nation_tactics();
  const int32_t timer = load_i16_at(f, F::AI_TIMER) + 1;
  if (timer < load_i16_at(f, F::AI_PERIOD)) {
    store_i16_at(f, F::AI_TIMER, static_cast<int16_t>(timer));
    return;
  }
  store_i16_at(f, F::AI_TIMER, 0);
  // Tested before the standing order, so a formation that is already charging can still be pulled
  // back. FLANKED limits that to one time, and the other decisions are held while IN_MELEE is
  // above 2.
  if (load_i32_at(f, F::IN_MELEE) > 2) {
    if (t[5] != 0 && f[F::FLANKED] == 0) {
      f[F::ORDER] = FormationOrder::REDEPLOY;
      f[F::FLANKED] = 1;
      // The dying stay down: a flank order does not raise them.
      order_figures({SoldierState::ROUT, SoldierState::DYING}, [](int32_t, uint8_t* s) {
        s[S::STATE] = SoldierState::REDEPLOY;
        set_target(s, signed_byte(s, S::X), clamp_to_field(signed_byte(s, S::Y) + FLANK_ROWS));
      });
    }
    return;
  }
  if (f[F::ORDER] == FormationOrder::REDEPLOY || f[F::ORDER] == FormationOrder::CHARGE) return;
  if (t[2] == 1) {
    f[F::ORDER] = FormationOrder::CHARGE;
    // The wait passed on is 2 to 5 by slot, for example 2, 3, 4 and 5 for slots 8 to 11, so the
    // figures do not all set off together.
    order_figures({SoldierState::DYING, SoldierState::MELEE, SoldierState::ROUT},
                  [](int32_t slot, uint8_t* s) { soldier_wait(s, 2 + (slot & 3), SoldierState::CHARGE); });
    return;
  }
  if (battle_periods >= t[1]) {
    charge_formation();
    return;
  }
  if (f[F::OPENING_ROLE] >= 1 && f[F::OPENING_ROLE] <= 4) {
    form_up_formation(f[F::OPENING_ROLE]);
    f[F::OPENING_ROLE] = 0;
    return;
  }
  if (f[F::ADVANCED] != 0) return;
  if (t[3] != 0) {
    // The wings are drawn toward the middle: an anchor at 10 moves 8 columns up to 18, one at 35
    // moves 10 down to 25, and anchors 18 to 30 go straight on.
    const int32_t c = f[F::ANCHOR_X];
    if (c < 18) {
      advance_formation(8, -12);
    } else if (c <= 30) {
      advance_formation(0, -18);
    } else {
      advance_formation(-10, -12);
    }
  } else if (t[4] != 0) {
    advance_formation(0, -4);
    f[F::ADVANCED] = 0;  // it creeps on at every decision
  }
}

void charge_formation() {
  uint8_t* f = live_formation(current_formation);
  if (f == nullptr) return;
  f[F::ORDER] = FormationOrder::CHARGE;
  order_figures({SoldierState::DYING, SoldierState::MELEE, SoldierState::ROUT},
                [](int32_t, uint8_t* s) { s[S::STATE] = SoldierState::CHARGE; });
}

void advance_formation(int32_t dx, int32_t dy) {
  uint8_t* f = live_formation(current_formation);
  if (f == nullptr) return;
  f[F::ORDER] = FormationOrder::ADVANCE;
  f[F::ADVANCED] = 1;
  bool stopped = false;
  for_each_formation_figure(current_formation, [&](int32_t slot) {
    // for_each_formation_figure cannot be broken off, so this flag idles the remaining visits.
    // Once one figure has gone over to the charge, those in later slots keep their state, target
    // and IN_FORMATION.
    if (stopped) return;
    uint8_t* s = soldier_bytes(slot);
    s[S::IN_FORMATION] = 0;
    if (one_of(s[S::STATE], {SoldierState::DYING, SoldierState::CHARGE, SoldierState::ROUT})) return;
    const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
    if (y < CHARGE_ROW) {
      s[S::STATE] = SoldierState::CHARGE;
      stopped = true;
      return;
    }
    const int32_t ty = clamp_to_field(y + dy);
    set_target(s, clamp_to_field(x + dx), ty);
    s[S::STATE] = SoldierState::MARCH;
    // From row 12, dy -18 clamps to row 0 and the figure charges at once, while dy -4 gives row 8
    // and it marches.
    if (ty <= CHARGE_TARGET_ROW) {
      s[S::STATE] = SoldierState::CHARGE;
      stopped = true;
    }
  });
}
