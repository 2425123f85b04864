// SPDX-License-Identifier: MIT
// The route finder: crawlers write running distances into byte 2 of the box's cells, byte 5
// holds step costs and crawler marks, byte 6 the on-route marks of the backtrack and trace.
#include "game/sim/route_finder.h"

#include <algorithm>
#include <cstring>

#include "game/sim/army_behaviour.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/walkers.h"

// Finds a way through a bounded box of map cells and leaves up to 20 step directions in the
// globals below. A prepare function must first classify the same box for the mover, because
// find_route works on the distances, costs and marks stored in the cells and takes a nonzero
// distance as ground already explored. Two crawlers spread distances from the start, relax
// shortens them, backtrack marks a way from the target down to distance 1, and trace_route turns
// the marks into directions. The cells keep their values afterwards, so each search needs a fresh
// prepare call.
uint8_t route_directions[ROUTE_MAX_DIRECTIONS];
int32_t route_direction_count = 0;
int32_t route_search_count = 0;

namespace {

// Indexed by direction, clockwise from y - 1: direction 2 is x + 1 and 4 is y + 1. Adding 4 modulo
// 8 gives the opposite direction, which trace_route relies on.
constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr uint8_t COST_MASK = 0x03;
constexpr uint8_t MARK_A = 0x40, MARK_B = 0x80;

struct Box {
  int32_t x0, y0, x1, y1;  // inclusive
};

// Spans both points plus the margin, clipped to the map: margin 3 with x at 2 and 10 on a map 40
// wide gives columns 0 to 13.
Box route_box(int32_t margin, int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  return {std::max(0, std::min(x1, x2) - margin), std::max(0, std::min(y1, y2) - margin),
          std::min(width - 1, std::max(x1, x2) + margin), std::min(height - 1, std::max(y1, y2) + margin)};
}

bool on_border(const Box& b, int32_t x, int32_t y) { return x == b.x0 || x == b.x1 || y == b.y0 || y == b.y1; }

// The search's map and target, set at the start of find_route.
struct Search {
  uint8_t* map;
  int32_t width, height, cell_size;
  int32_t target_x, target_y;
  // Does no range check; callers test on_map first.
  uint8_t* at(int32_t x, int32_t y) const { return map + (int64_t(y) * width + x) * cell_size; }
  bool on_map(int32_t x, int32_t y) const { return x >= 0 && x < width && y >= 0 && y < height; }
  // Two walkers on a city cell, or an army on a province cell.
  bool full(const uint8_t* cell) const { return cell_size == 20 ? cell[7] != 0 && cell[8] != 0 : cell[7] != 0; }
};

struct Crawler {
  int32_t x, y;
  int32_t distance;  // running distance
  int32_t last;      // last direction
  int32_t alive;
  uint8_t mark;
  int32_t turn;      // +1 clockwise (B), -1 counter-clockwise (A)
};

// The lower bound of 1 matters as much as the upper one: a stored 0 would read as a cell nobody
// has visited.
uint8_t saturated(int32_t distance) { return uint8_t(std::clamp(distance, 1, int32_t(ROUTE_FARTHEST))); }

// Byte 2 of the neighbour as the crawlers see it, 255 off the map; *marked tells the crawler's own mark.
int32_t probe(const Search& s, const Crawler& c, int32_t d, bool occupants, bool* marked) {
  const int32_t x = c.x + DX[d], y = c.y + DY[d];
  *marked = false;
  if (!s.on_map(x, y)) return ROUTE_BORDER;
  const uint8_t* cell = s.at(x, y);
  *marked = (cell[5] & c.mark) != 0;
  // An occupied cell counts as blocked unless it is the target, so a mover can still be routed to
  // a cell that others hold.
  if (occupants && s.full(cell) && !(x == s.target_x && y == s.target_y)) return ROUTE_BLOCKED;
  return cell[2];
}

// The caller must have probed direction d as neither blocked nor border. A crawler's distance is
// the value for the next fresh cell, so it already includes the cost of leaving the present one:
// from a start of cost 1 the next cell gets 2, and if that cell costs 2 the one after it gets 4.
void step(const Search& s, Crawler& c, int32_t d, bool following, bool set_mark) {
  c.x += DX[d];
  c.y += DY[d];
  uint8_t* cell = s.at(c.x, c.y);
  const int32_t cost = cell[5] & COST_MASK;
  if (cell[2] == 0) {
    // Distances saturate below the blocked and border values rather than wrapping into them.
    cell[2] = saturated(c.distance);
    c.distance = std::min(c.distance + cost, 1 << 20);
  } else if (following) {
    // Takes over the distance found in the cell, so a crawler that joins the other's shorter trail
    // counts on from there.
    c.distance = cell[2] + cost;
  }
  if (set_mark) cell[5] |= c.mark;
}

// One turn of a crawler; returns 1 when it stands on the target.
int32_t crawl(const Search& s, Crawler& c) {
  if (!c.alive) return 0;
  if (c.x == s.target_x && c.y == s.target_y) return 1;
  // The first sweep looks only for unvisited cells, beginning with the direction towards the
  // target. B turns clockwise and A counter-clockwise, so they round an obstacle on opposite
  // sides. A border cell met before an unvisited one ends the crawler.
  int32_t d = direction_between(c.x, c.y, s.target_x, s.target_y, 0) & 7;
  bool marked;
  for (int32_t i = 0; i < 8; ++i) {
    const int32_t v = probe(s, c, d, true, &marked);
    if (v == ROUTE_BORDER) {
      c.alive = 0;
      return 0;
    }
    if (v == 0) {
      step(s, c, d, false, false);
      c.last = d;
      return 0;
    }
    d = (d + c.turn) & 7;
  }
  // With no fresh cell around, follow visited ground from the last direction on, whoever wrote it.
  // Marking each cell entered this way stops the crawler from choosing it again in this sweep.
  d = c.last;
  for (int32_t i = 0; i < 8; ++i, d = (d + c.turn) & 7) {
    if (probe(s, c, d, true, &marked) < ROUTE_BLOCKED && !marked) {
      step(s, c, d, true, true);
      c.last = d;
      return 0;
    }
  }
  // Last resort: its own marks and the occupants are ignored, which lets the crawler back out of a
  // dead end. If even this finds nothing, it is walled in and dies.
  d = c.last;
  for (int32_t i = 0; i < 8; ++i, d = (d + c.turn) & 7) {
    if (probe(s, c, d, false, &marked) < ROUTE_BLOCKED) {
      step(s, c, d, true, false);
      c.last = d;
      return 0;
    }
  }
  c.alive = 0;
  return 0;
}

// One pass in row order: each open cell takes the smallest of its own distance and any neighbour's
// distance plus that neighbour's cost. A cell holding 9 beside one holding 4 with cost 2 drops to
// 6. The start keeps its 1 even when occupied, as no neighbour can offer less than 2.
void relax(const Search& s, const Box& b) {
  uint8_t* target = s.at(s.target_x, s.target_y);
  const uint8_t kept = target[2];
  for (int32_t y = b.y0; y <= b.y1; ++y) {
    for (int32_t x = b.x0; x <= b.x1; ++x) {
      uint8_t* cell = s.at(x, y);
      if (cell[2] >= ROUTE_BLOCKED) continue;
      int32_t u = cell[2] ? cell[2] : ROUTE_UNREACHED;
      for (int32_t d = 0; d < 8; ++d) {
        const int32_t nx = x + DX[d], ny = y + DY[d];
        if (!s.on_map(nx, ny)) continue;
        const uint8_t* n = s.at(nx, ny);
        const int32_t cost = n[5] & COST_MASK;
        if (n[2] >= 1 && n[2] <= ROUTE_FARTHEST && (cost == 1 || cost == 2)) u = std::min(u, n[2] + cost);
      }
      u = std::min(u, int32_t(ROUTE_FARTHEST));
      if (cell[2] != 0 && cell[2] == u) continue;
      cell[2] = s.full(cell) ? ROUTE_BLOCKED : uint8_t(u);
    }
  }
  // An occupied target may have been turned into ROUTE_BLOCKED by the loop, and backtrack starts
  // from this value.
  target[2] = kept;
}

// Moves from the target to the neighbour with the lowest distance until it stands at 1, the
// start's value. On a tie a neighbour of cost 1 wins.
int32_t backtrack(const Search& s) {
  int32_t x = s.target_x, y = s.target_y;
  s.at(x, y)[6] = 1;
  int32_t d = s.at(x, y)[2];
  for (int32_t steps = 0; d > 1; ++steps) {
    // Neighbours of equal distance are allowed, so the walk could circle on a plateau; the limit
    // ends it as a failure.
    if (steps >= ROUTE_MAX_BACKTRACK) return 0;
    int32_t best = -1, best_distance = 0;
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t nx = x + DX[k], ny = y + DY[k];
      if (!s.on_map(nx, ny)) continue;
      const uint8_t* n = s.at(nx, ny);
      if (n[2] == 0 || n[2] >= d + 1) continue;
      if (best < 0 || n[2] < best_distance || (n[2] == best_distance && (n[5] & COST_MASK) == 1)) {
        best = k;
        best_distance = n[2];
      }
    }
    if (best < 0) return 0;
    x += DX[best];
    y += DY[best];
    s.at(x, y)[6] = 1;
    d = best_distance;
  }
  return 1;
}

