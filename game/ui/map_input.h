// SPDX-License-Identifier: MIT
// Map input of the city, province and battle views: the input state that survives between frames.
#pragma once

#include <cstdint>

extern uint8_t ui_mode;  // UiMode 0..9: the map views' input state; also picks the pointer shape
extern uint8_t click_feedback;        // click sound of the frame: 0 positive, 1 negative, 2 none
extern int32_t drag_start_treasury;   // the treasury when a drag (or cohort orders) began

void handle_map_input();        // the main frame, after the present
void handle_flag_mode_input();  // the main frame while the flags are shown
void handle_battle_input();     // the battle frame, after the present
void reset_map_input();  // called by reset_game_state
