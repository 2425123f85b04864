// SPDX-License-Identifier: MIT
// The advisors' button handlers on a clean game: each value at and past its bounds, the
// auxiliaries' steps of 50, the tribune's labour, the donation and the legion's mode.
#include "game/ui/forum_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "game/game_frame.h"
#include "game/game_state.h"
#include "game/screens/forum.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/ui/modal_frames.h"

namespace {

// Every test starts from reset_game_state(), because the handlers take no arguments and work on
// the global game values, which the tests write directly and do not put back.
class ForumCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
};

using Handler = void (*)();

// One row of the value table. `value` points at the global the handler changes, so a single loop
// can drive the tax rate as well as the legion wages.
struct ValueCase {
  const char* name;
  int32_t* value;
  Handler handler;
  int32_t from, to;  // one press from `from` leaves `to`
  uint8_t layout;    // the handler also marks the page's layout
};

// Each row sets one value, presses its button once and compares. A press at a bound leaves the
// value alone, as with the tax held at 25, but still has to raise advisor_values_dirty.
TEST_F(ForumCommandsTest, ValueButtonsStepWithinTheirBounds) {
  // The rows sit on the bounds or a step inside them. Only the wages move by 5, so 995 becomes
  // 1000 in one press where conscription goes from 49 to 50.
  const ValueCase cases[] = {
      {"tax up", &tax_rate, increase_tax_rate, 5, 6, 0},
      {"tax up at 25", &tax_rate, increase_tax_rate, 25, 25, 0},
      {"tax down at 0", &tax_rate, decrease_tax_rate, 0, 0, 0},
      {"tax down", &tax_rate, decrease_tax_rate, 1, 0, 0},
      {"industry tax up at 25", &industry_tax_rate, increase_industry_tax, 25, 25, 0},
      {"industry tax down", &industry_tax_rate, decrease_industry_tax, 25, 24, 0},
      {"industry tax down at 0", &industry_tax_rate, decrease_industry_tax, 0, 0, 0},
      {"salary up", &governor_salary, increase_salary, 999, 1000, 0},
      {"salary up at 1000", &governor_salary, increase_salary, 1000, 1000, 0},
      {"salary down at 0", &governor_salary, decrease_salary, 0, 0, 0},
      {"records up at 4", &scribe_period, increase_records_year, 4, 4, 0},
      {"records up", &scribe_period, increase_records_year, 3, 4, 0},
      {"records down at 0", &scribe_period, decrease_records_year, 0, 0, 0},
      {"wages up by 5", &legion_wages, increase_legion_wages, 995, 1000, 1},
      {"wages up at 1000", &legion_wages, increase_legion_wages, 1000, 1000, 1},
      {"wages down by 5", &legion_wages, decrease_legion_wages, 10, 5, 1},
      {"wages down at 0", &legion_wages, decrease_legion_wages, 0, 0, 1},
      {"conscription up at 50", &conscription_rate, increase_conscription, 50, 50, 1},
      {"conscription up", &conscription_rate, increase_conscription, 49, 50, 1},
      {"conscription down at 0", &conscription_rate, decrease_conscription, 0, 0, 1},
      {"welfare up at 25000", &pleb_welfare, increase_welfare, 25000, 25000, 0},
      {"welfare up", &pleb_welfare, increase_welfare, 24999, 25000, 0},
      {"welfare down at 0", &pleb_welfare, decrease_welfare, 0, 0, 0},
  };
  for (const ValueCase& c : cases) {
    SCOPED_TRACE(c.name);
    *c.value = c.from;
    // Cleared before each press, so that a flag raised by the previous row cannot pass for this
    // one's.
    advisor_values_dirty = advisor_layout_dirty = 0;
    c.handler();
    EXPECT_EQ(*c.value, c.to);
    EXPECT_EQ(advisor_values_dirty, 1);
    // Compared for 0 as well as 1: the tax, salary, records and welfare buttons must leave the
    // layout flag down.
    EXPECT_EQ(advisor_layout_dirty, c.layout);
  }
}

TEST_F(ForumCommandsTest, AuxiliariesMoveInStepsOf50WithinTheOffer) {
  auxiliaries_offered = 220;
  auxiliaries_hired = 120;
  // Each press starts from what the last one left. The first lands on the multiple of 50 below
  // 120, which is 100, and the last is a press at the floor.
  for (int32_t expected : {100, 50, 0, 0}) {
    decrease_assigned_plebs();
    EXPECT_EQ(auxiliaries_hired, expected);
  }
  // A full step from 200 would give 250, more than the 220 on offer, so the count stops at 220
  // although that is no multiple of 50. One more press stays there.
  for (int32_t expected : {50, 100, 150, 200, 220, 220}) {
    increase_assigned_plebs();
    EXPECT_EQ(auxiliaries_hired, expected) << "capped at the offer";
  }
  EXPECT_EQ(advisor_layout_dirty, 1);
}

