// SPDX-License-Identifier: MIT
// The monthly plan's counters.
#include "game/sim/monthly_plan.h"

int32_t months_played = 0;

void reset_monthly_plan() { months_played = 0; }
