// SPDX-License-Identifier: MIT
// The monthly coverage passes over bands of city rows, the external-security sweep and the whole-map recompute.
#include "game/sim/service_coverage.h"

#include <climits>

#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/house_evolution.h"
#include "game/sim/land_value.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"

// Spreads the effects of buildings over the city cells in bands of rows that begin at plan_row,
// which the caller sets before each pass. The passes depend on each other through the cell bytes:
// mark_water_and_trade lays the pipe access that spread_water_supply then tests for fountains and
// baths. External security is swept separately, line by line, from a direction that changes with
// each new sweep. recompute_city_maps clears the layers and runs the coverage passes over the
// whole map at once, without letting fountains and baths draw water again.
int32_t security_sweep_direction = 0;
// For each row, the calendar stamp of the month in which its fountains and baths last drew water.
int32_t water_draw_stamp[CITY_SIZE];

namespace {

constexpr int32_t ACCESS_BYTE = 10, ENTERTAINMENT_BYTE = 12, AMENITY_BYTE = 13, PROXIMITY_BYTE = 14;
constexpr int32_t DRAW_BYTE = 3;
// Each service has two bits of the access byte; bits 0 and 1 stay free for the water level that
// water_level reads.
constexpr uint8_t FORUM_ACCESS = 0x0c, SECURITY_ACCESS = 0x30, MARKET_ACCESS = 0xc0;
constexpr uint8_t FOUNTAIN_SPRITES[4] = {12, 14, 95, 97};

// Set while recompute_city_maps runs the passes: the fountains and baths then show what this
// month's draw decided instead of drawing again.
bool recomputing = false;

// Picks one cell of a building, so that a large one spreads its effect once. The flag test is
// needed because the route finder also writes 0 into part on cells that are not buildings.
bool is_anchor(const CityCell& c) { return (c.flags & CityFlag::BUILDING) && (c.part & 15) == 0; }

// Applies visit(x, y, cell) to every cell of the band.
template <typename Visit>
void each_band_cell(int32_t rows, Visit visit) {
  // The end is taken from the unclipped plan_row: with plan_row -2 and 4 rows only rows 0 and 1
  // are visited.
  const int32_t last = plan_row + rows;
  for (int32_t y = plan_row < 0 ? 0 : plan_row; y < last && y < CITY_SIZE; ++y) {
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      // Kept in step with the visited cell for code that reads the global cursor.
      cell_cursor = city_offset(x, y);
      visit(x, y, city_cell(x, y));
    }
  }
}

void raise_access(int32_t x, int32_t y, int32_t r, uint8_t mask) {
  raise_city_coverage(0, x, y, r, ACCESS_BYTE, mask, mask, uint8_t(~mask));
}

int32_t water_level(const CityCell& c) { return c.access & 3; }

// Counts months, so the same month of two years differs: year 100, month 3 gives 1203.
int32_t calendar_stamp() { return year * 12 + month; }

// The reliability test of a fountain or baths anchor: draws this month's water when draw is
// set, otherwise reports what the sprite says was decided.
bool draws_water(CityCell& c, bool piped, bool draw, bool shows_working) {
  const int32_t w = water_service_level;
  // Without service or pipe access the running sum in state is left untouched.
  if (w <= 0 || !piped) return false;
  if (w >= 16) return true;
  if (!draw) return shows_working;
  // The low four bits of state carry a remainder from draw to draw, so a level of w gives water in
  // w of 16 draws, evenly spread. With w = 6 and a remainder of 0 the sums are 6, 12 and 18; the
  // third works and leaves 2. The upper four bits of state are preserved.
  const int32_t sum = (c.state & 15) + w;
  c.state = uint8_t((c.state & 0xf0) | (sum & 15));
  return sum >= 16;
}

bool is_barrier(int32_t x, int32_t y) { return city_cell(x, y).flags & CityFlag::BARRIER; }

