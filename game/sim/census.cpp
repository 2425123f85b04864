// SPDX-License-Identifier: MIT
// The census population.
#include "game/sim/census.h"

int32_t population = 0;

void reset_census() { population = 0; }
