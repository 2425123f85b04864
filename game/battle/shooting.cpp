// SPDX-License-Identifier: MIT
// Shooting at enemy figures: target searches, shots, the shooting states and the elephant riders.
#include "game/battle/shooting.h"

#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/battle/soldier_movement.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/sim/battle_tables.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/sound/ambient_sounds.h"

namespace {

namespace S = SoldierField;
namespace M = MissileField;
namespace F = FormationField;

// Greater than each range used here, so the first enemy in range always becomes the best so far.
constexpr int32_t FAR_AWAY = 104;
constexpr int32_t STAND_RANGE = 5, FIRE_ADVANCE_RANGE = 15, RIDER_RANGE = 30;
constexpr int32_t RELOAD_STAND = 32, RELOAD_FIRE_ADVANCE = 48;
constexpr int32_t AIM_TICK = 16, AIM_RETRY = 4, VOLLEY_RETRY = 10;
constexpr int32_t VOLLEY_AREA = 11;
constexpr int32_t FIRE_ADVANCE_LAST_ROW = 11;  // the creep stops short of the player's rows
constexpr int32_t RIDER_HEIGHT = 60;

// Rider frames by counter 0..20.
constexpr uint8_t RIDER_FRAMES[21] = {49, 49, 49, 49, 49, 49, 49, 49, 49, 49, 50,
                                      50, 50, 50, 51, 51, 51, 51, 48, 48, 48};

// A result of 8 or more is not a facing, and the figure then keeps the one it has.
void turn_toward(uint8_t* s, const uint8_t* t) {
  const int32_t d = direction_between(signed_byte(s, S::X), signed_byte(s, S::Y), signed_byte(t, S::X),
                                      signed_byte(t, S::Y), s[S::FACING]);
  if (d < 8) s[S::FACING] = static_cast<uint8_t>(d);
}

// Takes the figure found last as the target, turns toward it and shoots.
void aim_and_fire(uint8_t* s, int32_t target) {
  s[S::TARGET] = static_cast<uint8_t>(target);
  s[S::RELOAD_COUNTER] = 0;
  turn_toward(s, soldier_bytes(target));
  fire_at(target);
}

// The first figure of the other side in the 11 x 11 volley area, row by row from the top-left,
// whose offset is past the last volley target's; else the first one met; 0 when none.
int32_t volley_target(const uint8_t* s, uint8_t* f) {
  const int32_t left = signed_byte(f, F::VOLLEY_X), top = signed_byte(f, F::VOLLEY_Y);
  const int32_t last = load_i32_at(f, F::VOLLEY_TARGET);
  int32_t first_met = 0;
  // The loops start on the map, but the far edges are still measured from the true corner: with
  // left -3 the columns are 0..7.
  for (int32_t y = top < 0 ? 0 : top; y < top + VOLLEY_AREA && y < BATTLE_SIZE; ++y) {
    for (int32_t x = left < 0 ? 0 : left; x < left + VOLLEY_AREA && x < BATTLE_SIZE; ++x) {
      const int32_t other = battle_cell(x, y).soldier;
      const uint8_t* o = live_soldier(other);
      if (o == nullptr || o[S::SIDE] == s[S::SIDE]) continue;
      // The caller stores the chosen target's offset in the formation, so the next shooter goes on
      // from there and the volley spreads over the area before it returns to the first figure met.
      if (battle_offset(x, y) > last) return other;
      if (first_met == 0) first_met = other;
    }
  }
  return first_met;
}

// A rider's aim: the nearest enemy within 30, whose formation the next aim then passes over.
bool rider_aims(uint8_t* s, int aim_field, int target_field) {
  if (find_enemy_in_range(RIDER_RANGE) == 0) return false;
  const uint8_t* t = soldier_bytes(found_occupant);
  // With one player formation or none, 0 is stored instead, so that the only formation there is to
  // shoot at is not passed over.
  rider_target_formation = battle_player_formations <= 1 ? 0 : t[S::FORMATION];
  s[target_field] = static_cast<uint8_t>(found_occupant);
  s[aim_field] = static_cast<uint8_t>(direction_between(signed_byte(s, S::X), signed_byte(s, S::Y),
                                                        signed_byte(t, S::X), signed_byte(t, S::Y), s[aim_field]) &
                                      7);
  return true;
}

// A rider throws at the figure it aimed at, from 60 up, falling faster the nearer it is. A
// figure that has left the field meanwhile is not shot at: the counter restarts all the same.
void rider_throws(uint8_t* s, int target_field) {
  const uint8_t* t = live_soldier(s[target_field]);
  // fire_at leaves its missile in new_missile, which the lines below change; when it refuses, that
  // record must not be touched.
  if (t == nullptr || fire_at(s[target_field]) == 0) return;
  const int32_t d = chebyshev_distance(signed_byte(s, S::X), signed_byte(s, S::Y), signed_byte(t, S::X),
                                       signed_byte(t, S::Y));
  uint8_t* m = missile_bytes(new_missile);
  m[M::HEIGHT] = RIDER_HEIGHT;
  // From a height of 60 the missile is down after 6, 10, 20 or 60 ticks, so a throw at a near
  // target drops steeply.
  m[M::FALL] = static_cast<uint8_t>(d <= 2 ? 10 : d <= 4 ? 6 : d <= 8 ? 3 : 1);
}

// The clamp keeps the index within the 21 entries of the table.
int32_t rider_frame(int32_t counter) { return RIDER_FRAMES[counter < 0 ? 0 : counter > 20 ? 20 : counter]; }

// A figure between cells finishes its step before it shoots again; true while it does.
bool finishing_step(uint8_t* s) {
  if ((s[S::MOVE_FLAGS] & MoveFlag::AT_CENTRE) != 0) return false;
  soldier_frame_walk();
  soldier_move_step();
  return true;
}

// With no target, in melee or out of use, the figure keeps the frame it was given before.
void show_shooting(uint8_t* s) {
  if (s[S::IN_USE] != 0 && s[S::STATE] != SoldierState::MELEE && s[S::TARGET] != 0) soldier_frame_shoot();
}

}  // namespace

