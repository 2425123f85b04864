// SPDX-License-Identifier: MIT
// The empire of provinces and the city's place on the province map.
#pragma once

#include <cstdint>

extern int32_t city_province_x;  // the city's cell on the province map (saved)
extern int32_t city_province_y;

void expand_empire();  // month-end chain

void reset_empire();  // called by reset_sim_state
