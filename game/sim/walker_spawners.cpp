// SPDX-License-Identifier: MIT
// Service buildings send walkers out once their countdown (anchor byte 6 low nibble) runs out, from a
// rotating door (byte 5 high nibble) on their perimeter; businesses rate their output; markets take levels.
#include "game/sim/walker_spawners.h"

#include <algorithm>

#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/walkers.h"

namespace {

// Sends walkers out of buildings and rates businesses, one band of map rows at a time starting at
// plan_row. Each pass visits the cells with its building codes through for_band. A building whose
// countdown has run out tries the cells round its footprint, starting at its door index, and on
// success queues the new walker's first state. Countdown and door are half-bytes of the cell, so
// each write keeps the other half. A creation leaves its slot in new_walker, which the queueing
// and hand-over code reads, so that code must directly follow it.
struct Offset {
  int8_t dx, dy;
};
// Each table runs clockwise from the cell above the anchor, which is the footprint's top-left
// cell, and leaves out the diagonal corners, so a side of n gives 4n entries.
constexpr Offset PERIMETER_1[4] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
constexpr Offset PERIMETER_2[8] = {{0, -1}, {1, -1}, {2, 0}, {2, 1}, {1, 2}, {0, 2}, {-1, 1}, {-1, 0}};
constexpr Offset PERIMETER_3[12] = {{0, -1}, {1, -1}, {2, -1}, {3, 0},  {3, 1},  {3, 2},
                                    {2, 3},  {1, 3},  {0, 3},  {-1, 2}, {-1, 1}, {-1, 0}};
constexpr Offset PERIMETER_4[16] = {{0, -1}, {1, -1}, {2, -1}, {3, -1}, {4, 0},  {4, 1},  {4, 2},  {4, 3},
                                    {3, 4},  {2, 4},  {1, 4},  {0, 4},  {-1, 3}, {-1, 2}, {-1, 1}, {-1, 0}};
constexpr Offset ANCHOR_ONLY[1] = {{0, 0}};

struct Perimeter {
  const Offset* cells;
  int32_t length;
};
Perimeter perimeter_of(int32_t cells) {
  switch (cells) {
    case 1: return {PERIMETER_1, 4};
    case 4: return {PERIMETER_2, 8};
    case 9: return {PERIMETER_3, 12};
    case 16: return {PERIMETER_4, 16};
    default: return {ANCHOR_ONLY, 1};
  }
}

int32_t countdown(const CityCell& c) { return c.countdown & 0x0f; }
void set_countdown(CityCell& c, int32_t v) { c.countdown = uint8_t((c.countdown & 0xf0) | (v & 0x0f)); }
int32_t door(const CityCell& c) { return c.part >> 4; }
void set_door(CityCell& c, int32_t v) { c.part = uint8_t((c.part & 0x0f) | ((v & 0x0f) << 4)); }
bool is_anchor(const CityCell& c) { return (c.part & 0x0f) == 0; }

// Up to `tries` perimeter cells from the door; the 0-based index that worked, or -1.
int32_t try_perimeter(int32_t kind, int32_t x, int32_t y, int32_t start, int32_t cells, int32_t tries,
                      int32_t road_only) {
  const Perimeter p = perimeter_of(cells);
  for (int32_t i = 0; i < tries; ++i) {
    const int32_t k = (start + i) % p.length;
    if (create_walker(kind, x + p.cells[k].dx, y + p.cells[k].dy, road_only)) return k;
  }
  return -1;
}

// Every anchor of the band rows with a code in first..last.
template <typename Visit>
void for_band(int32_t rows, uint8_t first, uint8_t last, Visit visit) {
  const int32_t y0 = std::max(0, plan_row), y1 = std::min(CITY_SIZE, plan_row + rows);
  for (int32_t y = y0; y < y1; ++y)
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      CityCell& c = city_cell(x, y);
      if (c.code < first || c.code > last) continue;
      visit(c, x, y);
    }
}

// One tick of a countdown; true when it had already run out and a walker may go.
bool countdown_done(CityCell& c) {
  // A countdown of 3 returns false on three passes and can let a walker go on the fourth. It then
  // stays at 0, so a city with fewer than 2 people is simply asked again on the next pass.
  if (countdown(c) > 0) {
    set_countdown(c, countdown(c) - 1);
    return false;
  }
  return population >= 2;
}

// The replaced walker of a business or market leaves once its successor is out.
void send_successor(CityCell& c, int32_t home, uint8_t kind) {
  const int32_t previous = c.last_walker;
  // Slots are reused, so the old walker is removed only if its slot still holds a walker of this
  // kind with this building as its home.
  if (previous > 0 && previous < WALKER_SLOTS && walkers[previous].in_use && walkers[previous].kind == kind &&
      load_i32(walkers[previous].target_offset) == home)
    walkers[previous].state = WalkerState::REMOVE;
  c.last_walker = uint8_t(new_walker);
  store_i32(walkers[new_walker].target_offset, home);
}

