// SPDX-License-Identifier: MIT
// Legion manpower and cohorts: the governor's settings turned into monthly recruits, discharges
// and cohorts across the legions, and the small lookups of legions by their number.
#pragma once

#include <cstdint>

struct ArmyRecord;

// ---- The governor's legion settings (saved; auxiliaries_hired and auxiliary_cost are the empire's) ----
extern int32_t conscription_rate;  // 0..50 percent of the people called up as light infantry
extern int32_t legion_wages;       // 0..1000 denarii a month

// ---- Troop types, in the order the monthly step works them ----
namespace TroopType {
constexpr int32_t SLINGERS = 0, LIGHT_INFANTRY = 1, HEAVY_INFANTRY = 2, AUXILIARIES = 3;
constexpr int32_t COUNT = 4;
}  // namespace TroopType
constexpr int32_t HEAVY_INFANTRY_FACTOR = 20;
extern const int32_t monthly_recruit_limits[TroopType::COUNT];  // 80, 40, 20, 1000
constexpr int32_t FULL_COHORT = 60;
constexpr int32_t COHORT_SLOTS = 14;
constexpr int32_t VISIT_LIMIT = 40000;  // visits of one recruiting step, losses, recruits and marks together

// ---- Province figures (saved unless noted) ----
extern int32_t legion_slingers, legion_light_infantry, legion_heavy_infantry, legion_auxiliaries;
extern int32_t legion_troops;  // the four together
extern int32_t slinger_target, light_infantry_target, heavy_infantry_target, auxiliary_target;
extern int32_t legion_target_total;
extern int32_t slinger_shortfall, light_infantry_shortfall, heavy_infantry_shortfall, auxiliary_shortfall;
extern int32_t legion_shortfall_total;
extern int32_t average_legion_morale;     // 0..4, 0 without legions
extern int32_t average_legion_readiness;  // 0..4
extern int32_t cohort_count;              // cohorts in use over all legions
extern int32_t legion_recruit_cursor;     // the legion army the recruiting rotation starts from
// The month's movements (not saved).
extern int32_t slinger_recruits, slinger_losses, light_infantry_recruits, light_infantry_losses;
extern int32_t heavy_infantry_recruits, heavy_infantry_losses, auxiliary_recruits, auxiliary_losses;

// ---- Legion lookup (engine thread) ----
constexpr int32_t LEGION_NUMBERS = 10;
constexpr int32_t NO_LEGION = 10;
extern uint8_t legions_in_use[LEGION_NUMBERS];  // 1 for each legion number an army holds
extern int32_t legion_count;                    // legion numbers in use
extern int32_t free_legion_number;              // the lowest unused number, 10 when all are used
extern int32_t current_legion;                  // 0..9, 10 none
extern int32_t current_legion_army;             // the army slot the lookups stand on
// The legion numbers in use; a number of 10 or more sounds the error signal and indexes nothing.
void index_legions();
// Steps current_legion_army to the next legion in use (25 wraps to 1); with only_movable, past
// legions heading for their fort or without a fort timer. 1 when one was found.
int32_t next_legion_army(int32_t only_movable);
// Keeps current_legion when its number is in use, else the next number in use (9 wraps to 0);
// 10 when none. After index_legions.
void validate_current_legion();
// current_legion one number on or back to the next in use; passing 9 on or 0 back gives 10,
// and from 10 the search starts again at either end. After index_legions.
void step_legion_number(int32_t forward);
// The army slot of the current legion (the selected army when it is a legion), kept in
// current_legion_army; none: current_legion = 10 and 0. The legion pages and the cohort panel.
int32_t find_current_legion();

// A legion's men of one troop type, and all four together; counts below 0 count as 0.
int32_t legion_men(const ArmyRecord& army, int32_t type);
int32_t legion_total(const ArmyRecord& army);

void total_legion_troops();       // the province totals from the legions in use
void update_legion_manpower();    // month-end chain: targets, recruits, discharges, cohorts, wages
void recruit_into_legions();      // the monthly step's movements spread over the legions
void assign_legion_cohorts();     // the monthly step and the legion screens
void forecast_legion_manpower();  // the centurion's screen: targets and shortfalls without moving a man

void reset_legion_figures();   // province start: every figure 0, conscription 2
void reset_legion_settings();  // called by reset_sim_state