// Goes through all soldier slots and leaves the nearest enemy in found_occupant, or 0 when there
// is none. On equal distance the lowest slot wins, since only a smaller distance replaces the
// best. Slot 0 is left out so that 0 can mean nobody.
int32_t find_enemy_in_range(int32_t r) {
  const uint8_t* s = soldier_bytes(current_soldier);
  const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
  int32_t best = 0, best_distance = FAR_AWAY;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* o = soldier_bytes(slot);
    if (o[S::IN_USE] == 0 || o[S::SIDE] == s[S::SIDE]) continue;
    if (o[S::STATE] == SoldierState::DYING || o[S::STATE] == SoldierState::ROUT) continue;
    if (o[S::FORMATION] == rider_target_formation) continue;
    const int32_t d = chebyshev_distance(x, y, signed_byte(o, S::X), signed_byte(o, S::Y));
    if (d <= r && d < best_distance) {
      best_distance = d;
      best = slot;
    }
  }
  found_occupant = best;
  return best != 0 ? 1 : 0;
}

int32_t fire_at(int32_t target) {
  const uint8_t* s = soldier_bytes(current_soldier);
  // A target number outside the table falls back to record 0, which keeps the read in bounds.
  const uint8_t* t = soldier_bytes(target > 0 && target < SOLDIER_SLOTS ? target : 0);
  if (create_missile(sheet_ref_slot(s, S::SHEET), s[S::SIDE], signed_byte(s, S::X), signed_byte(s, S::Y),
                     signed_byte(t, S::X), signed_byte(t, S::Y)) == 0) {
    return 0;
  }
  // The shooter's type is stored first because set_missile_sprite reads it from the record.
  missile_bytes(new_missile)[M::SHOOTER_TYPE] = s[S::TYPE];
  set_missile_sprite();
  trigger_launch_sound(s[S::TYPE]);
  set_missile_power_range(s[S::TYPE]);
  return 1;
}

