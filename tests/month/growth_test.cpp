// SPDX-License-Identifier: MIT
// Growth, insurrection, the plebs and their jobs, and the crime roll.
#include "game/sim/growth.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/call_log.h"
#include "game/random.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/legions.h"
#include "tests/month/month_fixture.h"
#include "tests/support/posted_messages.h"

namespace {

using Growth = MonthTest;

std::vector<int32_t> posted_kinds() { return take_posted_kinds(); }

// The stand-ins' log and the message ring emptied before a step.
void reset_logs() {
  reset_call_log();
  take_posted_kinds();
}

TEST_F(Growth, PopulationGrowthByEmploymentTaxAndDifficulty) {
  struct Case {
    int32_t employment, tax, difficulty, before, after;
  } cases[] = {
      {100, 9, 1, 0, 0},     // tax 9 at full employment: only the difficulty term moves the points
      {100, 9, 7, 0, -2},    {100, 9, 9, 0, -2},   {100, 9, 0, 5, 5},  // difficulties outside 1..7 clamp
      {0, 0, 1, 0, -5},      {50, 5, 3, 0, -1},    {99, 1, 2, 0, 7},   {100, 0, 1, 30, 36},
      {0, 25, 7, -30, -36},  {130, 40, 1, 0, -16},  // damaged employment and tax read the tables' ends
  };
  for (const Case& k : cases) {
    employment = k.employment;
    tax_rate = k.tax;
    province_difficulty = k.difficulty;
    population_growth_points = k.before;
    update_population_growth();
    EXPECT_EQ(population_growth_points, k.after) << k.employment << " " << k.tax << " " << k.difficulty;
    EXPECT_EQ(population_growth, k.after / 8);
  }
  tutorial_mode = 1;
  population_growth_points = -20;
  update_population_growth();
  EXPECT_EQ(population_growth_points, 36);
  EXPECT_EQ(population_growth, 4);
}

TEST_F(Growth, IndustryGrowthNeedsABusiness) {
  industry_tax_rate = 2;
  industry_growth_points = 30;
  business_count = 1;
  update_industry_growth();
  EXPECT_EQ(industry_growth_points, 36);
  EXPECT_EQ(industry_growth, 4);
  industry_tax_rate = 20;
  update_industry_growth();
  EXPECT_EQ(industry_growth_points, 36 - 11);
  EXPECT_EQ(industry_growth, 3);
  business_count = 0;
  update_industry_growth();
  EXPECT_EQ(industry_growth_points, 0);
  EXPECT_EQ(industry_growth, 0);
}

TEST_F(Growth, InsurrectionLevelsKeepTheExcess) {
  // Tax 6, conscription 4 and difficulty 4 add nothing, so the points are the level's input.
  struct Case {
    int32_t points, level, kept;
  } cases[] = {{35, 3, 5},   {30, 3, 0},   {99, 9, 9},   {100, 10, 0},  {250, 10, 150}, {29, 2, 9},
               {21, 2, 1},   {20, 0, 20},  {0, 0, 0},    {-10, 0, -10}, {-11, -2, -1},  {-50, -2, -40}};
  tax_rate = 6;
  conscription_rate = 4;
  province_difficulty = 4;
  for (const Case& k : cases) {
    insurrection_points = k.points;
    update_insurrection();
    EXPECT_EQ(insurrection, k.level) << k.points;
    EXPECT_EQ(insurrection_points, k.kept) << k.points;
  }
  struct Terms {
    int32_t tax, conscription, difficulty, added;
  } terms[] = {{0, 0, 1, -20 - 2 - 2}, {25, 50, 7, 100 + 99 + 1}, {5, 3, 2, -2 + -1 - 2}, {5, 99, 3, -2 + 99},
               {-7, 0, 0, -20 - 2 - 2}};
  for (const Terms& t : terms) {
    tax_rate = t.tax;
    conscription_rate = t.conscription;
    province_difficulty = t.difficulty;
    insurrection_points = 500;
    update_insurrection();
    EXPECT_EQ(insurrection_points, 500 + t.added - 100) << t.tax << " " << t.conscription << " " << t.difficulty;
  }
  tutorial_mode = 1;
  insurrection_points = 35;
  update_insurrection();
  EXPECT_EQ(insurrection, -2);
}

TEST_F(Growth, PlebsRiseAndFallTowardTheWelfareTarget) {
  // 700 plebs in a difficulty-1 province: r, the target as a percent of the plebs, is the welfare.
  struct Case {
    int32_t welfare, plebs_after;
  } cases[] = {{0, 358},     {9, 358},     {10, 505},    {24, 505},    {25, 582},   {50, 624},  {75, 673},
               {94, 673},    {95, 700},    {105, 700},   {106, 715},   {126, 729},  {151, 750}, {201, 785},
               {301, 827},   {501, 967},   {751, 1107},  {1001, 1387}, {1501, 1737}, {2001, 2087}};
  province_difficulty = 1;
  for (const Case& k : cases) {
    plebs = 700;
    pleb_welfare = k.welfare;
    update_plebs_supply();
    EXPECT_EQ(plebs, k.plebs_after) << "r " << k.welfare;
    EXPECT_EQ(plebs_change, k.plebs_after - 700);
  }
  // A new province: difficulty 1, welfare 7 and 40 plebs give r = 122: +8 %, -6 % and one more.
  province_difficulty = 1;
  reset_plebs_jobs();
  EXPECT_EQ(pleb_welfare, 7);
  EXPECT_EQ(plebs, 40);
  update_plebs_supply();
  EXPECT_EQ(plebs, 40 + 3 - 2 + 1);
  for (int32_t none : {0, -20}) {
    plebs = none;
    update_plebs_supply();
    EXPECT_EQ(plebs, 1) << none;
  }
}

TEST_F(Growth, TheForecastLeavesThePlebsAlone) {
  province_difficulty = 2;
  pleb_welfare = 30;
  plebs = 55;
  plebs_change = -4;
  forecast_final_plebs();
  EXPECT_EQ(plebs, 55);
  EXPECT_EQ(plebs_change, -4);
  update_plebs_supply();
  EXPECT_EQ(plebs_next_month, plebs);
  for (int i = 0; i < 100; ++i) update_plebs_supply();
  EXPECT_EQ(plebs_final, plebs);
  pleb_welfare = INT32_MAX;  // a damaged welfare grows the plebs without bound: the forecast saturates
  plebs = 1000;
  forecast_final_plebs();
  EXPECT_EQ(plebs_final, INT32_MAX);
}

TEST_F(Growth, PlebsAreSharedInPriority) {
  struct Case {
    int32_t plebs;
    int32_t wanted[7];  // construction requested, then fire, roads, water, walls, province, army
    int32_t got[7];
    int32_t idle;
  } cases[] = {
      {30, {20, 12, 4, 4, 0, 0, 0}, {20, 10, 0, 0, 0, 0, 0}, 0},
      {100, {20, 12, 4, 4, 5, 6, 7}, {20, 12, 4, 4, 5, 6, 7}, 42},
      {10, {20, 12, 4, 4, 0, 0, 3}, {10, 0, 0, 0, 0, 0, 0}, 0},
      {25, {0, 10, 10, 10, 0, 0, 0}, {0, 10, 10, 5, 0, 0, 0}, 0},
      {-5, {5, 5, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0}, 0},
  };
  for (const Case& k : cases) {
    plebs = k.plebs;
    job_slots.slot[Job::CONSTRUCTION + 1] = k.wanted[0];
    const int32_t jobs[6] = {Job::FIRE, Job::ROADS, Job::WATER, Job::WALLS, Job::PROVINCE, Job::ARMY};
    for (int i = 0; i < 6; ++i) job_slots.slot[jobs[i]] = k.wanted[i + 1];
    assign_plebs_to_jobs();
    EXPECT_EQ(job_slots.slot[Job::CONSTRUCTION], k.got[0]) << k.plebs;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(job_slots.slot[jobs[i]], k.got[i + 1]) << k.plebs << " job " << i;
    EXPECT_EQ(job_slots.slot[Job::IDLE], k.idle) << k.plebs;
    EXPECT_EQ(job_slots.slot[Job::CONSTRUCTION + 1], k.wanted[0]);
  }
}

TEST_F(Growth, ANewProvincesJobsAndWelfare) {
  const int32_t welfare[] = {7, 7, 7, 7, 8, 8, 8, 9, 9};  // difficulty 0..8; outside 1..7 clamps
  for (int32_t d = 0; d <= 8; ++d) {
    province_difficulty = d;
    job_slots.slot[Job::ARMY] = 9;
    reset_plebs_jobs();
    EXPECT_EQ(pleb_welfare, welfare[d]) << d;
    EXPECT_EQ(plebs, 40);
    const int32_t expected[16] = {0, 20, 12, 0, 4, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(job_slots.slot[i], expected[i]) << i;
  }
}

TEST_F(Growth, TheFirstRobberyIsOnlyAWarning) {
  // Skill 0 rolls a theft without religious buildings at 41.
  treasury = 1000;
  population = 100;
  random7 = 41;
  reset_logs();
  roll_crime();
  EXPECT_EQ(robbery_warned, 1);
  EXPECT_EQ(treasury, 1000);
  EXPECT_EQ(posted_kinds(), std::vector<int32_t>{0x58});  // "Attempted Robbery"
  reset_logs();
  roll_crime();
  EXPECT_EQ(treasury, 750);
  EXPECT_EQ(amount_stolen, 250);
  EXPECT_EQ(posted_kinds(), std::vector<int32_t>{0x59});  // "Stolen!"
  // Below 1,000 denarii or 100 people nothing is taken.
  for (auto [funds, people] : {std::pair{999, 100}, std::pair{5000, 99}}) {
    treasury = funds;
    population = people;
    reset_logs();
    roll_crime();
    EXPECT_EQ(treasury, funds);
    EXPECT_EQ(call_log_count, 0);
    EXPECT_EQ(posted_kinds(), std::vector<int32_t>{});
  }
}

TEST_F(Growth, RobberyAttemptsSucceedByTheTreasuryPerHolding) {
  struct Case {
    int32_t funds, shrines, temples, r7, skill;
    bool stolen;
  } cases[] = {
      {10000, 1, 0, 19, 0, true},  {10000, 1, 0, 20, 0, false}, {10000, 1, 0, 20, 1, true},
      {20000, 1, 1, 13, 0, true},  {20000, 1, 1, 14, 0, false}, {8000, 0, 1, 7, 0, true},
      {8000, 0, 1, 8, 0, false},   {2000, 1, 1, 3, 0, false},   {2000, 1, 0, 3, 0, true},
      {3000, 1, 1, 0, 1, true},    {3000, 1, 1, 1, 1, false},   {1500, 1, 1, 70, 4, false},
  };
  for (const Case& k : cases) {
    treasury = k.funds;
    population = 1000;
    shrine_count = unguarded_shrines = k.shrines;
    temple_count = unguarded_temples = k.temples;
    religious_count = unguarded_religious_count = k.shrines + k.temples;
    settings.skill_level = uint8_t(k.skill);
    random7 = k.r7;
    ASSERT_EQ(k.r7 & 63, k.r7 % 64);
    roll_crime();
    EXPECT_EQ(treasury < k.funds, k.stolen) << k.funds << " " << k.shrines << "/" << k.temples << " r7 " << k.r7;
  }
}

TEST_F(Growth, TempleTheftsTakeTheUnguardedShare) {
  // Two shrines, a temple and a basilica weigh 2 + 2 + 4 = 8; a quarter of 10,000 is at stake.
  shrine_count = 2;
  temple_count = 1;
  basilica_count = 1;
  religious_count = 4;
  settings.skill_level = 1;
  population = 1000;
  struct Row {
    int32_t unguarded[3], taken;
  } rows[] = {
      {{1, 0, 1}, 625},  // u = 2: (1 + 4) / 2 = 2, x 100 / 8 = 25 % of the quarter
      {{2, 1, 1}, 625},  // u = 4: 8 / 4 = 2: 25 %
      {{0, 1, 0}, 625},  // u = 1: 2 x 100 / 8 = 25 %
      {{1, 0, 0}, 300},  // 12 %
      {{0, 0, 0}, 0},    // nothing unguarded, nothing taken
  };
  for (const Row& r : rows) {
    treasury = 10000;
    amount_stolen = 0;
    unguarded_shrines = r.unguarded[0];
    unguarded_temples = r.unguarded[1];
    unguarded_basilicas = r.unguarded[2];
    unguarded_religious_count = r.unguarded[0] + r.unguarded[1] + r.unguarded[2];
    random7 = 18;  // skill 1 rolls a theft from unguarded religious buildings at 18
    reset_logs();
    roll_crime();
    EXPECT_EQ(amount_stolen, r.taken) << r.unguarded[0] << r.unguarded[1] << r.unguarded[2];
    EXPECT_EQ(treasury, 10000 - r.taken);
    EXPECT_EQ(posted_kinds(), r.taken ? std::vector<int32_t>{0x56} : std::vector<int32_t>{});
  }
  // The share is 80 % at most and 10 % at least.
  shrine_count = unguarded_shrines = religious_count = unguarded_religious_count = 1;
  temple_count = basilica_count = unguarded_temples = unguarded_basilicas = 0;
  treasury = 10000;
  roll_crime();
  EXPECT_EQ(treasury, 10000 - 2000);
  shrine_count = 50;
  religious_count = 50;
  treasury = 10000;
  roll_crime();
  EXPECT_EQ(treasury, 10000 - 250);
}

TEST_F(Growth, AnEpidemicNeedsMoreThanThreeDiseasedHouses) {
  settings.skill_level = 0;
  for (int32_t diseased : {3, 4, 12}) {
    diseased_houses = diseased;
    disease_accident_index = 2;
    random7 = 60;
    random15 = 0x7fff;
    roll_crime();
    if (diseased <= 3) {
      EXPECT_EQ(disease_accident_index, NO_ACCIDENT);
    } else {
      EXPECT_GE(disease_accident_index, 0);
      EXPECT_LE(disease_accident_index, diseased);
    }
  }
  random7 = 59;  // any other roll clears a scheduled epidemic
  roll_crime();
  EXPECT_EQ(disease_accident_index, NO_ACCIDENT);
}

// The crime selector read back through what each roll does: for each skill and each of the 64
// positions, the code its behaviour shows in three small cities.
TEST_F(Growth, TheCrimeSelectorHasARowPerSkill) {
  const std::string expected[5] = {
      // position 0 ........ 16 ............. 32 .............. 48 ............. 63
      "0000000000000000000000000000000000000000020000000000000000004000",
      "0000400000200000003000000000000000400000000000000000000002000000",
      "0000400000200000000000003004000000000000020003000000000030004000",
      "0000400000200003003000003004000000400000020003000000000003004000",
      "0000400000204003003000003004000300400300020003000040000033004000",
  };
  for (int32_t skill = 0; skill < 5; ++skill) {
    settings.skill_level = uint8_t(skill);
    std::string row;
    for (int32_t pos = 0; pos < 64; ++pos) {
      // Diseased houses and no money: only an epidemic shows.
      treasury = 0;
      diseased_houses = 10;
      random7 = pos;
      roll_crime();
      const bool epidemic = disease_accident_index != NO_ACCIDENT;
      // Unguarded religious buildings and little money per holding: only a temple theft shows,
      // and a robbery attempt fails at every position from the skill up.
      treasury = 3000;
      population = 1000;
      shrine_count = unguarded_shrines = temple_count = unguarded_temples = 1;
      religious_count = unguarded_religious_count = 2;
      diseased_houses = 0;
      roll_crime();
      const bool temple_theft = treasury < 3000;
      // No religious buildings and 1,000 denarii: a theft without religion warns; a robbery
      // attempt fails from 4 + skill up.
      treasury = 1000;
      shrine_count = unguarded_shrines = temple_count = unguarded_temples = 0;
      religious_count = unguarded_religious_count = 0;
      robbery_warned = 0;
      roll_crime();
      const bool warned = robbery_warned != 0;
      char code = '0';
      if (epidemic) code = '4';
      else if (temple_theft && pos >= skill) code = '3';
      else if (warned && pos >= 4 + skill) code = '2';
      row += code;
    }
    EXPECT_EQ(row, expected[skill]) << "skill " << skill;
  }
}

}  // namespace
