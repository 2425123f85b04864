// SPDX-License-Identifier: MIT
// Legion manpower: each month the governor's settings become targets per troop type, the
// recruits and discharges are spread over the legions one visit at a time, the legions'
// cohorts are reorganised, readiness is rated and the wages are paid.
#include "game/sim/legions.h"

#include <algorithm>
#include <cstring>

#include "game/maths.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"
#include "game/ui/army_selection.h"

// Turns the recruiting settings into men in the legions' records. update_legion_manpower runs the
// month: it totals the men, sets a target per troop type, works out recruits, losses and
// shortfalls, then has the visits spread them, the cohorts formed, readiness rated and the wages
// paid. The figures are separate globals, reached through pointer tables in TroopType order so
// that one loop serves all four types. forecast_legion_manpower repeats the targets without moving
// men, and the remaining functions reset the figures or find the current legion.
int32_t conscription_rate = 0;
int32_t legion_wages = 0;
// These limit recruits alone; discharges take place in full.
const int32_t monthly_recruit_limits[TroopType::COUNT] = {80, 40, 20, 1000};

int32_t legion_slingers = 0, legion_light_infantry = 0, legion_heavy_infantry = 0, legion_auxiliaries = 0;
int32_t legion_troops = 0;
int32_t slinger_target = 0, light_infantry_target = 0, heavy_infantry_target = 0, auxiliary_target = 0;
int32_t legion_target_total = 0;
int32_t slinger_shortfall = 0, light_infantry_shortfall = 0, heavy_infantry_shortfall = 0, auxiliary_shortfall = 0;
int32_t legion_shortfall_total = 0;
int32_t average_legion_morale = 0;
int32_t average_legion_readiness = 0;
int32_t cohort_count = 0;
// The slot where the last recruiting visits stopped. The next month goes on after it, so the same
// legions are not served first each time.
int32_t legion_recruit_cursor = 0;
int32_t slinger_recruits = 0, slinger_losses = 0, light_infantry_recruits = 0, light_infantry_losses = 0;
int32_t heavy_infantry_recruits = 0, heavy_infantry_losses = 0, auxiliary_recruits = 0, auxiliary_losses = 0;

uint8_t legions_in_use[LEGION_NUMBERS];
int32_t legion_count = 0;
int32_t free_legion_number = 0;
int32_t current_legion = NO_LEGION;
int32_t current_legion_army = 0;

