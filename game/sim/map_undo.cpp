// SPDX-License-Identifier: MIT
// The undo snapshots of the city and province maps, and the new city map's ground and river.
#include "game/sim/map_undo.h"

#include <cstddef>
#include <cstring>

#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/random.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/view/view_core.h"

uint8_t city_undo_disabled = 1;
uint8_t province_undo_disabled = 1;

namespace {

constexpr NeighbourPattern river_rule(uint8_t n, uint8_t e, uint8_t s, uint8_t w, uint8_t code, uint8_t flow) {
  return {{n, 2, e, 2, s, 2, w, 2}, code, flow, 4, 0};
}

}  // namespace

NeighbourPattern river_patterns[6] = {
    river_rule(1, 0, 1, 0, 38, 4), river_rule(0, 1, 0, 1, 30, 6), river_rule(1, 1, 0, 0, 54, 4),
    river_rule(0, 1, 1, 0, 70, 6), river_rule(0, 0, 1, 1, 58, 0), river_rule(1, 0, 0, 1, 74, 2),
};

namespace {

static_assert(UNDO_PROVINCE_AT == CITY_MAP_BYTES && UNDO_BYTES == CITY_MAP_BYTES + PROVINCE_MAP_BYTES);
static_assert(offsetof(CityCell, last_walker) == 18);  // the new map keeps bytes 18 and 19

// The code each river rule takes for the other flow direction, by rule.
constexpr uint8_t OTHER_FLOW[6] = {42, 34, 46, 66, 50, 62};
constexpr int32_t FIRST_BEND_RULE = 3;  // rules 3..6 are bends, which are deep water

constexpr int32_t RIVER_STEPS = 960;
constexpr int32_t RIVER_FIRST_COLUMN = 24;
constexpr int32_t STAY = 8;                // a refused step: the walk stays where it is
constexpr int32_t SOUTH_BEFORE_NORTH = 4;  // steps south the river takes before it may turn north again

bool snapshot_room() { return work_buffer != nullptr && work_buffer_size >= UNDO_BYTES; }

bool on_edge(int32_t x, int32_t y) { return x == 0 || y == 0 || x == CITY_SIZE - 1 || y == CITY_SIZE - 1; }

int32_t step_x(int32_t d) { return d == 2 ? 1 : d == 6 ? -1 : 0; }
int32_t step_y(int32_t d) { return d == 4 ? 1 : d == 0 ? -1 : 0; }

void set_city_cursor(int32_t x, int32_t y) {
  map_cursor_x = x;
  map_cursor_y = y;
  map_cursor_offset = city_offset(x, y);
}

// The walk's next direction from (x, y), or STAY when the draw is refused.
int32_t choose_river_step(int32_t x, int32_t y, int32_t back, int32_t south) {
  random_step();
  const int32_t d = 2 * (random7 & 3);
  if (d == 0 && south < SOUTH_BEFORE_NORTH) return STAY;
  if (d == back) return STAY;
  set_city_cursor(x + step_x(d), y + step_y(d));
  scan_city_neighbours(CityFlag::RIVER);
  return neighbour_count > 2 ? STAY : d;
}

// Gives every river cell its tile; 0 when a cell fits no rule.
int32_t tile_city_river() {
  for (int32_t y = 0; y < CITY_SIZE; ++y) {
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      CityCell& c = city_cell(x, y);
      if (!(c.flags & CityFlag::RIVER)) continue;
      set_city_cursor(x, y);
      scan_city_neighbours_edge_set(CityFlag::RIVER);  // the river runs on beyond the edge
      const int32_t rule = match_neighbour_pattern(river_patterns, 6);
      if (rule == 0) return 0;
      const uint8_t base = c.code == pattern_extra ? pattern_code : OTHER_FLOW[rule - 1];
      c.code = uint8_t(base + pattern_variant);
      if (rule >= FIRST_BEND_RULE) c.flags |= CityFlag::DEEP_WATER;
    }
  }
  return 1;
}

}  // namespace

void snapshot_map() {
  if (!snapshot_room()) return;
  if (view_kind == 0) {
    std::memcpy(work_buffer + UNDO_CITY_AT, city_map, CITY_MAP_BYTES);
    city_undo_disabled = 0;
  } else if (view_kind == 1) {
    std::memcpy(work_buffer + UNDO_PROVINCE_AT, province_map, PROVINCE_MAP_BYTES);
    province_undo_disabled = 0;
  }
}

void restore_city_map() {
  if (city_undo_disabled || !snapshot_room()) return;
  std::memcpy(city_map, work_buffer + UNDO_CITY_AT, CITY_MAP_BYTES);
  placed_cell_count = 0;
  cleared_ground_count = 0;
}

void restore_province_map() {
  if (province_undo_disabled || !snapshot_room()) return;
  std::memcpy(province_map, work_buffer + UNDO_PROVINCE_AT, PROVINCE_MAP_BYTES);
  placed_cell_count = 0;
  cleared_ground_count = 0;
  revert_army_states();
}

int32_t randomise_city_ground() {
  for (CityCell& c : city_map) {
    random_step();
    c.code = uint8_t(CityCode::GROUND_FIRST + (random7 & 15));
  }
  return 1;
}

int32_t generate_city_river() {
  random_step();
  int32_t x = (random7 & 31) + RIVER_FIRST_COLUMN, y = 0;
  city_cell(x, y).flags |= CityFlag::RIVER;
  city_cell(x, y).code = 4;  // each cell holds the direction it was entered in until it is tiled
  int32_t d = 4, back = 0, south = 0;
  for (int32_t step = 0; step < RIVER_STEPS; ++step) {
    if (d != STAY) {  // a stay keeps the cell's direction
      x += step_x(d);
      y += step_y(d);
      CityCell& c = city_cell(x, y);
      c.flags |= CityFlag::RIVER;
      c.code = uint8_t(d);
    }
    if (on_edge(x, y)) return tile_city_river();
    d = choose_river_step(x, y, back, south);
    if (d == STAY) continue;
    back = (d + 4) & 7;
    if (d == 4) ++south;
    if (d == 0) south = 0;
  }
  return 0;  // out of steps in the middle of the map: no river end to tile
}

void generate_city_map() {
  for (CityCell& c : city_map) {
    std::memset(reinterpret_cast<uint8_t*>(&c) + 1, 0, 17);  // all but the code and bytes 18, 19
  }
  randomise_city_ground();
  for (int32_t attempt = 0; attempt < 6; ++attempt) {
    if (generate_city_river()) return;
    // A failed walk leaves no trace: its cells would stop walkers and turn roads into bridges.
    for (CityCell& c : city_map) c.flags &= uint8_t(~(CityFlag::RIVER | CityFlag::DEEP_WATER));
    randomise_city_ground();
  }
}

void reset_map_undo() { city_undo_disabled = province_undo_disabled = 1; }

void reset_city_generator() {
  for (NeighbourPattern& p : river_patterns) p.counter = 0;
}
