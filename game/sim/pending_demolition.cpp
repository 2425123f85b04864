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
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"
#include "game/sim/province_growth.h"
#include "game/sim/ratings.h"

// Writes straight into the cells of the city and province maps to clear, wreck or infect them. The
// public functions log their call first; they then drop a request off the map, except the province
// rectangle, which is clipped to the map. On the city side, fire and epidemic reach a neighbour
// through one lookup that yields a target offset, which goes on to the same functions that handle
// a single cell. On the province side, both functions end in one clearing helper and differ in
// which cells they spare.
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
  // Only the low two bits of the old draw byte are carried over. The timer below follows the same
  // choice: 8 when burning, 0 for plain rubble.
  c.draw = uint8_t((c.draw & 3) | DRAW_REDRAW | (fire ? DRAW_BURNING : 0));
  c.timer = fire ? 8 : 0;
}
void infect_city_building(int32_t offset) {  // pending
  log_call("infect_city_building", offset);
  if (!city_offset_valid(offset) || !is_house_code(city_cell_at(offset).code)) return;
  CityCell& c = city_cell_at(offset);
  // The code is left alone, so the house still stands. An infected house carries the same bit as a
  // burning cell, and the epidemic's spread tests that bit.
  c.draw |= DRAW_BURNING | DRAW_REDRAW;
  // Keeps the top two bits and zeroes the lower six: 0xd5 becomes 0xc0.
  c.health &= 0xc0;
  c.timer = 10;
}
namespace {
// The neighbour of a cell in direction 0, 2, 4 or 6, the cell itself for any other; -1 off the map.
int32_t pending_neighbour(int32_t offset, int32_t direction) {
  if (!city_offset_valid(offset)) return -1;
  // Each comparison counts as 0 or 1, so direction 2 adds one to x and direction 6 takes one away.
  const int32_t x = offset % CITY_ROW_BYTES / CITY_CELL_BYTES + (direction == 2) - (direction == 6);
  const int32_t y = offset / CITY_ROW_BYTES + (direction == 4) - (direction == 0);
  // Column and row are checked apart, because a step past the end of a row would otherwise give
  // the offset of a cell in the next row.
  return city_on_map(x, y) ? city_offset(x, y) : -1;
}
}  // namespace
void collapse_neighbour_building(int32_t offset, int32_t direction) {  // pending
  log_call("collapse_neighbour_building", offset, direction);
  const int32_t target = pending_neighbour(offset, direction);
  if (target < 0) return;
  const uint8_t code = city_cell_at(target).code;
  if ((code >= CityCode::HOUSE_FIRST && code <= 187) || code >= CityCode::PRAEFECTURE) destroy_city_cell(target, 1);
}
void spread_epidemic_to_neighbour(int32_t offset, int32_t direction) {  // pending
  log_call("spread_epidemic_to_neighbour", offset, direction);
  const int32_t target = pending_neighbour(offset, direction);
  // A cell already marked is passed over, so its timer is not set back to 10.
  if (target >= 0 && !(city_cell_at(target).draw & DRAW_BURNING)) infect_city_building(target);
}
namespace {
// A province cell cleared to grassland: site, wall, tower and road gone, water and ground kept.
void pending_clear_province_cell(ProvinceCell& c) {
  // Must come before the mask below, which drops the SITE bit. On other cells the byte can name an
  // army and is kept.
  if (c.flags & ProvinceFlag::SITE) c.army = 0;
  c.code = ProvinceCode::GRASSLAND_FIRST;
  // 0xd8 keeps WATER, CLOSED, ROCKY and MEADOW and drops SITE, WALL, TOWER and ROAD.
  c.flags &= 0xd8;
  c.draw = uint8_t((c.draw & 2) | DRAW_REDRAW);
  c.step_cost = c.route_mark = 0;
}
}  // namespace
void demolish_province_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t spare_towers) {  // pending
  log_call("demolish_province_area", x1 * 100 + y1, x2 * 100 + y2, spare_towers);
  for (int32_t y = std::max(std::min(y1, y2), 0); y <= std::min(std::max(y1, y2), PROVINCE_SIZE - 1); ++y)
    for (int32_t x = std::max(std::min(x1, x2), 0); x <= std::min(std::max(x1, x2), PROVINCE_SIZE - 1); ++x) {
      ProvinceCell& c = province_cell(x, y);
      const bool kept = (c.code >= ProvinceCode::CITY && c.code <= ProvinceCode::LAND_EXIT_LAST) ||
                        (spare_towers && c.code == ProvinceCode::FORT) || (c.code >= 32 && c.code < 124);
      if (!(c.flags & ProvinceFlag::CLOSED) && !kept) pending_clear_province_cell(c);
    }
}
void destroy_province_cell(int32_t offset) {  // pending
  log_call("destroy_province_cell", offset);
  if (!province_offset_valid(offset)) return;
  ProvinceCell& c = province_cell_at(offset);
  const uint8_t code = c.code;
  if ((code >= 32 && code <= 123) || (code >= ProvinceCode::CITY && code <= ProvinceCode::LAND_EXIT_LAST)) return;
  if (code >= ProvinceCode::SHIPYARD_FIRST && code <= ProvinceCode::TOWN_LAST) {
    // Bit 0 is the part's column and bit 1 its row: part 3 at (11, 21) puts the anchor at (10,
    // 20). It is read before clearing, which zeroes the byte.
    const int32_t part = c.army & 3;
    const int32_t x = offset % PROVINCE_ROW_BYTES / PROVINCE_CELL_BYTES - (part & 1);
    const int32_t y = offset / PROVINCE_ROW_BYTES - (part >> 1);
    for (int32_t r = 0; r < 2; ++r)
      for (int32_t k = 0; k < 2; ++k)
        if (province_on_map(x + k, y + r)) pending_clear_province_cell(province_cell(x + k, y + r));
    return;
  }
  if (!(c.flags & (ProvinceFlag::ROAD | ProvinceFlag::WATER))) pending_clear_province_cell(c);
}