void set_missile_sprite() {
  uint8_t* m = missile_bytes(new_missile);
  const uint8_t type = m[M::SHOOTER_TYPE];
  // The first of eight frames, one for each direction; update_missiles adds 0..7 to it.
  uint8_t first = 0;
  switch (type) {
    case SoldierType::ROMAN_SLINGERS:
    case SoldierType::SLINGERS:
    case SoldierType::JAVELINS:
    case SoldierType::BOWMEN:
    case SoldierType::KNIFEMEN: first = 170; break;
    case SoldierType::HORSE_ARCHERS: first = 40; break;
    case SoldierType::WAR_ELEPHANTS: first = 80; break;
    default: break;
  }
  m[M::FIRST_FRAME] = first;
  m[M::SPRITE_SET] = soldier_bytes(current_soldier)[S::SPRITE_SET];
}

// Power divided by 20 is the basic damage and range is ticks of flight. A type in no group gets
// range 0, so step_missile removes its missile on the first tick.
void set_missile_power_range(int32_t type) {
  uint8_t* m = missile_bytes(new_missile);
  uint8_t power = 0, range = 0;
  if ((type >= 1 && type <= 3) || type == SoldierType::SLINGERS) {
    power = 60, range = 50;
  } else if (type >= 4 && type <= 9) {
    power = 30, range = 120;
  } else if (type >= 11 && type <= 16) {
    power = 40, range = 100;
  } else if (type == SoldierType::KNIFEMEN) {
    power = 70, range = 30;
  }
  m[M::POWER] = power;
  m[M::RANGE] = range;
}

// Aiming and shooting are separate points of one cycle: the target is chosen at count 16 and shot
// at on count 33. It may have left the field in those 17 ticks, and then the shot is dropped and
// the cycle restarts.
void stand_and_shoot() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[S::RELOAD_PERIOD] = RELOAD_STAND;
  const int32_t counter = s[S::RELOAD_COUNTER] + 1;
  s[S::RELOAD_COUNTER] = static_cast<uint8_t>(counter);
  if (counter == AIM_TICK) {
    if (find_enemy_in_range(STAND_RANGE) != 0) {
      s[S::TARGET] = static_cast<uint8_t>(found_occupant);
      turn_toward(s, soldier_bytes(found_occupant));
    } else {
      s[S::TARGET] = 0;
      // Going back to 4 repeats the search after 12 ticks instead of a whole cycle.
      s[S::RELOAD_COUNTER] = AIM_RETRY;
    }
  } else if (counter > RELOAD_STAND) {
    s[S::RELOAD_COUNTER] = 0;
    if (live_soldier(s[S::TARGET]) != nullptr) fire_at(s[S::TARGET]);
  }
  show_shooting(s);
}

void soldier_state_volley() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (finishing_step(s)) return;
  soldier_frame_stand();
  s[S::RELOAD_PERIOD] = RELOAD_STAND;
  const int32_t counter = s[S::RELOAD_COUNTER] + 1;
  s[S::RELOAD_COUNTER] = static_cast<uint8_t>(counter);
  if (counter > RELOAD_STAND) {
    uint8_t* f = live_formation(s[S::FORMATION]);
    // A figure without a live formation has no volley area and falls back on the nearest enemy
    // within 5 cells. A target other than 0 implies that f is set, so the store below can use it.
    const int32_t target = f != nullptr ? volley_target(s, f) : 0;
    if (target != 0) {
      store_i32_at(f, F::VOLLEY_TARGET, load_i32_at(soldier_bytes(target), S::CELL_OFFSET));
      aim_and_fire(s, target);
    } else if (find_enemy_in_range(STAND_RANGE) != 0) {
      aim_and_fire(s, found_occupant);
    } else {
      // From 10 the next try comes after 23 ticks, sooner than the 33 of a full reload.
      s[S::RELOAD_COUNTER] = VOLLEY_RETRY;
      s[S::TARGET] = 0;
    }
  }
  show_shooting(s);
}

