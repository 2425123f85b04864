// SPDX-License-Identifier: MIT
// The empire of provinces and the city's place on the province map.
#pragma once

#include <cstdint>

extern int32_t city_province_x;  // the city's cell on the province map (saved)
extern int32_t city_province_y;

extern int32_t current_province;      // 0..43
extern int32_t expansion_timer;
extern int32_t rival_campaigns_left;
extern int32_t auxiliaries_offered;   // auxiliaries the province offers, 0 none
extern int32_t auxiliary_nation;      // their nation 0..23
extern int32_t auxiliary_class;       // 0 cavalry, 1 heavy, 2 light, 3 missile troops

void mark_home_province();     // a new career
void setup_chosen_province();  // province start, twice
void expand_empire();  // month-end chain

void reset_empire();  // called by reset_sim_state
