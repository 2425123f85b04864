// SPDX-License-Identifier: MIT
// The land-value pass: every source adds its influence around its footprint.
#include "game/sim/land_value.h"

#include "game/sim/city_map.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"

// Walks the map in slices of rows and lets each source add its influence to the land around it:
// roads and bridges by code, houses by level and population growth, other buildings by table,
// rubble as a loss. The helpers choose value and range, and add_land_value spreads them. The
// highest cell met so far is kept between calls and published after the last row, so the slices
// have to run in order from row 0.
int32_t desirable_cell_x = 0;
int32_t desirable_cell_y = 0;

namespace {

// The best cell of the pass so far; the pass runs over several plan steps.
int32_t best_value = 0;
int32_t best_x = 0, best_y = 0;

struct Influence {
  int8_t value, range;
};

int32_t house_base(int32_t level) {
  if (level <= 2) return -2;
  if (level <= 5) return -1;
  if (level <= 9) return 0;
  if (level <= 19) return 1;
  if (level <= 25) return 2;
  if (level <= 29) return 8;
  return 16;
}

// add_land_value takes the range before the side, the reverse of this helper.
void add(int32_t x, int32_t y, int32_t side, Influence i) { add_land_value(x, y, i.range, side, i.value); }

// What a source other than a house adds, by code: value and range, range 0 for none.
Influence building_influence(const CityCell& c) {
  using namespace CityCode;
  static constexpr Influence shrine[4] = {{5, 2}, {6, 2}, {7, 3}, {8, 3}};
  static constexpr Influence temple[4] = {{6, 2}, {7, 3}, {8, 3}, {9, 4}};
  static constexpr Influence basilica[4] = {{7, 3}, {8, 3}, {9, 4}, {10, 4}};
  static constexpr Influence aventine[4] = {{2, 2}, {3, 2}, {4, 2}, {5, 3}};
  static constexpr Influence janiculan[4] = {{3, 2}, {4, 2}, {5, 3}, {6, 3}};
  static constexpr Influence palatine[4] = {{3, 2}, {4, 3}, {5, 3}, {6, 4}};
  const uint8_t code = c.code;
  const bool piped = c.amenities & AmenityBit::PIPE_ACCESS;
  if (code >= SHRINE_FIRST && code < SHRINE_FIRST + 4) return shrine[code - SHRINE_FIRST];
  if (code >= TEMPLE_FIRST && code < TEMPLE_FIRST + 4) return temple[code - TEMPLE_FIRST];
  if (code >= BASILICA_FIRST && code < BASILICA_FIRST + 4) return basilica[code - BASILICA_FIRST];
  if (code >= AVENTINE_FORUM_FIRST && code < AVENTINE_FORUM_FIRST + 4) return aventine[code - AVENTINE_FORUM_FIRST];
  if (code >= JANICULAN_FORUM_FIRST && code < JANICULAN_FORUM_FIRST + 4) return janiculan[code - JANICULAN_FORUM_FIRST];
  if (code >= PALATINE_FORUM_FIRST && code < PALATINE_FORUM_FIRST + 4) return palatine[code - PALATINE_FORUM_FIRST];
  if (code >= FOUNTAIN_FIRST && code <= FOUNTAIN_LAST) return piped ? Influence{2, 2} : Influence{0, 0};
  if (code >= BATHS_FIRST && code <= BATHS_LAST) {
    // Baths without pipe access add nothing; with it the third level gives 3 + 2 = 5.
    return piped ? Influence{int8_t(3 + code - BATHS_FIRST), 3} : Influence{0, 0};
  }
  if (code >= CIRCUS_FIRST && code <= CIRCUS_LAST) return {4, 4};
  if (code >= CIRCUS_MAXIMUS_FIRST && code <= CIRCUS_MAXIMUS_LAST) return {5, 6};
  // There is no upper bound: a code from MARKET_FIRST up that matched nothing above takes 2 plus
  // its distance from MARKET_FIRST.
  if (code >= MARKET_FIRST) return {int8_t(2 + code - MARKET_FIRST), 1};
  if (code >= GARDEN_FIRST && code <= GARDEN_LAST) return {2, 2};
  if (code >= PLAZA && code <= PLAZA_LARGE_STATUE) return {4, 1};
  switch (code) {
    case PRAEFECTURE: case BARRACKS: case THEATER: case GRAMMATICUS: return {3, 2};
    case ODEUM: return {3, 4};
    case ARENA: case HOSPITAL: return {4, 3};
    case COLISEUM: return {4, 5};
    case RHETOR: case LIBRARY: return {4, 4};
    case BUSINESS: return ((c.state >> 4) & 7) >= 5 ? Influence{4, 2} : Influence{2, 1};
    default: return {0, 0};
  }
}

// The two adds overlap, so the inner range gets both: -3 and -3, or -4 and -3 while burning.
void add_rubble(int32_t x, int32_t y, const CityCell& c) {
  add(x, y, 1, {int8_t((c.draw & DRAW_BURNING) ? -4 : -3), 4});
  add(x, y, 1, {-3, 2});
}

void add_anchor(int32_t x, int32_t y, const CityCell& c) {
  if (c.code <= CityCode::RUBBLE_LAST) {
    add_rubble(x, y, c);
    return;
  }
  const int32_t side = building_size_by_code[c.code];
  if (is_house_code(c.code)) {
    const int32_t level = c.code - CityCode::HOUSE_FIRST;
    const int32_t growth = population_growth;
    // A growing city gives a large house an extra on its anchor cell; one cell is enough, because
    // evolution judges a block by its highest value. With growth 3 a 3x3 house gets 12 here, and
    // at level 30 the next line adds 16 + 3.
    if (growth > 0 && side > 1) add_land_value(x, y, 0, 1, growth * (side == 2 ? 2 : 4));
    add_land_value(x, y, level >= 26 ? 2 : 1, side, house_base(level) + growth);
    return;
  }
  const Influence i = building_influence(c);
  if (i.range) add(x, y, side, i);
}

void add_road(int32_t x, int32_t y, const CityCell& c) {
  // Plazas are laid with the road flag, yet their own entry of the table (+4 within 1) holds.
  if (c.code >= CityCode::PLAZA && c.code <= CityCode::PLAZA_LARGE_STATUE) add(x, y, 1, {4, 1});
  else if (c.code == CityCode::GATEWAY || c.code == 92) add(x, y, 1, {2, 1});
  else if (c.code >= CityCode::BRIDGE_FIRST && c.code <= CityCode::BRIDGE_LAST) add(x, y, 1, {1, 2});
  else if (c.code >= 88 && c.code <= 91) add(x, y, 1, {1, 1});
}

}  // namespace