// Walks one column (directions 0 and 2) or one row (1 and 3), carrying a security value from cell
// to cell. Before the first barrier cells simply receive the carried value, at first -8.
void sweep_line(int32_t line, int32_t direction) {
  int8_t carried = -8;
  bool wall_seen = false;
  for (int32_t i = 0; i < CITY_SIZE; ++i) {
    int32_t x, y, sx, sy;
    bool at_end;
    switch (direction & 3) {
      case 0: x = line, y = i, sx = x - 1, sy = y, at_end = y == 0; break;
      case 1: x = CITY_SIZE - 1 - i, y = line, sx = x, sy = y - 1, at_end = x == CITY_SIZE - 1; break;
      case 2: x = line, y = CITY_SIZE - 1 - i, sx = x + 1, sy = y, at_end = y == 0; break;
      default: x = i, y = line, sx = x, sy = y + 1, at_end = x == CITY_SIZE - 1; break;
    }
    CityCell& c = city_cell(x, y);
    if (c.flags & CityFlag::BARRIER) {
      c.security = 100;
      // Where the cell beside this barrier, at sx and sy, is a barrier too or off the map, the
      // ground beyond counts as protected. Otherwise that neighbour's security leaks through the
      // gap and is carried on.
      if (at_end || !city_on_map(sx, sy) || is_barrier(sx, sy)) {
        carried = 100;
        wall_seen = true;
      } else {
        carried = city_cell(sx, sy).security;
      }
    } else if (wall_seen) {
      // Behind a wall security grows by at most 1 a sweep but falls at once, and the weakest cell
      // limits those after it: a cell at 40 with 100 carried becomes 41, and a following cell at
      // 60 becomes 41 as well.
      const int32_t own = c.security + (c.security < 100 ? 1 : 0);
      if (own < carried) carried = int8_t(own);
      c.security = carried;
    } else {
      c.security = carried;
    }
  }
}

}  // namespace

void mark_water_and_trade(int32_t rows) {
  each_band_cell(rows, [](int32_t x, int32_t y, CityCell& c) {
    if (c.code == CityCode::RESERVOIR) {
      // Indexed by the reservoir's water level, 0 to 3; level 0 spreads nothing.
      constexpr int32_t reach[4] = {0, 4, 5, 6};
      if (water_level(c)) spread_city_bits(0, x, y, reach[water_level(c)], AMENITY_BYTE, AmenityBit::PIPE_ACCESS);
    } else if (c.code >= CityCode::MARKET_FIRST) {
      spread_city_bits(0, x, y, 2, AMENITY_BYTE, AmenityBit::NEAR_MARKET);
    } else if (c.code == CityCode::BUSINESS) {
      // The three marks are nested, so a cell next to a business carries all of them.
      spread_city_bits(0, x, y, 4, PROXIMITY_BYTE, ProximityBit::BUSINESS_WITHIN_4);
      spread_city_bits(0, x, y, 2, PROXIMITY_BYTE, ProximityBit::BUSINESS_WITHIN_2);
      spread_city_bits(0, x, y, 1, AMENITY_BYTE, AmenityBit::NEXT_TO_BUSINESS);
    }
  });
}

void mark_access_and_nuisance(int32_t rows) {
  each_band_cell(rows, [](int32_t x, int32_t y, CityCell& c) {
    const uint8_t code = c.code;
    if (code == CityCode::BARRACKS) {
      spread_city_bits(0, x, y, 3, PROXIMITY_BYTE, ProximityBit::NEAR_BARRACKS);
      raise_access(x, y, 3, SECURITY_ACCESS);
    } else if (code == CityCode::PRAEFECTURE) {
      spread_city_bits(0, x, y, 2, PROXIMITY_BYTE, ProximityBit::NEAR_PRAEFECTURE);
      raise_access(x, y, 3, SECURITY_ACCESS);
    } else if (code == CityCode::GATEWAY) {
      spread_city_bits(0, x, y, 2, PROXIMITY_BYTE, ProximityBit::NEAR_GATEWAY);
    } else if (code == CityCode::TOWER || (code >= CityCode::WALL_FIRST && code <= CityCode::WALL_LAST)) {
      spread_city_bits(0, x, y, 2, PROXIMITY_BYTE, ProximityBit::NEAR_WALL);
    } else if (code >= CityCode::AVENTINE_FORUM_FIRST && code < CityCode::PALATINE_FORUM_FIRST + 4) {
      // Every four codes widen the reach by one: offsets 0 to 3 from the first forum code give 3,
      // offsets 4 to 7 give 4. This test must stay ahead of the open-ended market test.
      raise_access(x, y, 3 + (code - CityCode::AVENTINE_FORUM_FIRST) / 4, FORUM_ACCESS);
    } else if (code >= CityCode::MARKET_FIRST) {
      raise_access(x, y, 3, MARKET_ACCESS);
    }
  });
}

