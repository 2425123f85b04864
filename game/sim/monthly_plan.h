// SPDX-License-Identifier: MIT
// The monthly plan's counters that other simulation modules read.
#pragma once

#include <cstdint>

extern int32_t months_played;  // months since the plan was last reset (not saved); object serials
extern int32_t month_step;     // months since the last month-end chain

// ---- Calendar ----
extern int32_t month;              // 0..11
extern int32_t year;               // negative = BC
extern int32_t years_played;
extern int32_t years_in_province;

void city_tick();               // called by run_game_frame (and the headless driver) once a simulation step
void run_month_end();           // province start: the month-end chain alone
void reset_city_plan();         // province set-up: the plan back to step 0

void reset_monthly_plan();  // called by reset_sim_state
