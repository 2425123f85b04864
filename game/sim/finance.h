// SPDX-License-Identifier: MIT
// Finance, taxes and the Emperor: the treasury and the gift letters.
#pragma once

#include <cstdint>

// ---- Finance (saved; money in denarii) ----
extern int32_t treasury;               // may be negative
extern int32_t population_tax_income;  // this year's
extern int32_t industry_tax_income;    // this year's
extern int32_t gift_reply_month;       // month + 1 at which the Emperor's reply to a gift comes; 0 none
extern int32_t tax_base_factor;         // 600 at a province start
extern int32_t tax_rate;                // percent
extern int32_t industry_tax_rate;       // percent
extern int32_t personal_savings;        // the governor's own
extern int32_t governor_salary;         // by rank
extern int32_t imperial_tax_countdown;  // months to the next tribute
constexpr int32_t start_salary = 3;     // a new career's salary
extern int32_t gift_reply_letter;      // which reply: message kind 125 + this

void pay_pleb_welfare();         // month-end chain
void pay_governor_salary();      // month-end chain
void check_treasury_deficit();   // month end
void collect_yearly_taxes();     // year end
void update_emperor_relations(); // year end

void reset_emperor_relations();  // a new career
void init_emperor_relations();   // a new province
void reset_finance();  // called by reset_sim_state
