// SPDX-License-Identifier: MIT
// Melee combat: engaging, halting formations, strikes, guards and the loss of men.
#include "game/battle/melee.h"

#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/battle/formation_figures.h"
#include "game/battle/soldier_movement.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/sound/ambient_sounds.h"

namespace {

namespace S = SoldierField;

// Hits a figure takes before it loses one man.
constexpr int32_t HITS_PER_MAN = 10;
constexpr int32_t BATTLE_NOISE_RECORD = 19;

bool in_square(const uint8_t* s) { return s[S::IN_FORMATION] != 0 && s[S::SHAPE] == OrderShape::SQUARE; }

// The guard is a signed byte that several attackers can drive down faster than it refills; it
// saturates instead of wrapping round to a large guard.
void lower_guard(uint8_t* s) {
  const int32_t guard = signed_byte(s, S::GUARD);
  if (guard > INT8_MIN) s[S::GUARD] = static_cast<uint8_t>(guard - 1);
}

// Adds the defence, and 2 more in a square, to whatever guard is left, so a guard driven far down
// may still not be above 0: -5 with defence 3 in a square comes to 0. A sum over 127 would read
// back as negative, hence the cap.
void raise_guard(uint8_t* s) {
  const int32_t guard = signed_byte(s, S::GUARD) + s[S::DEFENCE] + (in_square(s) ? 2 : 0);
  s[S::GUARD] = static_cast<uint8_t>(guard > INT8_MAX ? INT8_MAX : guard);
}

// A figure of a formation at its first contact goes back to the cell it stepped out of in
// this tick; when another figure has entered that cell meanwhile it stays where it is.
void pull_back(uint8_t* f, int32_t slot, int32_t facing) {
  // Adding 4 and masking gives the opposite facing: 6 becomes 10 & 7 = 2.
  const int32_t back = (f[S::FACING] + 4) & 7;
  const int32_t x = signed_byte(f, S::X) + BATTLE_STEP_X[back], y = signed_byte(f, S::Y) + BATTLE_STEP_Y[back];
  if (!battle_on_map(x, y) || battle_cell(x, y).soldier != 0) return;
  const int32_t offset = load_i32_at(f, S::CELL_OFFSET);
  // The old cell is emptied only while it still names this figure, so another figure's entry is
  // not wiped out.
  if (battle_offset_valid(offset) && battle_cell_at(offset).soldier == slot) battle_cell_at(offset).soldier = 0;
  f[S::X] = static_cast<uint8_t>(x);
  f[S::Y] = static_cast<uint8_t>(y);
  store_i32_at(f, S::CELL_OFFSET, battle_offset(x, y));
  battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
  // The figure stands at the centre of its old cell with no step under way, so soldier_state_melee
  // does not carry it forward again.
  f[S::MOVE_FLAGS] |= MoveFlag::AT_CENTRE;
  f[S::STEP_PHASE] = 0;
  f[S::PHASE_DELAY] = 0;
  f[S::ENTERED_CELL] = 0;
  f[S::FACING] = static_cast<uint8_t>(facing);
}

// Sets up both ends of a fight. Role 1 strikes and gets a fresh attack counter; role 2 defends,
// faces the opposite way and gets its defence added to its guard.
void begin_melee(int32_t attacker, int32_t defender, int32_t d, bool halts) {
  uint8_t* a = live_soldier(attacker);
  uint8_t* b = live_soldier(defender);
  if (a == nullptr || b == nullptr) return;
  // The halt can clear the current figure's IN_FORMATION, which soldier_attack_value reads, so it
  // comes before the counter is loaded.
  if (halts) halt_formation(attacker);
  a[S::STATE] = SoldierState::MELEE;
  a[S::MELEE_DIRECTION] = static_cast<uint8_t>(d & 7);
  a[S::OPPONENT] = static_cast<uint8_t>(defender);
  a[S::MELEE_ROLE] = 1;
  soldier_attack_value(attacker);
  if (b[S::STATE] == SoldierState::MELEE) return;  // it keeps fighting its own opponent
  if (halts) halt_formation(defender);
  b[S::STATE] = SoldierState::MELEE;
  b[S::MELEE_DIRECTION] = static_cast<uint8_t>((d + 4) & 7);
  b[S::OPPONENT] = static_cast<uint8_t>(attacker);
  b[S::MELEE_ROLE] = 2;
  soldier_defence_value(defender);
}

}  // namespace

void engage(int32_t attacker, int32_t defender, int32_t d) { begin_melee(attacker, defender, d, true); }

void engage_adjacent(int32_t attacker, int32_t defender, int32_t d) { begin_melee(attacker, defender, d, false); }

