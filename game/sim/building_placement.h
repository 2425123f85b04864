// SPDX-License-Identifier: MIT
// Building placement: the counts the placers leave for the caller's price.
#pragma once

#include <cstdint>

extern int32_t cleared_ground_count;  // cells of ground the last placement cleared (not saved)

void reset_building_placement();  // called by reset_sim_state
