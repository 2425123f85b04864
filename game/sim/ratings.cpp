// SPDX-License-Identifier: MIT
// Ratings and the career's standing.
#include "game/sim/ratings.h"

int32_t culture_rating = 0;
int32_t prosperity_rating = 0;
int32_t peace_rating = 0;
int32_t empire_rating = 0;
int32_t peace_points = 0;
int32_t promotions = 0;
int32_t governor_rank = 0;
int32_t career_start_year = 0;
int32_t promotion_override = 0;
int32_t staffing_shortfalls = 0;

void reset_ratings() {
  culture_rating = prosperity_rating = peace_rating = empire_rating = peace_points = 0;
  promotions = governor_rank = career_start_year = promotion_override = staffing_shortfalls = 0;
}
