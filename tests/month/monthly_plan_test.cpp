// SPDX-License-Identifier: MIT
// The monthly plan: step order, the month-end and year-end chains, letters and show timers.
#include "game/sim/monthly_plan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/battle/invasions.h"
#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/history_file.h"
#include "game/screens/message_ring.h"
#include "game/settings_files.h"
#include "game/random.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "host/asset_view.h"
#include "tests/month/month_fixture.h"
#include "tests/support/host_harness.h"
#include "tests/support/posted_messages.h"

namespace {

using MonthlyPlan = MonthTest;

void run_steps(int n) {
  for (int i = 0; i < n; ++i) city_tick();
}

TEST_F(MonthlyPlan, TheMonthEndRunsInsideTheCallOfStep214) {
  run_steps(214);
  EXPECT_EQ(plan_step, 214);
  EXPECT_EQ(month, 0);
  game_mode = 4;
  view_full_redraw = 0;
  tax_rate = 5;
  treasury = 1000;
  governor_salary = 5;
  pleb_welfare = 7;
  population_growth_points = 0;
  const int32_t peace_before = peace_points;
  city_tick();
  EXPECT_EQ(plan_step, 0);
  EXPECT_EQ(month, 1);
  EXPECT_EQ(months_played, 1);
  EXPECT_EQ(month_cycle4, 2);
  EXPECT_EQ(month_cycle3, 2);
  EXPECT_EQ(game_mode, 0);
  EXPECT_EQ(view_full_redraw, 1);
  // Growth and insurrection: an empty city counts as fully employed, tax 5 adds 4 points.
  EXPECT_EQ(population_growth_points, 4);
  EXPECT_EQ(insurrection_points, -6);
  EXPECT_EQ(peace_points, peace_before + 2);  // the ratings
  // The plebs grow from 40 to 42 before they are shared: 20 build, 12 + 4 + 4 serve, 2 idle.
  EXPECT_EQ(plebs, 42);
  EXPECT_EQ(job_slots.slot[Job::IDLE], 2);
  // Welfare and salary leave the treasury; the salary goes into the savings.
  EXPECT_EQ(treasury, 1000 - 7 - 5);
  EXPECT_EQ(personal_savings, 5);
  EXPECT_EQ(running_costs_to_date, 12);
  EXPECT_EQ(deficit_countdown, 0);
  // The invasions counted the month; in the first year no gate opens.
  for (int32_t kind = 0; kind < InvasionKind::COUNT; ++kind) EXPECT_EQ(invasion_counters[kind], 1) << kind;
}

TEST_F(MonthlyPlan, TheDebtIsCheckedAfterTheMonthsPayments) {
  plan_step = 214;
  treasury = 10;
  governor_salary = 5;
  pleb_welfare = 7;
  music_mood = 0;
  city_tick();
  EXPECT_EQ(treasury, -2);
  EXPECT_EQ(deficit_countdown, 24);
  EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{0x62});  // "No Denarii!"
  EXPECT_EQ(music_mood, 14);
}

TEST_F(MonthlyPlan, TheStepsOfAMonthRunInPlanOrder) {
  minimap_redraw_count = 0;
  ProvinceCell& warehouse = province_cell(3, 4);
  warehouse.code = ProvinceCode::WAREHOUSE;
  warehouse.army = 5 << 4 | 2;
  exit_trade_timer_north = 5;  // a land exit's timer, lowered by the exit trade at step 203
  run_steps(100);
  city_cell(30, 30) = house_cell(5);  // 12 people, placed after the houses evolved
  run_steps(102);
  EXPECT_EQ(population, 0);
  EXPECT_EQ(population_tax_months, 0);
  run_steps(1);
  EXPECT_EQ(population, 12);  // the census publishes at step 202
  EXPECT_EQ(population_tax_months, 1);
  EXPECT_EQ(exit_trade_timer_north, 5);
  run_steps(1);
  EXPECT_EQ(exit_trade_timer_north, 4);
  run_steps(5);
  EXPECT_EQ(load_i32(commodities[5].warehouse_cells), 0);
  run_steps(1);
  EXPECT_EQ(load_i32(commodities[5].warehouse_cells), 1);  // the tally at step 209
  EXPECT_EQ(load_i32(commodities[5].status), 2);
  EXPECT_EQ(minimap_redraw_count, 0);
  overlay_report = REPORT_LAND_VALUE;
  city_cell(5, 7).land_value = 40;
  run_steps(2);
  EXPECT_EQ(overlay_map[7 * 80 + 5], 141);
  EXPECT_EQ(minimap_redraw_count, 1);
  EXPECT_EQ(plan_step, 212);
}

