// SPDX-License-Identifier: MIT
// The census: what the survey counts, what publishing derives from it, the staffing of the public
// jobs, the accidents of neglect and the count of the province map.
#include "game/sim/census.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "game/call_log.h"
#include "game/random.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"
#include "tests/month/month_fixture.h"
#include "tests/support/posted_messages.h"

namespace {

using Census = MonthTest;

// Access bits laid on city cells by hand. FORUM is what the with-access counts look for, and
// SECURITY keeps a building out of the unguarded counts, as the temple cases below show.
constexpr uint8_t FORUM = 0x04, SECURITY = 0x10;

// A building of code with its footprint side from the code table; every cell gets access.
void put(int x, int y, uint8_t code, uint8_t access = 0) {
  // A code whose table entry is 0 still paints one cell, so a caller gets something on the map for
  // whatever code it passes.
  const int side = std::max<int>(1, building_size_by_code[code]);
  for (int r = 0; r < side; ++r)
    for (int c = 0; c < side; ++c) {
      CityCell& cell = city_cell(x + c, y + r);
      // The wipe drops amenities, state, good, health and timer, so a test must set those after
      // calling put. A later put or put_road over the same cell erases them again.
      cell = {};
      cell.code = code;
      cell.flags = CityFlag::BUILDING;
      // Parts are numbered row by row from the anchor, which is part 0. In a 2x2 building at (10,
      // 10), cell (11, 11) gets 1 * 2 + 1 = 3.
      cell.part = uint8_t(r * side + c);
      cell.access = access;
    }
}

void put_road(int x, int y, uint8_t access = 0) {
  CityCell& c = city_cell(x, y);
  c = {};
  c.code = CityCode::ROAD_FIRST;
  c.flags = CityFlag::ROAD;
  c.access = access;
}

// Counts the whole map in one call and publishes with 0, the count that is not a month's end.
// Taxes do not accrue and the goods demand stays as it was, but scheduled accidents still strike,
// since they happen in the survey.
void count_city() {
  plan_row = 0;
  survey_city_rows(CITY_SIZE);
  publish_census(0);
}

// One month's survey in its eight bands and the monthly publishing.
void census_month() {
  // plan_row has to be set before each call, because it tells the survey where its band begins.
  // The starts are rows 0, 10, 20 and on to 70, so rows 0 to 79 are counted before publishing.
  for (int band = 0; band < 8; ++band) {
    plan_row = band * 10;
    survey_city_rows(10);
  }
  // The argument 1 marks the month's end. With it taxes accrue, neglect grows and the goods ledger
  // takes its new demand.
  publish_census(1);
}

// Reading the kinds also empties the ring, so a second call in the same step no longer sees the
// messages of the first.
std::vector<int32_t> posted_kinds() { return take_posted_kinds(); }

// The stand-ins' log, the message ring and the music's mood cleared before a step.
void reset_logs() {
  reset_call_log();
  // The returned list is dropped on purpose; the call is made for its emptying of the ring.
  take_posted_kinds();
  music_mood = 0;
}

// The one message a step posted: its kind, its cell and the mood it left the music in.
void expect_one_message(int32_t kind, int32_t cell, int32_t mood) {
  const std::vector<MessageSlot> posted = take_posted_messages();
  // The assertion leaves only this helper, not the test that called it. It is needed before
  // posted[0], which an empty list does not have.
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].kind, kind);
  EXPECT_EQ(posted[0].value, cell);
  EXPECT_EQ(music_mood, mood);
}

