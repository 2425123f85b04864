// SPDX-License-Identifier: MIT
// Resetting every game global to its start value, so each test and each new game starts clean.
#pragma once

void reset_game_state();  // called by tests and by the start of a new career
