// SPDX-License-Identifier: MIT
// Stand-ins for the legion lookups whose real bodies are not written yet.
#include <algorithm>

#include "game/alarms.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"

void index_legions() {  // pending
  std::fill(legions_in_use, legions_in_use + LEGION_NUMBERS, uint8_t{0});
  legion_count = 0;
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    const ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::FREE || a.kind != ArmyKind::LEGION) continue;
    if (a.legion < 0 || a.legion >= LEGION_NUMBERS) {
      error_alarm();
      continue;
    }
    legions_in_use[a.legion] = 1;
    ++legion_count;
  }
  free_legion_number = 0;
  while (free_legion_number < LEGION_NUMBERS && legions_in_use[free_legion_number]) ++free_legion_number;
}

int32_t next_legion_army(int32_t only_movable) {  // pending
  int32_t slot = current_legion_army;
  for (int32_t step = 0; step < ARMY_SLOTS; ++step) {
    slot = slot >= 1 && slot < ARMY_SLOTS - 1 ? slot + 1 : 1;
    const ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::FREE || a.kind != ArmyKind::LEGION) continue;
    if (only_movable && (a.state == ArmyState::TO_FORT || load_i16(a.fort_timer) == 0)) continue;
    current_legion_army = slot;
    return 1;
  }
  return 0;
}

void validate_current_legion() {  // pending: kept when a legion holds the number, else none
  index_legions();
  if (current_legion < 0 || current_legion >= LEGION_NUMBERS || legions_in_use[current_legion] == 0) {
    current_legion = NO_LEGION;
  }
}

int32_t find_current_legion() {  // pending: the first legion army holding the current number
  current_legion_army = 0;
  for (int32_t slot = 1; slot < ARMY_SLOTS && current_legion_army == 0; ++slot) {
    const ArmyRecord& a = armies[slot];
    if (a.slot_state != ArmySlot::FREE && a.kind == ArmyKind::LEGION && a.legion == current_legion) {
      current_legion_army = slot;
    }
  }
  if (current_legion_army == 0) current_legion = NO_LEGION;
  return current_legion_army;
}
