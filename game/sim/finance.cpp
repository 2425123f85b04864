// SPDX-License-Identifier: MIT
// The city's money at its three rhythms (census, month end, year end) and the Emperor's yearly moods.
#include "game/sim/finance.h"

#include <algorithm>

#include "game/game_main.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/legions.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/sim/table_rows.h"

// Keeps the city's money in global counters and settles them at month end and year end. During the
// year taxes accrue in hundredths and costs pile up in the to-date totals; collect_yearly_taxes
// turns these into the year's books, moves the treasury and clears them. update_emperor_relations
// then drifts the favour and steps yearly countdowns that decide on goods requests, the tribute
// and the tax on savings. Money moved is summed in 64 bits and clamped, so it sticks at a limit
// instead of wrapping. The forecast reads the same totals and changes none of them.
int32_t treasury = 0;
int32_t personal_savings = 0;
int32_t governor_salary = 0;
int32_t pleb_welfare = 0;
int32_t deficit_countdown = 0;

int32_t tax_base_factor = 0;
int32_t tax_rate = 0;
int32_t industry_tax_rate = 0;
int32_t population_tax_accrued = 0;
int32_t industry_tax_accrued = 0;
int32_t population_tax_months = 0;
int32_t industry_tax_months = 0;

int32_t construction_to_date = 0;
int32_t running_costs_to_date = 0;
int32_t amount_stolen = 0;

int32_t population_tax_income = 0;
int32_t industry_tax_income = 0;
int32_t tribute_paid = 0;
int32_t construction_spent = 0;
int32_t running_costs_spent = 0;
int32_t yearly_balance = 0;

int32_t tax_per_head = 0;
int32_t tax_per_head_cents = 0;
int32_t tax_per_business = 0;
int32_t tax_per_business_cents = 0;
int32_t forecast_population_tax = 0;
int32_t forecast_industry_tax = 0;
int32_t forecast_construction = 0;
int32_t forecast_tribute = 0;
int32_t forecast_running_costs = 0;
int32_t forecast_balance = 0;

int32_t imperial_favor = 0;
int32_t annual_tribute = 0;
int32_t previous_tribute = 0;
int32_t tribute_trend = 0;
int32_t tribute_review_countdown = 0;
int32_t goods_request_countdown = 0;
int32_t requested_goods = 0;
int32_t requested_amount = 0;
int32_t imperial_tax_countdown = 0;
int32_t imperial_tax = 0;
int32_t gift_total = 0;
int32_t gift_count = 0;
int32_t average_gift = 0;
int32_t gift_amount = 0;
uint8_t gift_reply_month = 0;
uint8_t gift_reply_letter = 0;
int32_t final_appeal_state = 0;

