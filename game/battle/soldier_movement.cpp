// SPDX-License-Identifier: MIT
// Figure movement on the battlefield: step timing, step choice and detours, cell tests, swaps.
#include "game/battle/soldier_movement.h"

#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/battle/melee.h"
#include "game/maths.h"
#include "game/sim/battle_tables.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/sound/ambient_sounds.h"
#include "game/sound/tones.h"

namespace {

namespace S = SoldierField;

// begin_step sets phase 1, so a step needs seven advances to pass phase 7, each taking WALK_DELAY
// + 1 ticks: 14 ticks at a delay of 1.
constexpr int32_t PHASES_PER_STEP = 7;
constexpr int32_t FAR_AWAY = 104;           // searches take nothing this far or farther
constexpr int32_t SLINGER_PREFERENCE = 10;  // cells added to every target but the Roman slingers

// Alternates around a base direction (modes 1 and 2); they never wrap, they clamp.
constexpr int8_t ALTERNATES[8] = {1, -1, 2, -2, 3, -3, 4, 4};

// Overshoot lands on 0 and undershoot on 7 whatever its size: 6 + 4 gives 0, not 2. Turning by one
// at a time, this is the same as a true wrap.
int32_t clamp_candidate(int32_t d) { return d >= 8 ? 0 : d < 0 ? 7 : d; }

// Record and grid must agree, so both are written here. The cell left behind is not cleared; the
// swap needs no clearing because each figure overwrites the other's cell.
void put_at_cell(uint8_t* s, int32_t slot, int32_t x, int32_t y) {
  s[S::X] = static_cast<uint8_t>(x);
  s[S::Y] = static_cast<uint8_t>(y);
  store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
  battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
}

// A taking-post figure and a standing friend of its formation trade cells; the friend walks
// back to its post after 2 counts.
void swap_with_friend(int32_t slot, int32_t friend_slot) {
  uint8_t* s = soldier_bytes(slot);
  uint8_t* b = soldier_bytes(friend_slot);
  const int32_t sx = signed_byte(s, S::X), sy = signed_byte(s, S::Y);
  const int32_t bx = signed_byte(b, S::X), by = signed_byte(b, S::Y);
  put_at_cell(s, slot, bx, by);
  put_at_cell(b, friend_slot, sx, sy);
  // The friend's target is the cell it just gave up, and leaving the formation lets it push back
  // by the TAKE_POST rules of blocked_by_friend.
  soldier_wait(b, 2, SoldierState::TAKE_POST);
  b[S::IN_FORMATION] = 0;
  b[S::TARGET_X] = static_cast<uint8_t>(bx);
  b[S::TARGET_Y] = static_cast<uint8_t>(by);
}

void wait_and_stand(uint8_t* s, int32_t count) {
  soldier_wait(s, count, s[S::STATE]);
  soldier_frame_stand();
}

// The figure holds for 5 counts after finding no way round (a dying figure just stays put).
int32_t held_up(uint8_t* s) {
  // A wait would replace the DYING state, which target searches and blocked movers test.
  if (s[S::STATE] != SoldierState::DYING) wait_and_stand(s, 5);
  return 0;
}

// Step 9: the step into the chosen free cell begins.
int32_t begin_step(uint8_t* s) {
  s[S::MOVE_FLAGS] = static_cast<uint8_t>(s[S::MOVE_FLAGS] & ~MoveFlag::AT_CENTRE);
  s[S::PREVIOUS_FACING] = s[S::FACING];
  // move_soldier_cell moves along FACING, so the facing must be set first. The new cell is claimed
  // now, at the start of the step, and the phases only play out the walk into it.
  s[S::FACING] = static_cast<uint8_t>(step_direction);
  s[S::STEP_PHASE] = 1;
  move_soldier_cell(current_soldier);
  // A failed move deleted the figure; the grid is right either way.
  if (s[S::IN_USE] != 0) s[S::ENTERED_CELL] = 1;
  return 1;
}

// Step 8: an enemy in the way; walkers on their way to a post go round it, the rest fight.
int32_t blocked_by_enemy(uint8_t* s) {
  if (s[S::STATE] == SoldierState::DYING) return 0;
  // Kept in a local because choose_step_direction overwrites found_occupant with each cell it
  // tries.
  const int32_t enemy = found_occupant;
  const uint8_t* e = live_soldier(enemy);
  const uint8_t state = s[S::STATE];
  if (state == SoldierState::TAKE_POST || state == SoldierState::REDEPLOY ||
      (e != nullptr && e[S::STATE] == SoldierState::DYING)) {
    const int32_t r = choose_step_direction(0);
    if (r == STEP_FREE) return begin_step(s);
    if (r == STEP_ENEMY) return 0;
    return held_up(s);
  }
  if (e != nullptr) engage(current_soldier, enemy, step_direction);
  return 0;
}

// The outcome of a later choice of direction.
int32_t after_choice(uint8_t* s, int32_t r) {
  // Relies on choose_step_direction leaving step_direction and found_occupant as its last try set
  // them; the step or the fight uses both.
  if (r == STEP_FREE) return begin_step(s);
  if (r == STEP_ENEMY) return blocked_by_enemy(s);
  return held_up(s);
}

// Step 7: a friend (or the edge, read as a friend of another formation) is in the way.
int32_t blocked_by_friend(uint8_t* s) {
  const int32_t blocker = found_occupant;
  const uint8_t* b = live_soldier(blocker);
  const uint8_t state = s[S::STATE];
  // A war elephant also comes here right after trampling, since cell_free_for_soldier marks the
  // victim DYING and reports the cell as blocked.
  if (b != nullptr && b[S::STATE] == SoldierState::DYING) {
    const int32_t r = choose_step_direction(1);
    if (r != STEP_BLOCKED) return after_choice(s, r);
    wait_and_stand(s, 5);
    return 0;
  }
  // False for the field edge, where there is no blocker; the TAKE_POST branch below relies on this
  // before it reads b.
  const bool same_formation = b != nullptr && b[S::FORMATION] == s[S::FORMATION];
  if (s[S::IN_FORMATION] != 0) {
    const bool reforming = b != nullptr && (b[S::STATE] == SoldierState::REFORM ||
                                            (b[S::STATE] == SoldierState::WAIT && b[S::RESUME_STATE] == SoldierState::REFORM));
    // Ranks hold together: a figure in formation gives its own formation, or one reforming, a
    // count to clear the way instead of walking round it.
    if (same_formation || reforming) {
      wait_and_stand(s, 1);
      return 0;
    }
    return after_choice(s, choose_step_direction(2));
  }
  if (state == SoldierState::TAKE_POST) {
    if (!same_formation || b[S::STATE] == SoldierState::WAIT) return after_choice(s, choose_step_direction(2));
    // A figure off the field (a damaged saved battle) has no cell to hand over.
    if (b[S::STATE] == SoldierState::STAND && battle_on_map(signed_byte(s, S::X), signed_byte(s, S::Y))) {
      swap_with_friend(current_soldier, blocker);
      return 0;
    }
    // The friend is neither waiting nor standing, so it may soon move off; try again after one
    // count.
    wait_and_stand(s, 1);
    return 0;
  }
  return after_choice(s, choose_step_direction(1));
}

}  // namespace

