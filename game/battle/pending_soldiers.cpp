// SPDX-License-Identifier: MIT
// Stand-ins for the soldiers' type and state behaviour whose real bodies are not written yet.
#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/battle/soldier_types.h"

void soldier_type_pending() {  // pending: the type's values and the stand frame, so a deployed army is drawn
  uint8_t* s = soldier_bytes(current_soldier);
  const int32_t type = s[SoldierField::TYPE] < SoldierType::COUNT ? s[SoldierField::TYPE] : 0;
  s[SoldierField::ATTACK] = soldier_type_values[type][0];
  s[SoldierField::DEFENCE] = soldier_type_values[type][1];
  soldier_frame_stand();
}
void soldier_state_pending() {}  // pending