// Follows the marks forward from the start, taking the lowest-numbered direction that leads to a
// marked cell. A way longer than limit is cut to its first steps.
void trace_route(const Search& s, int32_t x, int32_t y, int32_t limit) {
  // 8 matches no direction, so the first step may go anywhere; later back bars an immediate
  // return, for example 5 after a step in direction 1.
  int32_t back = 8;
  route_direction_count = 0;
  while (route_direction_count < limit) {
    int32_t chosen = -1;
    for (int32_t d = 0; d < 8 && chosen < 0; ++d) {
      const int32_t nx = x + DX[d], ny = y + DY[d];
      if (d == back || !s.on_map(nx, ny)) continue;
      const uint8_t* n = s.at(nx, ny);
      // The border ring is never part of a way: its byte 6 is the cell's own (a building's countdown).
      if (n[2] < ROUTE_BLOCKED && n[6] == 1) chosen = d;
    }
    if (chosen < 0) return;
    route_directions[route_direction_count++] = uint8_t(chosen);
    x += DX[chosen];
    y += DY[chosen];
    s.at(x, y)[6] = 1;
    back = (chosen + 4) & 7;
  }
}

// Walks the box: the border ring gets 255, every inner cell goes to classify.
template <typename Cell, typename Classify>
void prepare_box(Cell* map, int32_t margin, int32_t width, int32_t height, int32_t x1, int32_t y1, int32_t x2,
                 int32_t y2, Classify classify) {
  if (!map || width <= 0 || height <= 0) return;
  const Box b = route_box(margin, width, height, x1, y1, x2, y2);
  for (int32_t y = b.y0; y <= b.y1; ++y)
    for (int32_t x = b.x0; x <= b.x1; ++x) {
      Cell& c = map[y * width + x];
      if (on_border(b, x, y)) {
        c.scratch = ROUTE_BORDER;
      } else {
        classify(c, x, y);
      }
    }
}

}  // namespace

