// SPDX-License-Identifier: MIT
// The four ratings, the monthly promotion review with its dialog, and the oracle's statements.
#include "game/sim/ratings.h"

#include <algorithm>

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/palette.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/table_rows.h"
#include "game/sound/sound_control.h"
#include "game/ui/dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_driver.h"

// Scores the governor from census, finance and empire figures and decides when a promotion is
// offered. Each rating is built as a raw sum, then clamped and held down by a cap that grows with
// population. The update runs in a fixed order: the ratings, their average, then the promotion
// review, which compares them with thresholds by skill and promotions won. An offer runs a modal
// screen whose buttons answer through dialog_answer and modal_done, and acceptance ends in a
// change of game_mode.
int32_t culture_rating = 0;
int32_t prosperity_rating = 0;
int32_t peace_rating = 0;
int32_t empire_rating = 0;
int32_t rating_average = 0;
int32_t culture_capped = 0;
int32_t prosperity_capped = 0;
int32_t peace_capped = 0;
int32_t empire_capped = 0;
int32_t entertainment_score = 0;
int32_t religion_score = 0;
int32_t utility_score = 0;
int32_t gdp_score = 0;
int32_t rolling_profit = 0;
int32_t peace_points = 0;
int32_t promotions = 0;
int32_t governor_rank = 0;
int32_t promotion_review_countdown = 0;
int32_t career_start_year = 0;
int32_t promotion_override = 0;
int32_t staffing_shortfalls = 0;
int32_t advice_index = 0;
// The offer calls its screens through these pointers, so they can be swapped without touching the
// promotion rules; reset_ratings puts the defaults back.
PromotionScreens promotion_screens = {show_promotion_screen, ask_to_go_on};

// Skill level x 20 + promotions won; 99 is a threshold no rating reaches.
const int32_t promotion_rating_thresholds[PROMOTION_THRESHOLDS] = {
    15, 20, 25, 30, 35, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    15, 20, 25, 30, 35, 40, 45, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65, 65,
    20, 25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 74, 78, 80, 81, 82, 82, 82, 82, 82,
    25, 30, 35, 40, 45, 50, 55, 60, 65, 70, 74, 76, 78, 80, 81, 82, 83, 84, 85, 86,
};
const int32_t promotion_average_thresholds[PROMOTION_THRESHOLDS] = {
    25, 30, 35, 40, 45, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    25, 30, 35, 40, 45, 50, 55, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99, 99,
    30, 35, 40, 45, 50, 55, 60, 65, 70, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74, 74,
    30, 35, 40, 45, 50, 55, 60, 65, 70, 74, 78, 80, 82, 84, 85, 85, 85, 85, 85, 85,
    35, 40, 45, 50, 55, 60, 65, 70, 75, 78, 80, 82, 83, 84, 85, 86, 87, 88, 89, 90,
};