// Each case builds a small city on a fresh map, counts it once and compares the named statistics.
// Expectations hold the addresses of the global counters, so the values are read after the count
// and not when the table is built.
TEST_F(Census, TheSurveyCountsWhatServes) {
  struct Case {
    const char* what;
    std::function<void()> build;
    std::vector<std::pair<const int32_t*, int32_t>> expected;
  } cases[] = {
      {"a temple served on one footprint cell",
       [] {
         put(10, 10, CityCode::TEMPLE_FIRST);
         // Only the far corner has forum access, and the temple is still served: its whole
         // footprint is searched. Without a SECURITY bit it also counts as unguarded.
         city_cell(11, 11).access = FORUM;
       },
       {{&temple_count, 1}, {&temples_with_access, 1}, {&unguarded_temples, 1}, {&religious_count, 1}}},
      {"a guarded temple without forum access",
       [] { put(10, 10, CityCode::TEMPLE_FIRST, SECURITY); },
       {{&temple_count, 1}, {&temples_with_access, 0}, {&unguarded_temples, 0}, {&unguarded_religious_count, 0}}},
      {"a shrine is tested at its anchor",
       [] {
         put(10, 10, CityCode::SHRINE_FIRST + 2);
         // The access lies beside the anchor, so the shrine is counted but not served, unlike the
         // temple above.
         city_cell(11, 10).access = FORUM;
       },
       {{&shrine_count, 1}, {&shrines_with_access, 0}, {&unguarded_shrines, 1}}},
      {"a circus counts once, at its first half",
       [] {
         // The codes come in pairs: first and second half side by side at x 10 and 13, then
         // another pair one above the other at y 20 and 23. Counting every half would give 4
         // instead of 2, and only the first circus has access.
         put(10, 10, CityCode::CIRCUS_FIRST, FORUM);
         put(13, 10, CityCode::CIRCUS_FIRST + 1, FORUM);
         put(10, 20, CityCode::CIRCUS_FIRST + 2);
         put(10, 23, CityCode::CIRCUS_FIRST + 3);
       },
       {{&circus_count, 2}, {&circuses_with_access, 1}}},
      {"a circus maximus likewise",
       [] {
         put(10, 10, CityCode::CIRCUS_MAXIMUS_FIRST);
         put(14, 10, CityCode::CIRCUS_MAXIMUS_FIRST + 1);
         // The access sits at the far corner of the first half, four cells wide, so this half is
         // searched beyond its anchor as the temple is.
         city_cell(13, 13).access = FORUM;
       },
       {{&circus_maximus_count, 1}, {&circus_maximus_with_access, 1}}},
      {"a hospital with a forum-served road along a side",
       [] {
         put(10, 10, CityCode::HOSPITAL);
         // The hospital covers x 10 to 12, so this road touches its east side. The building's own
         // cells carry no access; the road's bit alone makes it accessible. With no population to
         // serve, the cover is then 100.
         put_road(13, 11, FORUM);
       },
       {{&hospital_count, 1}, {&hospital_access, 1}, {&hospital_cover, 100}}},
      {"a hospital whose road is not served, or only at a corner",
       [] {
         // The hospital's own FORUM bit does not help. The road at (13, 12) touches it but is not
         // served, and the one at (13, 13) is served but meets it only diagonally.
         put(10, 10, CityCode::HOSPITAL, FORUM);
         put_road(13, 12);
         put_road(13, 13, FORUM);
       },
       {{&hospital_count, 1}, {&hospital_access, 0}, {&hospital_cover, 0}}},
      {"a library beside a served road",
       [] {
         put(10, 10, CityCode::LIBRARY);
         put_road(11, 9, FORUM);
       },
       {{&library_count, 1}, {&library_access, 1}, {&library_cover, 100}}},
      {"fountains and baths are supplied through the pipe at their anchor",
       [] {
         put(10, 10, CityCode::FOUNTAIN_FIRST);
         // The second fountain gets no pipe, so it is counted but not supplied. Three works stand
         // here, yet water_works_count is 2.
         city_cell(10, 10).amenities = AmenityBit::PIPE_ACCESS;
         put(12, 10, CityCode::FOUNTAIN_FIRST + 3);
         put(14, 10, CityCode::BATHS_FIRST);
         city_cell(14, 10).amenities = AmenityBit::PIPE_ACCESS;
       },
       {{&fountain_count, 2}, {&fountains_supplied, 1}, {&bath_count, 1}, {&baths_supplied, 1}, {&water_works_count, 2}}},
      {"gardens and plazas on their own cells",
       [] {
         for (int x = 0; x < 4; ++x) {
           put_road(10 + x, 9);
           // The garden at x 0 has no access, which leaves three of four. These cells carry no
           // ROAD flag, so the four road cells are those of row 9 alone.
           city_cell(10 + x, 10) = {.code = uint8_t(CityCode::GARDEN_FIRST + x), .access = uint8_t(x ? FORUM : 0)};
           city_cell(10 + x, 11) = {.code = uint8_t(CityCode::PLAZA + (x & 1)), .access = FORUM};
         }
       },
       {{&gardens_with_access, 3}, {&plazas_with_access, 4}, {&road_cells, 4}}},
      {"a business adds 70 per output level with forum access at its anchor",
       [] {
         put(10, 10, CityCode::BUSINESS, FORUM);
         // The output level is the high half of state: 5 * 70 = 350. The second business would add
         // 490, but its access is not at the anchor, so it is counted and adds nothing to the tax
         // base.
         city_cell(10, 10).state = 5 << 4;
         city_cell(10, 10).good = 3;
         put(20, 10, CityCode::BUSINESS);
         city_cell(21, 11).access = FORUM;
         city_cell(20, 10).state = 7 << 4;
         city_cell(20, 10).good = 3;
       },
       {{&business_count, 2}, {&industry_tax_base, 350}}},
      {"houses: residents from the anchor, tax units only with forum access",
       [] {
         // The four cells of this house and the single one of the next make the five building
         // cells. People add up to 200 + 8, while the tax units come from the served house only.
         put(10, 10, CityCode::HOUSE_FIRST + 29, FORUM);  // 2x2: 200 people, 500 units
         put(20, 10, CityCode::HOUSE_FIRST + 3);          // 8 people, no forum
         city_cell(20, 10).health = 3 << 4;
       },
       {{&population, 208}, {&taxpayers, 500}, {&building_cells, 5}, {&diseased_houses, 1}}},
      {"walls without roads, towers, and what never burns",
       [] {
         // Wall cells follow the WALL flag, so wall and tower give 2 while the gateway counts as a
         // road. Both tower and gateway carry TOWER, yet tower_count is 1. Three cells carry
         // BUILDING, but building_cells is 1, since what cannot burn is left out.
         city_cell(10, 10) = {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL};
         city_cell(11, 10) = {.code = CityCode::TOWER, .flags = CityFlag::WALL | CityFlag::TOWER | CityFlag::BUILDING};
         city_cell(12, 10) = {.code = CityCode::GATEWAY, .flags = CityFlag::TOWER | CityFlag::ROAD};
         put(13, 10, CityCode::WELL_FIRST);
         put(14, 10, CityCode::PRAEFECTURE);
       },
       {{&wall_cells, 2}, {&tower_count, 1}, {&road_cells, 1}, {&building_cells, 1}, {&praefecture_count, 1}}},
  };
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    // Milestones, neglect and scheduled accidents outlive a count, so the statistics are cleared
    // along with the map to keep one case from colouring the next.
    reset_statistics();
    k.build();
    count_city();
    for (const auto& [statistic, value] : k.expected) EXPECT_EQ(*statistic, value) << k.what;
  }
}

