// SPDX-License-Identifier: MIT
// Ratings, promotion and the advisors' verdicts.
#pragma once

#include <cstdint>

extern int32_t culture_rating;
extern int32_t prosperity_rating;
extern int32_t peace_rating;
extern int32_t empire_rating;
extern int32_t peace_points;
extern int32_t promotions;          // provinces governed before this one
extern int32_t governor_rank;
extern int32_t career_start_year;
extern int32_t promotion_override;
extern int32_t staffing_shortfalls;

void update_ratings();  // month-end chain
void reset_ratings();  // called by reset_game_state