namespace {

// The province figures of each troop type, in TroopType order.
int32_t* const TOTALS[TroopType::COUNT] = {&legion_slingers, &legion_light_infantry, &legion_heavy_infantry,
                                           &legion_auxiliaries};
int32_t* const TARGETS[TroopType::COUNT] = {&slinger_target, &light_infantry_target, &heavy_infantry_target,
                                            &auxiliary_target};
int32_t* const SHORTFALLS[TroopType::COUNT] = {&slinger_shortfall, &light_infantry_shortfall,
                                               &heavy_infantry_shortfall, &auxiliary_shortfall};
int32_t* const RECRUITS[TroopType::COUNT] = {&slinger_recruits, &light_infantry_recruits, &heavy_infantry_recruits,
                                             &auxiliary_recruits};
int32_t* const LOSSES[TroopType::COUNT] = {&slinger_losses, &light_infantry_losses, &heavy_infantry_losses,
                                           &auxiliary_losses};

// An army's troop counts: 0 the first count (cavalry), then slingers, light, heavy, auxiliaries.
constexpr int32_t troop_field(int32_t type) { return type + 1; }

// Cohort slot types, and the troop type each draws on, in the order new cohorts are formed.
constexpr uint8_t COHORT_NONE = 0;
constexpr int32_t COHORT_TROOPS[5] = {-1, TroopType::HEAVY_INFANTRY, TroopType::LIGHT_INFANTRY, TroopType::SLINGERS,
                                      TroopType::AUXILIARIES};

int32_t saturate(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool is_legion(const ArmyRecord& a) { return a.slot_state != ArmySlot::FREE && a.kind == ArmyKind::LEGION; }

// Starts at slot 1, because 0 stands for no army in current_legion_army.
template <typename F>
void each_legion(F f) {
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot)
    if (is_legion(armies[slot])) f(armies[slot]);
}

void set_men(ArmyRecord& a, int32_t type, int32_t men) { store_i32(a.troops[troop_field(type)], men); }

// Men a recruiting visit brings, by the legion's pace (byte 160).
int32_t recruits_per_visit(const ArmyRecord& a) { return a.legion_mode == 0 ? 2 : a.legion_mode == 2 ? 4 : 1; }

uint8_t readiness_of(int32_t total) {
  return total < 100 ? 0 : total < 250 ? 1 : total < 500 ? 2 : total < 1000 ? 3 : 4;
}

// Each type follows its own setting: plebs on army duty, a share of the population, the wages, the
// number hired. The heavy infantry factor shrinks as difficulty_row grows, and the product is
// taken in 64 bits so that it is clamped, not wrapped.
int32_t target_of(int32_t type) {
  switch (type) {
    case TroopType::SLINGERS: return job_slots.slot[Job::ARMY];
    case TroopType::LIGHT_INFANTRY: return percent_of(population, table_row(conscription_rate, 0, 50));
    case TroopType::HEAVY_INFANTRY:
      return saturate(int64_t(table_row(legion_wages, 0, 1000)) *
                      (HEAVY_INFANTRY_FACTOR - difficulty_row(province_difficulty) + 1));
    default: return auxiliaries_hired;
  }
}

void set_targets() {
  for (int32_t t = 0; t < TroopType::COUNT; ++t) *TARGETS[t] = std::max(0, target_of(t));
}

int32_t sum_of(int32_t* const (&figures)[TroopType::COUNT]) {
  int64_t sum = 0;
  for (int32_t* figure : figures) sum += *figure;
  return saturate(sum);
}

void clear_movements() {
  for (int32_t t = 0; t < TroopType::COUNT; ++t) *RECRUITS[t] = *LOSSES[t] = 0;
}

// One rotation of visits over the legions, counting every visit toward the step's limit.
struct Rotation {
  // One rotation serves the whole recruiting step, so the limit covers losses, recruits and
  // shortfall marks of all types together. Fruitless visits count too, which ends loops that find
  // no men to take.
  int32_t visits = 0;
  ArmyRecord* next(int32_t only_movable) {
    if (visits >= VISIT_LIMIT) return nullptr;
    ++visits;
    return next_legion_army(only_movable) ? &armies[current_legion_army] : nullptr;
  }
};

void rate_legions() {
  int64_t morale = 0, readiness = 0, legions = 0;
  each_legion([&](ArmyRecord& a) {
    a.readiness = readiness_of(legion_total(a));
    morale += a.morale;
    readiness += a.readiness;
    ++legions;
  });
  average_legion_morale = legions ? int32_t(morale / legions) : 0;
  average_legion_readiness = legions ? int32_t(readiness / legions) : 0;
}

// One legion's 14 cohort slots from its men: cohorts keep their type while men remain, then
// the empty slots take full cohorts (heavy first) and at last one partial of what is left.
void form_cohorts(ArmyRecord& a) {
  int32_t left[5] = {0};
  for (int32_t type = 1; type <= 4; ++type) left[type] = legion_men(a, COHORT_TROOPS[type]);
  // First pass: a cohort whose type still has men stays and takes up to a full cohort, slot[1]
  // telling whether it is full. The others are emptied for the second pass.
  for (uint8_t(&slot)[4] : a.cohorts) {
    const uint8_t type = slot[0];
    if (type < 1 || type > 4 || left[type] == 0) {
      slot[0] = COHORT_NONE;
      slot[1] = 0;
      continue;
    }
    const int32_t taken = std::min(left[type], FULL_COHORT);
    slot[1] = taken == FULL_COHORT;
    left[type] -= taken;
  }
  // With heavy men for two and a half cohorts, no others, and one heavy slot kept, the first empty
  // slot becomes full and the next takes the half. Remainders go type by type, so more than one
  // partial cohort can form.
  for (uint8_t(&slot)[4] : a.cohorts) {
    if (slot[0] != COHORT_NONE) continue;
    int32_t type = 1;
    while (type <= 4 && left[type] < FULL_COHORT) ++type;
    if (type > 4) {
      type = 1;
      while (type <= 4 && left[type] == 0) ++type;
      if (type > 4) break;
    }
    const int32_t taken = std::min(left[type], FULL_COHORT);
    slot[0] = uint8_t(type);
    slot[1] = taken == FULL_COHORT;
    left[type] -= taken;
  }
  int32_t used = 0;
  for (const uint8_t(&slot)[4] : a.cohorts) used += slot[0] != COHORT_NONE;
  a.cohorts_used = uint8_t(used);
}

}  // namespace

