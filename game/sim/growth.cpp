// SPDX-License-Identifier: MIT
// The growth figures other passes read.
#include "game/sim/growth.h"

int32_t population_growth = 0;
int32_t industry_growth = 0;
int32_t population_growth_points = 0;
int32_t industry_growth_points = 0;
int32_t insurrection_points = 0;
int32_t insurrection = 0;
int32_t employment = 0;

void reset_growth() {
  population_growth = 0;
  industry_growth = 0;
  population_growth_points = industry_growth_points = 0;
  insurrection_points = insurrection = employment = 0;
}