namespace {

// Message kinds and their music moods.
constexpr int32_t NO_DENARII = 0x62, STERN_WARNING = 0x63;
constexpr int32_t GOODS_REQUEST = 135, FIRST_REMINDER = 136, SECOND_REMINDER = 137, LAST_REMINDER = 138;
constexpr int32_t IMPERIAL_TAX_LIGHT = 144, IMPERIAL_TAX_MEDIUM = 145, IMPERIAL_TAX_HEAVY = 146;

// Percent of the savings the Emperor takes, by band of savings and promotions won.
constexpr int32_t IMPERIAL_TAX_PERCENT[3][20] = {
    {35, 33, 30, 28, 26, 24, 22, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8},  // 8000 or more
    {25, 23, 21, 20, 19, 18, 17, 16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4},     // 5000..7999
    {15, 13, 12, 11, 10, 9, 8, 7, 6, 5, 5, 4, 4, 3, 3, 2, 2, 1, 1, 1},              // 3000..4999
};

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A year's income from an accrual of hundredths over its censuses, or last year's figure when
// no census accrued (then nothing is added to the treasury).
void collect_tax(int32_t& accrued, int32_t& months, int32_t& income) {
  if (months <= 0) return;
  // The average census is the year's income: 180000 over 6 censuses gives the same 300 denarii as
  // 360000 over 12.
  income = accrued / months / 100;
  treasury = saturate(int64_t(treasury) + income);
  accrued = 0;
  months = 0;
}

// Cities below 50 people do not drift.
void drift_favour() {
  const int32_t f = std::clamp(imperial_favor, 0, 200);
  // k pulls the favour down, harder the higher it stands. At favour 110 k is 3, so with a skill
  // row of 2 a roll of 7 gives +2 and a roll of 0 gives -5.
  const int32_t k = f <= 24 ? 1 : f <= 69 ? 2 : f <= 120 ? 3 : f <= 175 ? 4 : 5;
  const int32_t d = population < 50 ? 0 : (random7 & 7) - skill_row() - k;
  imperial_favor = std::clamp(f + d, 0, 200);
}

// Returns false when the rest of this year's step is skipped (city-only games).
bool review_goods_request(int32_t r7) {
  // The value before this year's step decides: 1 makes the request, 0 and -1 bring the first two
  // reminders, and anything lower repeats the last one each year until the countdown is set anew.
  const int32_t had = goods_request_countdown;
  goods_request_countdown = saturate(int64_t(had) - 1);
  if (had > 1) return true;
  if (city_only_game()) {
    goods_request_countdown = 100;
    return false;
  }
  if (highest_population < 2000) {
    // Puts a small city off for two year ends: 2 falls to 1 at the next, and the one after reaches
    // this check again.
    goods_request_countdown = 2;
    return true;
  }
  if (had == 1) {
    // The low two bits of the roll choose the slot and the lowest also adds a unit below, so slots
    // 1 and 3 ask for one more than 0 and 2.
    requested_goods = trade_slots[r7 & 3].good;
    // Skill row 2, promotion row 5, 23 years and an odd roll give 2 + 2 + 2 + 1 + 1 = 8. The last
    // 1 matters because an amount of 0 means nothing is owed.
    requested_amount = skill_row() + promotion_row(promotions) / 2 + years_in_province / 10 + (r7 & 1) + 1;
    push_message(GOODS_REQUEST, 0, 10);
  } else if (had == 0) {
    push_message(FIRST_REMINDER, 0, 11);
  } else if (had == -1) {
    push_message(SECOND_REMINDER, 0, 14);
  } else {
    push_message(LAST_REMINDER, 0, 13);
  }
  return true;
}

// A review moves the lasting trend by profit and treasury, derives the tribute from trend and
// favour, and sends a message only when the tribute differs from previous_tribute, which the
// caller has just stored.
void review_tribute() {
  const int32_t had = tribute_review_countdown;
  tribute_review_countdown = saturate(int64_t(had) - 1);
  if (had > 1) return;
  // The review runs when the countdown held 1, so 2 to 5 here means that many year ends from now.
  tribute_review_countdown = 2 + (random3 & 3);
  int64_t trend = tribute_trend;
  // Success raises the demand and trouble eases it: a profit of 4500 with 25000 in the treasury
  // adds 4 + 5, a loss of 4500 with 500 takes off 3 + 1.
  if (rolling_profit >= 4000) trend += 4;
  else if (rolling_profit >= 2000) trend += 2;
  else if (rolling_profit < -3999) trend -= 3;
  else if (rolling_profit <= -2000) trend -= 1;
  if (treasury >= 40000) trend += 10;
  else if (treasury >= 20000) trend += 5;
  else if (treasury < 1000) trend -= 1;
  tribute_trend = int32_t(std::clamp<int64_t>(trend, 0, 2000));
  const int32_t favour = std::clamp(imperial_favor, 0, 200);
  // The favour part runs from 110 at favour 0 down to 10 at favour 200. With a trend of 9 and
  // favour 110 the tribute is 9 + 55 = 64.
  annual_tribute = std::clamp(tribute_trend + (220 - favour) / 2, 0, 2000);
  if (annual_tribute < previous_tribute) {
    // The first cause that holds picks the message: a heavy loss, then a treasury under 1000, then
    // the favour.
    const int32_t kind = rolling_profit < -3999 ? 143 : treasury >= 1000 ? (favour < 80 ? 124 : 123) : 142;
    push_message(kind, 0, 11);
  } else if (annual_tribute > previous_tribute) {
    const int32_t kind = treasury >= 50000 ? 141 : rolling_profit >= 4000 ? 140 : favour > 130 ? 122 : 121;
    push_message(kind, 0, 14);
  }
}

void review_imperial_tax() {
  const int32_t had = imperial_tax_countdown;
  imperial_tax_countdown = saturate(int64_t(had) - 1);
  if (had > 1) return;
  imperial_tax_countdown = 4 + (random3 & 3);
  const int32_t savings = personal_savings;
  // The countdown is already renewed, so savings that pass 3000 next year wait until it runs out
  // again.
  if (savings < 3000) return;
  const int32_t band = savings >= 8000 ? 0 : savings >= 5000 ? 1 : 2;
  // Savings of 6000 at promotion row 4 fall in band 1 at 19 percent, a tax of 1140. Only the
  // figure is set here; personal_savings stays untouched.
  imperial_tax = percent_of(savings, IMPERIAL_TAX_PERCENT[band][promotion_row(promotions)]);
  // Same order as the bands, where 0 is the largest savings.
  constexpr int32_t kinds[3] = {IMPERIAL_TAX_HEAVY, IMPERIAL_TAX_MEDIUM, IMPERIAL_TAX_LIGHT};
  push_message(kinds[band], 0, 14);
}

// The year's tax at this census' rate for the months still to accrue, with what has accrued,
// in denarii. A damaged month count below 0 leaves the whole year to accrue.
int32_t forecast_tax(int32_t base, int32_t rate, int32_t months, int32_t accrued) {
  const int64_t monthly = percent_of(saturate(int64_t(tax_base_factor) * base), rate_row(rate));
  const int64_t rest = months >= 12 ? 0 : monthly * (12 - std::max(months, 0));
  // 1200 is twelve months times a hundred hundredths. At 30000 a month with four months accrued,
  // (240000 + 120000) / 1200 gives 300 denarii.
  return saturate((rest + accrued) / 1200);
}

}  // namespace