TEST_F(MonthlyPlan, FireAndProvinceBandsRunAtTheirSteps) {
  // Burning rubble in the fire pass's last band, a town site in the province's last band.
  city_cell(30, 65).code = CityCode::RUBBLE_FIRST;
  city_cell(30, 65).draw = DRAW_BURNING;
  city_cell(30, 65).timer = 4;
  ProvinceCell& site = province_cell(7, 45);
  site.code = ProvinceCode::TOWN_SITE;
  site.flags = ProvinceFlag::SITE;
  site.sprite = 52;
  plan_step = 160;
  run_steps(1);
  EXPECT_EQ(city_cell(30, 65).timer, 4);
  run_steps(1);
  EXPECT_EQ(city_cell(30, 65).timer, 3);
  plan_step = 207;
  run_steps(1);
  EXPECT_EQ(province_cell(7, 45).sprite, 52);
  run_steps(1);
  EXPECT_EQ(province_cell(7, 45).sprite, 51);  // unlinked: toward 0
}

TEST_F(MonthlyPlan, TheMonthEndRaisesTheLegionsAndMovesTheRival) {
  ASSERT_TRUE(create_army(ArmyKind::LEGION, 4, 4, 0));
  store_i16(armies[new_army].fort_timer, 800);
  legion_wages = 10;
  province_difficulty = 1;
  expansion_timer = 3;
  treasury = 1000;
  pleb_welfare = 0;
  governor_salary = 0;
  plan_step = 214;
  city_tick();
  EXPECT_EQ(legion_heavy_infantry, 20);
  EXPECT_EQ(load_i32(armies[new_army].troops[3]), 20);
  EXPECT_EQ(treasury, 1000 - 10);
  EXPECT_EQ(expansion_timer, 4);
}

TEST_F(MonthlyPlan, TheForumsCensusLeavesTheMonthsPublishingToRun) {
  city_cell(30, 30) = house_cell(5);
  for (int32_t step : {150, 194, 197, 201, 202, 203}) {
    reset_statistics();
    plan_step = step;
    take_census();
    EXPECT_EQ(population, 12) << step;
    EXPECT_EQ(plan_step, step >= 194 && step <= 201 ? 202 : step) << step;
    EXPECT_EQ(population_tax_months, 0) << step;  // the forum's count accrues no taxes
  }
  plan_step = 197;
  take_census();
  city_tick();  // the month's own publishing still comes
  EXPECT_EQ(population_tax_months, 1);
  EXPECT_EQ(plan_step, 203);
}

TEST_F(MonthlyPlan, TheMonthlyOverlayKeepsItsColoursOutsideTheCityView) {
  overlay_report = REPORT_LAND_VALUE;
  city_cell(5, 7).land_value = 40;
  plan_step = 211;
  city_tick();
  ASSERT_EQ(overlay_map[7 * 80 + 5], 141);
  city_cell(5, 7).land_value = 8;
  view_kind = 1;
  plan_step = 211;
  city_tick();
  EXPECT_EQ(overlay_map[7 * 80 + 5], 141);
}

TEST_F(MonthlyPlan, BandStepsSetTheirFirstRow) {
  struct Case {
    int32_t step, row;
  } cases[] = {{1, 0},    {80, 79},   {86, 0},    {93, 70},   {101, 70}, {117, 70}, {125, 70}, {126, 0},
               {141, 75}, {145, 60},  {161, 60},  {162, 0},   {169, 70}, {170, 0},  {193, 70}, {194, 0},
               {201, 70}, {206, 0},   {207, 20},  {208, 40}};
  for (const Case& k : cases) {
    plan_step = k.step;
    plan_row = -1;
    city_tick();
    EXPECT_EQ(plan_row, k.row) << "step " << k.step;
  }
}

