// SPDX-License-Identifier: MIT
// The month end's growth, insurrection and plebs steps, the sharing of plebs over the public jobs
// and the crime roll against the treasury.
#include "game/sim/growth.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/maths.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/screens/tutorial.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/legions.h"
#include "game/sim/table_rows.h"

// Runs the city's monthly growth, unrest and labour steps and the crime roll. Tax, employment and
// conscription feed point counters that carry over between months, and the growth figures and
// insurrection level are read off them. The pleb supply follows the welfare per pleb through a
// band table, shared by the real monthly step and the forecast, and assign_plebs_to_jobs deals the
// plebs out in a fixed order. roll_crime looks up a code by skill and random7, then either picks
// an epidemic's index or tries to take treasury money, which ends in the year's stolen total.
JobSlots job_slots = {};
int32_t population_growth_points = 0;
int32_t industry_growth_points = 0;
int32_t population_growth = 0;
int32_t industry_growth = 0;
int32_t insurrection_points = 0;
int32_t insurrection = 0;
int32_t employment = 0;
int32_t province_difficulty = 0;
int32_t plebs = 0;
int32_t plebs_change = 0;
int32_t plebs_next_month = 0;
int32_t plebs_final = 0;
uint8_t robbery_warned = 0;

namespace {

// No entry is above 0, so full employment only stops holding growth back; a low tax has to raise
// it.
constexpr int32_t GROWTH_BY_EMPLOYMENT[21] = {-15, -12, -10, -9, -8, -7, -6, -5, -5, -4, -4,
                                              -3,  -3,  -2,  -2, -2, -1, -1, -1, -1, 0};  // by employment / 5

// By a tax rate 0..25: 10, 8, 7, ..., 1, 0, -1, ..., -16.
constexpr std::array<int32_t, 26> GROWTH_BY_TAX = [] {
  std::array<int32_t, 26> t{};
  t[0] = 10;
  for (int32_t i = 1; i < 26; ++i) t[i] = 9 - i;
  return t;
}();

// Rates of 6 and 7 percent are neutral; 25 percent adds 100 points in a single month.
constexpr int32_t INSURRECTION_BY_TAX[26] = {-20, -12, -8, -6, -4, -2, 0,  0,  1,  2,  3,  4,  5,
                                             6,   7,   8,  10, 15, 20, 30, 40, 50, 60, 70, 80, 100};
// Indexed by half the conscription rate: a rate of 30 reads entry 15 and adds 28.
constexpr int32_t INSURRECTION_BY_CONSCRIPTION[26] = {-2, -1, 0,  1,  2,  3,  5,  6,  7,  9,  11, 13, 16,
                                                      19, 23, 28, 34, 41, 48, 56, 62, 69, 76, 84, 92, 99};

constexpr int32_t START_WELFARE[8] = {0, 7, 7, 7, 8, 8, 8, 9};  // by province difficulty 1..7
constexpr int32_t START_PLEBS = 40;

// The plebs' monthly rise and fall by r, the welfare target as a percent of the plebs.
struct PlebsBand {
  int32_t up_to, rise, fall;
};
// Rows must rise by up_to, because the search takes the first one that reaches r.
constexpr PlebsBand PLEBS_BANDS[] = {{9, 1, 50},      {24, 2, 30},     {49, 3, 20},     {74, 4, 15},
                                     {94, 5, 9},      {105, 0, 0},     {125, 8, 6},     {150, 9, 5},
                                     {200, 11, 4},    {300, 15, 3},    {500, 20, 2},    {750, 40, 2},
                                     {1000, 60, 2},   {1500, 100, 2},  {2000, 150, 2},  {INT32_MAX, 200, 2}};
// Finds the steady row by its limit, so it must equal that row's up_to.
constexpr int32_t PLEBS_STEADY_UP_TO = 105;

// Crime codes: 0 a robbery attempt, 2 a theft where there is no religious building, 3 a theft
// from unguarded religious buildings, 4 an epidemic; anything else is a quiet month.
constexpr uint8_t ROBBERY = 0, THEFT_WITHOUT_RELIGION = 2, THEFT_FROM_TEMPLES = 3, EPIDEMIC = 4;
struct CrimeEntry {
  uint8_t position, code;
};
constexpr CrimeEntry CRIME_SKILL_0[] = {{41, 2}, {60, 4}};
constexpr CrimeEntry CRIME_SKILL_1[] = {{4, 4}, {10, 2}, {18, 3}, {34, 4}, {57, 2}};
constexpr CrimeEntry CRIME_SKILL_2[] = {{4, 4}, {10, 2}, {24, 3}, {27, 4}, {41, 2}, {45, 3}, {56, 3}, {60, 4}};
constexpr CrimeEntry CRIME_SKILL_3[] = {{4, 4},  {10, 2}, {15, 3}, {18, 3}, {24, 3}, {27, 4},
                                        {34, 4}, {41, 2}, {45, 3}, {57, 3}, {60, 4}};
constexpr CrimeEntry CRIME_SKILL_4[] = {{4, 4},  {10, 2}, {12, 4}, {15, 3}, {18, 3}, {24, 3}, {27, 4}, {31, 3},
                                        {34, 4}, {37, 3}, {41, 2}, {45, 3}, {50, 4}, {56, 3}, {57, 3}, {60, 4}};

// One row of 64 codes per skill level; every position not listed holds 0 (a robbery attempt).
template <size_t N>
constexpr std::array<uint8_t, 64> crime_row(const CrimeEntry (&entries)[N]) {
  std::array<uint8_t, 64> row{};
  for (const CrimeEntry& e : entries) row[e.position] = e.code;
  return row;
}
// Skill 0 lists 2 of the 64 positions and skill 4 lists 16, so a higher skill trades robbery
// attempts for thefts and epidemics.
constexpr std::array<std::array<uint8_t, 64>, 5> CRIME_SELECTOR = {
    crime_row(CRIME_SKILL_0), crime_row(CRIME_SKILL_1), crime_row(CRIME_SKILL_2), crime_row(CRIME_SKILL_3),
    crime_row(CRIME_SKILL_4)};

constexpr int32_t STOLEN_FROM_TEMPLES = 0x56, ATTEMPTED_ROBBERY = 0x58, STOLEN = 0x59;

// With points held to 36 either way, dividing by 8 keeps growth within -4..4.
int32_t growth_points(int64_t points) { return int32_t(std::clamp<int64_t>(points, -36, 36)); }

// One month of the plebs' supply: the plebs after it, from the plebs before.
int32_t next_plebs(int32_t now) {
  const int32_t difficulty = difficulty_row(province_difficulty);
  // The number of plebs the welfare supports: each denarius counts for 7 at difficulty 1 or 2, 6
  // at 3 to 5 and 5 at 6 or 7.
  const int64_t target = int64_t(7 - difficulty / 3) * pleb_welfare;
  // With no plebs r is 0, and the + 1 below brings the first one back.
  const int64_t r = now != 0 ? target * 100 / now : 0;
  const PlebsBand* band = PLEBS_BANDS;
  while (r > band->up_to) ++band;
  // Without this return the + 1 below would still add a pleb every month in the steady band.
  if (band->up_to == PLEBS_STEADY_UP_TO) return now;
  // With 100 plebs, welfare 20 and difficulty 4 the target is 120, so r is 120 and the result 100
  // + 8 - 6 + 1 = 103.
  const int64_t next = int64_t(now) + percent_of(now, band->rise) - percent_of(now, band->fall) + 1;
  return next < 0 ? 1 : int32_t(std::min<int64_t>(next, INT32_MAX));
}

// A theft from the treasury into the year's stolen money.
void steal(int32_t amount, int32_t kind) {
  // Callers take at most a quarter of a treasury of 1000 or more, so this cannot put the city in
  // debt. The loss joins the running costs only at year end.
  treasury -= amount;
  amount_stolen = int32_t(std::min<int64_t>(int64_t(amount_stolen) + amount, INT32_MAX));
  push_message(kind, 0, 16);
}

// A crime that got through, with u the unguarded religious buildings it may take from.
void rob(int32_t unguarded) {
  if (religious_count == 0) {
    // Without religious buildings the first crime only warns. The flag stays set until
    // reset_growth, so each later one takes a quarter: 2000 out of 8000.
    if (robbery_warned == 0) {
      robbery_warned = 1;
      push_message(ATTEMPTED_ROBBERY, 0, 14);
    } else {
      steal(treasury / 4, STOLEN);
    }
    return;
  }
  if (unguarded <= 0) return;
  const int64_t weighted_unguarded = int64_t(unguarded_shrines) + 2 * int64_t(unguarded_temples) + 4 * int64_t(unguarded_basilicas);
  const int64_t weighted = int64_t(shrine_count) + 2 * int64_t(temple_count) + 4 * int64_t(basilica_count);
  // The average weight of an unguarded building as a percent of the weight of all, held to 10..80.
  // Two unguarded temples among a total weight of 10 give 4 / 2 * 100 / 10 = 20 percent, so a
  // treasury of 8000 loses 20 percent of 2000, or 400.
  const int32_t q = int32_t(std::clamp<int64_t>(weighted > 0 ? weighted_unguarded / unguarded * 100 / weighted : 0, 10, 80));
  const int32_t theft = percent_of(treasury / 4, q);
  if (theft > 0) steal(theft, STOLEN_FROM_TEMPLES);
}

// A robbery attempt succeeds when random7 is below m + skill, m by the treasury per holding of
// the religious buildings.
bool robbery_succeeds() {
  int64_t holding = int64_t(shrine_count) + 3 * int64_t(temple_count) + 4 * int64_t(basilica_count);
  if (holding <= 0) holding = 1;
  const int64_t t = treasury / holding;
  // More or larger holdings lower the odds: 9000 over a shrine and a temple is 9000 / 4 = 2250, so
  // m is 8 and at skill row 2 a random7 below 10 succeeds.
  const int32_t m = t >= 10000 ? 20 : t >= 4000 ? 14 : t >= 2000 ? 8 : t >= 1000 ? 4 : t >= 500 ? 0 : -4;
  return random7 < m + skill_row();
}

}  // namespace

