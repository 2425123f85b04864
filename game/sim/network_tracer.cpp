// SPDX-License-Identifier: MIT
// The junction-stack tracer of the aqueduct and province road networks.
#include "game/sim/network_tracer.h"

#include "game/sim/city_map.h"
#include "game/sim/province_map.h"

// Walks a network of connected cells from a start cell, marking each cell it passes and recording
// branching points in the shared junction_stack, until no junction has an unexplored direction.
// The Network callbacks decide what belongs, what counts as a junction and how a cell is marked,
// so aqueducts and province roads share one exploration. Roads need only the marks; the aqueduct
// trace then reads the recorded junctions to spread water levels. Each trace starts the stack
// afresh, so the previous trace's junctions are lost.
Junction junction_stack[JUNCTION_SLOTS];
int32_t junction_count = 0;

namespace {

constexpr uint8_t NORTH = 1, EAST = 2, SOUTH = 4, WEST = 8;
constexpr uint8_t DIRECTIONS[4] = {NORTH, EAST, SOUTH, WEST};
constexpr uint8_t DRAW_TRACED = 0x20;
constexpr uint8_t PROVINCE_LINKED = 0x20;     // byte 3
constexpr uint8_t PROVINCE_THROUGH_WALL = 0x40;  // byte 6
constexpr uint8_t KIND_JUNCTION = 4, KIND_SOURCE = 5;
constexpr int32_t WALK_LIMIT = 1000;
constexpr int32_t SPREAD_LIMIT = 999;

uint8_t opposite(uint8_t d) { return d == NORTH ? SOUTH : d == SOUTH ? NORTH : d == EAST ? WEST : EAST; }
int32_t step_x(uint8_t d) { return d == EAST ? 1 : d == WEST ? -1 : 0; }
int32_t step_y(uint8_t d) { return d == SOUTH ? 1 : d == NORTH ? -1 : 0; }
uint8_t first_direction(uint8_t mask) {
  for (uint8_t d : DIRECTIONS)
    if (mask & d) return d;
  return 0;
}
int32_t bit_count(uint8_t mask) { return (mask & 1) + ((mask >> 1) & 1) + ((mask >> 2) & 1) + ((mask >> 3) & 1); }

// What one network's trace needs to know and do; the exploration itself is shared.
struct Network {
  // Must do its own bounds check, because neighbour_mask also asks about cells beyond the map
  // edge. The other two callbacks are given only member cells.
  bool (*member)(int32_t x, int32_t y);
  bool (*junction_point)(int32_t x, int32_t y, int32_t count);
  void (*mark)(int32_t x, int32_t y, uint8_t& walled);
  bool give_up_when_full;  // province: the whole trace fails
};

uint8_t neighbour_mask(const Network& n, int32_t x, int32_t y) {
  uint8_t mask = 0;
  for (uint8_t d : DIRECTIONS)
    if (n.member(x + step_x(d), y + step_y(d))) mask |= d;
  return mask;
}

// The junction recorded at (x, y), appending it when new; -1 when the stack has no room.
int32_t push_junction(const Network& n, int32_t x, int32_t y, uint8_t arrived, uint8_t walled) {
  for (int32_t i = 0; i < junction_count; ++i) {
    Junction& j = junction_stack[i];
    if (j.x == x && j.y == y) {
      // Reaching a known junction by another way closes that way too, so the same stretch is not
      // walked again from this end.
      j.explored |= arrived;
      return i;
    }
  }
  // The province trace gives up one slot early and leaves the last slot unused; the city trace
  // fills them all.
  if (junction_count >= JUNCTION_SLOTS - 1 && n.give_up_when_full) return -1;
  if (junction_count >= JUNCTION_SLOTS) return -1;
  Junction& j = junction_stack[junction_count];
  j = {KIND_JUNCTION, walled, {0, 0}, neighbour_mask(n, x, y), arrived, uint8_t(x), uint8_t(y)};
  return junction_count++;
}

// Takes the first unexplored direction of a junction, marking it explored; 0 when none is left.
uint8_t take_direction(Junction& j) {
  const uint8_t d = first_direction(uint8_t(j.neighbours & ~j.explored));
  j.explored |= d;
  return d;
}

// The explored bits must stay a subset of the neighbours. A stray bit would keep the two unequal
// with no direction left to take, and explore would loop forever. This holds because marking a
// cell does not change its membership.
int32_t find_open_junction() {
  for (int32_t i = 0; i < junction_count; ++i)
    if ((junction_stack[i].explored & 15) != (junction_stack[i].neighbours & 15)) return i;
  return -1;
}

// Explores the network from (x, y); false when the stack overflowed.
bool explore(const Network& n, int32_t sx, int32_t sy) {
  junction_count = 0;
  uint8_t walled = 0;
  n.mark(sx, sy, walled);
  push_junction(n, sx, sy, 0, 0);
  for (int32_t open = find_open_junction(); open >= 0; open = find_open_junction()) {
    Junction* j = &junction_stack[open];
    uint8_t dir = take_direction(*j);
    int32_t x = j->x, y = j->y;
    walled = j->walled;
    // The limit ends a walk caught in a loop of plain aqueduct cells, which has no junction to
    // stop it.
    for (int32_t steps = 0; dir && steps < WALK_LIMIT; ++steps) {
      x += step_x(dir);
      y += step_y(dir);
      const uint8_t mask = neighbour_mask(n, x, y);
      const int32_t count = bit_count(mask);
      n.mark(x, y, walled);
      if (n.junction_point(x, y, count) || (x == sx && y == sy)) {
        const int32_t k = push_junction(n, x, y, opposite(dir), walled);
        // With a full stack the road trace fails, while the aqueduct trace returns true and goes
        // on with the junctions recorded so far.
        if (k < 0) return !n.give_up_when_full;
        // A start cell that is no junction was recorded only as a starting point. Coming back to
        // it closes a ring, and the arrival side is now marked explored.
        if (x == sx && y == sy && !n.junction_point(x, y, count)) break;
        dir = take_direction(junction_stack[k]);
        continue;
      }
      if (count < 2) break;
      // Goes on by the first way that does not lead back: heading east into a cell with mask 10
      // (east and west), 10 & ~8 leaves 2, east again.
      dir = first_direction(uint8_t(mask & ~opposite(dir)));
    }
  }
  return true;
}

// ---- City aqueducts ----

bool city_member(int32_t x, int32_t y) {
  return city_on_map(x, y) && (city_cell(x, y).flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR));
}
bool city_junction_point(int32_t x, int32_t y, int32_t) { return city_cell(x, y).flags & CityFlag::RESERVOIR; }
// Returns the cell to its dry state. Spreading adds to the sprite, so without this reset the
// additions would pile up from trace to trace.
void city_mark(int32_t x, int32_t y, uint8_t&) {
  CityCell& c = city_cell(x, y);
  c.draw |= DRAW_TRACED | DRAW_REDRAW;
  c.access &= ~3;
  c.sprite = c.state;  // the dry sprite kept in byte 9
}

