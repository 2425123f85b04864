// SPDX-License-Identifier: MIT
// The monthly plan: one step of the city's work per simulation step, then the month and year ends.
#include "game/sim/monthly_plan.h"

#include "game/battle/invasions.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/refresh_grid.h"
#include "game/history_file.h"
#include "game/screens/message_ring.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/house_evolution.h"
#include "game/sim/land_value.h"
#include "game/sim/legions.h"
#include "game/sim/map_layers.h"
#include "game/sim/network_tracer.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"
#include "game/sim/service_coverage.h"
#include "game/sim/walker_spawners.h"
#include "game/sound/music_moods.h"
#include "game/ui/forum_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"

// Spreads a month of city simulation over 215 ticks. Each city_tick runs the table entry at
// plan_step, and small wrappers set the shared plan_row just before they call a pass that works on
// a band of rows. The order of the table matters: map layers are cleared before the band passes,
// and the province link bits before the road trace. After the last step the same tick advances the
// cycle counters, growth and the month-end chain and, after the twelfth month, the year end.
int32_t plan_step = 0;
int32_t plan_row = 0;
int32_t month_cycle4 = 0;
int32_t month_cycle3 = 0;
int32_t months_played = 0;
int32_t month_step = 0;

int32_t month = 0;
int32_t year = 0;
int32_t years_played = 0;
int32_t years_in_province = 0;

int32_t arena_show_timer = 0;
int32_t coliseum_show_timer = 0;

int32_t last_year_population = 0;
int32_t last_year_funds = 0;
int32_t last_year_population_tax = 0;
int32_t last_year_industry_tax = 0;
int32_t prior_year_population = 0;
int32_t prior_year_funds = 0;
int32_t prior_year_population_tax = 0;
int32_t prior_year_industry_tax = 0;

HistoryRecord history_entry = {};

namespace {

// Band passes: the step's first row comes from its place in its group of steps.
template <int First, int Rows, void (*Pass)(int32_t)>
void band() {
  // Step 89 in band<86, 10> gives (89 - 86) * 10 = row 30. First must match the start of the loop
  // in make_plan that installs the pass, or the rows shift.
  plan_row = (plan_step - First) * Rows;
  Pass(Rows);
}

// The external-security sweep runs its eight bands four times over.
void security_band() {
  // The modulo restarts the rows after eight steps: 162 gives row 0, 169 row 70 and 170 row 0
  // again.
  plan_row = ((plan_step - 162) % 8) * 10;
  sweep_external_security(10);
}

void evolve_row() {
  plan_row = plan_step - 1;
  evolve_house_row();
}

void nothing() {}
void clear_amenities() { clear_city_layer(13); }
void clear_land_value() { clear_city_layer(15); }
void clear_proximity() { clear_city_layer(14); }
void clear_entertainment() { clear_city_layer(12); }

// Clears bit 0x20 of byte 3 in every province cell. The road trace in the next step only sets that
// bit, so without this a cell cut off from the network would stay marked as linked.
void exit_trade_and_unlink() {
  tick_exit_trade();
  mask_province_layer(3, 0xdf);
}

void trace_roads() { trace_province_roads(city_province_x, city_province_y); }

template <int Row>
void province_rows() {
  plan_row = Row;
  evolve_province_rows(20);
}

void rebuild_occupancy() {
  rebuild_walker_occupancy();
  rebuild_army_occupancy();
}

void publish_monthly_census() { publish_census(1); }

void overlay_and_minimap() {
  compute_overlay(0);
  minimap_redraw_count = 1;
}

constexpr std::array<PlanStep, PLAN_STEPS> make_plan() {
  std::array<PlanStep, PLAN_STEPS> p{};
  // Steps 85 and 212 to 214 get no work below; they need this empty function because city_tick
  // calls the entry without a null test.
  for (auto& s : p) s = nothing;
  p[0] = decay_block_fire_marks;
  for (int i = 1; i <= 80; ++i) p[i] = evolve_row;
  p[81] = clear_amenities;
  p[82] = clear_land_value;
  p[83] = clear_proximity;
  p[84] = clear_entertainment;
  for (int i = 86; i <= 93; ++i) p[i] = band<86, 10, mark_water_and_trade>;
  for (int i = 94; i <= 101; ++i) p[i] = band<94, 10, mark_access_and_nuisance>;
  for (int i = 102; i <= 109; ++i) p[i] = band<102, 10, cover_culture>;
  for (int i = 110; i <= 117; ++i) p[i] = band<110, 10, spread_water_supply>;
  for (int i = 118; i <= 125; ++i) p[i] = band<118, 10, compute_land_value>;
  for (int i = 126; i <= 141; ++i) p[i] = band<126, 5, cap_land_value_by_services>;
  for (int i = 142; i <= 145; ++i) p[i] = band<142, 20, spawn_forum_walkers>;
  for (int i = 146; i <= 149; ++i) p[i] = band<146, 20, dispatch_tower_guards>;
  for (int i = 150; i <= 153; ++i) p[i] = band<150, 20, spawn_security_walkers>;
  for (int i = 154; i <= 157; ++i) p[i] = band<154, 20, spawn_business_and_market_walkers>;
  for (int i = 158; i <= 161; ++i) p[i] = band<158, 20, update_fires_and_riots>;
  for (int i = 162; i <= 193; ++i) p[i] = security_band;
  for (int i = 194; i <= 201; ++i) p[i] = band<194, 10, survey_city_rows>;
  p[202] = publish_monthly_census;
  p[203] = exit_trade_and_unlink;
  p[204] = trace_roads;
  p[205] = survey_province_map;
  p[206] = province_rows<0>;
  p[207] = province_rows<20>;
  p[208] = province_rows<40>;
  p[209] = tally_province_goods;
  p[210] = rebuild_occupancy;
  p[211] = overlay_and_minimap;
  return p;
}

// The year is raised first, so the history record carries the new year's number: closing year 5
// writes 6. Taxes are collected before the income figures are copied.
void year_end() {
  ++year;
  ++years_played;
  ++years_in_province;
  month = 0;
  collect_yearly_taxes();
  update_emperor_relations();
  history_entry = {population, treasury, population_tax_income, industry_tax_income, year};
  append_history();
  // The prior figures must take the old last_year values before those are replaced below; the
  // other way round, both sets would hold the same year.
  prior_year_population = last_year_population;
  prior_year_funds = last_year_funds;
  prior_year_population_tax = last_year_population_tax;
  prior_year_industry_tax = last_year_industry_tax;
  last_year_population = population;
  last_year_funds = treasury;
  last_year_population_tax = population_tax_income;
  last_year_industry_tax = industry_tax_income;
  check_treasury_deficit();
  run_year_end_review();
}

// Each timer counts month ends and wraps after its limit, giving cycles of 13 and 19 months.
// Dropping from 500 to 499 people sets the arena timer to 0 at the next month end.
void advance_show_timers() {
  if (population >= 500) {
    if (++arena_show_timer > 12) arena_show_timer = 0;
  } else {
    arena_show_timer = 0;
  }
  if (population >= 1000) {
    if (++coliseum_show_timer > 18) coliseum_show_timer = 0;
  } else {
    coliseum_show_timer = 0;
  }
}

}  // namespace

