// SPDX-License-Identifier: MIT
// The battle driver: the hand-over from the province to a battle and its outcome.
#pragma once

#include <cstdint>

extern int32_t battle_kind;         // 2: the player attacks a village
extern int32_t battle_site;         // province-map byte offset of the battle
extern int16_t battle_player_army;  // army slots of the two sides (two bytes in the saved game)
extern int16_t battle_enemy_army;
extern uint8_t battle_lost;         // 1 when the player lost the last battle
extern int32_t battle_notice_frames;  // frames the set-up notice still shows

void run_battle_encounter(int32_t loaded);  // the main loop when game_mode is 4
// The army behaviour, when two armies meet: the moving army and the one it met take their sides.
void set_battle_sides();
// The army behaviour, when a legion attacks a village of size 1..4: its defenders in slot 25.
void prepare_village_defenders(int32_t size);
void reset_battle_driver();  // called by reset_game_state