void soldier_wait(uint8_t* s, int32_t count, int32_t resume_state) {
  // soldier_state_wait lowers the count only on ticks when anim_tick4 is 0, so a count is not one
  // tick. It then restores the state kept here.
  s[S::RESUME_STATE] = static_cast<uint8_t>(resume_state);
  s[S::WAIT_COUNT] = static_cast<uint8_t>(count);
  s[S::STATE] = SoldierState::WAIT;
}

int32_t soldier_move_step() {
  uint8_t* s = soldier_bytes(current_soldier);
  // Cleared on each call, so after it the flag tells whether this tick's tries touched the field
  // edge.
  step_blocked = 0;
  if ((s[S::MOVE_FLAGS] & MoveFlag::AT_CENTRE) == 0) {
    s[S::ENTERED_CELL] = 0;
    trigger_advance_sound(s[S::TYPE]);
    if (++s[S::PHASE_DELAY] <= s[S::WALK_DELAY]) return 0;
    s[S::PHASE_DELAY] = 0;
    if (++s[S::STEP_PHASE] <= PHASES_PER_STEP) return 0;
    // No return here: on reaching the centre the figure chooses its next step in the same tick, so
    // a long walk has no pause between cells.
    s[S::MOVE_FLAGS] |= MoveFlag::AT_CENTRE;
  }
  s[S::STEP_PHASE] = 0;
  s[S::PHASE_DELAY] = 0;
  if (s[S::WALKING] == 0) return 1;

  // A new detour has 2 steps left. At the next centre this drops to 1 and the detour direction is
  // used again; at the one after it drops to 0 and the figure heads straight for its target.
  if (s[S::DETOUR] != 0) {
    if (s[S::DETOUR_STEPS] > 0) --s[S::DETOUR_STEPS];
    if (s[S::DETOUR_STEPS] == 0) s[S::DETOUR] = 0;
  }
  step_direction = s[S::DETOUR] != 0 ? s[S::DETOUR_DIRECTION]
                                      : direction_between(signed_byte(s, S::X), signed_byte(s, S::Y),
                                                          signed_byte(s, S::TARGET_X), signed_byte(s, S::TARGET_Y),
                                                          s[S::FACING]);
  if (step_direction >= 8) {
    // ARRIVED stays set until the state handler takes it, since the return value 1 alone also
    // means a step begun or a figure not walking.
    s[S::WALKING] = 0;
    s[S::MOVE_FLAGS] |= MoveFlag::ARRIVED;
    return 1;
  }
  const int32_t r = try_step_direction(step_direction);
  if (r == STEP_FREE) return begin_step(s);
  if (r == STEP_ENEMY) return blocked_by_enemy(s);
  return blocked_by_friend(s);
}

