// SPDX-License-Identifier: MIT
// Province army behaviour: the army being run and the states other modules test.
#pragma once

#include <cstdint>

namespace ArmyState {
constexpr uint8_t WAIT = 1, REMOVE = 2, FOLLOW_ROUTE = 3, FOLLOW_ARMY = 4, MARCH = 5, SEEK_TOWN = 6;
constexpr uint8_t MARCH_ON_CITY = 7, STEP_ROUND = 8, BESIEGE = 9, TO_FORT = 10, SAIL_TO_CITY = 11;
constexpr uint8_t SAIL_TO_TARGET = 12, SAIL_ROUND = 13, SAIL_HOME = 14, LEAVE = 15, SAIL_COAST = 16;
}

extern int32_t current_army;  // the army slot being run; read by the route finder (not saved)
extern int32_t army_count;    // armies in use at the last run_armies (not saved)
extern int32_t probe_army_slot;  // byte 7 of the last cell an army tested: the army it met (not saved)

void run_armies();  // every simulation step, after run_walkers
// current_army stands on its home fort cell again, to WAIT there; its state is left. The TO_FORT
// state and the battle outcome.
void return_army_to_fort();
void reset_army_behaviour();  // called by reset_sim_state