TEST_F(MonthlyPlan, TheYearEndsAfterMonthEleven) {
  TempDir user;  // the history file goes here
  ASSERT_TRUE(host_set_user_dir(user.path().c_str()));
  user.write("history.dat", std::string(4000, '\0'));
  history_next_slot = 199;
  history_record_count = 7;
  year = -50;
  month = 11;
  treasury = -3000;
  pleb_welfare = 0;
  annual_tribute = 100;
  population_tax_accrued = 48000;  // 40 a year over twelve censuses
  population_tax_months = 11;      // the twelfth comes at step 202
  industry_tax_accrued = 8400;     // 7 a year
  industry_tax_months = 11;
  last_year_population = 900;
  last_year_funds = 2500;
  settings.annual_report_enabled = 0;
  settings.year_end_autosave_enabled = 1;
  run_steps(100);
  city_cell(30, 30) = house_cell(19);  // 54 people, placed after the houses evolved
  run_steps(114);
  const int32_t income = 48000 / 12 / 100;  // no taxpayers without forum access
  reset_call_log();
  take_posted_kinds();
  city_tick();
  EXPECT_EQ(year, -49);
  EXPECT_EQ(month, 0);
  EXPECT_EQ(years_played, 1);
  EXPECT_EQ(years_in_province, 1);
  // The taxes come in and the tribute goes out before the Emperor reviews the tribute.
  EXPECT_EQ(population_tax_income, income);
  EXPECT_EQ(industry_tax_income, 7);
  EXPECT_EQ(tribute_paid, 100);
  EXPECT_EQ(previous_tribute, 100);
  const int32_t funds = -3000 + income + 7 - 100;
  EXPECT_EQ(treasury, funds);
  EXPECT_EQ(history_entry.year, -49);
  EXPECT_EQ(history_entry.population, 54);
  EXPECT_EQ(history_entry.treasury, funds);
  EXPECT_EQ(history_entry.population_tax, income);
  EXPECT_EQ(history_entry.industry_tax, 7);
  EXPECT_EQ(prior_year_population, 900);
  EXPECT_EQ(prior_year_funds, 2500);
  EXPECT_EQ(last_year_population, 54);
  EXPECT_EQ(last_year_funds, funds);
  EXPECT_EQ(last_year_population_tax, income);
  EXPECT_EQ(last_year_industry_tax, 7);
  EXPECT_EQ(deficit_countdown, 24);  // checked once, at the year end, not also at month 12
  // The Emperor's review raises the tribute before the debt is checked.
  EXPECT_EQ(take_posted_kinds(), (std::vector<int32_t>{121, 0x62}));
  // The year's record went into the last slot of the ring, which wraps to the first.
  const std::string history = read_file(user.file("history.dat"));
  ASSERT_EQ(history.size(), 4000u);
  HistoryRecord written;
  std::memcpy(&written, history.data() + 199 * 20, sizeof written);
  EXPECT_EQ(written.year, -49);
  EXPECT_EQ(written.population, 54);
  EXPECT_EQ(written.treasury, funds);
  EXPECT_EQ(written.industry_tax, 7);
  EXPECT_EQ(history_next_slot, 0);
  EXPECT_EQ(history_record_count, 8);
  // The year-end review ends the year: with the report off, only the year's autosave.
  EXPECT_EQ(read_file(user.file("lastyear.sav")).size(), 225745u);
}

TEST_F(MonthlyPlan, LettersGoOutAtTheirMonthEnds) {
  struct Case {
    int32_t month, gift_month, gift_letter;
    uint8_t welcome_sent;
    std::vector<int32_t> kinds;  // messages posted, with mood 10 for the welcome letter
  } cases[] = {
      {3, 4, 2, 1, {127}},
      {3, 5, 2, 1, {}},
      {6, 0, 0, 0, {120}},
      {6, 0, 0, 1, {}},
      {6, 7, 1, 0, {126, 120}},
      {3, 4, 9, 1, {}},  // a reply letter past the seven replies (a damaged save) is not posted
  };
  for (const Case& k : cases) {
    month = k.month;
    gift_reply_month = k.gift_month;
    gift_reply_letter = k.gift_letter;
    welcome_letter_sent = k.welcome_sent;
    treasury = 1000;  // no debt letter
    music_mood = 0;
    plan_step = 214;
    city_tick();
    const std::vector<int32_t> kinds = take_posted_kinds();
    EXPECT_EQ(kinds, k.kinds) << "month " << k.month;
    // Only the welcome letter has a mood; a gift's reply leaves the music alone.
    const bool welcome = std::find(kinds.begin(), kinds.end(), 120) != kinds.end();
    EXPECT_EQ(music_mood, welcome ? 10 : 0) << "month " << k.month;
    if (k.gift_month == k.month + 1) {
      EXPECT_EQ(gift_reply_month, 0);
    }
    if (k.month == 6) {
      EXPECT_EQ(welcome_letter_sent, 1);
    }
  }
}

TEST_F(MonthlyPlan, ShowTimersCountWithThePopulation) {
  struct Case {
    int32_t people, arena_before, coliseum_before, arena_after, coliseum_after;
  } cases[] = {{499, 5, 5, 0, 0},     {500, 5, 5, 6, 0},    {500, 12, 0, 0, 0},
               {1000, 12, 18, 0, 0},  {1000, 3, 17, 4, 18}, {999, 3, 17, 4, 0}};
  for (const Case& k : cases) {
    population = k.people;
    arena_show_timer = k.arena_before;
    coliseum_show_timer = k.coliseum_before;
    plan_step = 214;
    city_tick();
    EXPECT_EQ(arena_show_timer, k.arena_after) << k.people;
    EXPECT_EQ(coliseum_show_timer, k.coliseum_after) << k.people;
  }
}

