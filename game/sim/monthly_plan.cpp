// SPDX-License-Identifier: MIT
// The monthly plan's counters.
#include "game/sim/monthly_plan.h"

int32_t months_played = 0;
int32_t month_step = 0;
int32_t month = 0;
int32_t year = 0;
int32_t years_played = 0;
int32_t years_in_province = 0;

void reset_monthly_plan() {
  months_played = 0;
  month_step = 0;
  month = 0;
  year = 0;
  years_played = 0;
  years_in_province = 0;
}