int32_t legion_men(const ArmyRecord& army, int32_t type) {
  return std::max(0, load_i32(army.troops[troop_field(type)]));
}

// The first count of the record (cavalry) lies outside TroopType and is not included.
int32_t legion_total(const ArmyRecord& army) {
  int64_t total = 0;
  for (int32_t t = 0; t < TroopType::COUNT; ++t) total += legion_men(army, t);
  return saturate(total);
}

void total_legion_troops() {
  int64_t sums[TroopType::COUNT] = {};
  each_legion([&sums](const ArmyRecord& a) {
    for (int32_t t = 0; t < TroopType::COUNT; ++t) sums[t] += legion_men(a, t);
  });
  for (int32_t t = 0; t < TroopType::COUNT; ++t) *TOTALS[t] = saturate(sums[t]);
  legion_troops = sum_of(TOTALS);
}

void update_legion_manpower() {
  if (city_only_game()) return;
  index_legions();
  total_legion_troops();
  clear_movements();
  set_targets();
  for (int32_t t = 0; t < TroopType::COUNT; ++t) {
    const int32_t n = *TOTALS[t], target = *TARGETS[t];
    // With 300 slingers and a target of 500 the limit gives 80 recruits, a total of 380 and a
    // shortfall of 120. With a target of 100 there are 200 losses and no shortfall.
    if (target < n) {
      *LOSSES[t] = n - target;
    } else {
      *RECRUITS[t] = std::min(target - n, monthly_recruit_limits[t]);
    }
    *TOTALS[t] = n + *RECRUITS[t] - *LOSSES[t];
    *SHORTFALLS[t] = target - *TOTALS[t];
  }
  legion_target_total = sum_of(TARGETS);
  legion_shortfall_total = sum_of(SHORTFALLS);
  legion_troops = sum_of(TOTALS);
  // The order matters: cohorts are formed from the men this leaves in the records, and readiness
  // is rated from the same counts.
  recruit_into_legions();
  assign_legion_cohorts();
  rate_legions();
  // Whole companies of 50 are charged, so 120 hired auxiliaries cost two.
  const int64_t companies = std::max(0, auxiliaries_hired) / 50;
  pay_running_cost(saturate(table_row(legion_wages, 0, 1000) + companies * auxiliary_cost));
}

