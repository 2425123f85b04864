// SPDX-License-Identifier: MIT
// The yearly history record and its ring of 200 in the history file.
#pragma once

#include <cstdint>

// One year's snapshot, 20 bytes, as the history file stores it.
struct HistoryRecord {
  int32_t population;
  int32_t treasury;
  int32_t population_tax;
  int32_t industry_tax;
  int32_t year;
};
static_assert(sizeof(HistoryRecord) == 20);

constexpr int32_t HISTORY_RECORDS = 200;
constexpr int32_t HISTORY_FILE_BYTES = HISTORY_RECORDS * static_cast<int32_t>(sizeof(HistoryRecord));  // 4,000
constexpr const char* HISTORY_FILE_NAME = "history.dat";

extern HistoryRecord history_entry;   // filled by city_tick at the year end (not saved)
extern int32_t history_next_slot;     // 0..199: the slot the next record goes to (saved)
extern int32_t history_record_count;  // 0..200: the slots that hold a year (saved)

// Province start: the current record zeroed and the file written as 4,000 zero bytes; only
// when all of them were written does the ring start empty.
void reset_history();
// Called by city_tick once a year: history_entry written in place at its slot. A failed write
// changes nothing; otherwise the count grows to at most 200 and the slot moves on, 199 to 0.
// Returns the slot the next record goes to.
int32_t append_history();
// The scribe's graphs: the whole file into buffer (4,000 bytes); returns the bytes read.
int32_t read_history(void* buffer);

void reset_history_state();  // called by reset_game_state: the ring's cursors 0
