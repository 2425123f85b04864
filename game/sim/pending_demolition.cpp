// SPDX-License-Identifier: MIT
// Stand-ins for the demolition functions whose real bodies are not written yet.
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

void demolish_city_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {  // pending
  log_call("demolish_city_area", x1, y1, x2 * 100 + y2);
  if (!city_on_map(x1, y1) || !city_on_map(x2, y2)) return;
  for (int32_t y = std::min(y1, y2); y <= std::max(y1, y2); ++y)
    for (int32_t x = std::min(x1, x2); x <= std::max(x1, x2); ++x) {
      city_cell(x, y).code = CityCode::GROUND_FIRST;
      city_cell(x, y).flags = 0;
    }
}
void destroy_city_cell(int32_t offset, int32_t fire) {  // pending
  log_call("destroy_city_cell", offset, fire);
  if (!city_offset_valid(offset)) return;
  CityCell& c = city_cell_at(offset);
  c.code = CityCode::RUBBLE_FIRST;
  c.flags = 0;
  if (fire) c.draw |= DRAW_BURNING;
}
void infect_city_building(int32_t offset) {  // pending
  log_call("infect_city_building", offset);
  if (!city_offset_valid(offset) || !is_house_code(city_cell_at(offset).code)) return;
  CityCell& c = city_cell_at(offset);
  c.draw |= DRAW_BURNING | DRAW_REDRAW;
  c.health &= 0xc0;
  c.timer = 10;
}