namespace {

// Ranks each promotion gains; every row adds up to 10.
constexpr int32_t RANK_STEPS[5][20] = {
    {2, 2, 2, 2, 2},
    {1, 2, 1, 2, 1, 2, 1},
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
    {1, 1, 1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1},
    {1, 1, 1, 1, 0, 1, 0, 1, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 1},
};

constexpr int32_t TOP_RANK = 10;
constexpr int32_t CONTINUE_CAREER_TEXT = 13;  // the yes/no question of group 10

// Takes 64 bits so that a large sum is clamped before it is narrowed.
int32_t capped_score(int64_t points) { return int32_t(std::clamp<int64_t>(points, 0, 100)); }

// A raw rating d clamped to 0..100 and lowered to the size cap with divisor k: the smallest
// i (0..99) with i x k >= population; above 99 x k people there is none. capped says whether
// the rating came out below d; below 10 people it is never set.
int32_t size_capped(int64_t d, int32_t k, int32_t& capped) {
  int32_t rating = capped_score(d);
  const int64_t people = std::max(0, population);
  // Division rounded up: 1,000 people with k = 30 give 1029 / 30 = 34, so a raw 50 comes out as 34
  // and is flagged as capped.
  const int64_t cap = (people + k - 1) / k;
  if (cap <= 99 && rating > cap) rating = int32_t(cap);
  capped = population >= 10 && rating < d ? 1 : 0;
  return rating;
}

bool meets_thresholds() {
  const int32_t skill = skill_row(), won = promotion_row(promotions);
  // With skill 2 and 3 promotions won the index is 43: each rating needs 35 and the average needs
  // 45.
  const int32_t need = promotion_rating_thresholds[skill * 20 + won];
  return prosperity_rating >= need && empire_rating >= need && culture_rating >= need && peace_rating >= need &&
         rating_average >= promotion_average_thresholds[skill * 20 + won];
}

// Sets the answer and releases the loop in show_promotion_screen.
void end_promotion_screen(int32_t answer) {
  dialog_answer = answer;
  modal_done = 1;
}

void offer_promotion() {
  // Cleared at once, so an override forces a single offer.
  promotion_override = 0;
  ui_mode = 0;
  const int32_t skill = skill_row();
  const int32_t step = RANK_STEPS[skill][promotion_row(promotions)];
  // The sum is made in 64 bits and limited, so the year count cannot overflow. It is stored before
  // the answer is known, thus for a deferred offer too.
  if (current_province >= 0 && current_province < PROVINCE_DATE_SLOTS)
    province_conquest_dates[current_province] = int32_t(std::min<int64_t>(int64_t(years_in_province) + 1, INT32_MAX));
  // Left above TOP_RANK on purpose of the tests below; only the screen gets the limited value.
  // Rank 10 with a step of 1 gives 11.
  const int32_t rank = std::clamp(governor_rank, 0, TOP_RANK) + step;
  // A screen that closes without setting an answer then counts as a deferral.
  dialog_answer = 0;
  promotion_screens.offer(std::min(rank, TOP_RANK));
  invalidate_undo_snapshots();
  voice_clip_stop();
  if (dialog_answer != 1) return;  // deferred: play goes on
  if (rank >= TOP_RANK) {
    // At the top rank the two lowest skill rows end here without a question; the others may choose
    // to go on.
    if (skill <= 1) {
      restore_game_palette();
      game_mode = 2;
      return;
    }
    if (promotion_screens.go_on() != 1) {
      game_mode = 2;
      return;
    }
  }
  // 19 is the last column of the 20-wide threshold and step tables.
  promotions = std::min(promotion_row(promotions) + 1, 19);
  game_mode = 3;
  // Here a rank of 11 can only come from 10 plus 1, so skipping the store keeps the governor at
  // 10.
  if (rank <= TOP_RANK) governor_rank = rank;
}

void review_promotion() {
  // The review that brings the countdown to 0 also returns, so a count of 120 skips 120 reviews.
  // An override waits for it as well.
  if (promotion_review_countdown > 0) {
    --promotion_review_countdown;
    return;
  }
  if (promotion_override != 1 && !meets_thresholds()) return;
  offer_promotion();
}

}  // namespace

void compute_culture_rating() {
  // The + 2 keeps the divisor above zero in an empty city. With 1,600 people m is 102, so one
  // coliseum scores 1600 / 102 = 15.
  const int64_t m = std::max(0, population) / 16 + 2;
  entertainment_score = capped_score(
      ((int64_t(theatres_with_access) + 5 * int64_t(circus_maximus_with_access) + 4 * int64_t(circuses_with_access)) * 500 +
       int64_t(coliseums_with_access) * 1600 + int64_t(odea_with_access) * 800 + int64_t(arenas_with_access) * 1200) /
      m);
  religion_score = capped_score(
      (int64_t(basilicas_with_access) * 1200 + int64_t(shrines_with_access) * 200 + int64_t(temples_with_access) * 700) / m);
  utility_score = capped_score(((int64_t(gardens_with_access) + plazas_with_access) / 2 + 10 * int64_t(hospital_access) +
                                20 * int64_t(library_access) + 7 * int64_t(rhetors_with_access) +
                                4 * int64_t(grammatici_with_access)) *
                               100 / m);
  const int32_t d = (entertainment_score + religion_score + utility_score) / 3;
  culture_rating = size_capped(d, 30, culture_capped);
}

void compute_prosperity_rating() {
  population_tax_per_head();  // the gdp score reads this census' tax per head
  // A tax of 1 and 20 cents per head gives 120 / 4 = 30; 60 is reached at 2 and 40 cents.
  gdp_score = int32_t(std::clamp<int64_t>((100 * int64_t(tax_per_head) + tax_per_head_cents) / 4, 0, 60));
  rolling_profit = std::clamp(rolling_profit, -5000, 5000);
  // The parts reach at most 60 + 25 + 33 = 118, and a loss can take off up to 25, so the sum may
  // leave 0..100 before size_capped.
  const int64_t g = gdp_score + rolling_profit / 200 + std::clamp(population, 0, 2000) / 60;
  prosperity_rating = size_capped(g, 40, prosperity_capped);
}