// Moves the starting door two cells past the one used, or one past the old start if none worked.
// With limit 4, an exit at 1 gives 3, while an exit at 2 gives 4, which wraps to 0.
int32_t next_door(int32_t found, int32_t start, int32_t limit) {
  const int32_t v = found >= 0 ? found + 2 : start + 1;
  return v >= limit ? 0 : v;
}

}  // namespace

void queue_new_walker(uint8_t state) {
  WalkerRecord& w = walkers[new_walker];
  w.state = WalkerState::WAIT;
  w.wait = 20;
  w.queued_state = state;
}

int32_t spawn_walker_near_building(int32_t kind, int32_t x, int32_t y, int32_t start, int32_t cells,
                                   int32_t road_only) {
  const Perimeter p = perimeter_of(cells);
  if (start < 0 || start >= p.length) start = 0;
  const int32_t k = try_perimeter(kind, x, y, start, cells, p.length, road_only);
  return k < 0 ? 0 : k + 1;
}

void spawn_forum_walkers(int32_t rows) {
  constexpr uint8_t LAST_FORUM = CityCode::PALATINE_FORUM_FIRST + 3;
  for_band(rows, CityCode::AVENTINE_FORUM_FIRST, LAST_FORUM, [](CityCell& c, int32_t x, int32_t y) {
    if (!is_anchor(c)) return;
    const int32_t side = std::max<int32_t>(1, building_size_by_code[c.code]);
    const int32_t cells = side * side;
    if (countdown_done(c)) {
      const int32_t next = spawn_walker_near_building(WalkerKind::FORUM, x, y, door(c), cells, 1);
      // The result is the index used plus 1, so it can be stored as the next door directly. On 0
      // both door and countdown keep their values, and the next pass tries again.
      if (next) {
        queue_new_walker(WalkerState::PATROL_FORUM);
        set_countdown(c, side == 2 ? 3 : side == 3 ? 2 : 1);
        set_door(c, next);
      }
    }
    if (door(c) >= cells) set_door(c, 0);
  });
}

void dispatch_tower_guards(int32_t rows) {
  for_band(rows, CityCode::TOWER, CityCode::TOWER, [](CityCell& c, int32_t x, int32_t y) {
    if (!countdown_done(c)) return;
    const int32_t hostile = find_nearest_hostile_walker(x, y, 6);
    // With no hostile in range the countdown stays at 0, so the tower can react on the first pass
    // that finds one. Once one is in range the countdown is set to 3, even if no exit worked.
    if (!hostile) return;
    if (try_perimeter(WalkerKind::SOLDIER, x, y, 0, 1, 4, 0) >= 0) {
      WalkerRecord& w = walkers[new_walker];
      w.target_walker = uint8_t(hostile);
      // The serial lets the chase tell whether the slot still holds the same walker.
      store_i16(w.target_serial, load_i16(walkers[hostile].serial));
      w.dest_x = walkers[hostile].x;
      w.dest_y = walkers[hostile].y;
      queue_new_walker(WalkerState::CHASE);
    }
    set_countdown(c, 3);
  });
}

void spawn_security_walkers(int32_t rows) {
  for_band(rows, CityCode::PRAEFECTURE, CityCode::BARRACKS, [](CityCell& c, int32_t x, int32_t y) {
    if (!is_anchor(c) || !countdown_done(c)) return;
    if (c.code == CityCode::PRAEFECTURE) {
      const int32_t found = try_perimeter(WalkerKind::PRAEFECT, x, y, door(c), 1, 4, 1);
      if (found >= 0) {
        queue_new_walker(WalkerState::PATROL_PRAEFECT);
        set_countdown(c, 3);
      }
      set_door(c, next_door(found, door(c), 4));
    } else {
      const int32_t found = try_perimeter(WalkerKind::SOLDIER, x, y, door(c), 9, 12, 1);
      if (found >= 0) {
        queue_new_walker(WalkerState::PATROL_SOLDIER);
        set_countdown(c, 3);
      }
      set_door(c, next_door(found, door(c), 9));
    }
  });
}

