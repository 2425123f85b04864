// SPDX-License-Identifier: MIT
// The battlefield and the battle tables.
#include "game/battle/battle_records.h"

#include <cstring>

BattleCell battle_grid[BATTLE_CELLS];
BattleSoldier battle_soldiers[SOLDIER_SLOTS];
Formation battle_formations[FORMATION_SLOTS];
Missile missiles[MISSILE_SLOTS];

void reset_battle_records() {
  std::memset(battle_grid, 0, sizeof battle_grid);
  std::memset(battle_soldiers, 0, sizeof battle_soldiers);
  std::memset(battle_formations, 0, sizeof battle_formations);
  std::memset(missiles, 0, sizeof missiles);
}
