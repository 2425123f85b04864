// SPDX-License-Identifier: MIT
// Walking a formation's figures: the slots first..last that are in use and still belong to it.
#pragma once

#include <cstdint>

#include "game/battle/battle_records.h"

// Visits the slots in ascending order; used by deployment, melee halts, morale and the enemy AI.
template <typename Visit>
void for_each_formation_figure(int32_t formation, Visit visit) {
  if (formation <= 0 || formation >= FORMATION_SLOTS) return;
  const uint8_t* f = formation_bytes(formation);
  for (int32_t slot = f[FormationField::FIRST]; slot != 0 && slot <= f[FormationField::LAST] && slot < SOLDIER_SLOTS;
       ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (s[SoldierField::IN_USE] != 0 && s[SoldierField::FORMATION] == formation) visit(slot);
  }
}