void cover_culture(int32_t rows) {
  struct Source {
    uint8_t first, last;
    int32_t side;
    // Position of the two-bit level in the entertainment byte. The two buildings of a kind share
    // it: theater and odeum 0, arena and coliseum 2, both circuses 4.
    int32_t shift;
    int32_t radius[3];  // for levels 1, 2, 3
  };
  static constexpr Source sources[] = {
      {CityCode::THEATER, CityCode::THEATER, 2, 0, {9, 7, 5}},
      {CityCode::ODEUM, CityCode::ODEUM, 2, 0, {11, 9, 7}},
      {CityCode::ARENA, CityCode::ARENA, 3, 2, {9, 7, 5}},
      {CityCode::COLISEUM, CityCode::COLISEUM, 3, 2, {11, 9, 7}},
      {CityCode::CIRCUS_FIRST, CityCode::CIRCUS_LAST, 3, 4, {10, 8, 6}},
      {CityCode::CIRCUS_MAXIMUS_FIRST, CityCode::CIRCUS_MAXIMUS_LAST, 4, 4, {12, 10, 8}},
  };
  each_band_cell(rows, [](int32_t x, int32_t y, CityCell& c) {
    if (!is_anchor(c)) return;
    if (c.code == CityCode::GRAMMATICUS) {
      spread_city_bits(2, x, y, 6, AMENITY_BYTE, AmenityBit::GRAMMATICUS);
      return;
    }
    if (c.code == CityCode::RHETOR) {
      spread_city_bits(3, x, y, 8, AMENITY_BYTE, AmenityBit::RHETOR);
      return;
    }
    for (const Source& s : sources) {
      if (c.code < s.first || c.code > s.last) continue;
      const uint8_t mask = uint8_t(3 << s.shift);
      // Goes from the widest ring to the narrowest, so the level rises towards the building: an
      // odeum offers level 1 to radius 11, 2 to radius 9 and 3 to radius 7.
      for (int32_t level = 1; level <= 3; ++level) {
        raise_city_coverage(s.side, x, y, s.radius[level - 1], ENTERTAINMENT_BYTE, uint8_t(level << s.shift), mask,
                            uint8_t(~mask));
      }
      return;
    }
  });
}

