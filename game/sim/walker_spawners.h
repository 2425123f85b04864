// SPDX-License-Identifier: MIT
// Walker spawners and business output, run as row bands of the monthly plan.
#pragma once

#include <cstdint>

void spawn_forum_walkers(int32_t rows);                // plan steps 142..145
void dispatch_tower_guards(int32_t rows);              // plan steps 146..149
void spawn_security_walkers(int32_t rows);             // plan steps 150..153
void spawn_business_and_market_walkers(int32_t rows);  // plan steps 154..157
