// SPDX-License-Identifier: MIT
// The tutorial.
#pragma once

#include <cstdint>

// ---- Tutorial state ----
extern int32_t tutorial_mode;     // 1 while the tutorial city is being played
extern int32_t tutorial_page;     // the page the tutorial shows next
extern int32_t tutorial_started;  // 1 once the player chose to play on in the tutorial city

void draw_tutorial_countdown();  // the main frame's panels

void reset_tutorial_state();  // called by reset_sim_state
