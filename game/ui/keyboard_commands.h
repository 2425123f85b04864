// SPDX-License-Identifier: MIT
// Keyboard commands: one pending key per input poll turned into a game command, and the typed
// codes that switch the development aids.
#pragma once

#include <cstdint>

extern uint8_t debug_flag_a;  // Space shows the statistics page
extern uint8_t debug_flag_b;  // the city renderer prints cell byte 1
extern uint8_t debug_flag_c;  // the city renderer prints cell byte 2
extern uint8_t debug_flag_d;  // no other effect

constexpr int32_t RECENT_KEYS = 8;
extern uint8_t recent_keys[RECENT_KEYS];  // the last characters typed, newest first; 0 for a special key

// Called by poll_input: takes at most one key and runs its command. False when there was no
// key (the poll then reads the pointer); true when one was taken, or left waiting for a loop
// that reads text itself (skip_key_command).
bool handle_key_command();

// ---- Typed codes: eight characters each, kept scrambled ----
constexpr int32_t TYPED_CODES = 6;
constexpr int32_t TYPED_CODE_LENGTH = 8;
// Code `code` (0..5) as it is typed, oldest character first, into text (TYPED_CODE_LENGTH + 1
// bytes, NUL-terminated); an empty text for another number. The keys' own match and the tests.
void decode_typed_code(int32_t code, char* text);

void reset_keyboard_commands();  // called by reset_game_state and graphics_init
