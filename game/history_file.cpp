// SPDX-License-Identifier: MIT
// The history file: a ring of yearly records written in place, one a year.
#include "game/history_file.h"

#include <algorithm>

#include "game/services.h"

int32_t history_next_slot = 0;
int32_t history_record_count = 0;

void reset_history() {
  history_entry = {};
  const HistoryRecord empty[HISTORY_RECORDS] = {};
  if (svc_write_user_file(HISTORY_FILE_NAME, empty, HISTORY_FILE_BYTES) != HISTORY_FILE_BYTES) return;
  history_next_slot = 0;
  history_record_count = 0;
}

int32_t append_history() {
  // A cursor out of the ring (a damaged save) starts it again rather than writing past the file.
  const int32_t slot = history_next_slot >= 0 && history_next_slot < HISTORY_RECORDS ? history_next_slot : 0;
  const int32_t offset = slot * static_cast<int32_t>(sizeof(HistoryRecord));
  if (svc_write_user_file_at(HISTORY_FILE_NAME, &history_entry, sizeof history_entry, offset) !=
      static_cast<int32_t>(sizeof history_entry)) {
    return history_next_slot;
  }
  history_record_count = std::clamp(history_record_count, 0, HISTORY_RECORDS - 1) + 1;
  history_next_slot = slot + 1 < HISTORY_RECORDS ? slot + 1 : 0;
  return history_next_slot;
}

int32_t read_history(void* buffer) { return svc_read_user_file(HISTORY_FILE_NAME, buffer, HISTORY_FILE_BYTES, 0); }

void reset_history_state() {
  history_next_slot = 0;
  history_record_count = 0;
}
