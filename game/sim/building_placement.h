// SPDX-License-Identifier: MIT
// Building placement: the counts the placers leave for the caller's price, and the province block placer.
#pragma once

#include <cstdint>

extern int32_t cleared_ground_count;  // cells of ground the last placement cleared (not saved)

// The region loader's city, tribes and sites: sides 1..4; a block that would leave the map is refused.
int32_t place_province_block(int32_t x, int32_t y, int32_t side, uint8_t code, uint8_t bank, uint8_t sprite,
                             uint8_t flags);

void reset_building_placement();  // called by reset_sim_state
