// SPDX-License-Identifier: MIT
// The forum, advisor and career commands.
#pragma once

#include <cstdint>

extern uint8_t forum_open;  // 1 while a forum page runs

// The start of a province: the next posting (sets main_loop_break when none is left).
void choose_next_province();
void reset_career_commands();  // called by reset_game_state
