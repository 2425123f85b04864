// SPDX-License-Identifier: MIT
// The four ratings and their size caps, the promotion review and its answers, and the oracle's
// statements.
#include "game/sim/ratings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "game/call_log.h"
#include "game/game_main.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/monthly_plan.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "tests/month/month_fixture.h"

namespace {


// A city of 1,000 people rich in culture, taxes and roads, far beyond the first thresholds.
void rate_a_good_city() {
  // These inputs are plentiful, but the size caps still hold: 1,000 people allow at most 34 for
  // culture (1,000 / 30, rounded up) and 25 for prosperity (1,000 / 40). Peace at 600 points rates
  // about 60, under its cap of 100.
  population = 1000;
  theatres_with_access = coliseums_with_access = 10;
  basilicas_with_access = 10;
  library_access = hospital_access = 10;
  taxpayers = 5000;
  tax_base_factor = 600;
  tax_rate = 10;
  connected_exits = 4;
  imperial_favor = 110;
  peace_points = 600;
}

// -1 means no offer was made. 0 can't serve for that, because a promotion that gains no rank is
// offered as 0.
int32_t offered_rank = -1;
int32_t go_on_answer = 0;
int32_t answer_go_on() { return go_on_answer; }
// Stands in for the offer screen and answers at once, inside update_ratings(), so a test can read
// the outcome as soon as that call returns.
void take(int32_t rank) {
  offered_rank = rank;
  accept_promotion();
}
void defer_ten(int32_t rank) {
  offered_rank = rank;
  defer_promotion_10_years();
}
void defer_twenty_five(int32_t rank) {
  offered_rank = rank;
  defer_promotion_25_years();
}

class Ratings : public MonthTest {
 protected:
  void SetUp() override {
    MonthTest::SetUp();
    // The recorder is a global that outlives a test, so an offer from an earlier test would
    // otherwise look like one from this test.
    offered_rank = -1;
    // Only the go-on question gets a default answer here; a test that expects an offer installs
    // its own offer callback.
    promotion_screens.go_on = answer_go_on;
  }
};

TEST_F(Ratings, CultureIsCappedByTheCitysSize) {
  struct Case {
    int32_t people, culture;
    // The cap is people / 30 rounded up, and the flag is set only where it lowers the rating:
    // 2,970 people give 99, while 2,971 give 100 and take nothing off. At 9 people the rating is
    // held to 1, yet the flag stays 0.
    int32_t capped;
  } cases[] = {{1200, 40, 1}, {2970, 99, 1}, {2971, 100, 0}, {9, 1, 0}, {0, 0, 0}};
  for (const Case& k : cases) {
    population = k.people;
    theatres_with_access = circus_maximus_with_access = 1000;
    shrines_with_access = temples_with_access = 1000;
    gardens_with_access = library_access = 1000;
    compute_culture_rating();
    EXPECT_EQ(entertainment_score, 100);
    EXPECT_EQ(religion_score, 100);
    EXPECT_EQ(utility_score, 100);
    EXPECT_EQ(culture_rating, k.culture) << k.people;
    EXPECT_EQ(culture_capped, k.capped) << k.people;
  }
  // The parts: m = 1,600 / 16 + 2 = 102.
  population = 1600;
  // The loop left these at 1,000, which would swamp the small counts below and hide the weight of
  // each building.
  theatres_with_access = circus_maximus_with_access = shrines_with_access = temples_with_access = 0;
  gardens_with_access = library_access = 0;
  circuses_with_access = 2;      // 4 x 2 x 500 = 4,000
  odea_with_access = 3;          // 2,400
  arenas_with_access = 1;        // 1,200
  basilicas_with_access = 5;     // 6,000
  plazas_with_access = 5;        // (5 + 0) / 2 = 2
  grammatici_with_access = 10;   // 40
  rhetors_with_access = 1;       // 7
  hospital_access = 1;           // 10
  compute_culture_rating();
  EXPECT_EQ(entertainment_score, 7600 / 102);
  EXPECT_EQ(religion_score, 6000 / 102);
  // The utility points are 2 + 40 + 7 + 10 = 59, and 5,900 / 102 is 57 in whole numbers.
  EXPECT_EQ(utility_score, 59 * 100 / 102);
  // The cap rounds up, so 1,600 / 30 = 53.3 allows 54, whereas the three scores and their mean
  // round down.
  EXPECT_EQ(culture_rating, 54);  // (74 + 58 + 57) / 3 = 63, capped at 1,600 / 30
  EXPECT_EQ(culture_capped, 1);
}

TEST_F(Ratings, ProsperityFromTaxesProfitAndSize) {
  struct Case {
    int32_t people, taxpayer_units, profit, gdp, rating;
  } cases[] = {
      {2000, 0, 0, 0, 33},          // 2,000 / 60
      {2000, 0, -5000, 0, 8},       // a rolling loss of 5,000 takes 25 points off
      {2000, 2000, 0, 15, 48},      // 60 hundredths a head a year: a gdp score of 15
      {2000, 0, -9000, 0, 8},       // the rolling profit stays within -5,000..5,000
      {5000, 90000, 5000, 60, 100},  // 60 at most, and the rating 100 at most
      {400, 0, 5000, 0, 10},        // the size cap: 400 / 40
  };
  // The parts add up before the size cap of people / 40 applies. The third row gives 33 + 15 = 48,
  // just under its cap of 50; the last gives 6 + 25 = 31, cut to 10.
  for (const Case& k : cases) {
    population = k.people;
    taxpayers = k.taxpayer_units;
    tax_base_factor = 600;
    tax_rate = 10;
    rolling_profit = k.profit;
    compute_prosperity_rating();
    EXPECT_EQ(gdp_score, k.gdp) << k.people << " " << k.profit;
    EXPECT_EQ(prosperity_rating, k.rating) << k.people << " " << k.profit;
  }
  // This reads the flag left by the last row, the one held down by its size.
  EXPECT_EQ(prosperity_capped, 1);
}

// Only update_ratings() in month 11, counting from 0, adds the balance to the rolling profit.
// compute_prosperity_rating() must leave that total alone, since it can run many times in a month.
TEST_F(Ratings, TheYearsBalanceIsAddedOnceInTheLastMonth) {
  population = 2000;
  yearly_balance = 1000;
  month = 11;
  update_ratings();
  EXPECT_EQ(rolling_profit, 1000);
  compute_prosperity_rating();  // the forum's census recomputes it
  compute_prosperity_rating();
  EXPECT_EQ(rolling_profit, 1000);
  month = 10;
  update_ratings();
  EXPECT_EQ(rolling_profit, 1000);
  month = 11;
  yearly_balance = 6000;
  update_ratings();
  // 1,000 + 6,000 would be 7,000; the stored total itself is held to 5,000, not just the share
  // used in the rating.
  EXPECT_EQ(rolling_profit, 5000);
}

TEST_F(Ratings, EmpireFromTheProvinceAndTheFavour) {
  connected_exits = 2;
  connected_town_count = 1;
  town_count = 3;
  shipyard_count = 1;
  warehouse_count = 3;
  work_camp_count = 2;
  quarry_count = mine_count = 1;
  farm_count = 2;
  struct Case {
    int32_t favour, people, rating, capped;
  } cases[] = {{110, 1000, 52, 0}, {0, 1000, 41, 0}, {200, 1000, 61, 0}, {110, 300, 30, 1}, {110, 5, 1, 0}};
  // The province alone is worth 41 here and favour adds a tenth of itself: 41 + 110 / 10 = 52. The
  // cap is people / 10, so 300 people allow 30, and 5 people round up to 1 without setting the
  // flag.
  for (const Case& k : cases) {
    imperial_favor = k.favour;
    population = k.people;
    compute_empire_rating();
    EXPECT_EQ(empire_rating, k.rating) << k.favour << " " << k.people;
    EXPECT_EQ(empire_capped, k.capped);
  }
}

TEST_F(Ratings, PeaceGrowsAMonthAtATime) {
  population = 500;
  peace_points = 0;
  update_ratings();
  // A month adds 2 points and the rating is a tenth of the points, so the first months still show
  // 0.
  EXPECT_EQ(peace_points, 2);
  EXPECT_EQ(peace_rating, 0);
  peace_points = 999;
  update_ratings();
  // 999 + 2 stops at 1,000, which would rate 100 before the size cap.
  EXPECT_EQ(peace_points, 1000);
  EXPECT_EQ(peace_rating, 50);  // capped by 500 people
  EXPECT_EQ(peace_capped, 1);
  EXPECT_EQ(rating_average, (prosperity_rating + empire_rating + culture_rating + 50) / 4);
}

TEST_F(Ratings, ACityOnlyGameOffersNoPromotion) {
  settings.city_only_mode = 1;
  rate_a_good_city();
  // Odd values that a recomputation would hardly give, so finding them unchanged shows that the
  // empire and peace steps were skipped. Culture is still rated.
  empire_rating = 7;
  peace_rating = 9;
  peace_points = 600;
  promotion_screens.offer = take;
  update_ratings();
  EXPECT_GT(culture_rating, 0);
  EXPECT_EQ(empire_rating, 7);
  EXPECT_EQ(peace_rating, 9);
  EXPECT_EQ(peace_points, 600);
  EXPECT_EQ(game_mode, 0);
  EXPECT_EQ(offered_rank, -1);
}

TEST_F(Ratings, ATakenPromotion) {
  struct Case {
    int32_t skill, won, rank, override_review, go_on;
    // An ending in victory (mode 2) leaves promotions and rank as they were; mode 3 goes on to the
    // next province with both updated.
    int32_t offered, mode, won_after, rank_after;
  } cases[] = {
      {0, 0, 0, 0, 0, 2, 3, 1, 2},
      {1, 1, 1, 0, 0, 3, 3, 2, 3},
      {0, 4, 8, 1, 1, 10, 2, 4, 8},    // rank 10 on skill 0 ends the career in victory
      {2, 9, 9, 1, 0, 10, 2, 9, 9},    // higher skills are asked whether to go on: no
      {2, 9, 9, 1, 1, 10, 3, 10, 10},  // yes: a promotion like any other
      {4, 19, 10, 1, 1, 10, 3, 19, 10},  // beyond rank 10 the rank and the promotions stay at their tops
      {4, 19, 10, 1, 0, 10, 2, 19, 10},
  };
  for (const Case& k : cases) {
    // Each review changes the ratings, the career and the override, so every row sets the whole
    // state again.
    rate_a_good_city();
    settings.skill_level = uint8_t(k.skill);
    promotions = k.won;
    governor_rank = k.rank;
    promotion_override = k.override_review;
    promotion_review_countdown = 0;
    current_province = 7;
    years_in_province = 4;
    // A nonzero start, so that the 0 expected below proves the review resets it.
    ui_mode = 3;
    game_mode = 0;
    offered_rank = -1;
    go_on_answer = k.go_on;
    promotion_screens.offer = take;
    update_ratings();
    EXPECT_EQ(offered_rank, k.offered) << k.skill << "/" << k.won;
    EXPECT_EQ(game_mode, k.mode) << k.skill << "/" << k.won << " go on " << k.go_on;
    EXPECT_EQ(promotions, k.won_after) << k.skill << "/" << k.won;
    EXPECT_EQ(governor_rank, k.rank_after) << k.skill << "/" << k.won;
    // The date is years_in_province + 1, here 4 + 1, and it is written for victories as well as
    // for promotions.
    EXPECT_EQ(province_conquest_dates[7], 5);
    EXPECT_EQ(promotion_override, 0);
    EXPECT_EQ(ui_mode, 0);
  }
  // A damaged province number writes no date outside the table.
  for (int32_t province : {-1, PROVINCE_DATE_SLOTS}) {
    // The two numbers lie just before and just past the table. The offer must still be made and
    // taken; only the date is dropped.
    rate_a_good_city();
    current_province = province;
    settings.skill_level = 0;
    promotions = governor_rank = 0;
    promotion_review_countdown = 0;
    offered_rank = -1;
    update_ratings();
    EXPECT_EQ(offered_rank, 2);
  }
}

TEST_F(Ratings, DamagedCareerFiguresStayInTheirRanges) {
  rate_a_good_city();
  // Enough people to lift the size cap on peace above 100, so the rating shows the clamped points
  // alone.
  population = 5000;
  // Adding the monthly 2 to this value would overflow, so the points have to be brought into range
  // without a plain sum.
  peace_points = INT32_MAX;
  settings.skill_level = 2;
  promotions = INT32_MAX;
  governor_rank = 0;
  promotion_override = 1;
  current_province = 3;
  years_in_province = INT32_MAX;
  promotion_screens.offer = take;
  update_ratings();
  EXPECT_EQ(peace_points, 1000);
  EXPECT_EQ(peace_rating, 100);
  EXPECT_EQ(offered_rank, 0);  // the last column gains no rank
  EXPECT_EQ(game_mode, 3);
  EXPECT_EQ(promotions, 19);
  // One more year would wrap to a negative date, so the sum stops at the largest value.
  EXPECT_EQ(province_conquest_dates[3], INT32_MAX);
}

TEST_F(Ratings, ADeferralHoldsTheReview) {
  rate_a_good_city();
  promotion_screens.offer = defer_ten;
  update_ratings();
  EXPECT_EQ(offered_rank, 2);
  EXPECT_EQ(promotion_review_countdown, 120);
  EXPECT_EQ(game_mode, 0);
  EXPECT_EQ(promotions, 0);
  offered_rank = -1;
  // Each call takes one month off. The 120th brings the countdown from 1 to 0 and still offers
  // nothing; the review comes with the call after it.
  for (int m = 0; m < 120; ++m) update_ratings();
  EXPECT_EQ(promotion_review_countdown, 0);
  EXPECT_EQ(offered_rank, -1);  // a review during a deferral only counts the months
  promotion_screens.offer = defer_twenty_five;
  update_ratings();
  EXPECT_EQ(offered_rank, 2);
  // The countdown is in months: 25 x 12 = 300, as 10 x 12 = 120 above.
  EXPECT_EQ(promotion_review_countdown, 300);
}

TEST_F(Ratings, TheThresholdsRiseWithSkillAndPromotions) {
  rate_a_good_city();
  compute_culture_rating();
  // Skill 0 after five promotions: every threshold is 99, and only a forced review succeeds.
  settings.skill_level = 0;
  promotions = 5;
  promotion_screens.offer = take;
  update_ratings();
  // With 1,000 people culture can't pass 34, so a threshold of 99 is out of reach however rich the
  // city is.
  EXPECT_EQ(offered_rank, -1);
  promotion_override = 1;
  update_ratings();
  EXPECT_EQ(offered_rank, 0);  // the sixth promotion of skill 0 gains no rank
  EXPECT_EQ(game_mode, 3);
  EXPECT_EQ(promotions, 6);
  // The average counts too: skill 4 at 19 promotions wants 86 of each and 90 on average.
  struct Case {
    int32_t skill, won, culture_people;
    bool offered;
  } cases[] = {{2, 0, 1000, true}, {4, 19, 1000, false}, {9, 0, 1000, true}, {0, -3, 1000, true}};
  // Skill 9 and -3 promotions lie outside the normal ranges and must still lead to an offer, as
  // the lowest career figures do.
  for (const Case& k : cases) {
    rate_a_good_city();
    settings.skill_level = uint8_t(k.skill);
    promotions = k.won;
    governor_rank = 0;
    promotion_review_countdown = 0;
    offered_rank = -1;
    update_ratings();
    EXPECT_EQ(offered_rank >= 0, k.offered) << k.skill << "/" << k.won;
  }
}

TEST_F(Ratings, TheOraclesAdvice) {
  struct Case {
    int32_t rating;
    // Each row changes only what it needs from the neutral state that the loop sets up first.
    std::function<void()> state;
    int32_t advice;
  } cases[] = {
      {0, [] { empire_capped = 1; }, 1},
      {0, [] { imperial_favor = 79; }, 2},
      {0, [] { imperial_favor = 80, connected_exits = 1; }, 4},
      {0, [] { imperial_favor = 80; }, 3},
      {1, [] { peace_capped = 1; }, 5},
      {1, [] {}, 6},
      {2, [] { prosperity_capped = 1, rolling_profit = -1; }, 9},
      {2, [] { rolling_profit = -1; }, 10},
      {2, [] { gdp_score = 10; }, 12},
      {2, [] { gdp_score = 9; }, 11},
      {3, [] { culture_capped = 1; }, 13},
      {3, [] { entertainment_score = 20, religion_score = 20, utility_score = 20; }, 14},
      {3, [] { entertainment_score = 30, religion_score = 20, utility_score = 20; }, 15},
      {3, [] { entertainment_score = 30, religion_score = 25, utility_score = 20; }, 16},
      {3, [] { entertainment_score = 20, religion_score = 30, utility_score = 20; }, 14},
  };
  // The order of the checks matters. A size cap is reported before any other cause, as the row
  // with both a cap and a loss shows. For culture the lowest score is named, and ties go to
  // entertainment, then religion: 30, 20, 20 gives 15.
  for (const Case& k : cases) {
    empire_capped = peace_capped = prosperity_capped = culture_capped = 0;
    imperial_favor = 100;
    connected_exits = 0;
    rolling_profit = gdp_score = 0;
    entertainment_score = religion_score = utility_score = 0;
    k.state();
    advice_index = 0;
    choose_rating_advice(k.rating);
    EXPECT_EQ(advice_index, k.advice) << k.rating;
  }
  // The ratings are numbered 0 to 3; any other number, such as 4, leaves the advice as it was.
  advice_index = 7;
  choose_rating_advice(4);
  EXPECT_EQ(advice_index, 7);
}

}  // namespace
