// SPDX-License-Identifier: MIT
// Invasions, attacks on the city and exit trade.
#pragma once

void init_exit_trade();          // province start
void reset_invasion_counters();  // province start
