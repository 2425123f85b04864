// SPDX-License-Identifier: MIT
// The engine thread's body and its exit point, through which the game leaves from any depth,
// and two small routines the game and the sound code share.
#pragma once

#include <cstddef>
#include <cstdint>

// Called by run_engine_thread: the whole life of the game; 1 for a normal end, 2 for a failure.
// screenshot points at the file name to write at exit (or at null).
int32_t engine_run(const char* const* screenshot);
// Called by the game's fatal errors: ends the game with a failure (code 0 counts as 1).
// Does not return while the game runs; outside it only sets the quit flag and the code.
void engine_exit_with_code(int32_t code);
// Called by game_main when the player leaves and by the input services on a quit.
void engine_exit();
// Called by the tests: 1 while game_main runs.
int32_t engine_exit_is_armed();
// Called by the tests: the code the last game ended with (0 normal, 1 for a code of 0, else the
// code given to engine_exit_with_code), before a failed screenshot could change the result.
int32_t engine_last_exit_code();

// Called by the governor's name entry: drops trailing spaces of the text in buffer (at most
// length bytes, NUL-ended earlier or not), NUL-terminating when shorter; the new length.
int32_t trim_trailing_blanks(char* buffer, int32_t length);
// Called by the music driver and the cutscenes: a whole game file in a new buffer (free with
// std::free), its size in *out_size; null when missing, empty, over 512 MiB or short.
uint8_t* read_whole_asset(const char* name, size_t* out_size);

// Called by the tests: the game routine engine_run calls (game_main when null).
void engine_set_game_routine(void (*routine)());