void prepare_walker_route(int32_t margin, CityCell* map, int32_t width, int32_t height, int32_t cell_size,
                          int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  (void)cell_size;
  // Attackers may not pass a tower cell even where it carries a road; other walkers may.
  const bool attacker = current_walker > 0 && current_walker < WALKER_SLOTS &&
                        walkers[current_walker].kind == WalkerKind::ATTACKER;
  prepare_box(map, margin, width, height, x1, y1, x2, y2, [&](CityCell& c, int32_t, int32_t) {
    // Buildings and towers keep bytes 5 and 6: there they are the spawner's countdown and start.
    if (c.flags & CityFlag::BUILDING) {
      c.scratch = ROUTE_BLOCKED;
    } else if (c.flags & CityFlag::TOWER) {
      if ((c.flags & CityFlag::ROAD) && !attacker) {
        c.scratch = 0;
        c.part = 1;
        c.countdown = 0;
      } else {
        c.scratch = ROUTE_BLOCKED;
      }
    } else {
      c.countdown = 0;
      if (c.flags & CityFlag::ROAD) {
        c.scratch = 0;
        c.part = 1;
      } else if (c.flags) {
        // Any flag other than a road closes the cell. Bare ground stays open at cost 2, twice the
        // cost of a road.
        c.scratch = ROUTE_BLOCKED;
        c.part = 0;
      } else {
        c.scratch = 0;
        c.part = 2;
      }
    }
  });
}

