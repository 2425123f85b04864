// SPDX-License-Identifier: MIT
// Fires, epidemics, riots and house unrest: the monthly pass that burns rubble down and lets
// fire jump on, runs the epidemic through the houses it struck, and moves every small house's
// unrest until its people riot.
#pragma once

#include <cstdint>

// ---- Pass state, set at the band that starts at row 0 (engine thread, not saved) ----
extern int32_t fire_direction;         // Direction 0, 2, 4 or 6 the fire jumps this month
extern int32_t epidemic_direction;     // Direction the epidemic passes this month
extern int32_t burning_cell_count;     // burning rubble cells numbered so far this month
extern int32_t struck_house_count;     // struck houses numbered so far this month
extern int32_t next_fire_spread;       // the burning cell number that spreads next
extern int32_t next_epidemic_spread;   // the struck house number that spreads next

// ---- Saved ----
constexpr int32_t UNREST_TABLE_SIZE = 64;
extern int32_t unrest_cursor;  // 0..63, into the unrest table
extern const int8_t unrest_nudges[UNREST_TABLE_SIZE];  // 9 stands for the house level's own modifier
extern const int8_t unrest_by_level[26];               // the modifier of house levels 0..25

constexpr int32_t RIOT_UNREST = 16;
constexpr int32_t EPIDEMIC_PASSES = 10;  // an epidemic's timer when it strikes

void update_fires_and_riots(int32_t rows);  // plan steps 158..161: rows plan_row .. plan_row + rows - 1

void reset_fires_and_riots();  // called by reset_sim_state
