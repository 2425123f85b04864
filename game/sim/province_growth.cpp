// SPDX-License-Identifier: MIT
// Province site growth, three bands of 20 rows a month: each site's level, kept in its sprite
// (and for four-level sites its code), moves one step toward its target.
#include "game/sim/province_growth.h"

#include <algorithm>

#include "game/battle/invasions.h"
#include "game/random.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"

namespace {

constexpr uint8_t LINKED = 0x20;        // byte 3: joined to the city by road this month
constexpr uint8_t THROUGH_WALL = 0x40;  // byte 6: the link passes a provincial wall
constexpr uint8_t PART_BITS = 0x03;     // byte 7 of a 2x2 site: its part, 0 the anchor
constexpr uint8_t TRADE_COUNTER = 0x1c, SHIPYARD_BESIDE = 0x80;
constexpr uint8_t SHIPYARD = ProvinceCode::SHIPYARD_FIRST;
constexpr int32_t TOWN_SITE_BASE = 50, LAND_EXIT_BASE = 80, WORK_CAMP_BASE = 60;

// What every site of one call measures itself against.
struct Pass {
  int32_t city_class;  // the city's own picture
  int32_t base;        // linked sites grow around it
  int32_t staffing;    // of the work camps
  int32_t loss;        // of the produce
};

bool linked(const ProvinceCell& c) { return c.draw & LINKED; }
bool through_wall(const ProvinceCell& c) { return c.route_mark & THROUGH_WALL; }

int32_t step_toward(int32_t level, int32_t target) { return level < target ? 1 : level > target ? -1 : 0; }

// A 1x1 site's level is its sprite above a base.
void grow_single(ProvinceCell& c, int32_t offset, int32_t base, int32_t target) {
  const int32_t step = step_toward(c.sprite - base, target);
  if (step != 0) stamp_province_block(c.code, uint8_t(c.sprite + step), 1, offset);
}

// A four-level 2x2 site's level is its code above the first; each level has its own four sprites.
void grow_block(ProvinceCell& c, int32_t offset, uint8_t first, int32_t target) {
  const int32_t step = step_toward(c.code - first, std::clamp(target, 0, 3));
  if (step != 0) stamp_province_block(uint8_t(c.code + step), uint8_t(c.sprite + 4 * step), 2, offset);
}

int32_t linked_target(const ProvinceCell& c, int32_t base) {
  if (!linked(c)) return base - 2;
  return through_wall(c) ? base : base + 2;
}

// A town's trade counter, lowered by one unless at 0; the level it aims at from there.
int32_t trade_target(ProvinceCell& c, bool counter_falls) {
  int32_t counter = (c.army & TRADE_COUNTER) >> 2;
  if (counter_falls && counter > 0) --counter;
  c.army = uint8_t((c.army & ~TRADE_COUNTER) | counter << 2);
  if (!linked(c)) return 0;
  return std::clamp(through_wall(c) ? counter - 1 : counter, 0, 3);
}

// The good a farm, mine or quarry produces; a mine or quarry without one takes the province's.
// NO_GOOD when the province has none of that class: then nothing is stored or counted.
int32_t site_good(ProvinceCell& c, int32_t entry) {
  const int32_t held = c.army >> 4;
  if (entry == 0 || held != 0) return held;  // a farm's nibble always names its good
  const int32_t good = province_goods_lists[size_t(province_row(current_province))][size_t(entry)];
  if (!is_good(good)) return NO_GOOD;
  c.army = uint8_t((c.army & 0x0f) | good << 4);
  return good;
}

void grow_industry(const Pass& pass, ProvinceCell& c, int32_t x, int32_t y, uint8_t first, int32_t entry) {
  const int32_t camps = count_province_code(x, y, 2, 1, ProvinceCode::WORK_CAMP);
  int32_t target = 0;
  if (linked(c)) target = std::clamp(camps * pass.staffing - (through_wall(c) ? 1 : 0), 0, 3);
  grow_block(c, province_offset(x, y), first, target);
  const int32_t good = site_good(c, entry);
  if (target <= pass.loss || !is_good(good)) return;
  const int32_t units = target - pass.loss;
  store_warehouse_goods(x, y, units, good, 1);
  CommodityRecord& line = commodities[good];
  store_i32(line.province_output, load_i32(line.province_output) + units);
}

void grow_town(ProvinceCell& c, int32_t x, int32_t y) {
  const int32_t target = trade_target(c, true);
  grow_block(c, province_offset(x, y), ProvinceCode::TOWN_FIRST, target);
  const int32_t good = exit_goods_on((c.army >> 5) & 3);
  if (target > 0 && is_good(good)) store_warehouse_goods(x, y, target, good, 1);
}

void grow_border_town(ProvinceCell& c, int32_t x, int32_t y) {
  const bool shipyard = count_province_code(x, y, 2, 1, SHIPYARD) > 0;
  c.army = uint8_t((c.army & ~SHIPYARD_BESIDE) | (shipyard ? SHIPYARD_BESIDE : 0));
  const int32_t target = trade_target(c, (month_cycle4 & 1) != 0);
  grow_block(c, province_offset(x, y), ProvinceCode::BORDER_TOWN_FIRST, target);
}

// The city's 2x2 picture follows its class, one level a pass.
void grow_city(const Pass& pass, ProvinceCell& c, int32_t offset) {
  const int32_t step = step_toward(c.sprite / 4, pass.city_class);
  if (step != 0) stamp_province_block(c.code, uint8_t(c.sprite + 4 * step), 2, offset);
}

bool in(uint8_t code, uint8_t first, uint8_t last) { return code >= first && code <= last; }

}  // namespace

