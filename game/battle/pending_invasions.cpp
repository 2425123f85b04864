// SPDX-License-Identifier: MIT
// Stand-ins for the invasion and battle-driver functions whose real bodies are not written yet.
#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/battle/missile_flight.h"
#include "game/call_log.h"

void schedule_invasions() { log_call("schedule_invasions"); }  // pending
void tick_exit_trade() { log_call("tick_exit_trade"); }  // pending
void init_exit_trade() {}  // pending
void reset_invasion_counters() {}  // pending
void run_battle_encounter(int32_t loaded) { log_call("run_battle_encounter", loaded); }  // pending
