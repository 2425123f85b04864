// SPDX-License-Identifier: MIT
// The battle panels, battle prompts and army panels.
#pragma once

#include <cstdint>

void show_cohort_panel();          // the main frame in ui_mode 5, for the player's legion
void draw_foreign_army_panel();    // the main frame in ui_mode 5, for any other army
void draw_battle_strengths();    // every battle frame: both sides' men and morale
void draw_battle_group_panel();  // every battle frame: the selection panel
void show_battle_setup();        // the battle renderer while the set-up notice shows
