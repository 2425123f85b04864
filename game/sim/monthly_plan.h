// SPDX-License-Identifier: MIT
// The monthly plan's counters that other simulation modules read.
#pragma once

#include <cstdint>

extern int32_t months_played;  // months since the plan was last reset (not saved); object serials

void reset_monthly_plan();  // called by reset_sim_state
