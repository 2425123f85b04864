// SPDX-License-Identifier: MIT
// Stand-ins for simulation functions whose real bodies are not written yet.
#include <algorithm>

#include "game/call_log.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/legion_manpower.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"

// Gives the simulation steps bodies that can be called but compute no results: they log their
// name, some with arguments, or do nothing. The exceptions are the two demolition functions, which
// also rewrite the code and flags of city cells, so callers see a changed map after them.
void survey_city_rows(int32_t rows) { (void)rows; }  // pending
void publish_census() { log_call("publish_census"); }  // pending
void survey_province_map() {}  // pending
void update_population_growth() { log_call("update_population_growth"); }  // pending
void update_industry_growth() { log_call("update_industry_growth"); }  // pending
void update_insurrection() { log_call("update_insurrection"); }  // pending
void roll_crime() { log_call("roll_crime"); }  // pending
void update_plebs_supply() { log_call("update_plebs_supply"); }  // pending
void assign_plebs_to_jobs() { log_call("assign_plebs_to_jobs"); }  // pending
void update_ratings() { log_call("update_ratings"); }  // pending
void pay_pleb_welfare() { log_call("pay_pleb_welfare"); }  // pending
void pay_governor_salary() { log_call("pay_governor_salary"); }  // pending
// The month goes into the log with the name, so entries from different months can be told apart.
void check_treasury_deficit() { log_call("check_treasury_deficit", month); }  // pending
void collect_yearly_taxes() { log_call("collect_yearly_taxes", year); }  // pending
void update_emperor_relations() { log_call("update_emperor_relations"); }  // pending
void update_legion_manpower() { log_call("update_legion_manpower"); }  // pending
void expand_empire() { log_call("expand_empire"); }  // pending
void evolve_province_rows(int32_t rows) { (void)rows; }  // pending
void tally_province_goods() { log_call("tally_province_goods"); }  // pending
void update_fires_and_riots(int32_t rows) { (void)rows; }  // pending
// The call is logged before the corners are checked, so a refused call shows up too. The second
// corner is packed into one number: (12, 34) is logged as 1234.
void demolish_city_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {  // pending
  log_call("demolish_city_area", x1, y1, x2 * 100 + y2);
  // With both corners on the map, the whole rectangle is, so the loop needs no test for each cell.
  if (!city_on_map(x1, y1) || !city_on_map(x2, y2)) return;
  // The corners may come in any order and both are included: y1 = 8 and y2 = 5 clears rows 5 to 8.
  for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      city_cell(x, y).code = CityCode::GROUND_FIRST;
      city_cell(x, y).flags = 0;
    }
}
// Takes a cell's byte offset instead of coordinates and leaves rubble, where demolish_city_area
// leaves plain ground.
void destroy_city_cell(int32_t offset, int32_t fire) {  // pending
  log_call("destroy_city_cell", offset, fire);
  if (!city_offset_valid(offset)) return;
  CityCell& c = city_cell_at(offset);
  c.code = CityCode::RUBBLE_FIRST;
  c.flags = 0;
  // Adds the burning bit and keeps the other draw bits; with fire at 0, a burning bit already set
  // stays.
  if (fire) c.draw |= DRAW_BURNING;
}

#include "game/sim/army_behaviour.h"
#include "game/sim/legions.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"

void run_armies() { log_call("run_armies"); }  // pending
// The empty bodies from here on log nothing, so a call to them leaves no trace.
void reset_statistics() {}  // pending
void reset_emperor_relations() {}  // pending
void init_emperor_relations() {}  // pending
void reset_plebs_jobs() {}  // pending
void mark_home_province() {}  // pending
void setup_chosen_province() {}  // pending
void generate_city_map() {}  // pending
void refresh_water_blocking() {}  // pending
void reset_legion_figures() {}  // pending
