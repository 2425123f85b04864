// SPDX-License-Identifier: MIT
// Stand-in for the legion lookup whose real body is not written yet.
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"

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