void compute_empire_rating() {
  // Favor counts from 80: at 60 it takes off 2 points, and at 75 the division truncates to 0.
  const int64_t e = 15 * int64_t(connected_exits) + 5 * int64_t(connected_town_count) + 2 * int64_t(town_count) +
                    2 * int64_t(shipyard_count) + (int64_t(warehouse_count) + work_camp_count) / 2 + quarry_count +
                    mine_count + farm_count + (int64_t(imperial_favor) - 80) / 10;
  empire_rating = size_capped(e, 10, empire_capped);
}

void update_ratings() {
  compute_culture_rating();
  // The year's balance counts once, here: the forum's recomputations leave rolling_profit alone.
  if (month == 11) rolling_profit = int32_t(std::clamp<int64_t>(int64_t(rolling_profit) + yearly_balance, -5000, 5000));
  compute_prosperity_rating();
  // A city-only game stops here, so it gets no empire or peace rating, no average and no promotion
  // review.
  if (city_only_game()) return;
  compute_empire_rating();
  // Five updates add 10 points, worth one point of raw peace rating; the limit of 1000 matches a
  // rating of 100.
  peace_points = int32_t(std::clamp<int64_t>(int64_t(peace_points) + 2, 0, 1000));
  peace_rating = size_capped(peace_points / 10, 10, peace_capped);
  rating_average = (prosperity_rating + empire_rating + culture_rating + peace_rating) / 4;
  review_promotion();
}

void accept_promotion() { end_promotion_screen(1); }

void defer_promotion_10_years() {
  // The countdown is in monthly reviews, 12 to a year.
  promotion_review_countdown = 120;
  end_promotion_screen(0);
}

void defer_promotion_25_years() {
  promotion_review_countdown = 300;
  end_promotion_screen(0);
}

void show_promotion_screen(int32_t rank) {
  show_promotion(rank);
  // Must be cleared before the loop, or a value left by an earlier dialog would end the screen at
  // once.
  modal_done = 0;
  while (modal_done == 0) run_promotion_frame();
  // An accepted offer leaves the current view, so only a deferral reloads the graphics and
  // interface that were showing.
  if (dialog_answer == 1) return;
  load_view_graphics(view_kind, zoom_level);
  if (view_kind == 1) show_province_interface(1);
  else show_city_interface(1);
}

int32_t ask_to_go_on() {
  ask_yes_no(CONTINUE_CAREER_TEXT, 160, 160);
  return dialog_answer == 1 ? 1 : 0;
}

void choose_rating_advice(int32_t rating) {
  struct Advice {
    int32_t advice, clip;
  };
  Advice a;
  switch (rating) {
    case 0:
      // The order sets the priority: the size cap first, then favor below 80, and only then the
      // road links.
      a = empire_capped ? Advice{1, 31} : imperial_favor < 80 ? Advice{2, 32} : connected_exits > 0 ? Advice{4, 34}
                                                                                                   : Advice{3, 33};
      break;
    case 1:
      a = peace_capped ? Advice{5, 35} : Advice{6, 36};
      break;
    case 2:
      a = prosperity_capped   ? Advice{9, 37}
          : rolling_profit < 0 ? Advice{10, 38}
          : gdp_score > 9      ? Advice{12, 40}
                               : Advice{11, 39};
      break;
    case 3: {
      const int32_t e = entertainment_score, r = religion_score, u = utility_score;
      // With scores 20, 20 and 10 the last case is chosen; a tie between religion and utility
      // below entertainment goes to religion.
      a = culture_capped            ? Advice{13, 41}
          : (e <= r && e <= u)      ? Advice{14, 42}  // ties count entertainment as the lowest
          : (r < e && r <= u)       ? Advice{15, 43}
                                    : Advice{16, 44};
      break;
    }
    default:
      // An unknown rating keeps the old advice_index and plays no clip.
      return;
  }
  advice_index = a.advice;
  play_voice_clip_by_index(a.clip);
}

void reset_ratings() {
  culture_rating = prosperity_rating = peace_rating = empire_rating = rating_average = 0;
  culture_capped = prosperity_capped = peace_capped = empire_capped = 0;
  entertainment_score = religion_score = utility_score = gdp_score = rolling_profit = peace_points = 0;
  promotions = governor_rank = promotion_review_countdown = career_start_year = promotion_override = 0;
  staffing_shortfalls = advice_index = 0;
  promotion_screens = {show_promotion_screen, ask_to_go_on};
}
