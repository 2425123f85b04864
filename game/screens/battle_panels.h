// SPDX-License-Identifier: MIT
// The battle panels, battle prompts and army panels.
#pragma once

#include <cstdint>

// ---- Panel memory (engine thread, not saved) ----
extern int32_t group_panel_mode;    // 1 group information, 2 a region's help, 3 destination, 4 target
extern int32_t group_panel_region;  // the hot region whose help was drawn last

// ---- The province's army panels (the main frame in ui_mode 5) ----
void show_cohort_panel();          // the player's legion: report, orders, mode; another army's panel otherwise
void draw_foreign_army_panel();    // any other army or ship: what it is and what it carries

// ---- The battle frame's panels, drawn when their values change ----
void draw_battle_strengths();    // every battle frame: both sides' men and morale
void draw_battle_group_panel();  // every battle frame: the selection panel

// ---- Around a battle ----
void show_battle_prompt();   // "A BATTLE!": both sides' troops and Yes / No, presented. The driver
void run_prebattle_frame();  // one pass of the prompt's loop until a button answers
void show_battle_setup();    // the battle renderer while the set-up notice shows
void show_battle_result();   // won or lost with each class's losses, presented. The driver

void reset_battle_panels();  // called by reset_shell_state