// Labour categories 1..6 are job_slots pairs 2..13; the idle plebs are slot 14.
int32_t& assigned(int32_t category) { return job_slots.slot[2 * category]; }
// The needed count sits right after the assigned one, so category 6 has slots 12 and 13. Both
// helpers return references and can be assigned to.
int32_t& needed(int32_t category) { return job_slots.slot[2 * category + 1]; }

// Writes the assigned counts and the idle slot only; the needed counts keep their values. Element
// k of the list belongs to category k, and element 0 goes to slot 0.
void set_labour(const int32_t (&assigned_by_category)[7], int32_t idle) {
  for (int32_t k = 0; k < 7; ++k) assigned(k) = assigned_by_category[k];
  job_slots.slot[Job::IDLE] = idle;
}

// With nobody idle, a new worker is taken from category 6 first, then 5, with 1 as the last
// resort. The job being filled and category 0 never give. Plebs are moved, not made: each row has
// the same total before and after.
TEST_F(ForumCommandsTest, AddingLabourTakesAnIdlePlebElseArmyDutyFirst) {
  struct Case {
    const char* name;
    int32_t assigned[7];
    int32_t idle;
    Handler handler;
    int32_t expected[7];
    int32_t expected_idle;
  };
  const Case cases[] = {
      {"10 idle: a road pleb from them", {5, 1, 1, 1, 1, 1, 1}, 10, add_road_labour, {5, 1, 2, 1, 1, 1, 1}, 9},
      {"none idle: army duty gives", {5, 1, 1, 1, 1, 1, 1}, 0, add_road_labour, {5, 1, 2, 1, 1, 1, 0}, 0},
      {"then provincial work", {5, 1, 1, 1, 1, 1, 0}, 0, add_road_labour, {5, 1, 2, 1, 1, 0, 0}, 0},
      {"fire prevention last", {5, 1, 0, 0, 0, 0, 0}, 0, add_water_labour, {5, 0, 0, 1, 0, 0, 0}, 0},
      {"never its own job", {5, 0, 0, 0, 0, 0, 3}, 0, add_army_labour, {5, 0, 0, 0, 0, 0, 3}, 0},
      {"never construction", {9, 0, 0, 0, 0, 0, 0}, 0, add_fire_labour, {9, 0, 0, 0, 0, 0, 0}, 0},
      {"removing goes idle", {5, 2, 0, 0, 0, 0, 0}, 0, remove_fire_labour, {5, 1, 0, 0, 0, 0, 0}, 1},
      {"removing none", {5, 0, 0, 0, 0, 0, 0}, 4, remove_wall_labour, {5, 0, 0, 0, 0, 0, 0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set_labour(c.assigned, c.idle);
    advisor_layout_dirty = 0;
    c.handler();
    // All seven categories are compared, so a pleb taken from the wrong donor shows up as well as
    // a wrong count in the job itself.
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(assigned(k), c.expected[k]) << "category " << k;
    EXPECT_EQ(job_slots.slot[Job::IDLE], c.expected_idle);
    // Expected even where no pleb moves, as when the only workers are in construction or there is
    // nobody to remove.
    EXPECT_EQ(advisor_layout_dirty, 1);
  }
}

TEST_F(ForumCommandsTest, CityOnlyIdlesTheProvinceAndArmyButtons) {
  settings.city_only_mode = 1;
  set_labour({0, 1, 1, 1, 1, 2, 2}, 5);
  for (Handler h : {add_province_labour, remove_province_labour, add_army_labour, remove_army_labour}) h();
  EXPECT_EQ(assigned(5), 2);
  EXPECT_EQ(assigned(6), 2);
  EXPECT_EQ(job_slots.slot[Job::IDLE], 5);
  // An added pleb comes from the idle while there are any, so the idle count of 5 is checked
  // before this press.
  add_wall_labour();  // the city's own jobs still move
  EXPECT_EQ(assigned(4), 2);
}

// One call closes the whole gap. With 1 assigned of 4 needed, 1 idle and 5 on army duty, three are
// missing: the idle one goes first, then two from the army, which keeps 3.
TEST_F(ForumCommandsTest, RebalancingMovesPlebsUntilTheJobHasWhatItNeeds) {
  struct Case {
    const char* name;
    int32_t category, assigned, needed, idle, army;
    int32_t expected, expected_idle, expected_army;
  };
  const Case cases[] = {
      {"short: from the idle", 2, 1, 4, 10, 0, 4, 7, 0},
      {"short: then from army duty", 2, 1, 4, 1, 5, 4, 0, 3},
      {"short of donors: as far as they go", 2, 1, 9, 1, 2, 4, 0, 0},
      {"over: back to the idle", 3, 6, 2, 0, 0, 2, 4, 0},
      {"over with none needed", 6, 3, 0, 0, 3, 0, 3, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Zeroes every slot, so the idle and the army are the only donors a row can have.
    std::fill(std::begin(job_slots.slot), std::end(job_slots.slot), 0);
    assigned(c.category) = c.assigned;
    needed(c.category) = c.needed;
    job_slots.slot[Job::IDLE] = c.idle;
    // For category 6 the army count is the assigned count itself, so writing `army` would
    // overwrite the value under test.
    if (c.category != 6) assigned(6) = c.army;
    rebalance_labour_slot(c.category);
    EXPECT_EQ(assigned(c.category), c.expected);
    EXPECT_EQ(job_slots.slot[Job::IDLE], c.expected_idle);
    if (c.category != 6) {
      EXPECT_EQ(assigned(6), c.expected_army);
    }
  }
}

TEST_F(ForumCommandsTest, DonationStepsAndTransfer) {
  personal_savings = 25;
  donation_amount = 0;
  for (int32_t expected : {10, 20, 21, 22}) {  // +10 while more than 10 below, then +1
    increase_donation();
    EXPECT_EQ(donation_amount, expected);
  }
  // Three presses take 22 to 25; the other seven are made at the cap and must not pass the
  // savings.
  for (int32_t i = 0; i < 10; ++i) increase_donation();
  EXPECT_EQ(donation_amount, 25) << "up to the savings";
  decrease_donation();
  EXPECT_EQ(donation_amount, 15);
  decrease_donation();
  EXPECT_EQ(donation_amount, 5);
  // Seven presses are enough to bring 5 down to 0 even in steps of 1, and none may take the amount
  // below it.
  for (int32_t i = 0; i < 7; ++i) decrease_donation();
  EXPECT_EQ(donation_amount, 0);

  struct Case {
    int32_t amount, savings, treasury, expected_savings, expected_treasury;
  };
  // A donation of 40 turns a treasury of -30 into 10 and savings of 100 into 60. A zero or
  // negative amount moves no money, yet the dialog still has to end.
  const Case cases[] = {{40, 100, -30, 60, 10}, {0, 100, 5, 100, 5}, {-50, -50, 200, -50, 200}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.amount);
    donation_amount = c.amount;
    personal_savings = c.savings;
    treasury = c.treasury;
    modal_done = 0;
    make_donation();
    EXPECT_EQ(personal_savings, c.expected_savings);
    EXPECT_EQ(treasury, c.expected_treasury);
    EXPECT_EQ(modal_done, 1);
  }
}

// The mode runs 1, 2, 3, 0 and round again. Mode 3 puts the army in TO_FORT, and the next press
// must bring the state back to 7.
TEST_F(ForumCommandsTest, TheLegionsModeCyclesAndItsFourthSendsItToTheFort) {
  // The slot differs from the legion's number, 3, so taking one for the other would show.
  constexpr int32_t SLOT = 4;
  ArmyRecord& a = armies[SLOT];
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = ArmyKind::LEGION;
  a.legion = 3;
  a.state = 7;
  current_legion = 3;
  const struct {
    uint8_t mode, state;
  } steps[] = {{1, 7}, {2, 7}, {3, ArmyState::TO_FORT}, {0, 7}, {1, 7}};
  for (const auto& s : steps) {
    advisor_layout_dirty = 0;
    cycle_legion_mode();
    EXPECT_EQ(a.legion_mode, s.mode);
    EXPECT_EQ(a.state, s.state) << "mode " << int(s.mode);
    EXPECT_EQ(advisor_layout_dirty, 1);
  }
  // The handler also leaves the slot it found for the legion in current_legion_army.
  EXPECT_EQ(current_legion_army, SLOT);
  current_legion = NO_LEGION;  // no legion: nothing changes
  cycle_legion_mode();
  EXPECT_EQ(a.legion_mode, 1);
}

// Legions 1 and 6 are in use, so the walk skips the numbers between them and passes through
// NO_LEGION before it wraps to the other end.
TEST_F(ForumCommandsTest, TheLegionStepsWalkTheNumbersInUse) {
  for (int32_t slot : {2, 5}) {
    armies[slot].slot_state = ArmySlot::ACTIVE;
    armies[slot].kind = ArmyKind::LEGION;
  }
  armies[2].legion = 1;
  armies[5].legion = 6;
  current_legion = NO_LEGION;
  for (int32_t expected : {1, 6, NO_LEGION, 1}) {
    next_legion();
    EXPECT_EQ(current_legion, expected);
  }
  // Starts from legion 1, where the forward walk ended, so the first step back gives NO_LEGION and
  // not 6.
  for (int32_t expected : {NO_LEGION, 6, 1}) {
    previous_legion();
    EXPECT_EQ(current_legion, expected);
  }
}

}  // namespace
