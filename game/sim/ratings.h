// SPDX-License-Identifier: MIT
// Ratings, promotion and the advisors' verdicts: the four ratings from the published statistics
// and the finances, each capped by the city's size, and the monthly promotion review.
#pragma once

#include <cstdint>

// ---- Ratings (saved) ----
extern int32_t culture_rating;       // 0..100
extern int32_t prosperity_rating;
extern int32_t peace_rating;
extern int32_t empire_rating;
extern int32_t rating_average;
extern int32_t culture_capped;       // 1 when the city's size lowered the rating
extern int32_t prosperity_capped;
extern int32_t peace_capped;
extern int32_t empire_capped;
extern int32_t entertainment_score;  // 0..100: the culture rating's three parts
extern int32_t religion_score;
extern int32_t utility_score;
extern int32_t gdp_score;            // 0..60
extern int32_t rolling_profit;       // -5000..5000: the years' balances added up
extern int32_t peace_points;         // 0..1000

// ---- The career (saved unless noted) ----
extern int32_t promotions;                  // 0..19 provinces governed before this one
extern int32_t governor_rank;               // 0..10
extern int32_t promotion_review_countdown;  // months before the next promotion review
extern int32_t career_start_year;
extern int32_t promotion_override;          // 1: the next review promotes whatever the ratings (not saved)
extern int32_t staffing_shortfalls;         // public jobs below full staffing at the last census
extern int32_t advice_index;                // the advisor's last statement (not saved)

// The promotion thresholds of each rating and of their average, by skill level x 20 + promotions.
constexpr int32_t PROMOTION_THRESHOLDS = 5 * 20;
extern const int32_t promotion_rating_thresholds[PROMOTION_THRESHOLDS];
extern const int32_t promotion_average_thresholds[PROMOTION_THRESHOLDS];

// Culture, prosperity and empire on their own: update_ratings, and take_census on demand.
void compute_culture_rating();
void compute_prosperity_rating();
void compute_empire_rating();
void update_ratings();  // month-end chain, first link

// The promotion dialog's answers, the handlers of its three buttons.
void accept_promotion();
void defer_promotion_10_years();
void defer_promotion_25_years();

// The promotion's screens, replaceable as one so that headless drivers choose without a frame;
// reset_ratings puts back the game's own.
struct PromotionScreens {
  // The sequence for the new rank and its dialog, run until one of the three answers closes it
  // (dialog_answer 1 when the promotion was taken); after a deferral the view's graphics and
  // panel are back as they were.
  void (*offer)(int32_t rank);
  // At rank 10 on the higher skill levels: 1 when the governor goes on with his career.
  int32_t (*go_on)();
};
extern PromotionScreens promotion_screens;
void show_promotion_screen(int32_t rank);  // the game's own: the titles' promotion sequence
int32_t ask_to_go_on();                    // the game's own: the yes/no question of text 10/13

// The oracle's statement on a rating (0 empire, 1 peace, 2 prosperity, 3 culture): advice_index
// and its voice clip.
void choose_rating_advice(int32_t rating);

void reset_ratings();  // called by reset_game_state
