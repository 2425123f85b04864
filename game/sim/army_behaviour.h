// SPDX-License-Identifier: MIT
// Province army behaviour: the army being run and the states other modules test.
#pragma once

#include <cstdint>

namespace ArmyState {
constexpr uint8_t FOLLOW_ARMY = 4;
constexpr uint8_t TO_FORT = 10;
}

extern int32_t current_army;  // the army slot being run; read by the route finder (not saved)
extern int32_t army_count;    // armies in use at the last run_armies (not saved)
extern int16_t followed_army;  // the army a legion last took up to follow (saved)

void run_armies();  // every simulation step, after run_walkers
void reset_army_behaviour();  // called by reset_sim_state
