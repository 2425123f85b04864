// SPDX-License-Identifier: MIT
// Keyboard commands: one pending key per input poll turned into a game command.
#pragma once

#include <cstdint>

extern uint8_t debug_flag_a;  // Space shows the statistics page
extern uint8_t debug_flag_b;  // the city renderer prints cell byte 1
extern uint8_t debug_flag_c;  // the city renderer prints cell byte 2
extern uint8_t debug_flag_d;  // no other effect

bool handle_key_command();    // called by poll_input; false when no key was pending
void reset_keyboard_commands();  // called by reset_game_state and graphics_init
