// SPDX-License-Identifier: MIT
// The map-undo snapshots and new city map generation.
#pragma once

#include <cstdint>

extern uint8_t city_undo_disabled;      // 1: the city snapshot is stale
extern uint8_t province_undo_disabled;  // 1: the province snapshot is stale

void generate_city_map();  // province start: a fresh city map around the province's site
void reset_map_undo();     // called by reset_sim_state
