// SPDX-License-Identifier: MIT
// The tutorial: 32 illustrated pages from the help file, practice in the tutorial city after
// some of them with only the panel buttons taught so far working, and the way back to the game.
#pragma once

#include <cstdint>

// ---- Tutorial state ----
extern int32_t tutorial_mode;     // 1 while the tutorial city is being played
extern int32_t tutorial_page;     // the page the tutorial shows next, 0..31; 32 ends it
extern int32_t tutorial_started;  // 1 once the player chose to play on in the tutorial city
extern int32_t tutorial_stage;    // the practice stage of the current page (0 none)
extern int32_t tutorial_countdown;  // practice frames left
extern int32_t tutorial_loop_done;  // ends the page's button loop and the practice

constexpr int32_t TUTORIAL_PAGES = 32;
constexpr int32_t TUTORIAL_NAME_BYTES = 14;
constexpr int32_t TUTORIAL_PRACTICE_FRAMES = 5049;
constexpr int32_t CITY_LOCKABLE_BUTTONS = 24;      // city hot regions 4..27
constexpr int32_t PROVINCE_LOCKABLE_BUTTONS = 19;  // province hot regions 4..22

extern const char tutorial_pictures[TUTORIAL_PAGES][TUTORIAL_NAME_BYTES];  // "tut_01a.pl8" ...
extern const char tutorial_palettes[TUTORIAL_PAGES][TUTORIAL_NAME_BYTES];  // "tut_01a.256" ...
extern const int32_t tutorial_page_stage[TUTORIAL_PAGES + 1];  // stage that starts before page p
extern const int32_t city_button_min_stage[CITY_LOCKABLE_BUTTONS];
extern const int32_t province_button_min_stage[PROVINCE_LOCKABLE_BUTTONS];

// The whole tutorial, from the start menu's tutorial button: the tutorial city, the pages and
// their practice, then "Continue this City?" (yes sets tutorial_started).
void run_tutorial();
void run_tutorial_page();  // one page, its buttons and the practice that follows

// For hot region i + 4 of the city or province panel: 1 when the tutorial has unlocked it.
// The hot-region test, only in tutorial mode.
int32_t is_city_button_unlocked(int32_t i);
int32_t is_province_button_unlocked(int32_t i);
// In tutorial mode the locked buttons' rectangles filled with colour 26. The panel redraw.
void shade_locked_city_buttons();
void shade_locked_province_buttons();
// In tutorial mode the practice's frames left / 50 in the panel's tutorial box. The main frame.
void draw_tutorial_countdown();

void reset_tutorial_state();  // called by reset_sim_state; also resets the help viewer
