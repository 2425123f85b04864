// SPDX-License-Identifier: MIT
// Legion manpower: targets from the governor's settings, monthly recruits and discharges spread
// over the legions, cohorts, readiness and the wages.
#include "game/sim/legions.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "tests/month/month_fixture.h"

namespace {

class Legions : public MonthTest {
 protected:
  // The base set-up runs first, so these two values stand whatever it writes. Difficulty 1 yields
  // 20 heavy infantry for each unit of wages, and the cost checks below subtract from a treasury
  // of 10000.
  void SetUp() override {
    MonthTest::SetUp();
    province_difficulty = 1;
    treasury = 10000;
  }
};

// A legion standing in its fort, ready to take recruits; its slot.
int32_t add_legion(int32_t x, int8_t number, uint8_t pace = 0) {
  // The new slot is reported through the global new_army, which has to be read before another army
  // is created.
  EXPECT_TRUE(create_army(ArmyKind::LEGION, x, 10, 0));
  ArmyRecord& a = armies[new_army];
  a.legion = number;
  a.legion_mode = pace;
  // The timer marks the legion as settled in its fort. With 0 here it counts as on the march and
  // gets no recruits.
  store_i16(a.fort_timer, 800);
  return new_army;
}

// Counts are kept as raw bytes, one entry beyond the number of the troop type, so reading and
// writing must both add 1.
int32_t men(int32_t slot, int32_t type) { return load_i32(armies[slot].troops[type + 1]); }
// The legion's total is not touched here; it is worked out again when the cohorts are assigned.
void set_men(int32_t slot, int32_t type, int32_t n) { store_i32(armies[slot].troops[type + 1], n); }
int32_t change(int32_t slot) { return load_i32(armies[slot].monthly_change); }

// The target is 10 x 20 = 200 and at most 20 heavy infantry join in a month, so it is reached in
// the tenth month and the eleventh adds nobody.
TEST_F(Legions, WagesOf10RaiseHeavyInfantryTo200At20AMonth) {
  const int32_t legion = add_legion(5, 0);
  legion_wages = 10;
  std::vector<int> heavy;
  for (int m = 0; m < 11; ++m) {
    update_legion_manpower();
    heavy.push_back(men(legion, TroopType::HEAVY_INFANTRY));
  }
  EXPECT_EQ(heavy, (std::vector<int>{20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 200}));
  EXPECT_EQ(heavy_infantry_target, 200);
  EXPECT_EQ(legion_heavy_infantry, 200);
  EXPECT_EQ(heavy_infantry_shortfall, 0);
  EXPECT_EQ(heavy_infantry_recruits, 0);
  EXPECT_EQ(load_i32(armies[legion].total_troops), 200);
}

// Slingers equal the army plebs, light infantry is the conscription percentage of the people (2000
// at 5 gives 100), and heavy infantry is wages times a rate that drops with difficulty: 20 at 1
// but 14 at 7. Out of range, a conscription of 99 counts as 50, wages of 2000 as 1000, and
// negative settings as 0.
TEST_F(Legions, TargetsComeFromTheSettings) {
  struct Case {
    int32_t army_plebs, people, conscription, wages, difficulty, hired;
    int32_t slingers, light, heavy, auxiliaries;
  } cases[] = {
      {30, 1000, 2, 10, 1, 100, 30, 20, 200, 100},
      {0, 2000, 5, 10, 7, 0, 0, 100, 140, 0},
      {0, 1000, 99, 2000, 0, 0, 0, 500, 20000, 0},  // damaged settings are read within their ranges
      {-4, 1000, -3, -10, 9, -50, 0, 0, 0, 0},
  };
  for (const Case& k : cases) {
    job_slots.slot[Job::ARMY] = k.army_plebs;
    population = k.people;
    conscription_rate = k.conscription;
    legion_wages = k.wages;
    province_difficulty = k.difficulty;
    auxiliaries_hired = k.hired;
    forecast_legion_manpower();
    EXPECT_EQ(slinger_target, k.slingers);
    EXPECT_EQ(light_infantry_target, k.light);
    EXPECT_EQ(heavy_infantry_target, k.heavy) << k.wages << " at " << k.difficulty;
    EXPECT_EQ(auxiliary_target, k.auxiliaries);
    EXPECT_EQ(legion_target_total, k.slingers + k.light + k.heavy + k.auxiliaries);
  }
}

// The targets of 500, 5000, 20000 and 5000 all lie far above the monthly limits of 80, 40, 20 and
// 1000, so each type gains exactly its limit and the rest is reported as shortfall.
TEST_F(Legions, EachTypeRecruitsWithinItsMonthlyLimit) {
  const int32_t legion = add_legion(5, 0);
  job_slots.slot[Job::ARMY] = 500;
  population = 10000;
  conscription_rate = 50;
  legion_wages = 1000;
  auxiliaries_hired = 5000;
  update_legion_manpower();
  EXPECT_EQ(men(legion, TroopType::SLINGERS), 80);
  EXPECT_EQ(men(legion, TroopType::LIGHT_INFANTRY), 40);
  EXPECT_EQ(men(legion, TroopType::HEAVY_INFANTRY), 20);
  EXPECT_EQ(men(legion, TroopType::AUXILIARIES), 1000);
  EXPECT_EQ(legion_troops, 1140);
  EXPECT_EQ(slinger_shortfall, 420);
  EXPECT_EQ(legion_shortfall_total, 420 + 4960 + 19980 + 4000);
}

// The monthly limit holds back recruits, not discharges: all 101 surplus men leave in one update.
TEST_F(Legions, ALoweredConscriptionDischargesTheExcessOneManAtATimeInRotation) {
  const int32_t a = add_legion(5, 0), b = add_legion(6, 1), c = add_legion(7, 2);
  set_men(a, TroopType::LIGHT_INFANTRY, 60);
  set_men(b, TroopType::LIGHT_INFANTRY, 60);
  set_men(c, TroopType::LIGHT_INFANTRY, 1);
  armies[c].state = ArmyState::TO_FORT;  // discharges reach legions on the march too
  population = 1000;
  conscription_rate = 2;  // 20 light infantry wanted of 121: beyond the monthly limit of 40
  legion_recruit_cursor = a;
  update_legion_manpower();
  EXPECT_EQ(light_infantry_losses, 101);
  EXPECT_EQ(legion_light_infantry, 20);
  EXPECT_EQ(men(a, TroopType::LIGHT_INFANTRY), 10);  // b and c first, then a: c runs out after one
  EXPECT_EQ(men(b, TroopType::LIGHT_INFANTRY), 10);
  EXPECT_EQ(men(c, TroopType::LIGHT_INFANTRY), 0);
  // The visits start after the cursor. One man leaves b and one leaves c, then the other 99
  // alternate from a to a, so a and b lose 50 each and the cursor comes to rest where it began.
  EXPECT_EQ(legion_recruit_cursor, a);
}

TEST_F(Legions, RecruitsGoToMovableLegionsAtTheirPace) {
  struct Case {
    uint8_t pace_a, pace_b;
    bool b_on_the_march;
    int32_t heavy_a, heavy_b;
  } cases[] = {
      {2, 0, false, 14, 6},  // four a visit against two: 4 2 4 2 4 2 2
      {1, 3, false, 10, 10},
      {0, 0, true, 20, 0},
  };
  for (const Case& k : cases) {
    clear_all_armies();
    // The legion b is created first and takes the earlier slot. With the cursor on b, the first
    // visit goes to a.
    const int32_t b = add_legion(6, 1, k.pace_b), a = add_legion(5, 0, k.pace_a);
    // All 20 recruits then go to the other legion, as b is passed over.
    if (k.b_on_the_march) store_i16(armies[b].fort_timer, 0);
    legion_recruit_cursor = b;
    legion_wages = 10;
    update_legion_manpower();
    EXPECT_EQ(men(a, TroopType::HEAVY_INFANTRY), k.heavy_a) << int(k.pace_a) << "/" << int(k.pace_b);
    EXPECT_EQ(men(b, TroopType::HEAVY_INFANTRY), k.heavy_b) << int(k.pace_a) << "/" << int(k.pace_b);
  }
}

// After the recruits, each man still wanted is marked on one legion in turn: 180 over two legions
// is 90 each. The men who joined are not part of the figure.
TEST_F(Legions, ShortfallsAreMarkedOnTheMovableLegions) {
  const int32_t a = add_legion(5, 0), b = add_legion(6, 1), c = add_legion(7, 2);
  armies[c].state = ArmyState::TO_FORT;
  // A leftover mark on a legion that cannot recruit must be cleared, not kept from the month
  // before.
  store_i32(armies[c].monthly_change, 9);
  legion_wages = 10;  // 200 wanted, 20 come: 180 still wanted
  legion_recruit_cursor = 0;
  update_legion_manpower();
  EXPECT_EQ(change(a), 90);
  EXPECT_EQ(change(b), 90);
  EXPECT_EQ(change(c), 0);
}

// Recruiting uses 1000 / 2 = 500 visits of the shared allowance of 40000, which leaves 39500 for
// the marks, one a visit, although 99000 men are still wanted.
TEST_F(Legions, OneMonthsVisitsStopAt40000) {
  const int32_t legion = add_legion(5, 0);
  auxiliaries_hired = 100000;  // 1,000 recruits, two a visit, then 99,000 marks
  update_legion_manpower();
  EXPECT_EQ(men(legion, TroopType::AUXILIARIES), 1000);
  EXPECT_EQ(change(legion), VISIT_LIMIT - 500);
}

// The stale count of 77 must be replaced by 0, and the averages must come out as 0 with no legion
// to divide by. The target is still worked out from the wages.
TEST_F(Legions, WithoutALegionNoManIsRaised) {
  legion_wages = 10;
  legion_heavy_infantry = 77;
  update_legion_manpower();
  EXPECT_EQ(legion_heavy_infantry, 0);
  EXPECT_EQ(legion_troops, 0);
  EXPECT_EQ(heavy_infantry_target, 200);
  EXPECT_EQ(average_legion_morale, 0);
  EXPECT_EQ(average_legion_readiness, 0);
  EXPECT_EQ(treasury, 10000 - 10);  // the wages are paid all the same
}

// The 20 men beyond the second full company cost nothing: 2 x 30 = 60, plus wages of 25, makes 85.
// The same sum leaves the treasury and is added to the running costs.
TEST_F(Legions, TheWagesAndTheAuxiliariesAreRunningCosts) {
  add_legion(5, 0);
  legion_wages = 25;
  auxiliaries_hired = 120;  // two companies of 50 are paid
  auxiliary_cost = 30;
  running_costs_to_date = 5;
  update_legion_manpower();
  EXPECT_EQ(treasury, 10000 - 25 - 60);
  EXPECT_EQ(running_costs_to_date, 5 + 85);
}

// The same wages would otherwise bring 20 men and cost 10; in this mode the update neither
// recruits nor charges.
TEST_F(Legions, ACityOnlyGameHasNoLegionsToPay) {
  settings.city_only_mode = 1;
  const int32_t legion = add_legion(5, 0);
  legion_wages = 10;
  update_legion_manpower();
  EXPECT_EQ(men(legion, TroopType::HEAVY_INFANTRY), 0);
  EXPECT_EQ(treasury, 10000);
}

// Readiness steps up at 100, 250, 500 and 1000 men, each limit belonging to the higher grade.
TEST_F(Legions, ReadinessFollowsALegionsSize) {
  struct Case {
    int32_t men, readiness;
  } cases[] = {{0, 0}, {99, 0}, {100, 1}, {249, 1}, {250, 2}, {499, 2}, {500, 3}, {999, 3}, {1000, 4}, {40000, 4}};
  for (const Case& k : cases) {
    clear_all_armies();
    const int32_t legion = add_legion(5, 0);
    set_men(legion, TroopType::SLINGERS, k.men);
    // The slinger target equals the army plebs, so matching it to the men avoids both recruits and
    // discharges, which would shift the size under test.
    job_slots.slot[Job::ARMY] = k.men;  // kept as it stands
    armies[legion].morale = 3;
    update_legion_manpower();
    EXPECT_EQ(armies[legion].readiness, k.readiness) << k.men;
    EXPECT_EQ(average_legion_readiness, k.readiness);
    EXPECT_EQ(average_legion_morale, 3);
  }
}

// The defaulted comparison lets whole cohort lists be checked with EXPECT_EQ.
struct Cohort {
  uint8_t type, full;
  bool operator==(const Cohort&) const = default;
};

// A type of 0 is an empty slot and is left out, so gaps between slots do not show in the list.
std::vector<Cohort> cohorts_of(int32_t slot) {
  std::vector<Cohort> list;
  for (const auto& c : armies[slot].cohorts)
    if (c[0]) list.push_back({c[0], c[1]});
  return list;
}

// Of 130 heavy infantry, 60 and 60 make two full cohorts and the last 10 a partial one. A slot
// whose type has no men left is emptied, as with the slingers' slot in the fourth case, and a full
// cohort turns partial when its men drop below 60.
TEST_F(Legions, CohortsOfSixtyFormFromTheMen) {
  constexpr uint8_t H = 1, L = 2, S = 3, A = 4;
  struct Case {
    int32_t heavy, light, slingers, auxiliaries;
    std::vector<Cohort> before, after;
  } cases[] = {
      {130, 0, 0, 0, {}, {{H, 1}, {H, 1}, {H, 0}}},
      {130, 70, 30, 0, {}, {{H, 1}, {H, 1}, {L, 1}, {H, 0}, {L, 0}, {S, 0}}},  // full cohorts first, then partials
      {0, 0, 30, 60, {}, {{A, 1}, {S, 0}}},
      {60, 60, 0, 0, {{L, 1}, {S, 1}, {H, 0}}, {{L, 1}, {H, 1}}},  // slots keep their type while men remain
      {30, 0, 0, 0, {{H, 1}}, {{H, 0}}},
      {0, 0, 0, 0, {{H, 1}, {A, 0}}, {}},
      {-50, 0, 0, 0, {}, {}},  // a count below 0 counts as none
  };
  for (const Case& k : cases) {
    clear_all_armies();
    const int32_t legion = add_legion(5, 0);
    set_men(legion, TroopType::HEAVY_INFANTRY, k.heavy);
    set_men(legion, TroopType::LIGHT_INFANTRY, k.light);
    set_men(legion, TroopType::SLINGERS, k.slingers);
    set_men(legion, TroopType::AUXILIARIES, k.auxiliaries);
    for (size_t i = 0; i < k.before.size(); ++i) {
      armies[legion].cohorts[i][0] = k.before[i].type;
      armies[legion].cohorts[i][1] = k.before[i].full;
    }
    // Calling the assignment directly leaves the men as set; the monthly update would first
    // recruit or discharge towards the targets.
    assign_legion_cohorts();
    EXPECT_EQ(cohorts_of(legion), k.after) << k.heavy << "/" << k.light << "/" << k.slingers << "/" << k.auxiliaries;
    EXPECT_EQ(size_t(armies[legion].cohorts_used), k.after.size());
    EXPECT_EQ(cohort_count, int32_t(k.after.size()));
    EXPECT_EQ(load_i32(armies[legion].total_troops), std::max(0, k.heavy) + k.light + k.slingers + k.auxiliaries);
  }
}

// Wages of 10 want only 200 heavy infantry, but 300 serve, so the forecast lifts the target to 300
// and shows no shortfall. Auxiliaries lack 50 - 20 = 30, and the totals are 300 + 50 and 0 + 30.
TEST_F(Legions, TheForecastShowsNoNegativeShortfall) {
  const int32_t legion = add_legion(5, 0);
  set_men(legion, TroopType::HEAVY_INFANTRY, 300);
  set_men(legion, TroopType::AUXILIARIES, 20);
  legion_wages = 10;
  auxiliaries_hired = 50;
  forecast_legion_manpower();
  EXPECT_EQ(heavy_infantry_shortfall, 0);
  EXPECT_EQ(heavy_infantry_target, 300);
  EXPECT_EQ(auxiliary_shortfall, 30);
  EXPECT_EQ(legion_target_total, 350);
  EXPECT_EQ(legion_shortfall_total, 30);
  EXPECT_EQ(men(legion, TroopType::HEAVY_INFANTRY), 300);  // nobody moves
}

// Most figures go back to their starting values, conscription to 2 and not to 0. The auxiliary
// shortfall is the exception: its 150 is kept and becomes both the auxiliary count and the target.
TEST_F(Legions, AProvinceStartsItsLegionFiguresAfresh) {
  add_legion(5, 3);
  legion_wages = 40;
  conscription_rate = 9;
  legion_heavy_infantry = 50;
  heavy_infantry_shortfall = 7;
  auxiliary_shortfall = 150;
  legion_recruit_cursor = 4;
  reset_legion_figures();
  EXPECT_EQ(conscription_rate, 2);
  EXPECT_EQ(legion_wages, 0);
  EXPECT_EQ(legion_heavy_infantry, 0);
  EXPECT_EQ(heavy_infantry_shortfall, 0);
  EXPECT_EQ(legion_recruit_cursor, 0);
  EXPECT_EQ(auxiliary_shortfall, 150);
  EXPECT_EQ(legion_auxiliaries, 150);
  EXPECT_EQ(auxiliary_target, 150);
  EXPECT_EQ(legion_count, 1);  // the legions are indexed
  // The legion has number 3, so that entry is the one marked, and 0 remains the lowest free
  // number.
  EXPECT_EQ(legions_in_use[3], 1);
  EXPECT_EQ(free_legion_number, 0);
}

}  // namespace
