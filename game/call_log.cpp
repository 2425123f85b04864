// SPDX-License-Identifier: MIT
// The stand-ins' call record.
#include "game/call_log.h"

#include <cstring>

// Keeps the first CALL_LOG_SIZE calls in a fixed array while the count runs on past it, so
// count_logged_calls searches only the kept entries.
LoggedCall call_log[CALL_LOG_SIZE];
int32_t call_log_count = 0;

void log_call(const char* name, int32_t a, int32_t b, int32_t c) {
  if (call_log_count >= 0 && call_log_count < CALL_LOG_SIZE) call_log[call_log_count] = {name, a, b, c};
  // Stops at INT32_MAX, because signed overflow would be undefined.
  if (call_log_count < INT32_MAX) ++call_log_count;
}

int32_t count_logged_calls(const char* name) {
  int32_t n = 0;
  const int32_t kept = call_log_count < CALL_LOG_SIZE ? call_log_count : CALL_LOG_SIZE;
  for (int32_t i = 0; i < kept; ++i) n += std::strcmp(call_log[i].name, name) == 0;
  return n;
}

void reset_call_log() { call_log_count = 0; }
