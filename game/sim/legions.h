// SPDX-License-Identifier: MIT
// Legion manpower and cohorts.
#pragma once

#include <cstdint>

// ---- The governor's legion settings (saved) ----
extern int32_t conscription_rate;  // 0..50 percent of the people called up as light infantry
extern int32_t legion_wages;       // 0..1000 denarii a month

// ---- Legion lookup by number (engine thread, not saved) ----
constexpr int32_t LEGION_NUMBERS = 10;  // legion numbers 0..9; 10 means none
extern uint8_t legions_in_use[LEGION_NUMBERS];  // 1 for each number a legion in use carries
extern int32_t legion_count;                    // legions in use with a valid number
extern int32_t free_legion_number;              // the lowest number not in use, 10 when all are
extern int32_t current_legion;                  // the legion page's number 0..9, 10 none
extern int32_t current_legion_army;             // its army slot, 0 none

// The flags, the count and the free number from the army table; a number outside 0..9 sounds
// the error alarm and counts nowhere. Forts, the legion pages, the manpower pass.
void index_legions();
// current_legion_army steps on (25 wraps to 1) to the next legion in use, skipping with
// only_movable those heading for their fort or with no fort time left: 1 when one was found.
int32_t next_legion_army(int32_t only_movable);
// Keeps current_legion when its number is in use, else the next number in use; 10 when none.
void validate_current_legion();
// current_legion one number on or back to the next in use; passing either end gives 10.
void step_legion_number(int32_t forward);
void reset_legion_lookup();  // called by reset_sim_state

void reset_legion_figures();  // province start
void reset_legion_settings();  // called by reset_sim_state