// The map is laid anew for each step but the statistics are not reset, so milestones reached,
// structures unlocked and the highest population carry over. That is why the second step, with the
// same 200 people, posts nothing.
TEST_F(Census, MilestonesAndNewStructuresComeOncePerCensus) {
  struct Step {
    std::vector<int> levels;  // the houses: level 29 holds 200 people, 31 500, 18 48, 0 2
    int32_t people;
    std::vector<int32_t> kinds;
    int32_t unlocked;
  } steps[] = {
      {{29}, 200, {0x68}, 0},
      {{29}, 200, {}, 0},
      {{31, 18, 0}, 550, {0x69, 0x73}, CityCode::JANICULAN_FORUM_FIRST},
      {{31, 31, 31}, 1500, {0x6a, 0x73}, CityCode::ODEUM},
      {{31, 31, 31}, 1500, {0x73}, CityCode::LIBRARY},  // no milestone left below 2,000
  };
  for (const Step& s : steps) {
    reset_city_map();
    lay_ground();
    // Four columns per house leave room for footprints up to four cells wide without one house
    // overwriting the next.
    for (size_t i = 0; i < s.levels.size(); ++i) put(int(i) * 4, 0, uint8_t(CityCode::HOUSE_FIRST + s.levels[i]));
    reset_logs();
    count_city();
    EXPECT_EQ(population, s.people);
    EXPECT_EQ(posted_kinds(), s.kinds) << s.people;
    // A 0 means that no structure is unlocked in this step, and the global is then left unchecked.
    if (s.unlocked) {
      EXPECT_EQ(unlocked_structure, s.unlocked);
    }
  }
  EXPECT_EQ(milestones_reached, 3);
  EXPECT_EQ(structures_unlocked, 3);
  EXPECT_EQ(highest_population, 1500);
}