void update_population_growth() {
  if (tutorial_mode != 0) {
    // The tutorial holds growth at its top, so play that continues without it starts from there.
    population_growth_points = 36;
    population_growth = 4;
    return;
  }
  // Employment 63, tax 5 and difficulty 4 give -3 + 4 - 1 = 0, which holds growth steady. The sum
  // is added to the points, so a new tax rate works over several months.
  const int64_t change = int64_t(GROWTH_BY_EMPLOYMENT[table_row(employment / 5, 0, 20)]) +
                         GROWTH_BY_TAX[rate_row(tax_rate)] - difficulty_row(province_difficulty) / 3;
  population_growth_points = growth_points(int64_t(population_growth_points) + change);
  population_growth = population_growth_points / 8;
}

void update_industry_growth() {
  // Without businesses the points drop to 0, so a first business starts from neutral growth.
  industry_growth_points =
      business_count > 0 ? growth_points(int64_t(industry_growth_points) + GROWTH_BY_TAX[rate_row(industry_tax_rate)]) : 0;
  industry_growth = industry_growth_points / 8;
}

void update_insurrection() {
  const int32_t difficulty = difficulty_row(province_difficulty);
  // The two difficulty terms together give -2 at difficulty 1 or 2, 0 at 3 to 5 and +1 at 6 or 7.
  const int64_t p = int64_t(insurrection_points) + INSURRECTION_BY_TAX[rate_row(tax_rate)] +
                    INSURRECTION_BY_CONSCRIPTION[table_row(conscription_rate / 2, 0, 25)] + (difficulty - 4) / 2 -
                    (difficulty < 3 ? 1 : 0);
  // Reaching a level spends its points, so it lasts only while new ones keep coming: 47 gives
  // level 4 and keeps 7. From -10 to 20 the level is 0 and all points are kept.
  int32_t level = 0;
  int64_t kept = p;
  if (p >= 100) {
    level = 10, kept = p - 100;
  } else if (p >= 30) {
    level = int32_t(p / 10), kept = p % 10;
  } else if (p >= 21) {
    level = 2, kept = p - 20;
  } else if (p < -10) {
    level = -2, kept = p + 10;
  }
  insurrection_points = int32_t(std::clamp<int64_t>(kept, INT32_MIN, INT32_MAX));
  // The tutorial pins the level at its calmest while the points go on counting.
  insurrection = tutorial_mode != 0 ? -2 : level;
}

