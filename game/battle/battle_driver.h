// SPDX-License-Identifier: MIT
// The battle driver: the hand-over from the province to a battle, the choice between fighting
// and resolving it, and its outcome on the two armies, the peace and the legion's manpower.
#pragma once

#include <cstdint>

extern int32_t battle_kind;         // 2: the player attacks a village
extern int32_t battle_site;         // province-map byte offset of the battle
extern int16_t battle_player_army;  // army slots of the two sides (two bytes in the saved game)
extern int16_t battle_enemy_army;
extern uint8_t battle_lost;         // 1 when the player lost the last battle
extern int32_t battle_notice_frames;  // frames the set-up notice still shows

// ---- The province hands a battle over (the army behaviour, unless a battle is pending) ----
// The sides of two armies that met: the legion among current_army and probe_army_slot is the player's.
void set_battle_sides();
// current_army attacks a tribal village of size 1..4: its defenders fill army slot 25.
void prepare_village_defenders(int32_t size);

// The whole battle episode while game_mode is 4: the prompt, the battle or its resolution, the
// film, the result and the outcome. resume 1 continues a saved battle (no prompt). The main loop.
void run_battle_encounter(int32_t resume);

// ---- Its steps ----
void load_side_totals();      // side totals and the start counts of every class from the two armies
void recount_battle_sides();  // both armies' counts from the figures still on the field
void auto_resolve_battle();   // the battle decided at once: battle_lost and both armies' counts
// battle_lost by battle_state after the battle, with a retreat's and a surrender's losses (an
// auto-resolve decides it there); 0 when the battle was abandoned and nothing is to follow.
int32_t decide_battle_outcome();
void apply_battle_result();   // experience, peace, the loser's fate, auxiliaries and plebs

void reset_battle_driver();  // called by reset_game_state