void recruit_into_legions() {
  // Without legions there is nowhere to put the men, so the totals just worked out go back to 0.
  if (legion_count <= 0) {
    for (int32_t* total : TOTALS) *total = 0;
    legion_troops = 0;
    return;
  }
  Rotation rotation;
  current_legion_army = legion_recruit_cursor;
  for (int32_t t = 0; t < TroopType::COUNT; ++t) {
    for (int32_t losses = *LOSSES[t]; losses > 0;) {
      // Taking one man a visit spreads the losses evenly. A legion without this type is passed
      // over, and the visit limit keeps that from going on for ever.
      ArmyRecord* a = rotation.next(0);
      if (!a) break;
      const int32_t men = legion_men(*a, t);
      if (men == 0) continue;
      set_men(*a, t, men - 1);
      --losses;
    }
    for (int32_t recruits = *RECRUITS[t]; recruits > 0;) {
      // Passes over legions that are heading for a fort or have a zero fort_timer. The last visit
      // takes just what remains of the recruits.
      ArmyRecord* a = rotation.next(1);
      if (!a) break;
      const int32_t added = std::min(recruits, recruits_per_visit(*a));
      set_men(*a, t, legion_men(*a, t) + added);
      recruits -= added;
    }
  }
  // Stored before the marking below, whose visits move current_legion_army on as well and would
  // shift next month's start.
  legion_recruit_cursor = current_legion_army;
  each_legion([](ArmyRecord& a) {
    store_i32(a.total_troops, legion_total(a));
    store_i32(a.monthly_change, 0);
  });
  for (int32_t t = 0; t < TroopType::COUNT; ++t) {
    // Splits the shortfall into single marks: 120 missing men over three movable legions give 40
    // each while visits last.
    for (int32_t marks = *SHORTFALLS[t]; marks > 0; --marks) {
      ArmyRecord* a = rotation.next(1);
      if (!a) break;
      store_i32(a->monthly_change, load_i32(a->monthly_change) + 1);
    }
  }
}

void assign_legion_cohorts() {
  int64_t cohorts = 0;
  each_legion([&cohorts](ArmyRecord& a) {
    a.cohorts_used = 0;
    store_i32(a.total_troops, legion_total(a));
    form_cohorts(a);
    cohorts += a.cohorts_used;
  });
  cohort_count = int32_t(cohorts);
}

void forecast_legion_manpower() {
  total_legion_troops();
  set_targets();
  for (int32_t t = 0; t < TroopType::COUNT; ++t) {
    *SHORTFALLS[t] = *TARGETS[t] - *TOTALS[t];
    // A surplus is not shown as a negative shortfall: 300 men against a target of 100 give a
    // target of 300 and a shortfall of 0.
    if (*SHORTFALLS[t] < 0) {
      *SHORTFALLS[t] = 0;
      *TARGETS[t] = *TOTALS[t];
    }
  }
  legion_target_total = sum_of(TARGETS);
  legion_shortfall_total = sum_of(SHORTFALLS);
}

namespace {

void clear_legion_figures() {
  conscription_rate = legion_wages = 0;
  for (int32_t t = 0; t < TroopType::COUNT; ++t) *TOTALS[t] = *TARGETS[t] = *SHORTFALLS[t] = 0;
  clear_movements();
  legion_troops = legion_target_total = legion_shortfall_total = 0;
  average_legion_morale = average_legion_readiness = cohort_count = legion_recruit_cursor = 0;
}

}  // namespace

void reset_legion_figures() {
  // Read first, because the clearing below sets it to 0.
  const int32_t kept = auxiliary_shortfall;
  clear_legion_figures();
  conscription_rate = 2;
  // deliberate: the reset leaves the auxiliary shortfall as it stands and starts the province's
  // auxiliaries and their target from it
  auxiliary_shortfall = legion_auxiliaries = auxiliary_target = kept;
  index_legions();
}

// The selected army goes first, then the legion whose number is current_legion. The lambda checks
// the slot range before it reads armies. A result of 0 means there is no such legion.
int32_t find_current_legion() {
  auto legion_in_use = [](int32_t slot) {
    return slot > 0 && slot < ARMY_SLOTS && armies[slot].slot_state != ArmySlot::FREE &&
           armies[slot].kind == ArmyKind::LEGION;
  };
  if (legion_in_use(selected_army)) {
    current_legion_army = selected_army;
    return selected_army;
  }
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    if (legion_in_use(slot) && armies[slot].legion == current_legion) {
      current_legion_army = slot;
      return slot;
    }
  }
  current_legion = NO_LEGION;
  current_legion_army = 0;  // no stale slot for the pages and the icon to read
  return 0;
}

// Unlike reset_legion_figures this keeps no auxiliary shortfall, and it empties the number table
// instead of rebuilding it from the armies.
void reset_legion_settings() {
  clear_legion_figures();
  std::memset(legions_in_use, 0, sizeof legions_in_use);
  legion_count = free_legion_number = current_legion_army = 0;
  current_legion = NO_LEGION;
}
