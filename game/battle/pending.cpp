// SPDX-License-Identifier: MIT
// Stand-ins for battle functions whose real bodies are not written yet.
#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/battle/missile_flight.h"

void init_missile_line() {}  // pending
void init_exit_trade() {}  // pending
void reset_invasion_counters() {}  // pending
void run_battle_encounter(int32_t) {}  // pending
