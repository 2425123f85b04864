// SPDX-License-Identifier: MIT
// Finance, taxes and the Emperor.
#pragma once

#include <cstdint>

extern int32_t treasury;                // may be negative
extern int32_t tax_base_factor;         // 600 at a province start
extern int32_t tax_rate;                // percent
extern int32_t industry_tax_rate;       // percent
extern int32_t personal_savings;        // the governor's own
extern int32_t governor_salary;         // by rank
extern int32_t imperial_tax_countdown;  // months to the next tribute
constexpr int32_t start_salary = 3;     // a new career's salary

void reset_emperor_relations();  // a new career
void init_emperor_relations();   // a new province
void reset_finance();            // called by reset_sim_state
