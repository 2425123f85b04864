// SPDX-License-Identifier: MIT
// The treasury and the gift letters' state.
#include "game/sim/finance.h"

int32_t treasury = 0;
int32_t population_tax_income = 0;
int32_t industry_tax_income = 0;
int32_t gift_reply_month = 0;
int32_t gift_reply_letter = 0;
int32_t tax_base_factor = 0;
int32_t tax_rate = 0;
int32_t industry_tax_rate = 0;
int32_t personal_savings = 0;
int32_t governor_salary = 0;
int32_t imperial_tax_countdown = 0;

void reset_finance() {
  treasury = 0;
  population_tax_income = 0;
  industry_tax_income = 0;
  gift_reply_month = 0;
  gift_reply_letter = 0;
  tax_base_factor = tax_rate = industry_tax_rate = 0;
  personal_savings = governor_salary = imperial_tax_countdown = 0;
}
