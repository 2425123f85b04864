// SPDX-License-Identifier: MIT
// The growth figures other passes read.
#include "game/sim/growth.h"

int32_t population_growth = 0;
int32_t industry_growth = 0;

void reset_growth() {
  population_growth = 0;
  industry_growth = 0;
}