TEST_F(MonthlyPlan, FireMarksDecayEachMonth) {
  const uint8_t before[] = {0, 1, 2, 3, 4, 200};
  const uint8_t after[] = {0, 0, 1, 2, 2, 2};
  for (int i = 0; i < 6; ++i) fire_sectors[i] = before[i];
  plan_step = 0;
  city_tick();
  for (int i = 0; i < 6; ++i) EXPECT_EQ(fire_sectors[i], after[i]) << int(before[i]);
}

TEST_F(MonthlyPlan, PopulationSizeClasses) {
  struct Case {
    int32_t people, size_class;
  } cases[] = {{0, 0},    {250, 0},    {251, 1},    {500, 1},     {501, 2},     {1000, 2},
               {2000, 3}, {4000, 4},   {8000, 5},   {12000, 6},   {12001, 7},   {2000000, 7}};
  for (const Case& k : cases) EXPECT_EQ(population_size_class(k.people), k.size_class) << k.people;
}

TEST_F(MonthlyPlan, ResettingThePlanStartsAtStepZero) {
  plan_step = 120;
  plan_row = 33;
  months_played = 9;
  month_cycle4 = 3;
  month_cycle3 = 2;
  province_cell(3, 4).code = ProvinceCode::WAREHOUSE;
  reset_city_plan();
  EXPECT_EQ(plan_step, 0);
  EXPECT_EQ(plan_row, 0);
  EXPECT_EQ(months_played, 0);
  EXPECT_EQ(month_cycle4, 0);
  EXPECT_EQ(month_cycle3, 0);
  EXPECT_EQ(load_i32(commodities[0].warehouse_cells), 1);  // the warehouses are tallied
  plan_step = 9999;  // a damaged saved step restarts the month
  city_tick();
  EXPECT_EQ(plan_step, 1);
}

TEST_F(MonthlyPlan, AHouseRisesAMonthAtATimeUpToWhatItsServicesAllow) {
  // A hut among four shrines, with a forum and a well in reach: land 12 at most without a
  // market (Simple House), 14 with one (Small House, since a well is no water supply).
  const CityLegend town = {
      {'h', {.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING}},
      {'s', {.code = CityCode::SHRINE_FIRST, .flags = CityFlag::BUILDING}},
      {'w', {.code = CityCode::WELL_FIRST, .flags = CityFlag::BUILDING}},
      {'F', {.code = CityCode::AVENTINE_FORUM_FIRST, .flags = CityFlag::BUILDING}, 2},
      {'M', {.code = CityCode::MARKET_FIRST, .flags = CityFlag::BUILDING}, 2},
  };
  struct Case {
    bool market;
    std::initializer_list<std::string_view> picture;
    std::vector<int> levels;  // the house level after each month
  } cases[] = {
      {false, {"...s.s...", "FF..h....", "FF.s.sw.."}, {0, 1, 2, 3, 4, 5, 6, 6, 6}},
      {true, {"...s.s.MM", "FF..h..MM", "FF.s.sw.."}, {0, 1, 2, 3, 4, 5, 6, 7, 7}},
  };
  for (const Case& k : cases) {
    reset_game_state();
    lay_ground();
    reset_plebs_jobs();
    paint_city(k.picture, town, 16, 19);
    std::vector<int> levels;
    for (size_t m = 0; m < k.levels.size(); ++m) {
      for (int i = 0; i < PLAN_STEPS; ++i) city_tick();
      levels.push_back(city_cell(20, 20).code - CityCode::HOUSE_FIRST);
    }
    EXPECT_EQ(levels, k.levels) << (k.market ? "with a market" : "without a market");
    EXPECT_EQ(city_cell(20, 20).land_value, k.market ? 14 : 12);
  }
}

TEST_F(MonthlyPlan, RunMonthEndIsTheChainAlone) {
  month = 6;
  treasury = -100;
  population_growth_points = 5;
  reset_call_log();
  run_month_end();
  EXPECT_EQ(month, 6);
  EXPECT_EQ(peace_points, 2);                // the ratings ran
  EXPECT_EQ(deficit_countdown, 0);           // the debt is not checked
  EXPECT_EQ(population_growth_points, 5);    // nor the growth moved
  EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{120});  // the welcome letter
}

}  // namespace