// Funds are not checked, so the treasury may fall below zero, which check_treasury_deficit acts
// on. Booking the same amount keeps the yearly balance in step with what left the treasury.
void pay_running_cost(int32_t amount) {
  treasury = saturate(int64_t(treasury) - amount);
  running_costs_to_date = saturate(int64_t(running_costs_to_date) + amount);
}

// The salary moves from the treasury to the savings in full, even when the treasury is in debt.
void pay_governor_salary() {
  pay_running_cost(governor_salary);
  personal_savings = saturate(int64_t(personal_savings) + governor_salary);
}

void pay_pleb_welfare() { pay_running_cost(pleb_welfare); }

// The first month end in debt starts the count at 24, and the 24th in a row after it sets
// game_mode to 1. One month end at zero or above wipes the count.
void check_treasury_deficit() {
  if (treasury >= 0) {
    deficit_countdown = 0;
  } else if (deficit_countdown <= 0) {
    push_message(NO_DENARII, 0, 14);
    deficit_countdown = 24;
  } else {
    // Tested before the decrement, so it comes at the twelfth month end after the first message.
    if (deficit_countdown == 13) push_message(STERN_WARNING, 0, 13);
    if (--deficit_countdown == 0) game_mode = 1;
  }
}

void collect_yearly_taxes() {
  collect_tax(population_tax_accrued, population_tax_months, population_tax_income);
  collect_tax(industry_tax_accrued, industry_tax_months, industry_tax_income);
  // Pays the tribute set before this year end. update_emperor_relations runs afterwards, so a rise
  // it announces first costs money a year later.
  tribute_paid = annual_tribute;
  treasury = saturate(int64_t(treasury) - tribute_paid);
  construction_spent = construction_to_date;
  // steal has already taken the stolen money from the treasury; here it only enters the books.
  running_costs_spent = saturate(int64_t(running_costs_to_date) + amount_stolen);
  construction_to_date = running_costs_to_date = amount_stolen = 0;
  // The stolen money is inside the running costs, so it is taken off the balance once.
  yearly_balance = saturate(int64_t(population_tax_income) + industry_tax_income - tribute_paid -
                            construction_spent - running_costs_spent);
  // A year in profit cancels the count even if the treasury is still negative; the month-end check
  // that follows then starts a fresh 24.
  if (yearly_balance > 0) deficit_countdown = 0;
}

