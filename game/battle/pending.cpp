// SPDX-License-Identifier: MIT
// Stand-ins for battle functions whose real bodies are not written yet.
#include "game/battle/missile_flight.h"

void init_missile_line() {}  // pending

#include "game/battle/invasions.h"
#include "game/call_log.h"

void schedule_invasions() { log_call("schedule_invasions"); }  // pending
void tick_exit_trade() { log_call("tick_exit_trade"); }  // pending

#include "game/battle/battle_driver.h"

void init_exit_trade() {}  // pending
void reset_invasion_counters() {}  // pending
void run_battle_encounter(int32_t loaded) { log_call("run_battle_encounter", loaded); }  // pending
