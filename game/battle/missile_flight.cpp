// SPDX-License-Identifier: MIT
// Missile flight: straight lines in sevenths of a cell, hits, damage and the per-cell chains.
#include "game/battle/missile_flight.h"

#include <cstdlib>

#include "game/battle/battle_records.h"
#include "game/sim/battle_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/view/view_core.h"

namespace {

namespace M = MissileField;
namespace S = SoldierField;

// Missile positions count sevenths of a cell, so dividing by 7 gives the cell: 24 lies in cell 3.
constexpr int32_t SEVENTHS = 7;
constexpr int32_t SUB_STEPS = 2;  // sevenths flown a tick
constexpr int32_t HITS_PER_MAN = 10;

// Moves by one at most and stays put on arrival, so it cannot overshoot.
int32_t toward(int32_t from, int32_t to) { return from < to ? from + 1 : from > to ? from - 1 : from; }

void remove_missile(int32_t slot) { clear_missile_record(missiles[slot]); }

// One seventh along the line, or on in the flight direction once the line is used up; a
// missile with no direction (shooter and target on one cell) stays where it is.
void advance(uint8_t* m) {
  int32_t x = load_i16_at(m, M::X), y = load_i16_at(m, M::Y);
  int32_t sx = load_i32_at(m, M::STEPS_X), sy = load_i32_at(m, M::STEPS_Y);
  // No steps left means the line has been flown; a missile that struck nothing goes on until its
  // range or the map ends.
  if (sx + sy <= 0) {
    const int32_t d = m[M::DIRECTION];
    if (d < 8) {
      x += BATTLE_STEP_X[d];
      y += BATTLE_STEP_Y[d];
    }
  } else {
    const int32_t tx = load_i16_at(m, M::TARGET_X), ty = load_i16_at(m, M::TARGET_Y);
    int32_t error = load_i32_at(m, M::ERROR);
    // Both axes run the same step with their roles exchanged.
    const bool x_major = m[M::MAJOR_AXIS] != 2;
    // These are references, so the changes below reach sx, sy, x and y, which are then stored.
    int32_t& major_steps = x_major ? sx : sy;
    int32_t& minor_steps = x_major ? sy : sx;
    int32_t& major = x_major ? x : y;
    int32_t& minor = x_major ? y : x;
    // The error is fed by the steps still left, not the full lengths. A line of 5 by 2 starts at
    // -1, rises by 4 to 3 and moves both axes, then changes by 2 * (1 - 4) to -3 and moves the
    // major axis alone.
    error += error < 0 ? 2 * minor_steps : 2 * (minor_steps - major_steps);
    --major_steps;
    major = toward(major, x_major ? tx : ty);
    if (error >= 0) {
      --minor_steps;
      minor = toward(minor, x_major ? ty : tx);
    }
    store_i32_at(m, M::ERROR, error);
    store_i32_at(m, M::STEPS_X, sx);
    store_i32_at(m, M::STEPS_Y, sy);
  }
  store_i16_at(m, M::X, static_cast<int16_t>(x));
  store_i16_at(m, M::Y, static_cast<int16_t>(y));
}

// A figure of the other side in the missile's cell takes the blow; true when the missile is spent.
bool hit_test(uint8_t* m, int32_t cx, int32_t cy) {
  uint8_t* b = live_soldier(battle_cell(cx, cy).soldier);
  // Missiles pass through their own side and the dying. Any other figure stops them, even when the
  // damage comes to nothing.
  if (b == nullptr || b[S::SIDE] == m[M::SIDE] || b[S::STATE] == SoldierState::DYING) return false;
  // The count stops at 255, since one more would wrap the byte to 0.
  if (uint8_t* f = live_formation(b[S::FORMATION]); f != nullptr && f[FormationField::MISSILE_HITS] < 255) {
    ++f[FormationField::MISSILE_HITS];
  }
  // Unused range adds force. Power 30 with range 120 gives 59 / 20 = 2 after 1 tick and 37 / 20 =
  // 1 after 90.
  int32_t damage = (m[M::POWER] + (m[M::RANGE] - m[M::FLOWN]) / 4) / 20;
  // Defence and square help only while some guard is left; a blow of 2 on a guarded square with
  // defence 3 does nothing.
  if (signed_byte(b, S::GUARD) > 0) {
    if (b[S::DEFENCE] > 2) --damage;
    if (b[S::IN_FORMATION] != 0 && b[S::SHAPE] == OrderShape::SQUARE) --damage;
  }
  if (damage > 0) {
    int32_t hits = signed_byte(b, S::HITS) + damage;
    int32_t men = signed_byte(b, S::MEN);
    if (hits >= HITS_PER_MAN) {
      --men;
      // Surplus hits are dropped, so one missile kills one man at most: 9 hits and 3 more leave 0.
      hits = 0;
      trigger_missile_hit_sound(m[M::SHOOTER_TYPE]);
    }
    b[S::HITS] = static_cast<uint8_t>(hits);
    if (men <= 0) {
      men = 0;
      b[S::STATE] = SoldierState::DYING;
    }
    b[S::MEN] = static_cast<uint8_t>(men);
  }
  return true;
}

}  // namespace

