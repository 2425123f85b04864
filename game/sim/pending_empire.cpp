// SPDX-License-Identifier: MIT
// Stand-ins for the empire, province growth, fire and legion functions whose real bodies are not written yet.
#include <algorithm>

#include "game/call_log.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/legion_manpower.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"

void update_legion_manpower() { log_call("update_legion_manpower"); }  // pending
void expand_empire() { log_call("expand_empire"); }  // pending
void evolve_province_rows(int32_t rows) { (void)rows; }  // pending
void tally_province_goods() { log_call("tally_province_goods"); }  // pending
void update_fires_and_riots(int32_t rows) { (void)rows; }  // pending
void mark_home_province() {}  // pending
void setup_chosen_province() {}  // pending
void reset_legion_figures() {}  // pending
const std::array<ProvinceGoods, PROVINCE_GOODS_ROWS> province_goods_lists = [] {  // pending: no province offers goods
  std::array<ProvinceGoods, PROVINCE_GOODS_ROWS> rows{};
  for (ProvinceGoods& row : rows) row.fill(16);
  return rows;
}();
// pending: every province borders the lands off the map, one to each side.
const uint8_t province_neighbours[PROVINCE_COUNT][4] = {
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47}, {44, 45, 46, 47},
    {44, 45, 46, 47}, {44, 45, 46, 47},
};
int32_t auxiliary_people = 0;  // pending: no people offers auxiliaries

// The legions' figures belong to the monthly manpower step.
int32_t legion_slingers = 0, legion_light_infantry = 0, legion_heavy_infantry = 0;        // pending
int32_t legion_auxiliaries = 0;                                                           // pending
int32_t legion_troops = 0;                                                                // pending
int32_t slinger_target = 0, light_infantry_target = 0, heavy_infantry_target = 0, auxiliary_target = 0;  // pending
int32_t legion_target_total = 0;                                                          // pending
int32_t slinger_shortfall = 0, light_infantry_shortfall = 0, heavy_infantry_shortfall = 0;  // pending
int32_t auxiliary_shortfall = 0;                                                          // pending
int32_t legion_shortfall_total = 0;                                                       // pending
int32_t average_legion_morale = 0, average_legion_readiness = 0;                          // pending
int32_t cohort_count = 0;                                                                 // pending
int32_t current_legion = NO_LEGION, current_legion_army = 0;                              // pending

namespace {
bool is_legion(const ArmyRecord& a) { return a.slot_state != ArmySlot::FREE && a.kind == ArmyKind::LEGION; }
}  // namespace

void assign_legion_cohorts() {  // pending: the slots stand as they are; only the cohorts are counted
  cohort_count = 0;
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    if (is_legion(armies[slot])) cohort_count += armies[slot].cohorts_used;
  }
}
void forecast_legion_manpower() {}  // pending: the figures stand as the month left them
void validate_current_legion() {  // pending: kept when a legion holds the number, else none
  if (find_current_legion() == 0) current_legion = NO_LEGION;
}
int32_t find_current_legion() {  // pending: the first legion army holding the current number
  current_legion_army = 0;
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    if (is_legion(armies[slot]) && armies[slot].legion == current_legion) current_legion_army = slot;
    if (current_legion_army != 0) break;
  }
  if (current_legion_army == 0) current_legion = NO_LEGION;
  return current_legion_army;
}
