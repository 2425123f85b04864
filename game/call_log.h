// SPDX-License-Identifier: MIT
// A small record of the calls that stand-ins received, so tests and the headless driver can see them.
#pragma once

#include <cstdint>

struct LoggedCall {
  const char* name;  // the stand-in's function name
  int32_t a, b, c;   // its arguments, 0 where it takes fewer
};

constexpr int32_t CALL_LOG_SIZE = 512;
extern LoggedCall call_log[CALL_LOG_SIZE];  // oldest first; calls past the end are counted only
extern int32_t call_log_count;              // calls recorded since the last reset

void log_call(const char* name, int32_t a = 0, int32_t b = 0, int32_t c = 0);  // every stand-in
int32_t count_logged_calls(const char* name);  // tests: how often a stand-in ran
void reset_call_log();  // called by reset_game_state and by tests between phases
