// SPDX-License-Identifier: MIT
// Figure animation frames: stand, walk, melee, shoot and the braced stance of a square.
#include "game/battle/figure_frames.h"

#include "game/battle/battle_records.h"
#include "game/view/view_core.h"

namespace {

namespace F = SoldierField;

constexpr uint8_t BODY_FOOT = 0, BODY_MOUNTED = 1, BODY_ELEPHANT = 2;

// Frames per screen direction on the first sheet.
int32_t frames_per_direction(const uint8_t* s) {
  switch (s[F::BODY]) {
    case BODY_ELEPHANT: return 6;
    case BODY_MOUNTED: return 5;
    default: return 20;
  }
}

// The walking cycle's counter limit: elephants 6 frames, mounted figures 5, foot figures 10.
int32_t walk_limit(const uint8_t* s) {
  switch (s[F::BODY]) {
    case BODY_ELEPHANT: return 12;
    case BODY_MOUNTED: return 10;
    default: return 20;
  }
}

// A counter left at or above a state's limit by another state (a mounted figure walking on
// from melee at 11) restarts, so the frame never reaches into the next direction's frames.
uint8_t counter_below(uint8_t* s, int32_t limit) {
  if (s[F::ANIM_COUNTER] >= limit) s[F::ANIM_COUNTER] = 0;
  return s[F::ANIM_COUNTER];
}

// Advances the counter first, wrapping at the limit, and returns the new value.
uint8_t advance_counter(uint8_t* s, int32_t limit) {
  const int32_t c = counter_below(s, limit) + 1;
  s[F::ANIM_COUNTER] = static_cast<uint8_t>(c >= limit ? 0 : c);
  return s[F::ANIM_COUNTER];
}

// A figure of the same formation in cell (x + dx, y + dy); cells off the field hold none.
bool own_formation_at(const uint8_t* s, int32_t dx, int32_t dy) {
  const int32_t x = signed_byte(s, F::X) + dx, y = signed_byte(s, F::Y) + dy;
  if (!battle_on_map(x, y)) return false;
  const int32_t other = battle_cell(x, y).soldier;
  if (other == 0 || other >= SOLDIER_SLOTS) return false;
  const uint8_t* o = soldier_bytes(other);
  return o[F::IN_USE] != 0 && o[F::FORMATION] == s[F::FORMATION];
}

bool braced(const uint8_t* s) {
  return s[F::BODY] == BODY_FOOT && s[F::IN_FORMATION] != 0 && s[F::SHAPE] == OrderShape::SQUARE;
}

// Shooting frames by the reload counter 0..32.
struct ShootSteps {
  uint8_t slingers[33], mounted[33], foot[33];
};
constexpr ShootSteps make_shoot_steps() {
  ShootSteps t{};
  for (int32_t c = 0; c <= 32; ++c) {
    uint8_t sl;
    if (c <= 3) sl = 10;
    else if (c <= 20) sl = 0;
    else if (c <= 24) sl = 10;
    else if (c <= 26) sl = 11;
    else if (c <= 28) sl = 12;
    else sl = (c & 1) != 0 ? 11 : 12;  // 29 11, 30 12, 31 11, 32 12
    t.slingers[c] = sl;
    t.mounted[c] = c <= 5 ? 6 : c <= 23 ? 0 : c <= 27 ? 7 : 8;
    t.foot[c] = c <= 5 ? 10 : c <= 23 ? 0 : c <= 27 ? 11 : 12;
  }
  return t;
}
constexpr ShootSteps SHOOT_STEPS = make_shoot_steps();

}  // namespace

int32_t screen_direction(int32_t direction) { return (direction + ((8 - view_orientation) & 7)) & 7; }

void soldier_frame_stand() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[F::USE_RIDER_SHEET] = 0;
  if (braced(s)) {
    soldier_frame_facing();
    return;
  }
  s[F::FRAME] = static_cast<uint8_t>(screen_direction(s[F::FACING]) * frames_per_direction(s));
}

void soldier_frame_walk() {
  uint8_t* s = soldier_bytes(current_soldier);
  s[F::USE_RIDER_SHEET] = 0;
  const int32_t limit = walk_limit(s);
  const int32_t counter = counter_below(s, limit);
  s[F::FRAME] = static_cast<uint8_t>(screen_direction(s[F::FACING]) * frames_per_direction(s) + counter / 2);
  s[F::ANIM_COUNTER] = static_cast<uint8_t>(counter + 1 >= limit ? 0 : counter + 1);
}

void soldier_frame_melee() {
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t direction = s[F::MELEE_DIRECTION];
  if (s[F::BODY] == BODY_ELEPHANT) {
    soldier_frame_stand();
    return;
  }
  if (s[F::BODY] == BODY_MOUNTED) {
    s[F::USE_RIDER_SHEET] = 1;
    const int32_t c = advance_counter(s, 12);
    s[F::FRAME] = static_cast<uint8_t>(screen_direction(direction + 2) * 9 + c / 2);
    return;
  }
  s[F::USE_RIDER_SHEET] = 0;
  const int32_t sd = screen_direction(direction);
  if (s[F::MELEE_ROLE] == 1 && s[F::MAY_SHOOT] != 0) {
    int32_t c = advance_counter(s, 8) / 2;
    if (c == 3) c = 1;  // 13, 14, 15, 14
    s[F::FRAME] = static_cast<uint8_t>(sd * 20 + 13 + c);
  } else if (s[F::MELEE_ROLE] == 1) {
    s[F::FRAME] = static_cast<uint8_t>(sd * 20 + 10 + advance_counter(s, 12) / 2);
  } else {
    s[F::FRAME] = static_cast<uint8_t>(sd * 20 + 16 + advance_counter(s, 8) / 2);
  }
}

void soldier_frame_shoot() {
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t reload = s[F::RELOAD_COUNTER] < 32 ? s[F::RELOAD_COUNTER] : 32;
  const uint8_t type = s[F::TYPE];
  const bool mounted = s[F::BODY] == BODY_MOUNTED;
  int32_t step;
  if (type == SoldierType::ROMAN_SLINGERS || type == SoldierType::SLINGERS) {
    step = SHOOT_STEPS.slingers[reload];
  } else {
    step = mounted ? SHOOT_STEPS.mounted[reload] : SHOOT_STEPS.foot[reload];
  }
  s[F::USE_RIDER_SHEET] = mounted ? 1 : 0;
  s[F::FRAME] = static_cast<uint8_t>(screen_direction(s[F::FACING]) * (mounted ? 9 : 20) + step);
}

void soldier_frame_facing() {
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t y = signed_byte(s, F::Y);
  uint8_t facing;
  if (y >= BATTLE_SIZE - 1 || !own_formation_at(s, 0, 1)) {
    facing = 4;
  } else if (!own_formation_at(s, 1, 0)) {
    facing = 2;
  } else if (y <= 0 || !own_formation_at(s, -1, 0)) {
    facing = 6;  // deliberate: the west test looks at row 0, as the stance always has
  } else if (!own_formation_at(s, 0, -1)) {
    facing = 0;
  } else {
    facing = 4;
  }
  s[F::FACING] = facing;
  s[F::USE_RIDER_SHEET] = 0;
  s[F::FRAME] = static_cast<uint8_t>(16 + 20 * screen_direction(facing));
}

void refresh_soldier_facings() {
  const int32_t kept = current_soldier;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    if (soldier_bytes(slot)[F::IN_USE] == 0) continue;
    current_soldier = slot;
    soldier_frame_stand();
  }
  current_soldier = kept;
}
