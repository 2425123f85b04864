// SPDX-License-Identifier: MIT
// The settings the city's formulas read, and the row of a static table that a saved figure picks,
// clamped so that a damaged saved game or a figure not yet set (a province difficulty of 0 before
// the first posting, 9 in a city-only game of the highest skill) never reads outside the table.
#pragma once

#include <algorithm>
#include <cstdint>

#include "game/settings_files.h"

inline int32_t table_row(int64_t value, int32_t first, int32_t last) {
  return int32_t(std::clamp<int64_t>(value, first, last));
}
inline int32_t skill_row() { return table_row(settings.skill_level, 0, 4); }  // skill levels 0..4
inline int32_t promotion_row(int32_t promotions_won) { return table_row(promotions_won, 0, 19); }
inline int32_t difficulty_row(int32_t difficulty) { return table_row(difficulty, 1, 7); }
inline int32_t rate_row(int32_t percent) { return table_row(percent, 0, 25); }  // tax rates
inline bool city_only_game() { return settings.city_only_mode != 0; }  // a city without its province