void update_emperor_relations() {
  const int32_t r7 = random7;
  previous_tribute = annual_tribute;
  drift_favour();
  // From this rank on the favour is pinned at its top and no tribute is due. Renewing both
  // countdowns every year keeps them from running out, and the return also skips the tax on
  // savings.
  if (governor_rank >= 10) {
    imperial_favor = 200;
    annual_tribute = 0;
    goods_request_countdown = 100;
    tribute_review_countdown = 100;
    return;
  }
  if (!review_goods_request(r7)) return;
  review_tribute();
  review_imperial_tax();
}

void population_tax_per_head() {
  const int32_t t = percent_of(saturate(int64_t(tax_base_factor) * taxpayers), rate_row(tax_rate));
  // t is in hundredths and is shared over the whole population, not just the taxpayers: 250000
  // over 1000 people is 250 each, shown as 2 denarii and 50.
  tax_per_head = population > 0 ? t / population / 100 : 0;
  tax_per_head_cents = population > 0 ? (t / population) % 100 : 0;
}

void industry_tax_per_business() {
  const int32_t t = percent_of(saturate(int64_t(tax_base_factor) * industry_tax_base), rate_row(industry_tax_rate));
  tax_per_business = business_count > 0 ? t / business_count / 100 : 0;
  tax_per_business_cents = business_count > 0 ? (t / business_count) % 100 : 0;
}

void forecast_yearly_budget() {
  // Counts the current month as still to pay: 12 in month 0, 1 in month 11.
  const int64_t remaining = 12 - std::clamp(month, 0, 11);
  forecast_population_tax = forecast_tax(taxpayers, tax_rate, population_tax_months, population_tax_accrued);
  forecast_industry_tax = forecast_tax(industry_tax_base, industry_tax_rate, industry_tax_months, industry_tax_accrued);
  // Assumes no further building this year.
  forecast_construction = construction_to_date;
  forecast_tribute = annual_tribute;
  // Auxiliaries are paid by full fifties, so 149 cost as much as 100.
  const int64_t monthly = int64_t(auxiliaries_hired / 50) * auxiliary_cost + governor_salary + legion_wages + pleb_welfare;
  forecast_running_costs = saturate(monthly * remaining + amount_stolen + running_costs_to_date);
  forecast_balance = saturate(int64_t(forecast_population_tax) + forecast_industry_tax - forecast_running_costs -
                              forecast_tribute - forecast_construction);
}

void reset_emperor_relations() {
  imperial_favor = 110;
  annual_tribute = 45;
  // 1 has the savings looked at on the first year end.
  imperial_tax_countdown = 1;
  tribute_trend = previous_tribute = 0;
  gift_total = gift_count = average_gift = gift_amount = 0;
  imperial_tax = 0;
}

void reset_finance() {
  // Zeros are a blank state, not a starting position: with tax_base_factor at 0 no tax arises
  // until a province start sets it.
  treasury = personal_savings = governor_salary = pleb_welfare = deficit_countdown = 0;
  tax_base_factor = tax_rate = industry_tax_rate = 0;
  population_tax_accrued = industry_tax_accrued = population_tax_months = industry_tax_months = 0;
  construction_to_date = running_costs_to_date = amount_stolen = 0;
  population_tax_income = industry_tax_income = tribute_paid = construction_spent = running_costs_spent = 0;
  yearly_balance = 0;
  tax_per_head = tax_per_head_cents = tax_per_business = tax_per_business_cents = 0;
  forecast_population_tax = forecast_industry_tax = forecast_construction = forecast_tribute = 0;
  forecast_running_costs = forecast_balance = 0;
  imperial_favor = annual_tribute = previous_tribute = tribute_trend = tribute_review_countdown = 0;
  goods_request_countdown = requested_goods = requested_amount = imperial_tax_countdown = imperial_tax = 0;
  gift_total = gift_count = average_gift = gift_amount = 0;
  gift_reply_month = gift_reply_letter = 0;
  final_appeal_state = 0;
}
