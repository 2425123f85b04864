// SPDX-License-Identifier: MIT
// Legion manpower and cohorts.
#pragma once

#include <cstdint>

// ---- The governor's legion settings (saved) ----
extern int32_t conscription_rate;  // 0..50 percent of the people called up as light infantry
extern int32_t legion_wages;       // 0..1000 denarii a month

void reset_legion_figures();  // province start
void reset_legion_settings();  // called by reset_sim_state
