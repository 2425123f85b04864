// SPDX-License-Identifier: MIT
// Money of the city and the governor.
#include "game/sim/finance.h"

int32_t treasury = 0;
int32_t tax_base_factor = 0;
int32_t tax_rate = 0;
int32_t industry_tax_rate = 0;
int32_t personal_savings = 0;
int32_t governor_salary = 0;
int32_t imperial_tax_countdown = 0;

void reset_finance() {
  treasury = tax_base_factor = tax_rate = industry_tax_rate = 0;
  personal_savings = governor_salary = imperial_tax_countdown = 0;
}