void spread_water_supply(int32_t rows) {
  const int32_t now = calendar_stamp();
  const int32_t first = plan_row < 0 ? 0 : plan_row;
  for (int32_t y = first; y < plan_row + rows && y < CITY_SIZE; ++y) {
    // Fountains and baths draw once a month per row, however often the passes run.
    const bool draw = !recomputing && water_draw_stamp[y] != now;
    // Stamped before the row is visited; a later pass in the same month then reads the result from
    // the sprites.
    if (draw) water_draw_stamp[y] = now;
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      cell_cursor = city_offset(x, y);
      CityCell& c = city_cell(x, y);
      const uint8_t code = c.code;
      if (code >= CityCode::RIVER_FIRST && code <= CityCode::BRIDGE_LAST) {
        spread_city_bits(0, x, y, 3, AMENITY_BYTE, AmenityBit::PRIMITIVE_WATER);
      } else if (code >= CityCode::WELL_FIRST && code <= CityCode::WELL_LAST) {
        spread_city_bits(0, x, y, 2, AMENITY_BYTE, AmenityBit::PRIMITIVE_WATER);
      } else if (code == CityCode::RESERVOIR) {
        if (water_level(c)) spread_city_bits(0, x, y, water_level(c), AMENITY_BYTE, AmenityBit::WATER_SUPPLY);
      } else if (code >= CityCode::FOUNTAIN_FIRST && code <= CityCode::FOUNTAIN_LAST) {
        const uint8_t dry = FOUNTAIN_SPRITES[code - CityCode::FOUNTAIN_FIRST];
        // The sprite doubles as the record of the last draw, dry or the one after it, so it must
        // be read before it is rewritten below.
        const bool works = draws_water(c, c.amenities & AmenityBit::PIPE_ACCESS, draw, c.sprite == dry + 1);
        if (works) spread_city_bits(0, x, y, 6, AMENITY_BYTE, AmenityBit::WATER_SUPPLY);
        c.sprite = uint8_t(dry + (works ? 1 : 0));
        c.draw |= DRAW_REDRAW;
      } else if (code >= CityCode::BATHS_FIRST && code <= CityCode::BATHS_LAST && is_anchor(c)) {
        const int32_t level = code - CityCode::BATHS_FIRST;
        // Pipe access under any of the four cells is enough for the whole baths.
        uint8_t piped = 0;
        for (int32_t r = 0; r < 2; ++r)
          for (int32_t col = 0; col < 2; ++col)
            if (city_on_map(x + col, y + r)) piped |= city_cell(x + col, y + r).amenities & AmenityBit::PIPE_ACCESS;
        // Depends on the pipes alone; baths that failed this month's draw still count as near.
        if (piped) spread_city_bits(2, x, y, 5 + level, AMENITY_BYTE, AmenityBit::NEAR_BATHS);
        const uint8_t working = uint8_t(32 + 4 * level), dry = uint8_t(99 + 4 * level);
        const bool works = draws_water(c, piped, draw, c.sprite == working);
        const uint8_t sprite = works ? working : dry;
        // Stamps the block only on a change. At level 1 the sprites are 36 working and 103 dry.
        if (c.sprite != sprite) stamp_city_block(code, sprite, 2, cell_cursor);
      }
    }
  }
}

void sweep_external_security(int32_t rows) {
  // Turns only with the band that starts at row 0, so the later bands of a sweep keep the same
  // direction.
  if (plan_row == 0) security_sweep_direction = (security_sweep_direction + 1) & 3;
  const int32_t first = plan_row < 0 ? 0 : plan_row;
  for (int32_t line = first; line < plan_row + rows && line < CITY_SIZE; ++line)
    sweep_line(line, security_sweep_direction);
}

void recompute_city_maps() {
  plan_row = 0;
  // The layers are emptied first, so that marks of buildings no longer there do not linger.
  clear_city_layer(AMENITY_BYTE);
  clear_city_layer(15);
  clear_city_layer(PROXIMITY_BYTE);
  clear_city_layer(ENTERTAINMENT_BYTE);
  recomputing = true;
  mark_water_and_trade(CITY_SIZE);
  mark_access_and_nuisance(CITY_SIZE);
  cover_culture(CITY_SIZE);
  spread_water_supply(CITY_SIZE);
  compute_land_value(CITY_SIZE);
  cap_land_value_by_services(CITY_SIZE);
  recomputing = false;
  // deliberate: back to the first clearing step, not to step 80, which evolves row 79 and
  // would evolve it a second time this month
  if (plan_step >= 81 && plan_step <= 141) plan_step = 81;
}

void reset_service_coverage() {
  security_sweep_direction = 0;
  // No calendar stamp equals this value, so every row draws on its first pass after a reset.
  for (int32_t& s : water_draw_stamp) s = INT32_MIN;
  recomputing = false;
}
