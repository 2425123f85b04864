// SPDX-License-Identifier: MIT
// The pending battle's sides and place.
#include "game/battle/battle_driver.h"

int32_t battle_kind = 0;
int32_t battle_site = 0;
int16_t battle_player_army = 0;
int16_t battle_enemy_army = 0;
uint8_t battle_lost = 0;
int32_t battle_notice_frames = 0;

void reset_battle_driver() {
  battle_kind = battle_site = battle_player_army = battle_enemy_army = 0;
  battle_lost = 0;
  battle_notice_frames = 0;
}