// Needs the position, target and direction already in the new record.
void init_missile_line() {
  uint8_t* m = missile_bytes(new_missile);
  const int32_t dx = std::abs(load_i16_at(m, M::TARGET_X) - load_i16_at(m, M::X));
  const int32_t dy = std::abs(load_i16_at(m, M::TARGET_Y) - load_i16_at(m, M::Y));
  store_i32_at(m, M::STEPS_X, dx);
  store_i32_at(m, M::STEPS_Y, dy);
  // An exact diagonal starts at 0 and stays there, so both axes move on each step.
  store_i32_at(m, M::ERROR, dx < dy ? 2 * dx - dy : dy < dx ? 2 * dy - dx : 0);
  uint8_t& d = m[M::DIRECTION];
  // A line over twice as long one way as the other loses its diagonal direction: dx 3 and dy 10
  // turn 1 into 0.
  if (2 * dx < dy) {
    if (d == 1 || d == 7) d = 0;
    if (d == 3 || d == 5) d = 4;
  } else if (2 * dy < dx) {
    if (d == 1 || d == 3) d = 2;
    if (d == 5 || d == 7) d = 6;
  }
  m[M::MAJOR_AXIS] = dx < dy ? 2 : 1;
}

void step_missile() {
  const int32_t slot = current_missile;
  uint8_t* m = missile_bytes(slot);
  // Range counts ticks: with 50 the missile moves on 50 ticks, up to 100 sevenths along an axis,
  // and goes on the 51st.
  if (++m[M::FLOWN] > m[M::RANGE]) {
    remove_missile(slot);
    return;
  }
  int32_t cx = 0, cy = 0;
  for (int32_t i = 0; i < SUB_STEPS; ++i) {
    advance(m);
    cx = load_i16_at(m, M::X) / SEVENTHS;
    cy = load_i16_at(m, M::Y) / SEVENTHS;
    // The map test must come before the cell is read.
    if (!battle_on_map(cx, cy)) {
      remove_missile(slot);
      return;
    }
    m[M::CELL_X] = static_cast<uint8_t>(cx);
    m[M::CELL_Y] = static_cast<uint8_t>(cy);
    store_i32_at(m, M::CELL_OFFSET, battle_offset(cx, cy));
    if (hit_test(m, cx, cy)) {
      remove_missile(slot);
      return;
    }
  }
  BattleCell& cell = battle_cell(cx, cy);
  if (cell.first_missile != 0 && cell.first_missile < MISSILE_SLOTS) {
    missile_bytes(cell.first_missile)[M::NEXT] = static_cast<uint8_t>(slot);
  } else {
    cell.first_missile = static_cast<uint8_t>(slot);
  }
}

void update_missiles() {
  static constexpr int32_t ORIENTATION_STEP[4] = {1, 7, 5, 3};
  for (int32_t slot = 1; slot < MISSILE_SLOTS; ++slot) {
    uint8_t* m = missile_bytes(slot);
    if (m[M::IN_USE] == 0) continue;
    current_missile = slot;
    // Cleared before the step, because later slots entering the same cell write into this field
    // during the same pass.
    m[M::NEXT] = 0;
    step_missile();
    // The step may have removed the missile.
    if (m[M::IN_USE] == 0) continue;
    // The falls set by rider_throws, 10, 6, 3 and 1, all divide its height of 60, so the height
    // lands on 0 exactly and stays there.
    if (m[M::HEIGHT] != 0) m[M::HEIGHT] = static_cast<uint8_t>(signed_byte(m, M::HEIGHT) - m[M::FALL]);
    // The view turns the frame: orientation 2 gives q = 7, so direction 3 shows frame (3 + 7) & 7
    // = 2 of the eight.
    const int32_t q = ORIENTATION_STEP[(view_orientation & 7) / 2];
    m[M::FRAME] = static_cast<uint8_t>(m[M::FIRST_FRAME] + ((m[M::DIRECTION] + q) & 7));
  }
}