int32_t water_level(const Junction& j) { return city_cell(j.x, j.y).access & 3; }

void spread_water_level(const Junction& j, uint8_t dir, int32_t level) {
  static constexpr uint8_t reservoir_gain[4] = {0, 1, 2, 3};
  int32_t x = j.x, y = j.y;
  const Network city{city_member, city_junction_point, city_mark, false};
  for (int32_t steps = 0; steps < SPREAD_LIMIT; ++steps) {
    x += step_x(dir);
    y += step_y(dir);
    if (!city_member(x, y)) return;
    CityCell& c = city_cell(x, y);
    if ((c.access & 3) >= level) return;
    // The OR works as an assignment because levels are spread from 3 down to 1, so a reset cell
    // below the new level still holds 0. A lower level spread first would break this: 1 | 2 gives
    // 3.
    c.access |= uint8_t(level);
    if (c.flags & CityFlag::RESERVOIR) {
      c.sprite = uint8_t(c.sprite + reservoir_gain[level]);
      return;
    }
    if (!(c.flags & CityFlag::WALL)) c.sprite = uint8_t(c.sprite + (level == 3 ? 2 : 1));
    const uint8_t mask = neighbour_mask(city, x, y);
    if (bit_count(mask) < 2) return;
    dir = first_direction(uint8_t(mask & ~opposite(dir)));
  }
}

void spread_from(const Junction& j, int32_t level) {
  for (uint8_t d : DIRECTIONS)
    if (j.neighbours & d) spread_water_level(j, d, level);
}

bool beside_water(int32_t x, int32_t y) {
  for (uint8_t d : DIRECTIONS) {
    const int32_t nx = x + step_x(d), ny = y + step_y(d);
    if (city_on_map(nx, ny) && (city_cell(nx, ny).flags & (CityFlag::DEEP_WATER | CityFlag::RIVER))) return true;
  }
  return false;
}

// ---- Province roads ----

bool province_member(int32_t x, int32_t y) {
  return province_on_map(x, y) &&
         (province_cell(x, y).flags & (ProvinceFlag::SITE | ProvinceFlag::TOWER | ProvinceFlag::ROAD));
}
bool province_junction_point(int32_t, int32_t, int32_t count) { return count >= 3; }
// Once a walk has met a wall, walled stays 1 and the cells after it get the mark too; junctions
// store it for the walks that leave them later.
void province_mark(int32_t x, int32_t y, uint8_t& walled) {
  ProvinceCell& c = province_cell(x, y);
  c.draw |= PROVINCE_LINKED;
  if (c.flags & ProvinceFlag::WALL) walled = 1;
  c.route_mark = uint8_t((c.route_mark & ~PROVINCE_THROUGH_WALL) | (walled ? PROVINCE_THROUGH_WALL : 0));
}

}  // namespace

int32_t trace_city_aqueducts(int32_t x, int32_t y) {
  if (!city_member(x, y)) return 0;
  const Network city{city_member, city_junction_point, city_mark, false};
  explore(city, x, y);
  for (int32_t i = 0; i < junction_count; ++i) {
    Junction& j = junction_stack[i];
    if (!(city_cell(j.x, j.y).flags & CityFlag::RESERVOIR) || !beside_water(j.x, j.y)) continue;
    CityCell& c = city_cell(j.x, j.y);
    c.access |= 3;
    c.sprite = uint8_t(c.sprite + 3);
    j.kind = KIND_SOURCE;
  }
  for (int32_t i = 0; i < junction_count; ++i)
    if (junction_stack[i].kind == KIND_SOURCE) spread_from(junction_stack[i], 3);
  // Each junction passes on one level less than its own. In a chain of reservoirs A, B, C, D, E
  // with only A beside water, B gets 3, C 2, D 1 and E stays dry.
  for (int32_t level = 3; level >= 2; --level) {
    for (int32_t i = 0; i < junction_count; ++i)
      if (water_level(junction_stack[i]) == level) spread_from(junction_stack[i], level - 1);
  }
  return 1;
}

// Returns 0 when the start is not part of the network or the junction stack fills up. Link bits
// are only set here; the monthly plan clears them one step earlier.
int32_t trace_province_roads(int32_t x, int32_t y) {
  if (!province_member(x, y)) return 0;
  const Network province{province_member, province_junction_point, province_mark, true};
  return explore(province, x, y) ? 1 : 0;
}

void reset_network_tracer() {
  for (Junction& j : junction_stack) j = {};
  junction_count = 0;
}
