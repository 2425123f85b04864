// SPDX-License-Identifier: MIT
// Growth and unrest figures.
#include "game/sim/growth.h"

int32_t population_growth_points = 0;
int32_t population_growth = 0;
int32_t industry_growth_points = 0;
int32_t industry_growth = 0;
int32_t insurrection_points = 0;
int32_t insurrection = 0;
int32_t employment = 0;

void reset_growth() {
  population_growth_points = population_growth = 0;
  industry_growth_points = industry_growth = 0;
  insurrection_points = insurrection = employment = 0;
}
