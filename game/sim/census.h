// SPDX-License-Identifier: MIT
// The census and the city's statistics.
#pragma once

#include <cstdint>

extern int32_t population;  // the census population

void reset_statistics();  // province start
void reset_census();      // called by reset_sim_state