TEST_F(Census, EmploymentAndTheCovers) {
  struct Case {
    int32_t huts;  // one-hut houses of 2 people
    int32_t markets, conscription, employment;
  } cases[] = {{20, 0, 0, 100},   // 40 people: too few to count
               {200, 1, 2, 7},    // 400 people, 20 at the market: 5 % + conscription
               {25, 2, 0, 80},    // 50 people, 40 employed
               {30, 4, 0, 100}};  // more posts than people
  // The statistics are not reset between these cases, so each count has to start its totals
  // afresh. A market employs 20: two markets give 40 posts for 50 people, or 80 %, and four give
  // 80 posts for 60 people, capped at 100.
  for (const Case& k : cases) {
    reset_city_map();
    lay_ground();
    // Huts fill rows of 80 from row 40 down, clear of the markets in row 10. 200 huts take rows 40
    // and 41 and half of row 42.
    for (int i = 0; i < k.huts; ++i) put(i % 80, 40 + i / 80, CityCode::HOUSE_FIRST);
    for (int i = 0; i < k.markets; ++i) put(i * 2, 10, CityCode::MARKET_FIRST);
    conscription_rate = k.conscription;
    count_city();
    EXPECT_EQ(employment, k.employment) << k.huts * 2 << " people";
  }
  // One accessible hospital for 2,000 people serves half of them.
  reset_city_map();
  lay_ground();
  // 1000 huts of 2 people reach row 52. The last case left conscription at 0, and the markets went
  // with the old map, so the hospital is the workplace behind the 80 employees.
  for (int i = 0; i < 1000; ++i) put(i % 80, 40 + i / 80, CityCode::HOUSE_FIRST);
  put(10, 10, CityCode::HOSPITAL);
  put_road(10, 13, FORUM);
  count_city();
  EXPECT_EQ(hospital_cover, 50);
  EXPECT_EQ(employees, 80);
}

TEST_F(Census, FireNeglectOverflowsInTheThirdMonthAndBurnsOneBuilding) {
  // 40 huts need 5 fire prevention plebs; 3 are assigned: 60 % staffing, 40 neglect a month.
  for (int i = 0; i < 40; ++i) put(10 + i % 20, 10 + i / 20, CityCode::HOUSE_FIRST);
  job_slots.slot[Job::FIRE] = 3;
  // A fixed seed and one step make the draw of the burning building the same in every run.
  random_state = 99;
  random_step();
  // Neglect gathers until it reaches 100: 40, then 80, then 120, which schedules a fire and
  // carries 20 over. The fire itself waits for the next month's survey, so no message is posted in
  // these three months.
  const int32_t neglect[3] = {40, 80, 20};
  for (int m = 0; m < 3; ++m) {
    reset_logs();
    census_month();
    EXPECT_EQ(fire_staffing, 60);
    EXPECT_EQ(fire_neglect, neglect[m]) << "month " << m + 1;
    EXPECT_EQ(posted_kinds(), std::vector<int32_t>{}) << "month " << m + 1;
    if (m < 2) {
      EXPECT_EQ(fire_accident_index, NO_ACCIDENT);
    }
  }
  EXPECT_EQ(staffing_shortfalls, 1);
  ASSERT_LT(fire_accident_index, 40) << "this seed schedules a fire among the huts";
  // The index is kept here because the census that burns the building uses it up.
  const int32_t burning = fire_accident_index;
  reset_logs();
  census_month();
  int32_t rubble = 0, offset = -1;
  for (int y = 0; y < CITY_SIZE; ++y)
    for (int x = 0; x < CITY_SIZE; ++x)
      if (city_cell(x, y).code <= CityCode::RUBBLE_LAST) ++rubble, offset = city_offset(x, y);
  EXPECT_EQ(rubble, 1);
  // The index counts buildings in map order, and the huts stand 20 to a row, so index 25 would be
  // the hut at (15, 11).
  EXPECT_EQ(offset, city_offset(10 + burning % 20, 10 + burning / 20));
  expect_one_message(0x52, offset, 20);  // "Fire Alert!"
  // The burnt hut is already missing from the total of the census that burnt it.
  EXPECT_EQ(building_cells, 39);
}

