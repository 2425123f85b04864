// SPDX-License-Identifier: MIT
// Legions looked up by their number: which numbers are in use, and the stepping of the legion
// pages and the cohort commands from one legion to the next.
#include <cstring>

#include "game/alarms.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"

namespace {

constexpr uint8_t TO_FORT = ArmyState::TO_FORT;

bool is_legion(const ArmyRecord& a) { return a.slot_state != ArmySlot::FREE && a.kind == ArmyKind::LEGION; }

// A number a damaged game left outside 0..10 counts as none.
int32_t current_or_none() {
  return current_legion >= 0 && current_legion < LEGION_NUMBERS ? current_legion : LEGION_NUMBERS;
}

}  // namespace

void index_legions() {
  std::memset(legions_in_use, 0, sizeof legions_in_use);
  legion_count = 0;
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    const ArmyRecord& a = armies[slot];
    if (!is_legion(a)) continue;
    if (a.legion < 0 || a.legion >= LEGION_NUMBERS) {
      error_alarm();
      continue;
    }
    legions_in_use[a.legion] = 1;
    ++legion_count;
  }
  free_legion_number = LEGION_NUMBERS;
  for (int32_t n = 0; n < LEGION_NUMBERS; ++n) {
    if (!legions_in_use[n]) {
      free_legion_number = n;
      break;
    }
  }
}

int32_t next_legion_army(int32_t only_movable) {
  int32_t slot = current_legion_army >= 1 && current_legion_army < ARMY_SLOTS ? current_legion_army : 0;
  for (int32_t i = 0; i < ARMY_SLOTS; ++i) {
    slot = slot >= ARMY_SLOTS - 1 ? 1 : slot + 1;
    const ArmyRecord& a = armies[slot];
    if (!is_legion(a)) continue;
    if (only_movable && (a.state == TO_FORT || load_i16(a.fort_timer) == 0)) continue;
    current_legion_army = slot;
    return 1;
  }
  return 0;
}

void validate_current_legion() {
  index_legions();
  // Deliberate: 10 (no legion) is kept as the player stepped to it, so the legion page's summary
  // of every class stays reachable while legions exist.
  if (current_legion == LEGION_NUMBERS) return;
  int32_t n = current_or_none() % LEGION_NUMBERS;
  for (int32_t i = 0; i <= LEGION_NUMBERS; ++i) {
    if (legions_in_use[n]) {
      current_legion = n;
      return;
    }
    n = n + 1 >= LEGION_NUMBERS ? 0 : n + 1;
  }
  current_legion = LEGION_NUMBERS;
}

void step_legion_number(int32_t forward) {
  index_legions();
  const int32_t n = current_or_none();
  if (forward) {
    for (int32_t k = n >= LEGION_NUMBERS ? 0 : n + 1; k < LEGION_NUMBERS; ++k) {
      if (legions_in_use[k]) {
        current_legion = k;
        return;
      }
    }
  } else {
    for (int32_t k = n >= LEGION_NUMBERS ? LEGION_NUMBERS - 1 : n - 1; k >= 0; --k) {
      if (legions_in_use[k]) {
        current_legion = k;
        return;
      }
    }
  }
  current_legion = LEGION_NUMBERS;
}
