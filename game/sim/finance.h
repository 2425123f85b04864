// SPDX-License-Identifier: MIT
// Finance, taxes and the Emperor: the treasury, the monthly and yearly books, the budget forecast
// and the Emperor's favour, tribute, requests and tax on the governor's savings.
#pragma once

#include <cstdint>

// ---- Treasury and the governor's pay (saved; money in denarii) ----
extern int32_t treasury;                // may be negative
extern int32_t personal_savings;        // the governor's own
extern int32_t governor_salary;         // 0..1000 a month
constexpr int32_t start_salary = 3;     // a new career's salary
extern int32_t pleb_welfare;            // denarii a month for the plebs
extern int32_t deficit_countdown;       // month ends left before dismissal while the treasury is negative

// ---- Taxes (saved) ----
extern int32_t tax_base_factor;          // 600 at a province start
extern int32_t tax_rate;                 // 0..25 percent
extern int32_t industry_tax_rate;        // 0..25 percent
extern int32_t population_tax_accrued;   // this year's, in hundredths
extern int32_t industry_tax_accrued;
extern int32_t population_tax_months;    // censuses accrued this year
extern int32_t industry_tax_months;

// ---- This year's running totals (saved) ----
extern int32_t construction_to_date;    // added by the map tools
extern int32_t running_costs_to_date;   // salary, welfare and the legions' wages
extern int32_t amount_stolen;           // taken by thieves this year

// ---- Last year's books (saved) ----
extern int32_t population_tax_income;
extern int32_t industry_tax_income;
extern int32_t tribute_paid;
extern int32_t construction_spent;
extern int32_t running_costs_spent;     // running costs with the stolen money
extern int32_t yearly_balance;

// ---- Tax figures and the budget forecast, for the screens ----
extern int32_t tax_per_head;            // denarii and hundredths a year per person
extern int32_t tax_per_head_cents;
extern int32_t tax_per_business;
extern int32_t tax_per_business_cents;
extern int32_t forecast_population_tax;
extern int32_t forecast_industry_tax;
extern int32_t forecast_construction;
extern int32_t forecast_tribute;
extern int32_t forecast_running_costs;
extern int32_t forecast_balance;

// ---- The Emperor (saved unless noted) ----
extern int32_t imperial_favor;             // 0..200
extern int32_t annual_tribute;             // 0..2000 denarii a year
extern int32_t previous_tribute;
extern int32_t tribute_trend;              // 0..2000
extern int32_t tribute_review_countdown;   // years to the next revision of the tribute
extern int32_t goods_request_countdown;    // years to the next request; 0 and below: reminders
extern int32_t requested_goods;            // Good
extern int32_t requested_amount;           // units still owed, 0 none
extern int32_t imperial_tax_countdown;     // years to the next tax on the savings
extern int32_t imperial_tax;               // this year's tax, taken when its letter is read
extern int32_t gift_total;
extern int32_t gift_count;
extern int32_t average_gift;
extern int32_t gift_amount;                // the gift dialog's amount (not saved)
extern uint8_t gift_reply_month;           // month + 1 at which the Emperor's reply to a gift comes; 0 none
extern uint8_t gift_reply_letter;          // which reply, 0..6: message kind 125 + this
extern int32_t final_appeal_state;         // 0 none, 1 an appeal is being made, 2 it failed

// Pays an amount out of the treasury as a running cost of the year: the salary, the welfare and
// the legions' wages.
void pay_running_cost(int32_t amount);
void pay_pleb_welfare();          // month-end chain
void pay_governor_salary();       // month-end chain
void check_treasury_deficit();    // every month end, after the year end in the last month
void collect_yearly_taxes();      // year end, before update_emperor_relations
void update_emperor_relations();  // year end

// The treasurer's screen.
void population_tax_per_head();    // tax_per_head and its cents
void industry_tax_per_business();  // tax_per_business and its cents
void forecast_yearly_budget();     // the forecast_ figures for the rest of the year

void reset_emperor_relations();  // a new career
void reset_finance();  // called by reset_sim_state
