// SPDX-License-Identifier: MIT
// The yearly history record and its ring in the history file.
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

extern HistoryRecord history_entry;  // filled by city_tick at the year end (not saved)

void append_history();  // called by city_tick once a year: writes history_entry into the file
