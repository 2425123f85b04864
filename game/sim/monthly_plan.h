// SPDX-License-Identifier: MIT
// The city's monthly plan of 215 steps, its counters, the calendar, the month-end and year-end chains.
#pragma once

#include <array>
#include <cstdint>

// ---- Plan counters (saved unless noted) ----
constexpr int32_t PLAN_STEPS = 215;
extern int32_t plan_step;      // the next step, 0..214
extern int32_t plan_row;       // first row of the band the current step processes
extern int32_t month_cycle4;   // 0..3: passes that act every fourth month test it for 0
extern int32_t month_cycle3;   // 0..2: passes that act every third month
extern int32_t months_played;  // months since the plan was last reset (not saved); object serials
extern int32_t month_step;     // months since the last month-end chain

// ---- Calendar ----
extern int32_t month;              // 0..11
extern int32_t year;               // negative = BC
extern int32_t years_played;
extern int32_t years_in_province;

// ---- Show timers read by the city renderer ----
extern int32_t arena_show_timer;     // 0..12 while the population is 500 or more
extern int32_t coliseum_show_timer;  // 0..18 while the population is 1000 or more

// ---- Rolling year figures ----
extern int32_t last_year_population;
extern int32_t last_year_funds;
extern int32_t last_year_population_tax;
extern int32_t last_year_industry_tax;
extern int32_t prior_year_population;
extern int32_t prior_year_funds;
extern int32_t prior_year_population_tax;
extern int32_t prior_year_industry_tax;

// One entry of the plan: the work of one simulation step.
using PlanStep = void (*)();
extern const std::array<PlanStep, PLAN_STEPS> plan_steps;  // city_tick; tests read the order

void city_tick();               // called by run_game_frame (and the headless driver) once a simulation step
void run_month_end();           // province start: the month-end chain alone
void reset_city_plan();         // province set-up: the plan back to step 0
void decay_block_fire_marks();  // plan step 0
int32_t population_size_class(int32_t people);  // the screens: 0 up to 250 .. 7 above 12000

void reset_monthly_plan();  // called by reset_sim_state