void update_plebs_supply() {
  const int32_t before = plebs;
  plebs = next_plebs(before);
  plebs_change = int32_t(std::clamp<int64_t>(int64_t(plebs) - before, INT32_MIN, INT32_MAX));
}

void forecast_final_plebs() {
  int32_t p = next_plebs(plebs);
  plebs_next_month = p;
  // A hundred more steps at today's welfare and difficulty show where the supply is heading; plebs
  // itself is not changed.
  for (int i = 0; i < 100; ++i) p = next_plebs(p);
  plebs_final = p;
}

void assign_plebs_to_jobs() {
  int32_t* s = job_slots.slot;
  int64_t left = std::max(0, plebs);
  // Construction has two slots: the one after it holds the number wanted and this one the number
  // given, so a shortage leaves the wish intact.
  s[Job::CONSTRUCTION] = int32_t(std::min<int64_t>(s[Job::CONSTRUCTION + 1], left));
  left = std::max<int64_t>(0, left - s[Job::CONSTRUCTION + 1]);
  // The order is the priority. These jobs have one slot for both figures, so a shortage overwrites
  // the wish and later calls start from the lower number.
  for (int32_t job : {Job::FIRE, Job::ROADS, Job::WATER, Job::WALLS, Job::PROVINCE, Job::ARMY}) {
    const int32_t wanted = s[job];
    if (wanted > left) s[job] = int32_t(left);
    left = std::max<int64_t>(0, left - wanted);
  }
  s[Job::IDLE] = int32_t(left);
}