TEST_F(Census, ScheduledAccidentsStrikeTheirCell) {
  for (int x = 0; x < 10; ++x) put_road(10 + x, 10);
  for (int x = 0; x < 5; ++x) city_cell(10 + x, 12) = {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL};
  city_cell(12, 12).flags |= CityFlag::AQUEDUCT;
  city_cell(50, 50).draw = 0x20;  // the aqueduct tracer's mark, cleared when a piped wall falls
  for (int x = 0; x < 6; ++x) put(10 + x, 14, CityCode::HOUSE_FIRST + 2);
  // Houses 11, 13 and 14 are diseased and 12 is healthy. The index is held against the diseased
  // houses passed so far: after house 11 that is 1, so the epidemic falls on house 12.
  for (int x : {11, 13, 14}) city_cell(x, 14).health = 3 << 4;
  // Road and wall indexes count from 0 in map order, so 4 is the road at x 14 and 2 the wall at x
  // 12.
  road_accident_index = 4;
  wall_accident_index = 2;
  disease_accident_index = 1;  // the house after the first diseased one
  reset_logs();
  count_city();
  // The fifth road cell is cleared land now, the third wall cell (the piped one) rubble.
  for (int x = 10; x < 20; ++x) EXPECT_EQ((city_cell(x, 10).flags & CityFlag::ROAD) == 0, x == 14) << x;
  EXPECT_GE(city_cell(14, 10).code, CityCode::CLEARED_FIRST);
  EXPECT_LE(city_cell(14, 10).code, CityCode::CLEARED_LAST);
  for (int x = 10; x < 15; ++x) EXPECT_EQ((city_cell(x, 12).flags & CityFlag::WALL) == 0, x == 12) << x;
  EXPECT_LE(city_cell(12, 12).code, CityCode::RUBBLE_LAST);
  // Both WALL and AQUEDUCT must go; a leftover flag would let the rubble still count as wall or
  // carry water.
  EXPECT_EQ(city_cell(12, 12).flags, 0);
  EXPECT_EQ(city_cell(50, 50).draw & 0x20, 0);
  // The epidemic strikes the second diseased house.
  for (int x = 10; x < 16; ++x) EXPECT_EQ((city_cell(x, 14).draw & DRAW_BURNING) != 0, x == 12) << x;
  EXPECT_EQ(city_cell(12, 14).timer, 10);
  // Exactly one message is allowed, so the road and the wall have to fall without one.
  expect_one_message(0x51, city_offset(12, 14), 22);  // "Disease!" at the house
  // A strike clears its index; otherwise the next count would strike again.
  EXPECT_EQ(road_accident_index, NO_ACCIDENT);
  EXPECT_EQ(wall_accident_index, NO_ACCIDENT);
  EXPECT_EQ(disease_accident_index, NO_ACCIDENT);
  EXPECT_EQ(road_cells, 9);
  EXPECT_EQ(wall_cells, 4);
}

TEST_F(Census, DamagedAccidentFiguresBreakNothing) {
  for (int x = 0; x < 10; ++x) put(10 + x, 10, CityCode::HOUSE_FIRST);
  // Ten huts have the indexes 0 to 9, so 10 is the first that matches none. There are no roads,
  // walls or diseased houses at all, so for those kinds no index can find a target.
  for (int32_t index : {-1, -999999, 10, INT32_MAX}) {
    fire_accident_index = road_accident_index = wall_accident_index = disease_accident_index = index;
    reset_logs();
    count_city();
    EXPECT_EQ(call_log_count, 0) << index;
    EXPECT_EQ(posted_kinds(), std::vector<int32_t>{}) << index;
  }
  // A neglect far out of its range is taken as its nearest bound.
  job_slots.slot[Job::FIRE] = 0;
  fire_neglect = 1000000;
  census_month();
  EXPECT_EQ(fire_neglect, 99);
  fire_neglect = -50;
  // Five plebs were enough for 40 huts, so ten huts are fully staffed and the month adds no
  // neglect to the corrected 0.
  job_slots.slot[Job::FIRE] = 5;
  census_month();
  EXPECT_EQ(fire_neglect, 0);
}

