// SPDX-License-Identifier: MIT
// The treasury and the gift letters' state.
#include "game/sim/finance.h"

int32_t treasury = 0;
int32_t population_tax_income = 0;
int32_t industry_tax_income = 0;
int32_t gift_reply_month = 0;
int32_t gift_reply_letter = 0;

void reset_finance() {
  treasury = 0;
  population_tax_income = 0;
  industry_tax_income = 0;
  gift_reply_month = 0;
  gift_reply_letter = 0;
}