void roll_crime() {
  // Cleared first so that last month's epidemic is not struck again.
  disease_accident_index = NO_ACCIDENT;
  const uint8_t code = CRIME_SELECTOR[skill_row()][random7 & 63];
  // Comes before the money and population limits, so poor and small cities are hit too.
  if (code == EPIDEMIC) {
    if (diseased_houses > 3) disease_accident_index = random_upto(diseased_houses);
    return;
  }
  if (treasury < 1000 || population < 100) return;
  if (code == ROBBERY) {
    // The 1 stands in for the unguarded count, so a successful robbery gets past rob's check even
    // when every religious building is guarded.
    if (robbery_succeeds()) rob(1);
  } else if (code == THEFT_WITHOUT_RELIGION) {
    // rob leaves by its branch for no religious buildings here, so the 0 is not used.
    if (religious_count == 0) rob(0);
  } else if (code == THEFT_FROM_TEMPLES) {
    rob(unguarded_religious_count);
  }
}

void reset_plebs_jobs() {
  std::memset(&job_slots, 0, sizeof job_slots);
  int32_t* s = job_slots.slot;
  // The wishes of 20, 12, 4 and 4 add up to START_PLEBS, so the first sharing leaves nobody idle.
  s[Job::CONSTRUCTION + 1] = 20;
  s[Job::FIRE] = 12;
  s[Job::ROADS] = 4;
  s[Job::WATER] = 4;
  // Needs province_difficulty set beforehand; reset_growth zeroes it, so that must run earlier.
  pleb_welfare = START_WELFARE[difficulty_row(province_difficulty)];
  plebs = START_PLEBS;
}

void reset_growth() {
  // pleb_welfare is not cleared here, as reset_finance does that.
  std::memset(&job_slots, 0, sizeof job_slots);
  population_growth = industry_growth = 0;
  population_growth_points = industry_growth_points = 0;
  insurrection_points = insurrection = employment = province_difficulty = 0;
  plebs = plebs_change = plebs_next_month = plebs_final = 0;
  robbery_warned = 0;
}