void halt_formation(int32_t slot) {
  const uint8_t* s = live_soldier(slot);
  if (s == nullptr) return;
  const int32_t formation = s[S::FORMATION];
  const uint8_t* fr = live_formation(formation);
  const bool first_contact = fr != nullptr && load_i32_at(fr, FormationField::IN_MELEE) == 0;
  uint8_t* current = live_soldier(current_soldier);
  // Every figure pulled back is given this one facing, or 0 when there is no live current figure.
  const int32_t facing_before = current != nullptr ? current[S::PREVIOUS_FACING] : 0;
  for_each_formation_figure(formation, [&](int32_t figure) {
    uint8_t* f = soldier_bytes(figure);
    if (f[S::SIDE] == 0 && current != nullptr) current[S::IN_FORMATION] = 0;
    if (f[S::IN_FORMATION] != 0 && first_contact && f[S::ENTERED_CELL] != 0) pull_back(f, figure, facing_before);
    const uint8_t state = f[S::STATE];
    // Dying, fighting and routing figures keep their state; the others hold in formation or charge
    // outside one.
    if (state == SoldierState::DYING || state == SoldierState::MELEE || state == SoldierState::ROUT) return;
    f[S::STATE] = f[S::IN_FORMATION] != 0 ? SoldierState::HOLD : SoldierState::CHARGE;
  });
}

// With ATTACK 10, light infantry in a line gets 10 - 2 + 6 = 14 on side 1 and 12 on the other. A
// square adds nothing here; it counts in raise_guard instead.
void soldier_attack_value(int32_t slot) {
  uint8_t* s = soldier_bytes(slot);
  int32_t value = s[S::ATTACK];
  if (s[S::ARMY_CLASS] == ArmyClass::LIGHT_INFANTRY || s[S::ARMY_CLASS] == ArmyClass::MISSILE_TROOPS) value -= 2;
  if (s[S::IN_FORMATION] != 0) {
    if (s[S::SHAPE] == OrderShape::COLUMN) value += 6;
    if (s[S::SHAPE] == OrderShape::LINE) value += s[S::SIDE] == 1 ? 6 : 4;
  }
  s[S::ATTACK_COUNTER] = static_cast<uint8_t>(value);
}

void soldier_defence_value(int32_t slot) { raise_guard(soldier_bytes(slot)); }

// The current figure first suffers for its own worn guard, and strikes only if it survives and
// holds role 1. A strike just lowers the opponent's guard; the hit that follows is counted when
// the opponent has its own turn.
void resolve_melee_hit() {
  uint8_t* m = soldier_bytes(current_soldier);
  uint8_t* o = live_soldier(found_occupant);
  if (o == nullptr) return;
  // An opponent already attacking this figure keeps the attack, so the pair does not have two
  // strikers.
  if (o[S::OPPONENT] == current_soldier && o[S::MELEE_ROLE] == 1) m[S::MELEE_ROLE] = 2;
  // The guard is refilled as the hit lands. With defence 3 outside a square it goes from 0 to 3,
  // and one attacker needs three more strikes for the next hit.
  if (signed_byte(m, S::GUARD) <= 0) {
    m[S::HITS] = static_cast<uint8_t>(signed_byte(m, S::HITS) + 1);
    raise_guard(m);
  }
  if (signed_byte(m, S::HITS) >= HITS_PER_MAN) {
    m[S::HITS] = static_cast<uint8_t>(signed_byte(m, S::HITS) - HITS_PER_MAN);
    // A figure a first strike already left with no men loses none below 0: the recount would
    // take the -1 from its army.
    if (signed_byte(m, S::MEN) > 0) m[S::MEN] = static_cast<uint8_t>(signed_byte(m, S::MEN) - 1);
    trigger_hit_sound(m[S::TYPE]);
  }
  // Tested on every exchange, not only after a man is lost here, because an opponent's first
  // strike may have emptied the figure.
  if (signed_byte(m, S::MEN) <= 0) {
    m[S::STATE] = SoldierState::DYING;
    return;
  }
  if (m[S::MELEE_ROLE] == 1) {
    // The first strike takes men directly, past guard and hits, and is then used up. A bonus of 5
    // against 3 men leaves 0.
    const int32_t bonus = signed_byte(m, S::FIRST_STRIKE);
    if (bonus > 0) {
      const int32_t men = signed_byte(o, S::MEN) - bonus;
      o[S::MEN] = static_cast<uint8_t>(men < 0 ? 0 : men);
      m[S::FIRST_STRIKE] = 0;
    }
    lower_guard(o);
    m[S::ATTACK_COUNTER] = static_cast<uint8_t>(signed_byte(m, S::ATTACK_COUNTER) - 1);
    if (signed_byte(m, S::ATTACK_COUNTER) <= 0) {
      // When the attack is used up, an opponent fighting this figure takes over role 1 with a full
      // counter. One engaged with somebody else cannot, so this figure reloads and goes on
      // striking.
      if (o[S::OPPONENT] == current_soldier) {
        o[S::MELEE_ROLE] = 1;
        soldier_attack_value(found_occupant);
        m[S::MELEE_ROLE] = 2;
      } else {
        soldier_attack_value(current_soldier);
      }
    }
  }
  trigger_ambient(BATTLE_NOISE_RECORD);
}

void soldier_state_melee() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[S::WALKING] = 0;
  soldier_frame_melee();
  const int32_t opponent = s[S::OPPONENT];
  const uint8_t* o = live_soldier(opponent);
  if (o == nullptr || o[S::STATE] != SoldierState::MELEE) {
    s[S::STATE] = SoldierState::HOLD;
    return;
  }
  // resolve_melee_hit takes its opponent from this global, so it is set first.
  found_occupant = opponent;
  resolve_melee_hit();
  // A figure drawn into melee between two cells finishes its step while fighting.
  if ((s[S::MOVE_FLAGS] & MoveFlag::AT_CENTRE) == 0) soldier_move_step();
}