void compute_land_value(int32_t rows) {
  if (plan_row == 0) {
    best_value = 0;
    best_x = best_y = 0;
  }
  const int32_t first = plan_row < 0 ? 0 : plan_row;
  for (int32_t y = first; y < plan_row + rows && y < CITY_SIZE; ++y) {
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      cell_cursor = city_offset(x, y);
      CityCell& c = city_cell(x, y);
      // The road flag is tested first, so a cell that also has the building flag is treated as
      // road.
      if (c.flags & CityFlag::ROAD) {
        add_road(x, y, c);
      } else if (c.flags & CityFlag::BUILDING) {
        // The anchor adds the influence for the whole footprint; repeating it for each part would
        // multiply it.
        if (c.part & 15) continue;  // other parts of a building are skipped entirely
        add_anchor(x, y, c);
      } else if (c.flags & (CityFlag::DEEP_WATER | CityFlag::RIVER)) {
        c.land_value = 0;
      } else if (c.code <= CityCode::RUBBLE_LAST ||
                 (c.code >= CityCode::GARDEN_FIRST && c.code <= CityCode::PLAZA_LARGE_STATUE)) {
        add_anchor(x, y, c);
      }
      // On a tie the first cell in row order stays, and with no value above 0 the result is (0,
      // 0).
      if (c.land_value > best_value) {
        best_value = c.land_value;
        best_x = x;
        best_y = y;
      }
    }
  }
  // Until the slice with the last row ends, readers see the cell of the previous pass.
  if (plan_row + rows - 1 >= CITY_SIZE - 1) {
    desirable_cell_x = best_x;
    desirable_cell_y = best_y;
  }
}

void reset_land_value() {
  desirable_cell_x = desirable_cell_y = 0;
  best_value = 0;
  best_x = best_y = 0;
}
