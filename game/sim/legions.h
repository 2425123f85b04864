// SPDX-License-Identifier: MIT
// Legion manpower and cohorts.
#pragma once

#include <cstdint>

// ---- The governor's legion settings (saved) ----
extern int32_t conscription_rate;  // 0..50 percent of the people called up as light infantry
extern int32_t legion_wages;       // 0..1000 denarii a month

// ---- Province figures the centurion shows (saved) ----
extern int32_t legion_slingers, legion_light_infantry, legion_heavy_infantry, legion_auxiliaries;
extern int32_t legion_troops;  // the four together
extern int32_t slinger_target, light_infantry_target, heavy_infantry_target, auxiliary_target;
extern int32_t legion_target_total;
extern int32_t slinger_shortfall, light_infantry_shortfall, heavy_infantry_shortfall, auxiliary_shortfall;
extern int32_t legion_shortfall_total;
extern int32_t average_legion_morale;     // 0..4, 0 without legions
extern int32_t average_legion_readiness;  // 0..4
extern int32_t cohort_count;              // cohorts in use over all legions

// ---- Legion lookup (engine thread) ----
constexpr int32_t NO_LEGION = 10;
extern int32_t current_legion;       // 0..9, 10 none
extern int32_t current_legion_army;  // the army slot the lookups stand on

void assign_legion_cohorts();     // the monthly step and the legion screens: cohort slots and cohort_count
void forecast_legion_manpower();  // the centurion's screen: targets and shortfalls without moving a man
// The legion pages: current_legion kept when a legion holds that number, else the next in use or 10.
void validate_current_legion();
// The army slot of the current legion (the selected army when it is a legion), kept in
// current_legion_army; none: current_legion = 10 and 0. The legion pages and the cohort panel.
int32_t find_current_legion();

void reset_legion_figures();  // province start
void reset_legion_settings();  // called by reset_sim_state
