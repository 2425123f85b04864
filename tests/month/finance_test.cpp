// SPDX-License-Identifier: MIT
// Finance: the month's payments, debt and dismissal, the year's books, the Emperor's moods and the
// treasurer's figures.
#include "game/sim/finance.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/game_main.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/legions.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/sound/music_moods.h"
#include "tests/month/month_fixture.h"
#include "tests/support/posted_messages.h"

namespace {

using Finance = MonthTest;

struct Posted {
  int32_t kind, mood;
  bool operator==(const Posted&) const = default;
};

// The letters in the ring since the last look, each with the mood the music was left in (a
// step here posts one letter at most).
std::vector<Posted> posted() {
  std::vector<Posted> out;
  for (int32_t kind : take_posted_kinds()) out.push_back({kind, music_mood});
  music_mood = 0;
  return out;
}

void clear_posted() { posted(); }

void set_random(int32_t r7, int32_t r3) {
  random7 = r7;
  random3 = r3;
}

TEST_F(Finance, DebtIsWarnedAndDismissesAfterTwoYears) {
  treasury = -1;
  // "No Denarii!" at the first month end in debt, the warning 12 month ends later, dismissal 24 after.
  for (int32_t end = 1; end <= 25; ++end) {
    clear_posted();
    game_mode = 0;
    check_treasury_deficit();
    const std::vector<Posted> expected = end == 1    ? std::vector<Posted>{{0x62, 14}}   // "No Denarii!"
                                         : end == 13 ? std::vector<Posted>{{0x63, 13}}   // "Stern Warning"
                                                     : std::vector<Posted>{};
    EXPECT_EQ(posted(), expected) << "month end " << end;
    EXPECT_EQ(game_mode, end == 25 ? 1 : 0) << "month end " << end;
  }
  // A month end in credit stops the count; the next debt starts it again.
  deficit_countdown = 5;
  treasury = 0;
  check_treasury_deficit();
  EXPECT_EQ(deficit_countdown, 0);
  treasury = -10;
  clear_posted();
  check_treasury_deficit();
  EXPECT_EQ(deficit_countdown, 24);
  EXPECT_EQ(posted(), (std::vector<Posted>{{0x62, 14}}));
  deficit_countdown = -7;  // a damaged countdown counts as none
  check_treasury_deficit();
  EXPECT_EQ(deficit_countdown, 24);
}

TEST_F(Finance, TheMonthsPaymentsAreRunningCosts) {
  treasury = 100;
  governor_salary = 30;
  pleb_welfare = 12;
  pay_governor_salary();
  pay_pleb_welfare();
  EXPECT_EQ(treasury, 58);
  EXPECT_EQ(personal_savings, 30);
  EXPECT_EQ(running_costs_to_date, 42);
}

TEST_F(Finance, TheYearsBooks) {
  struct Case {
    const char* what;
    int32_t accrued, months, stolen, balance, treasury_after;
  } cases[] = {
      // Taxes 100 a year: 120,000 hundredths over 12 censuses; tribute 45; running costs 200.
      {"a year with censuses", 120000, 12, 0, 100 + 7 - 45 - 30 - 200, 1000 + 100 + 7 - 45},
      // Without a census last year's incomes stand in the balance but nothing comes in.
      {"a year without census", 0, 0, 0, 60 + 7 - 45 - 30 - 200, 1000 + 7 - 45},
      // Stolen money is inside the running costs and comes off the balance once.
      {"a year with thefts", 120000, 12, 50, 100 + 7 - 45 - 30 - 250, 1000 + 100 + 7 - 45},
  };
  for (const Case& k : cases) {
    treasury = 1000;
    population_tax_income = 60;
    population_tax_accrued = k.accrued;
    population_tax_months = k.months;
    industry_tax_accrued = 8400;
    industry_tax_months = 12;
    annual_tribute = 45;
    construction_to_date = 30;
    running_costs_to_date = 200;
    amount_stolen = k.stolen;
    deficit_countdown = 9;
    collect_yearly_taxes();
    EXPECT_EQ(population_tax_income, k.months ? 100 : 60) << k.what;
    EXPECT_EQ(industry_tax_income, 7) << k.what;
    EXPECT_EQ(treasury, k.treasury_after) << k.what;
    EXPECT_EQ(tribute_paid, 45);
    EXPECT_EQ(construction_spent, 30);
    EXPECT_EQ(running_costs_spent, 200 + k.stolen) << k.what;
    EXPECT_EQ(yearly_balance, k.balance) << k.what;
    EXPECT_EQ(construction_to_date + running_costs_to_date + amount_stolen, 0);
    EXPECT_EQ(population_tax_accrued + population_tax_months, 0);
    EXPECT_EQ(deficit_countdown, 9) << "a loss leaves the count";
  }
  running_costs_to_date = 0;
  population_tax_months = 1;
  population_tax_accrued = 100000;
  collect_yearly_taxes();
  EXPECT_GT(yearly_balance, 0);
  EXPECT_EQ(deficit_countdown, 0);
}

TEST_F(Finance, FavourDriftsWithTheDiceTheSkillAndTheFavour) {
  struct Case {
    int32_t favour, skill, people, r7, after;
  } cases[] = {
      {200, 0, 1000, 0, 195}, {200, 0, 1000, 7, 200}, {196, 0, 1000, 7, 198}, {200, 0, 1000, 5, 200},
      {100, 2, 1000, 4, 99},  {24, 4, 1000, 0, 19},   {25, 4, 1000, 7, 26},   {2, 4, 1000, 0, 0},
      {70, 1, 1000, 8 + 3, 69}, {120, 0, 49, 0, 120},  // below 50 people the favour holds
  };
  for (const Case& k : cases) {
    imperial_favor = k.favour;
    settings.skill_level = uint8_t(k.skill);
    population = k.people;
    goods_request_countdown = tribute_review_countdown = imperial_tax_countdown = 9;
    set_random(k.r7, 0);
    update_emperor_relations();
    EXPECT_EQ(imperial_favor, k.after) << k.favour << " skill " << k.skill << " r7 " << k.r7;
  }
}

TEST_F(Finance, AtTheTopRankTheEmperorLeavesTheGovernorAlone) {
  governor_rank = 10;
  imperial_favor = 40;
  annual_tribute = 900;
  personal_savings = 9000;
  imperial_tax_countdown = 1;
  clear_posted();
  update_emperor_relations();
  EXPECT_EQ(imperial_favor, 200);
  EXPECT_EQ(annual_tribute, 0);
  EXPECT_EQ(previous_tribute, 900);
  EXPECT_EQ(goods_request_countdown, 100);
  EXPECT_EQ(tribute_review_countdown, 100);
  EXPECT_EQ(imperial_tax_countdown, 1);
  EXPECT_EQ(posted(), std::vector<Posted>{});
}

TEST_F(Finance, TheEmperorAsksForGoodsAndReminds) {
  highest_population = 2500;
  trade_slots[2].good = 9;
  settings.skill_level = 1;
  promotions = 5;
  years_in_province = 23;
  struct Case {
    int32_t countdown;
    std::vector<Posted> letters;
    int32_t after;
  } cases[] = {{3, {}, 2},          {1, {{135, 10}}, 0}, {0, {{136, 11}}, -1},
               {-1, {{137, 14}}, -2}, {-2, {{138, 13}}, -3}, {-9, {{138, 13}}, -10}};
  for (const Case& k : cases) {
    goods_request_countdown = k.countdown;
    tribute_review_countdown = imperial_tax_countdown = 9;
    set_random(0x56, 0);  // AND 3 picks slot 2, AND 1 adds nothing
    clear_posted();
    update_emperor_relations();
    EXPECT_EQ(posted(), k.letters) << k.countdown;
    EXPECT_EQ(goods_request_countdown, k.after) << k.countdown;
  }
  EXPECT_EQ(requested_goods, 9);
  EXPECT_EQ(requested_amount, 1 + 5 / 2 + 23 / 10 + 0 + 1);

  // A city that never reached 2,000 people is asked again in two years.
  highest_population = 1999;
  goods_request_countdown = 1;
  clear_posted();
  update_emperor_relations();
  EXPECT_EQ(goods_request_countdown, 2);
  EXPECT_EQ(posted(), std::vector<Posted>{});

  // A city-only game is never asked, and the tribute and tax wait that year.
  settings.city_only_mode = 1;
  goods_request_countdown = 1;
  tribute_review_countdown = 1;
  imperial_tax_countdown = 1;
  update_emperor_relations();
  EXPECT_EQ(goods_request_countdown, 100);
  EXPECT_EQ(tribute_review_countdown, 1);
  EXPECT_EQ(imperial_tax_countdown, 1);
}

TEST_F(Finance, TheTributeIsRevisedEveryFewYears) {
  struct Case {
    int32_t trend, favour, profit, funds, tribute_before;
    int32_t trend_after, tribute_after;
    std::vector<Posted> letters;
  } cases[] = {
      {100, 110, 0, 5000, 155, 100, 155, {}},                    // unchanged: no letter
      {100, 110, 4000, 5000, 100, 104, 159, {{140, 14}}},        // a profitable city pays more
      {100, 140, 0, 50000, 100, 110, 150, {{141, 14}}},          // a rich treasury likewise
      {100, 140, 2000, 20000, 100, 107, 147, {{122, 14}}},       // in favour
      {100, 100, 0, 5000, 100, 100, 160, {{121, 14}}},
      {100, 110, -4000, 5000, 300, 97, 152, {{143, 11}}},        // lowered for a city in loss
      {100, 110, 0, 5000, 300, 100, 155, {{123, 11}}},
      {100, 70, 0, 5000, 300, 100, 175, {{124, 11}}},            // out of favour
      {100, 110, -2000, 500, 300, 98, 153, {{142, 11}}},         // a poor treasury
      {1, 200, -5000, 0, 300, 0, 10, {{143, 11}}},               // the trend stays at 0 or more
      {1995, 0, 5000, 90000, 100, 2000, 2000, {{141, 14}}},      // and the tribute at 2,000 or less
      {INT32_MAX, 110, 0, 50000, 100, 2000, 2000, {{141, 14}}},  // a damaged trend is taken at its top
  };
  for (const Case& k : cases) {
    highest_population = 3000;
    goods_request_countdown = imperial_tax_countdown = 9;
    tribute_review_countdown = 1;
    tribute_trend = k.trend;
    imperial_favor = k.favour;
    population = 0;  // no drift
    rolling_profit = k.profit;
    treasury = k.funds;
    annual_tribute = k.tribute_before;
    set_random(0, 6);
    clear_posted();
    update_emperor_relations();
    EXPECT_EQ(tribute_trend, k.trend_after) << k.trend << "/" << k.favour << "/" << k.profit << "/" << k.funds;
    EXPECT_EQ(annual_tribute, k.tribute_after) << k.trend << "/" << k.favour;
    EXPECT_EQ(posted(), k.letters) << k.trend << "/" << k.favour << "/" << k.profit;
    EXPECT_EQ(tribute_review_countdown, 2 + (6 & 3));
  }
  // Between reviews the countdown only falls.
  tribute_review_countdown = 3;
  tribute_trend = 100;
  update_emperor_relations();
  EXPECT_EQ(tribute_review_countdown, 2);
  EXPECT_EQ(tribute_trend, 100);
}

TEST_F(Finance, TheEmperorTaxesTheSavingsByBand) {
  struct Case {
    int32_t savings, promotions_won, tax;
    std::vector<Posted> letters;
  } cases[] = {
      {8000, 0, 2800, {{146, 14}}}, {10000, 19, 800, {{146, 14}}}, {7999, 3, 1599, {{145, 14}}},
      {5000, 0, 1250, {{145, 14}}}, {4999, 10, 249, {{144, 14}}},  {3000, 19, 30, {{144, 14}}},
      {2999, 0, 0, {}},             {3000, 40, 30, {{144, 14}}},   // a damaged promotion count reads the last column
  };
  for (const Case& k : cases) {
    highest_population = 3000;
    goods_request_countdown = tribute_review_countdown = 9;
    imperial_tax_countdown = 1;
    imperial_tax = 0;
    personal_savings = k.savings;
    promotions = k.promotions_won;
    set_random(0, 5);
    clear_posted();
    update_emperor_relations();
    EXPECT_EQ(imperial_tax, k.tax) << k.savings << " after " << k.promotions_won;
    EXPECT_EQ(posted(), k.letters) << k.savings;
    EXPECT_EQ(imperial_tax_countdown, 4 + (5 & 3));
    EXPECT_EQ(personal_savings, k.savings) << "the tax is taken when its letter is read";
  }
}

TEST_F(Finance, TheTreasurersFigures) {
  tax_base_factor = 600;
  taxpayers = 500;
  tax_rate = 5;
  population = 1000;
  population_tax_per_head();
  EXPECT_EQ(tax_per_head, 0);        // 15,000 / 1,000 = 15 hundredths a head a month
  EXPECT_EQ(tax_per_head_cents, 15);
  industry_tax_base = 1400;
  industry_tax_rate = 10;
  business_count = 4;
  industry_tax_per_business();
  EXPECT_EQ(tax_per_business, 210);  // 84,000 hundredths over 4 businesses
  EXPECT_EQ(tax_per_business_cents, 0);
  business_count = 0;
  industry_tax_per_business();
  EXPECT_EQ(tax_per_business, 0);

  month = 3;
  population_tax_months = 3;
  population_tax_accrued = 45000;
  industry_tax_months = 12;
  industry_tax_accrued = 120000;
  construction_to_date = 70;
  annual_tribute = 45;
  auxiliaries_hired = 120;  // two companies of 50 are paid
  auxiliary_cost = 10;
  governor_salary = 5;
  legion_wages = 15;
  pleb_welfare = 8;
  running_costs_to_date = 100;
  amount_stolen = 20;
  forecast_yearly_budget();
  EXPECT_EQ(forecast_population_tax, (15000 * 9 + 45000) / 1200);
  EXPECT_EQ(forecast_industry_tax, 100);
  EXPECT_EQ(forecast_construction, 70);
  EXPECT_EQ(forecast_tribute, 45);
  EXPECT_EQ(forecast_running_costs, (20 + 5 + 15 + 8) * 9 + 20 + 100);
  EXPECT_EQ(forecast_balance, 150 + 100 - (48 * 9 + 120) - 45 - 70);

  population_tax_months = INT32_MIN;  // a damaged count forecasts the whole year
  population_tax_accrued = 0;
  forecast_yearly_budget();
  EXPECT_EQ(forecast_population_tax, 15000 * 12 / 1200);
}

TEST_F(Finance, ANewCareersEmperor) {
  imperial_favor = 3;
  annual_tribute = 700;
  tribute_trend = previous_tribute = gift_total = gift_count = average_gift = imperial_tax = 9;
  reset_emperor_relations();
  EXPECT_EQ(imperial_favor, 110);
  EXPECT_EQ(annual_tribute, 45);
  EXPECT_EQ(imperial_tax_countdown, 1);
  EXPECT_EQ(tribute_trend + previous_tribute + gift_total + gift_count + average_gift + imperial_tax, 0);
}

}  // namespace
