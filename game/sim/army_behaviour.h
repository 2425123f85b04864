// SPDX-License-Identifier: MIT
// Province army behaviour: the army being run and the states other modules test.
#pragma once

#include <cstdint>

namespace ArmyState {
constexpr uint8_t WAIT = 1, FOLLOW_ROUTE = 3, FOLLOW_ARMY = 4, MARCH = 5, STEP_ROUND = 8, TO_FORT = 10;
}

extern int32_t current_army;  // the army slot being run; read by the route finder (not saved)
extern int32_t army_count;    // armies in use at the last run_armies (not saved)
extern int32_t followed_army;  // the army a legion was last set to follow (not saved)

void run_armies();  // every simulation step, after run_walkers
void reset_army_behaviour();  // called by reset_sim_state
