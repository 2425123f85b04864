// SPDX-License-Identifier: MIT
// Growth, insurrection, crime, plebs and public jobs: the slow quantities that carry the people's
// mood from month to month, and the labour force that staffs the public jobs.
#pragma once

#include <cstdint>

// The public jobs as (assigned, needed) pairs, 16 signed words (saved). The assigned values are
// the tribune's allocations, which the monthly sharing lowers to what the plebs can fill; the
// needed values come from the census.
struct JobSlots {
  int32_t slot[16];
};
static_assert(sizeof(JobSlots) == 64);
namespace Job {
constexpr int32_t CONSTRUCTION = 0;  // +1: construction plebs requested (20 at a new province)
constexpr int32_t FIRE = 2;          // fire prevention; +1 needed
constexpr int32_t ROADS = 4;         // city roads
constexpr int32_t WATER = 6;         // city water
constexpr int32_t WALLS = 8;         // city walls
constexpr int32_t PROVINCE = 10;     // provincial work
constexpr int32_t ARMY = 12;         // army duty; +1 cleared by the census
constexpr int32_t IDLE = 14;         // plebs without a job; 15 reserved
}  // namespace Job
extern JobSlots job_slots;

// ---- Growth and insurrection (saved) ----
extern int32_t population_growth_points;  // -36..36
extern int32_t industry_growth_points;    // -36..36
extern int32_t population_growth;         // the points / 8 (signed)
extern int32_t industry_growth;           // the points / 8 (signed)
extern int32_t insurrection_points;
extern int32_t insurrection;              // -2..10
extern int32_t employment;                // percent of the people in work (published by the census)
extern int32_t province_difficulty;       // 1..7 (0 before the first posting)

// ---- Plebs and crime (saved unless noted) ----
extern int32_t plebs;
extern int32_t plebs_change;       // last month's change
extern int32_t plebs_next_month;   // the tribune's forecast
extern int32_t plebs_final;        // the forecast after 100 more months (not saved)
extern uint8_t robbery_warned;     // 1 once the first robbery attempt was only a warning

void update_population_growth();  // month end
void update_industry_growth();    // month end
void update_insurrection();       // month end
void roll_crime();                // month-end chain
void update_plebs_supply();       // month-end chain
void assign_plebs_to_jobs();      // month-end chain
void forecast_final_plebs();      // the tribune's screen: plebs_next_month and plebs_final

void reset_plebs_jobs();  // province start
void reset_growth();  // called by reset_sim_state
