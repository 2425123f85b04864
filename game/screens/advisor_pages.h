// SPDX-License-Identifier: MIT
// The centurion's legion page with the cohort report, the merchant's industry page, the
// plebeian tribune's page and the oracle's ratings page.
#pragma once

#include <cstdint>

extern uint8_t cohort_icon_frame;  // 0..63: the legion icon's animation, held at 0 on the way to the fort

// ---- Legion (page 6) ----
void show_legion();              // in a city-only game the city-only notice instead
void draw_legion_summary();      // the centurion's frame, when the wages or the conscription changed
void draw_legion_cohorts();      // the centurion's frame, when the layout changed
void draw_legion_auxiliaries();
int32_t legion_button_count();   // the legion buttons the page shows: 5, 7 or 8
int32_t auxiliary_button_count();  // 2 while auxiliaries are offered, else 0
// The report on army (a legion's slot) at (x, y): its place on the province, its cohorts, men,
// morale and readiness; for the legion page (on_forum 1) or the province's cohort panel (0).
void draw_cohort_report(int32_t army, int32_t x, int32_t y, int32_t on_forum);
// One step of the current legion's animated icon on the legion page (1) or the cohort panel (0).
void animate_cohort_icon(int32_t on_forum);

// ---- Industry (page 7) ----
void show_industry();

// ---- Plebs (page 8) ----
void show_tribune();
void draw_welfare_estimate();   // the tribune's frame, when the welfare changed
void draw_labour_allocation();  // the tribune's frame, when the labour changed

// ---- Ratings (page 10) ----
void show_forum_ratings();  // the page's own picture and palette, then the forum's back
void show_ratings();
void draw_ratings_advice();  // the oracle's frame, while its advice is due for redrawing

void reset_advisor_pages();  // called by reset_sim_state
