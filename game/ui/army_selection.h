// SPDX-License-Identifier: MIT
// The province armies the map input has chosen or found under the pointer.
#pragma once

#include <cstdint>

extern int32_t selected_army;  // cohort chosen (nearest_player_army leaves its find here)
extern int32_t hovered_army;   // army under the pointer (update_hovered_army), 0 none
extern int32_t nearest_enemy;  // enemy found near the pointer (nearest_enemy_army)

void reset_army_selection();  // called by reset_sim_state