void soldier_state_fire_advance() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (finishing_step(s)) return;
  soldier_frame_stand();
  s[S::RELOAD_PERIOD] = RELOAD_FIRE_ADVANCE;
  const int32_t counter = s[S::RELOAD_COUNTER] + 1;
  s[S::RELOAD_COUNTER] = static_cast<uint8_t>(counter);
  if (counter > RELOAD_FIRE_ADVANCE) {
    // Restarted before the search, so a shot and a step forward both cost a full reload.
    s[S::RELOAD_COUNTER] = 0;
    if (find_enemy_in_range(FIRE_ADVANCE_RANGE) != 0) {
      s[S::TARGET] = static_cast<uint8_t>(found_occupant);
      turn_toward(s, soldier_bytes(found_occupant));
      fire_at(found_occupant);
    } else {
      s[S::TARGET] = 0;
      const int32_t y = signed_byte(s, S::Y);
      // With nobody within 15 cells the figure creeps two rows up: from row 11 it heads for row 9,
      // and on row 10 it stays, so the target row cannot fall below 9.
      if (y >= FIRE_ADVANCE_LAST_ROW) {
        s[S::TARGET_X] = s[S::X];
        s[S::TARGET_Y] = static_cast<uint8_t>(y - 2);
        s[S::WALKING] = 1;
        // Begins the step at once; on later ticks finishing_step carries it to the cell's centre
        // before the reload counter moves again.
        soldier_move_step();
      }
    }
  }
  show_shooting(s);
}

// Two riders shoot from one figure, each on its own counter. Rider A aims at 11 and throws at 21,
// while rider B aims at 21 and throws at 31. B's counter restarts from 10, so after its first run
// both have cycles of similar length.
void elephant_archers_step() {
  uint8_t* s = soldier_bytes(current_soldier);
  if (s[S::STATE] == SoldierState::DYING) {
    s[S::RIDER_A_FRAME] = s[S::RIDER_B_FRAME] = 49;
    return;
  }
  int32_t a = s[S::RIDER_A_COUNTER] + 1, b = s[S::RIDER_B_COUNTER] + 1;
  // A rider who finds no enemy starts over and looks again 11 ticks later; B does the same from
  // 10.
  if (a == 11 && !rider_aims(s, S::RIDER_A_AIM, S::RIDER_A_TARGET)) a = 0;
  if (a > 20) {
    rider_throws(s, S::RIDER_A_TARGET);
    // A random restart at 0..3 varies the time between A's throws, so the two riders do not keep a
    // fixed rhythm.
    a = random7 & 3;
  }
  if (b == 21 && !rider_aims(s, S::RIDER_B_AIM, S::RIDER_B_TARGET)) b = 10;
  if (b > 30) {
    rider_throws(s, S::RIDER_B_TARGET);
    b = 10;
  }
  s[S::RIDER_A_COUNTER] = static_cast<uint8_t>(a);
  s[S::RIDER_B_COUNTER] = static_cast<uint8_t>(b);
  // Each screen direction has four frames in a row: frame 50 in direction 2 becomes 50 + 4 * 2 =
  // 58.
  s[S::RIDER_A_FRAME] = static_cast<uint8_t>(rider_frame(a) + 4 * screen_direction(s[S::RIDER_A_AIM]));
  // Taking 10 off brings B's count of 10..30 onto the 0..20 of the frame table; below 10 it shows
  // the first frame.
  s[S::RIDER_B_FRAME] = static_cast<uint8_t>(rider_frame(b < 10 ? 0 : b - 10) + 4 * screen_direction(s[S::RIDER_B_AIM]));
}
