// SPDX-License-Identifier: MIT
// One reset for every simulation and battle-table global, in module order.
#pragma once

void reset_sim_state();  // called by reset_game_state