void spawn_business_and_market_walkers(int32_t rows) {
  for_band(rows, CityCode::BUSINESS, CityCode::BUSINESS, [](CityCell& c, int32_t x, int32_t y) {
    // Comes before the anchor test so that every cell of the building is redrawn, not just the
    // anchor.
    c.draw |= DRAW_REDRAW;
    if (!is_anchor(c)) return;
    cell_cursor = city_offset(x, y);
    rate_business_output(x, y);
    if (!countdown_done(c)) return;
    const int32_t found = try_perimeter(WalkerKind::DELIVERY, x, y, door(c), 9, 12, 1);
    if (found >= 0) {
      queue_new_walker(WalkerState::DELIVER);
      send_successor(c, city_offset(x, y), WalkerKind::DELIVERY);
      set_countdown(c, 3);
    }
    set_door(c, next_door(found, door(c), 9));
  });
  for_band(rows, CityCode::MARKET_FIRST, CityCode::MARKET_LAST, [](CityCell& c, int32_t x, int32_t y) {
    if (!is_anchor(c)) return;
    const int32_t offset = city_offset(x, y);
    // Bits 0-1 hold customers and bits 2-3 supply, both written by the market's walker in
    // report_home. Without supply the level is 1; with it, the level follows the customers.
    const int32_t level = (c.state & 0x0c) ? (c.state & 0x03) : 1;
    if (c.code != CityCode::MARKET_FIRST + level)
      stamp_city_block(uint8_t(CityCode::MARKET_FIRST + level), uint8_t(48 + 4 * level), 2, offset);
    // Both figures drop by one when month_cycle4 is odd, so a market whose walker stops reporting
    // falls back to 0.
    if (month_cycle4 & 1) {
      const int32_t customers = c.state & 0x03, supply = (c.state >> 2) & 0x03;
      c.state = uint8_t((c.state & 0xf0) | std::max(0, customers - 1) | (std::max(0, supply - 1) << 2));
    }
    if (!countdown_done(c)) return;
    const int32_t found = try_perimeter(WalkerKind::MARKET, x, y, door(c), 4, 8, 1);
    if (found >= 0) {
      queue_new_walker(WalkerState::PATROL_MARKET);
      send_successor(c, offset, WalkerKind::MARKET);
      set_countdown(c, 3);
    }
    set_door(c, next_door(found, door(c), 4));
  });
}

// Output is the lower of a cap, which shortages cut, and a growth figure, which each condition
// shifts. Take workforce 1, market 2, housing weight 60, 300 people per business, one exit, supply
// 60 and industry_growth 6. The band is 2, so w is 3 and the cap 7; the people cut the cap to 5
// and growth to 5; the exit lifts growth to 6; supply cuts the cap to 4. Output is 4, workforce
// becomes 2 and market 1, so the low seven bits of state are 0x46.
void rate_business_output(int32_t x, int32_t y) {
  if (!city_on_map(x, y)) return;
  CityCell& c = city_cell(x, y);
  const CommodityRecord& line = commodities[c.good & 0x0f];
  const int32_t supply = load_i32(line.supply_percent);
  const int32_t people = load_i32(line.people_per_business);
  const int32_t workforce = c.state & 0x03, market = (c.state >> 2) & 0x03;
  int32_t growth = industry_growth;

  const int32_t weight = sum_housing_weight(3, x, y, 2);  // the 3x3 footprint and two cells round it
  const int32_t band = weight > 130 ? 4 : weight > 90 ? 3 : weight > 50 ? 2 : weight > 10 ? 1 : 0;
  const int32_t w = workforce + band;
  int32_t cap = w == 0 ? 0 : w == 1 ? 3 : w == 2 ? 5 : 7;
  if (market == 0) {
    growth -= 2;
    cap = std::min(cap, 4);
  }
  if (people <= 0) {
    cap = 0;
  } else if (people <= 50) {
    growth -= 3, cap = std::min(cap, 1);
  } else if (people <= 200) {
    growth -= 2, cap = std::min(cap, 3);
  } else if (people <= 400) {
    growth -= 1, cap = std::min(cap, 5);
  } else if (people <= 600) {
  } else if (people <= 800) {
    growth += 1;
  } else if (people <= 1000) {
    growth += 2;
  } else {
    growth += 3;
  }
  if (connected_exits <= 0) {
    cap = std::min(cap, 4);
  } else {
    growth += connected_exits == 1 ? 1 : 2;
  }
  if (supply <= 0) {
    cap = 0;
  } else if (supply < 100) {
    static constexpr struct {
      int32_t upto, cap;
    } SUPPLY_CAPS[] = {{20, 1}, {34, 2}, {50, 3}, {67, 4}, {75, 5}, {99, 6}};
    // The first row whose bound covers the supply applies; 1 to 99 always finds one, and 100 or
    // more leaves the cap alone.
    for (const auto& s : SUPPLY_CAPS)
      if (supply <= s.upto) {
        cap = std::min(cap, s.cap);
        break;
      }
  }
  const int32_t output = std::clamp(std::min(cap, growth), 0, 7);
  int32_t new_workforce = workforce;
  if (w != 0) new_workforce = (w == 2 || w == 3) ? w - 1 : 0;
  // The market figure fades by one each pass until a delivery walker's report raises it again.
  const int32_t new_market = std::max(0, market - 1);
  c.state = uint8_t((c.state & 0x80) | (output << 4) | (new_market << 2) | new_workforce);
}