const std::array<PlanStep, PLAN_STEPS> plan_steps = make_plan();

void run_month_end() {
  game_mode = 0;
  update_ratings();
  roll_crime();
  update_plebs_supply();
  pay_pleb_welfare();
  assign_plebs_to_jobs();
  update_legion_manpower();
  pay_governor_salary();
  schedule_invasions();
  expand_empire();
  // The reply month counts from 1 while month counts from 0, so a value of 5 is answered when
  // month is 4; 0 means no reply is waiting.
  if (gift_reply_month != 0 && gift_reply_month == month + 1) {
    gift_reply_month = 0;
    // The replies are kinds 125..131; a letter past them comes from a damaged save.
    if (gift_reply_letter <= 6) push_message(125 + gift_reply_letter, 0, 0);
  }
  if (month == 6 && welcome_letter_sent == 0) {
    welcome_letter_sent = 1;
    push_message(120, 0, 10);
  }
}

void city_tick() {
  music_mood_timers_tick();
  // A saved game brings its own step; one out of range restarts the month's plan.
  if (plan_step < 0 || plan_step >= PLAN_STEPS) plan_step = 0;
  plan_steps[plan_step]();
  // The tick ends here until step 214 has run; everything below happens once per pass through the
  // plan.
  if (++plan_step <= PLAN_STEPS - 1) return;

  month_cycle4 = month_cycle4 >= 3 ? 0 : month_cycle4 + 1;
  month_cycle3 = month_cycle3 >= 2 ? 0 : month_cycle3 + 1;
  ++months_played;
  plan_step = 0;
  update_population_growth();
  update_industry_growth();
  update_insurrection();
  // The threshold of 1 makes every pass a full month. The month is raised only after
  // run_month_end, so that chain still sees the closing month.
  if (++month_step >= 1) {
    month_step = 0;
    advance_show_timers();
    run_month_end();
    if (++month >= 12) {
      year_end();
    } else {
      check_treasury_deficit();
    }
  }
  view_full_redraw = 1;
  touch_refresh_map_area();
}

// Leaves month_step, the calendar and the show timers alone, and tallies the goods at once instead
// of waiting for step 209.
void reset_city_plan() {
  plan_row = 0;
  plan_step = 0;
  months_played = 0;
  month_cycle4 = 0;
  month_cycle3 = 0;
  tally_province_goods();
}

void decay_block_fire_marks() {
  // A mark of 3 or more falls to 2, then 1, then 0, so it is gone after three passes.
  for (uint8_t& s : fire_sectors) s = s >= 3 ? 2 : s == 2 ? 1 : 0;
}

// A bound belongs to the lower class: 250 gives 0, 251 gives 1. Testing k first keeps the loop
// from reading past the last bound.
int32_t population_size_class(int32_t people) {
  constexpr int32_t bounds[7] = {250, 500, 1000, 2000, 4000, 8000, 12000};
  int32_t k = 0;
  while (k < 7 && people > bounds[k]) ++k;
  return k;
}

void reset_monthly_plan() {
  plan_step = plan_row = month_cycle4 = month_cycle3 = months_played = month_step = 0;
  month = year = years_played = years_in_province = 0;
  arena_show_timer = coliseum_show_timer = 0;
  last_year_population = last_year_funds = last_year_population_tax = last_year_industry_tax = 0;
  prior_year_population = prior_year_funds = prior_year_population_tax = prior_year_industry_tax = 0;
  history_entry = {};
}
