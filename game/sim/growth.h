// SPDX-License-Identifier: MIT
// Growth, insurrection, crime, plebs and public jobs.
#pragma once

#include <cstdint>

extern int32_t population_growth_points;
extern int32_t industry_growth_points;
extern int32_t insurrection_points;
extern int32_t insurrection;
extern int32_t employment;
extern int32_t population_growth;  // the shown population growth (signed, saved)
extern int32_t industry_growth;    // the industry growth points / 8 (signed, saved)

void update_population_growth();  // month end
void update_industry_growth();    // month end
void update_insurrection();       // month end
void roll_crime();                // month-end chain
void update_plebs_supply();       // month-end chain
void assign_plebs_to_jobs();      // month-end chain

void reset_plebs_jobs();  // province start
void reset_growth();  // called by reset_sim_state
