// SPDX-License-Identifier: MIT
// The tutorial.
#pragma once

#include <cstdint>

// ---- Tutorial state ----
extern int32_t tutorial_mode;     // 1 while the tutorial city is being played
extern int32_t tutorial_page;     // the page the tutorial shows next
extern int32_t tutorial_started;  // 1 once the player chose to play on in the tutorial city
extern int32_t tutorial_loop_done;  // ends the page's button loop and its practice (the map view's close box)

void draw_tutorial_countdown();  // the main frame's panels

// For hot region i + 4 of the city or province panel: 1 when the tutorial has unlocked it.
// The hot-region test, only in tutorial mode.
int32_t is_city_button_unlocked(int32_t i);
int32_t is_province_button_unlocked(int32_t i);
// The locked buttons' rectangles filled with colour 26. The panel redraw in tutorial mode.
void shade_locked_city_buttons();
void shade_locked_province_buttons();

void reset_tutorial_state();  // called by reset_sim_state
