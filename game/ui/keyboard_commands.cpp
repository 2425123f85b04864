// SPDX-License-Identifier: MIT
// The keyboard commands' development switches.
#include "game/ui/keyboard_commands.h"

uint8_t debug_flag_a = 0;
uint8_t debug_flag_b = 0;
uint8_t debug_flag_c = 0;
uint8_t debug_flag_d = 0;

void reset_keyboard_commands() { debug_flag_a = debug_flag_b = debug_flag_c = debug_flag_d = 0; }