int32_t choose_step_direction(int32_t mode) {
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t base = step_direction;
  const int32_t d = direction_between(signed_byte(s, S::X), signed_byte(s, S::Y), signed_byte(s, S::TARGET_X),
                                      signed_byte(s, S::TARGET_Y), s[S::FACING]);
  // The straight way may have opened, or the last try may have been a detour, so it is tested
  // first. Only a free cell counts here; an enemy there still leads to the alternates.
  if (try_step_direction(d) == STEP_FREE) {
    s[S::DETOUR_DIRECTION] = static_cast<uint8_t>(d);
    s[S::DETOUR] = 0;
    step_direction = d;
    return STEP_FREE;
  }
  // The direct reverse of the facing is skipped in the loop below, though it uses up a try: facing
  // 6 rules out 2.
  const int32_t back = (s[S::FACING] + 4) & 7;
  if (s[S::DETOUR] == 0) {
    s[S::DETOUR_STEPS] = 2;
    s[S::DETOUR] = 1;
    // Each new detour turns the other way from the last, while one still running keeps its sense
    // and uses up a step.
    s[S::DETOUR_SENSE] ^= 1;
  } else {
    if (s[S::DETOUR_STEPS] > 0) --s[S::DETOUR_STEPS];
    if (s[S::DETOUR_STEPS] == 0) s[S::DETOUR] = 0;
  }
  // A charging figure looks at just two alternates, for modes 1 and 2 one to either side of the
  // base.
  const int32_t tries = s[S::STATE] == SoldierState::CHARGE ? 2 : 8;
  int32_t candidate = base;
  for (int32_t i = 0; i < tries; ++i) {
    if (mode == 1) {
      candidate = base + ALTERNATES[i];
    } else if (mode == 2) {
      candidate = d + ALTERNATES[i];
    } else {
      // Adds up from try to try, unlike the other modes: from base 6 with the sense set it goes 7,
      // 0, 1 and on round.
      candidate += s[S::DETOUR_SENSE] != 0 ? 1 : -1;
    }
    candidate = clamp_candidate(candidate);
    s[S::DETOUR_DIRECTION] = static_cast<uint8_t>(candidate);
    if (candidate == back) continue;
    step_direction = candidate;
    const int32_t r = try_step_direction(candidate);
    // Mode 0 goes round enemies, so it stops at a free cell alone; the other modes also stop at an
    // enemy for the caller to fight.
    if (mode == 0 ? r == STEP_FREE : r != STEP_BLOCKED) return r;
  }
  return STEP_BLOCKED;
}

int32_t try_step_direction(int32_t d) {
  // No direction (a walk that ended on its target): nothing lies that way.
  if (d < 0 || d >= 8) {
    found_occupant = 0;
    return STEP_BLOCKED;
  }
  const uint8_t* s = soldier_bytes(current_soldier);
  const int32_t x = signed_byte(s, S::X) + BATTLE_STEP_X[d], y = signed_byte(s, S::Y) + BATTLE_STEP_Y[d];
  if (!battle_on_map(x, y)) {
    // stampede and soldier_state_rout read this flag to take the figure off the field.
    step_blocked = 1;
    found_occupant = 0;
    return STEP_BLOCKED;
  }
  return cell_free_for_soldier(battle_offset(x, y));
}