int32_t province_base_level(int32_t people) {
  return people <= 1000 ? 2 : people <= 4000 ? 3 : people <= 12000 ? 4 : 5;
}

int32_t work_camp_staffing() {
  if (work_camp_count <= 0) return 0;
  return std::clamp(job_slots.slot[Job::PROVINCE] / work_camp_count / 10, 0, 3);
}

int32_t province_produce_loss() {
  const int32_t v = difficulty_row(province_difficulty) + random3;
  return v <= 8 ? 0 : v <= 12 ? 1 : v <= 15 ? 2 : 3;
}

void evolve_province_rows(int32_t rows) {
  if (city_only_game()) return;
  const Pass pass{population_size_class(population), province_base_level(population), work_camp_staffing(),
                  province_produce_loss()};
  bool city_done = false;  // a damaged map's second city anchor is left alone
  const int32_t last = std::min(plan_row + rows, PROVINCE_SIZE);
  for (int32_t y = std::max(plan_row, 0); y < last; ++y) {
    for (int32_t x = 0; x < PROVINCE_SIZE; ++x) {
      ProvinceCell& c = province_cell(x, y);
      if (c.army & PART_BITS) continue;
      const uint8_t code = c.code;
      const int32_t offset = province_offset(x, y);
      if (code == ProvinceCode::CITY) {
        if (!city_done) grow_city(pass, c, offset);
        city_done = true;
      } else if (code == ProvinceCode::TOWN_SITE) {
        grow_single(c, offset, TOWN_SITE_BASE, linked_target(c, pass.base));
      } else if (in(code, ProvinceCode::LAND_EXIT_FIRST, ProvinceCode::LAND_EXIT_LAST)) {
        grow_single(c, offset, LAND_EXIT_BASE, linked_target(c, pass.base));
      } else if (code == ProvinceCode::WORK_CAMP) {
        grow_single(c, offset, WORK_CAMP_BASE, pass.staffing);
      } else if (in(code, ProvinceCode::FARM_FIRST, ProvinceCode::FARM_LAST)) {
        grow_industry(pass, c, x, y, ProvinceCode::FARM_FIRST, 0);
      } else if (in(code, ProvinceCode::MINE_FIRST, ProvinceCode::MINE_LAST)) {
        grow_industry(pass, c, x, y, ProvinceCode::MINE_FIRST, MINE_GOOD);
      } else if (in(code, ProvinceCode::QUARRY_FIRST, ProvinceCode::QUARRY_LAST)) {
        grow_industry(pass, c, x, y, ProvinceCode::QUARRY_FIRST, QUARRY_GOOD);
      } else if (in(code, ProvinceCode::TOWN_FIRST, ProvinceCode::TOWN_LAST)) {
        grow_town(c, x, y);
      } else if (in(code, ProvinceCode::BORDER_TOWN_FIRST, ProvinceCode::BORDER_TOWN_LAST)) {
        grow_border_town(c, x, y);
      }
    }
  }
}