void prepare_army_route(int32_t walls_open, int32_t margin, ProvinceCell* map, int32_t width, int32_t height,
                        int32_t cell_size, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  (void)cell_size;
  const ArmyRecord* army = current_army > 0 && current_army < ARMY_SLOTS ? &armies[current_army] : nullptr;
  const bool legion = army && army->kind == ArmyKind::LEGION;
  // -1 matches no cell unless a legion is following an army in a valid slot.
  int32_t followed_offset = -1;
  if (legion && army->state == ArmyState::FOLLOW_ARMY && army->followed > 0 && army->followed < ARMY_SLOTS)
    followed_offset = load_i32(armies[army->followed].cell_offset);
  prepare_box(map, margin, width, height, x1, y1, x2, y2, [&](ProvinceCell& c, int32_t x, int32_t y) {
    c.step_cost = 0;
    c.route_mark = 0;
    auto open = [&](uint8_t cost) {
      c.scratch = 0;
      c.step_cost = cost;
    };
    // Every cell starts blocked and the first matching flag below decides alone, so the order of
    // the tests matters: a road through a wall is judged as a wall.
    c.scratch = ROUTE_BLOCKED;
    const uint8_t f = c.flags;
    if (f & ProvinceFlag::SITE) {
      const bool closed = (c.code >= ProvinceCode::TRIBE_FIRST && c.code <= ProvinceCode::LAND_EXIT_LAST);
      if (!legion && !closed) open(1);
    } else if (f & ProvinceFlag::TOWER) {
      if (legion) open(1);
    } else if (f & ProvinceFlag::WALL) {
      // A legion passes a wall only where it carries a road, other armies only when walls_open is
      // set.
      if (legion ? (f & ProvinceFlag::ROAD) != 0 : walls_open != 0) open(1);
    } else if (f & ProvinceFlag::ROAD) {
      open(1);
    } else if (!(f & ProvinceFlag::WATER)) {
      // Water stays blocked except for the cell of the followed army, so a legion can still be
      // routed to it there.
      if (!(f & ProvinceFlag::CLOSED)) open(2);
    } else if (province_offset(x, y) == followed_offset && !(f & ProvinceFlag::CLOSED)) {
      open(2);
    }
  });
}

void prepare_sea_route(int32_t unused, int32_t margin, ProvinceCell* map, int32_t width, int32_t height,
                       int32_t cell_size, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  (void)unused;
  (void)cell_size;
  prepare_box(map, margin, width, height, x1, y1, x2, y2, [](ProvinceCell& c, int32_t, int32_t) {
    c.step_cost = 0;
    c.route_mark = 0;
    // Both flags are required; water without CLOSED is no lane.
    constexpr uint8_t SEA_LANE = ProvinceFlag::WATER | ProvinceFlag::CLOSED;
    const bool lane = (c.flags & SEA_LANE) == SEA_LANE;
    c.scratch = lane ? 0 : ROUTE_BLOCKED;
    if (lane) c.step_cost = 1;
  });
}

int32_t find_route(int32_t margin, uint8_t* map, int32_t width, int32_t height, int32_t cell_size,
                   int32_t start_x, int32_t start_y, int32_t target_x, int32_t target_y) {
  ++route_search_count;
  std::memset(route_directions, 0, sizeof route_directions);
  // Cleared before the checks, so a failed search leaves no directions from an earlier one.
  route_direction_count = 0;
  Search s{map, width, height, cell_size, target_x, target_y};
  if (!map || (cell_size != 20 && cell_size != 8) || !s.on_map(start_x, start_y) || !s.on_map(target_x, target_y))
    return 0;
  const Box box = route_box(margin, width, height, start_x, start_y, target_x, target_y);

  uint8_t* start = s.at(start_x, start_y);
  start[2] = 1;
  const int32_t first = (start[5] & COST_MASK) + 1;
  Crawler b{start_x, start_y, first, 0, 1, MARK_B, +1};
  Crawler a{start_x, start_y, first, 0, 1, MARK_A, -1};
  bool reached = false;
  // The target is noticed on the turn after the step onto it. One dead crawler does not end the
  // search; the other goes on alone.
  for (int32_t cycle = 0; cycle < ROUTE_MAX_CYCLES && !reached; ++cycle) {
    const int32_t b_there = crawl(s, b);
    const int32_t a_there = crawl(s, a);  // deliberate: A still takes its turn after B arrives
    reached = b_there || a_there;
    if (!a.alive && !b.alive) break;
  }
  if (!reached) return 0;
  relax(s, box);
  if (!backtrack(s)) return 0;
  trace_route(s, start_x, start_y, ROUTE_MAX_DIRECTIONS);
  return 1;
}

void reset_route_finder() {
  std::memset(route_directions, 0, sizeof route_directions);
  route_direction_count = 0;
  route_search_count = 0;
}