int32_t cell_free_for_soldier(int32_t offset) {
  // An invalid offset reads as empty and so as free; the caller must test the map first, as
  // try_step_direction does.
  const int32_t occupant = battle_offset_valid(offset) ? battle_cell_at(offset).soldier : 0;
  found_occupant = occupant;
  if (occupant == 0) return STEP_FREE;
  uint8_t* b = live_soldier(occupant);
  // A grid byte naming no figure (a damaged saved battle) blocks like the edge.
  if (b == nullptr) {
    found_occupant = 0;
    return STEP_BLOCKED;
  }
  const uint8_t* s = soldier_bytes(current_soldier);
  const bool friendly = b[S::SIDE] == s[S::SIDE];
  if (s[S::TYPE] != SoldierType::WAR_ELEPHANTS) return friendly ? STEP_BLOCKED : STEP_ENEMY;
  // A living war elephant stops for friends and tramples enemies; a dying one tramples both.
  if (friendly && s[S::STATE] != SoldierState::DYING) return STEP_BLOCKED;
  // Trampled: removed at its next tick, when the cell frees.
  b[S::STATE] = SoldierState::DYING;
  // At 30 soldier_state_dying has no ticks left to count: it marks the ground and deletes the
  // figure without a death sound. A war elephant stampedes instead.
  b[S::DEATH_COUNTER] = 30;
  return STEP_BLOCKED;
}

void move_soldier_cell(int32_t slot) {
  uint8_t* s = soldier_bytes(slot);
  const int32_t offset = load_i32_at(s, S::CELL_OFFSET);
  // Cleared only if the cell still names this slot, so another figure's entry is never wiped.
  if (battle_offset_valid(offset) && battle_cell_at(offset).soldier == slot) battle_cell_at(offset).soldier = 0;
  const int32_t d = s[S::FACING] & 7;
  const int32_t x = signed_byte(s, S::X) + BATTLE_STEP_X[d], y = signed_byte(s, S::Y) + BATTLE_STEP_Y[d];
  s[S::X] = static_cast<uint8_t>(x);
  s[S::Y] = static_cast<uint8_t>(y);
  store_i32_at(s, S::CELL_OFFSET, battle_on_map(x, y) ? battle_offset(x, y) : offset + BATTLE_STEP_OFFSET[d]);
  // The record already holds the new position when this fails. The figure is deleted rather than
  // sharing a cell, so callers must test IN_USE afterwards.
  if (!battle_on_map(x, y) || battle_cell(x, y).soldier != 0) {
    beep_low();
    delete_soldier(slot);
    return;
  }
  battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
}

int32_t find_adjacent_enemy() {
  static constexpr int8_t ORDER[8] = {0, 7, 1, 6, 2, 5, 3, 4};  // N, NW, NE, W, E, SW, SE, S
  const uint8_t* s = soldier_bytes(current_soldier);
  const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
  for (int32_t d : ORDER) {
    const int32_t nx = x + BATTLE_STEP_X[d], ny = y + BATTLE_STEP_Y[d];
    if (!battle_on_map(nx, ny)) continue;
    const int32_t other = battle_cell(nx, ny).soldier;
    const uint8_t* o = live_soldier(other);
    // Routing enemies count here, unlike in pick_charge_target. The first hit in ORDER wins,
    // whatever the figure's facing.
    if (o != nullptr && o[S::SIDE] != s[S::SIDE] && o[S::STATE] != SoldierState::DYING) {
      found_occupant = other;
      return d;
    }
  }
  found_occupant = 0;
  return 8;
}

int32_t pick_charge_target() {
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
  const bool prefer_slingers = s[S::SIDE] == 0 && battle_enemy_nation >= 0 && battle_enemy_nation < ENEMY_NATIONS &&
                               NationTactics[battle_enemy_nation][6] == 1;
  int32_t best = 0, best_distance = FAR_AWAY;
  // Slot 0 is skipped because 0 means no figure, in the grid as in best.
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* o = soldier_bytes(slot);
    if (o[S::IN_USE] == 0 || o[S::SIDE] == s[S::SIDE]) continue;
    // A figure with two chasers is passed over, which spreads the charge over several targets.
    if (o[S::STATE] == SoldierState::DYING || o[S::STATE] == SoldierState::ROUT || o[S::CHASERS] > 1) continue;
    int32_t d = chebyshev_distance(x, y, signed_byte(o, S::X), signed_byte(o, S::Y));
    // With the preference a slinger at 15 beats another figure at 6, which counts as 16. On equal
    // distances the lower slot stays.
    if (prefer_slingers && o[S::TYPE] != SoldierType::ROMAN_SLINGERS) d += SLINGER_PREFERENCE;
    if (d < best_distance) {
      best_distance = d;
      best = slot;
    }
  }
  if (best == 0) return 0;
  uint8_t* t = soldier_bytes(best);
  // A copy of the target's cell; soldier_state_charge refreshes it at each cell centre as the
  // target moves.
  s[S::TARGET_X] = t[S::X];
  s[S::TARGET_Y] = t[S::Y];
  s[S::STATE] = SoldierState::CHARGE;
  s[S::TARGET] = static_cast<uint8_t>(best);
  if (t[S::CHASERS] < 255) ++t[S::CHASERS];
  return 1;
}
