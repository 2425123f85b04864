// SPDX-License-Identifier: MIT
// Growth, insurrection, plebs and public jobs.
#pragma once

#include <cstdint>

extern int32_t population_growth_points;
extern int32_t population_growth;  // the shown population growth (signed)
extern int32_t industry_growth_points;
extern int32_t industry_growth;
extern int32_t insurrection_points;
extern int32_t insurrection;
extern int32_t employment;

void reset_plebs_jobs();  // province start
void reset_growth();      // called by reset_sim_state