TEST_F(Census, WaterServiceByStaffing) {
  // 50 supplied fountains need 100 plebs, so the plebs assigned are the staffing percent.
  for (int i = 0; i < 50; ++i) {
    put(i % 25 * 2, 10 + i / 25 * 2, CityCode::FOUNTAIN_FIRST);
    city_cell(i % 25 * 2, 10 + i / 25 * 2).amenities = AmenityBit::PIPE_ACCESS;
  }
  // The pairs stand on both sides of a step: 10 gives level 0 and 11 level 2, 28 gives 3 and 29
  // gives 4. Level 16 needs the full 100. Too many plebs count as 100 percent and a negative
  // number as 0.
  struct Case {
    int32_t assigned, staffing, level;
  } cases[] = {{0, 0, 0},    {10, 10, 0},   {11, 11, 2},   {22, 22, 2},   {23, 23, 3},  {28, 28, 3},
               {29, 29, 4},  {58, 58, 8},   {59, 59, 9},   {94, 94, 14},  {95, 95, 15}, {99, 99, 15},
               {100, 100, 16}, {250, 100, 16}, {-30, 0, 0}};
  for (const Case& k : cases) {
    job_slots.slot[Job::WATER] = k.assigned;
    census_month();
    // The slot after a job holds the plebs it needs, and the census writes it: two for each of the
    // 50 fountains.
    EXPECT_EQ(job_slots.slot[Job::WATER + 1], 100);
    EXPECT_EQ(water_staffing, k.staffing) << k.assigned;
    EXPECT_EQ(water_service_level, k.level) << k.assigned;
  }
  // The tutorial's first pages hold every job at full staffing.
  job_slots.slot[Job::WATER] = 0;
  tutorial_mode = 1;
  // Page 21 is the last one held at full staffing; on page 22 the 0 assigned plebs count again.
  for (int32_t page : {21, 22}) {
    tutorial_page = page;
    census_month();
    EXPECT_EQ(water_service_level, page == 21 ? 16 : 0) << page;
  }
}

TEST_F(Census, TaxesAccrueEachMonthlyCensus) {
  put(10, 10, CityCode::HOUSE_FIRST + 29, FORUM);  // 500 tax units
  put(20, 10, CityCode::BUSINESS, FORUM);
  city_cell(20, 10).state = 2 << 4;  // 140 industry base
  tax_base_factor = 600;
  // The tax is base * rate * factor / 100: 500 * 5 * 600 / 100 = 15000, and 140 * 5 * 600 / 100 =
  // 4200. A rate of 99 is taken as 25, giving 75000, and -4 as 0.
  struct Case {
    int32_t rate, industry_rate, population_tax, industry_tax;
  } cases[] = {{5, 5, 15000, 4200}, {0, 25, 0, 21000}, {99, -4, 75000, 0}};  // rates out of range clamp
  for (const Case& k : cases) {
    // The census adds to these totals, so they are cleared to see one month alone. The month
    // counter goes up even when the rate is 0.
    population_tax_accrued = industry_tax_accrued = population_tax_months = industry_tax_months = 0;
    tax_rate = k.rate;
    industry_tax_rate = k.industry_rate;
    census_month();
    EXPECT_EQ(population_tax_accrued, k.population_tax) << k.rate;
    EXPECT_EQ(industry_tax_accrued, k.industry_tax) << k.industry_rate;
    EXPECT_EQ(population_tax_months, 1);
    count_city();  // the forum's count accrues nothing
    EXPECT_EQ(population_tax_months, 1);
  }
}

TEST_F(Census, TheGoodsLedgerTakesTheMonthsBusinesses) {
  for (int i = 0; i < 3; ++i) {
    put(10 + 3 * i, 10, CityCode::BUSINESS);
    city_cell(10 + 3 * i, 10).good = 6;
  }
  for (int i = 0; i < 300; ++i) put(i % 80, 40 + i / 80, CityCode::HOUSE_FIRST);
  // Stands for output gathered during the month; the monthly census moves it to last_output and
  // starts again from 0.
  store_i32(commodities[6].province_output, 9);
  count_city();
  EXPECT_EQ(load_i32(commodities[6].businesses), 3);
  EXPECT_EQ(load_i32(commodities[6].wanted), 0);  // the forum's count leaves the demand alone
  census_month();
  EXPECT_EQ(load_i32(commodities[6].wanted), 3);
  // 300 huts hold 600 people, shared by 3 businesses. Good 5 has no business and gets 0, so the
  // division must be skipped there.
  EXPECT_EQ(load_i32(commodities[6].people_per_business), 200);
  EXPECT_EQ(load_i32(commodities[6].last_output), 9);
  EXPECT_EQ(load_i32(commodities[6].province_output), 0);
  EXPECT_EQ(load_i32(commodities[5].people_per_business), 0);
}

