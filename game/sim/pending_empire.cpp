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
