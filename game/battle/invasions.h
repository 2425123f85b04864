// SPDX-License-Identifier: MIT
// Invasions, attacks on the city and the exit trade.
#pragma once

void schedule_invasions();  // called by the month-end chain
void tick_exit_trade();     // called by city_tick at plan step 203
void init_exit_trade();          // province start
void reset_invasion_counters();  // province start