TEST_F(Census, TheProvinceCount) {
  const ProvinceLegend legend = {
      {'C', {.code = ProvinceCode::WORK_CAMP}},
      {'W', {.code = ProvinceCode::WAREHOUSE, .army = 0x31}},  // a warehouse's goods byte is no part
      {'F', {.code = ProvinceCode::FARM_FIRST + 1}},
      {'f', {.code = ProvinceCode::FARM_FIRST + 1, .army = 1}},  // a farm part that is not the anchor
      {'S', {.code = ProvinceCode::TOWN_SITE, .draw = 0x20}},
      {'s', {.code = ProvinceCode::TOWN_SITE}},
      {'N', {.code = ProvinceCode::LAND_EXIT_FIRST, .draw = 0x20}},
      {'E', {.code = ProvinceCode::LAND_EXIT_FIRST + 1}},
      {'B', {.code = ProvinceCode::BORDER_TOWN_FIRST, .draw = 0x20, .army = 3 << 5}},
      {'T', {.code = ProvinceCode::TRIBE_FIRST}},
  };
  // Draw bit 0x20 marks a connected cell. The four F and f cells form one farm, counted at the
  // part whose army byte is 0.
  paint_province({"CCW", "Ff.SsNEBT", "ff"}, legend, 5, 5);
  settings.city_only_mode = 0;
  survey_province_map();
  EXPECT_EQ(work_camp_count, 2);
  EXPECT_EQ(warehouse_count, 1);
  EXPECT_EQ(farm_count, 1);
  EXPECT_EQ(town_site_count, 2);
  EXPECT_EQ(connected_town_count, 1);
  EXPECT_EQ(land_exit_count, 2);
  EXPECT_EQ(border_town_count, 1);
  EXPECT_EQ(tribe_count, 1);
  // Each side is one bit: side 0 gives 1, and side 3, taken from the top bits of the border town's
  // army byte, gives 1 << 3 = 8.
  EXPECT_EQ(connected_sides, 1 | 8);  // the north exit and the border town trading west
  EXPECT_EQ(connected_exits, 2);
  // The plebs needed for the province are written when the city's census is published, so the
  // province has to be surveyed first.
  count_city();
  EXPECT_EQ(job_slots.slot[Job::PROVINCE + 1], 60);
  settings.city_only_mode = 1;
  survey_province_map();
  // In a city-only game the map no longer decides this: all four exits count as connected.
  EXPECT_EQ(connected_exits, 4);
}

TEST_F(Census, ANewProvinceStartsFromNothing) {
  put(10, 10, CityCode::HOUSE_FIRST + 5, FORUM);
  count_city();
  fire_neglect = 50;
  population_tax_accrued = 300;
  treasury = 1234;
  // Must be set before the reset, which then fills the ledger with the fixed supplies instead of
  // leaving it empty.
  settings.city_only_mode = 1;
  reset_statistics();
  EXPECT_EQ(population, 0);
  EXPECT_EQ(taxpayers, 0);
  EXPECT_EQ(fire_neglect, 0);
  EXPECT_EQ(population_tax_accrued, 0);
  EXPECT_EQ(fire_accident_index, NO_ACCIDENT);
  // The treasury is not wiped but noted as the funds the new year starts from.
  EXPECT_EQ(last_year_funds, 1234);
  const int32_t supply[GOOD_COUNT] = {100, 100, 90, 90, 50, 50, 80, 80, 70, 70, 100, 100, 40, 40, 60, 60};
  for (int g = 0; g < GOOD_COUNT; ++g) {
    EXPECT_EQ(load_i32(commodities[g].status), g % 2 ? 2 : 0) << g;
    EXPECT_EQ(load_i32(commodities[g].supply_percent), supply[g]) << g;
  }
}

}  // namespace
