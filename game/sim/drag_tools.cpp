// SPDX-License-Identifier: MIT
// The drag tools: the distance field grown about the press cell, each tool's costs and barriers
// added to it, and the walk down it from the cursor that lays and re-tiles the path.
#include "game/sim/drag_tools.h"

#include <algorithm>
#include <cstdlib>

#include "game/game_frame.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/province_map.h"
#include "game/ui/map_input.h"

int32_t preferred_direction = 0;
int32_t downhill_direction = 0;
int32_t downhill_distance = NO_DOWNHILL;

namespace {

// Directions of the field's steps: 0 N, 1 E, 2 S, 3 W.
constexpr int32_t DX[4] = {0, 1, 0, -1};
constexpr int32_t DY[4] = {-1, 0, 1, 0};
constexpr int32_t ROAD_WALK_ORDER[4] = {1, 2, 3, 0};  // the road walk looks E, S, W, N
constexpr uint8_t FIELD_TOP = 254;                     // raised values stop below "blocked"

// The start the field was last seeded from, and on which map.
int32_t field_x = -1;
int32_t field_y = -1;
uint8_t field_on_province = 0;

bool in_seeded_square(int32_t x, int32_t y, bool province) {
  return field_x >= 0 && (field_on_province != 0) == province && std::abs(x - field_x) <= FIELD_CLEAR_RADIUS &&
         std::abs(y - field_y) <= FIELD_CLEAR_RADIUS;
}

struct CityGrid {
  using Cell = CityCell;
  static constexpr bool PROVINCE = false;
  static constexpr int32_t SIZE = CITY_SIZE;
  static constexpr uint8_t GROUND_BELOW = 26;  // codes that count as cleared ground
  static bool on_map(int32_t x, int32_t y) { return city_on_map(x, y); }
  static Cell& at(int32_t x, int32_t y) { return city_cell(x, y); }
  static void restore() { restore_city_map(); }
};

struct ProvinceGrid {
  using Cell = ProvinceCell;
  static constexpr bool PROVINCE = true;
  static constexpr int32_t SIZE = PROVINCE_SIZE;
  static constexpr uint8_t GROUND_BELOW = 16;
  static bool on_map(int32_t x, int32_t y) { return province_on_map(x, y); }
  static Cell& at(int32_t x, int32_t y) { return province_cell(x, y); }
  static void restore() { restore_province_map(); }
};

template <class G>
int32_t field_value(int32_t x, int32_t y) {
  // deliberate: a cell outside the seeded square holds some other pass's byte 2, not this field
  if (!G::on_map(x, y) || !in_seeded_square(x, y, G::PROVINCE)) return 0;
  return G::at(x, y).scratch;
}

bool is_start(int32_t x, int32_t y) { return x == field_x && y == field_y; }

// A finishing cost on a reached cell; unreached (0) and blocked cells keep their value, so a
// cost never turns a cell the rings did not reach into a place a path may end.
void raise(uint8_t& v, int32_t by) {
  if (v == 0 || v == FIELD_BLOCKED) return;
  v = uint8_t(std::min<int32_t>(v + by, FIELD_TOP));
}

// Each cell of the square of radius r about the start, clipped to the map, row by row.
template <class G, class F>
void each_in_square(int32_t r, F f) {
  const int32_t y0 = std::max(field_y - r, 0), y1 = std::min(field_y + r, G::SIZE - 1);
  const int32_t x0 = std::max(field_x - r, 0), x1 = std::min(field_x + r, G::SIZE - 1);
  for (int32_t y = y0; y <= y1; ++y)
    for (int32_t x = x0; x <= x1; ++x) f(x, y, G::at(x, y));
}

// Blocks the neighbours in the directions of `dirs` (bits 0 N .. 3 W) that carry none of
// `joins`, and the cell itself: a wall or aqueduct piece that may not be joined from there.
template <class G>
void block_sides(int32_t x, int32_t y, uint8_t dirs, uint8_t joins) {
  for (int32_t d = 0; d < 4; ++d) {
    if (!(dirs & (1 << d)) || !G::on_map(x + DX[d], y + DY[d])) continue;
    typename G::Cell& n = G::at(x + DX[d], y + DY[d]);
    if (!(n.flags & joins)) n.scratch = FIELD_BLOCKED;
  }
  G::at(x, y).scratch = FIELD_BLOCKED;
}
constexpr uint8_t NORTH_SOUTH = 0x5, EAST_WEST = 0xa, ALL_SIDES = 0xf;

template <class G>
void bump_about(int32_t x, int32_t y) {
  for (int32_t d = 0; d < 4; ++d) {
    const int32_t nx = x + DX[d], ny = y + DY[d];
    if (G::on_map(nx, ny) && !is_start(nx, ny)) raise(G::at(nx, ny).scratch, 2);
  }
}

// An end piece joined by the path costs 2 more on itself and its sides, so paths arrive straight.
template <class G>
void bump_end_piece(int32_t x, int32_t y) {
  if (!is_start(x, y)) raise(G::at(x, y).scratch, 2);
  bump_about<G>(x, y);
}

bool is_burning_rubble(const CityCell& c) { return c.code <= CityCode::RUBBLE_LAST && (c.draw & DRAW_BURNING); }

template <class G>
bool begin_seed() {
  const int32_t x = click_cell_x, y = click_cell_y;
  if (!G::on_map(x, y)) {
    field_x = field_y = -1;
    return false;
  }
  field_x = x;
  field_y = y;
  field_on_province = G::PROVINCE ? 1 : 0;
  if (G::PROVINCE) {
    fill_province_square(x, y, FIELD_CLEAR_RADIUS, 2, 0);
  } else {
    fill_city_square(x, y, FIELD_CLEAR_RADIUS, 2, 0);
  }
  G::at(x, y).scratch = 1;
  return true;
}

// The wall and aqueduct seeds start every walk from the start's own value 1.
template <class G>
void end_line_seed() {
  uint8_t& s = G::at(field_x, field_y).scratch;
  if (s != FIELD_BLOCKED) s = 1;
  preferred_direction = 0;
}

template <class G>
void grow_ring(int32_t ring, const auto& blocked) {
  each_in_square<G>(ring, [ring, &blocked](int32_t x, int32_t y, typename G::Cell& c) {
    if (blocked(c)) {
      c.scratch = FIELD_BLOCKED;
      return;
    }
    if (c.scratch != 0) return;
    for (int32_t d = 0; d < 4; ++d) {
      if (!G::on_map(x + DX[d], y + DY[d])) continue;
      const int32_t v = G::at(x + DX[d], y + DY[d]).scratch;
      if (v >= 1 && v <= ring) {
        c.scratch = uint8_t(ring + 1);
        return;
      }
    }
  });
}

template <class G>
void downhill_step(int32_t x, int32_t y, int32_t first) {
  downhill_direction = 0;
  downhill_distance = NO_DOWNHILL;
  for (int32_t i = 0; i < 4; ++i) {
    const int32_t d = (first + i) & 3;
    const int32_t v = field_value<G>(x + DX[d], y + DY[d]);
    if (v != 0 && v < downhill_distance) {
      downhill_direction = d;
      downhill_distance = v;
    }
  }
}

template <class G>
void fail_drag() {
  placement_failed = 1;
  G::restore();
}

// The road walk's next cell from (x, y): the first of E, S, W, N that is lower and not 0; a
// bridge is one cell long, so the city walk never goes from river to river.
template <class G>
bool road_step(int32_t& x, int32_t& y) {
  const int32_t here = field_value<G>(x, y);
  for (int32_t d : ROAD_WALK_ORDER) {
    const int32_t nx = x + DX[d], ny = y + DY[d];
    const int32_t v = field_value<G>(nx, ny);
    if (v == 0 || v >= here) continue;
    if constexpr (!G::PROVINCE) {
      if ((G::at(x, y).flags & CityFlag::RIVER) && (G::at(nx, ny).flags & CityFlag::RIVER)) continue;
    }
    x = nx;
    y = ny;
    return true;
  }
  return false;
}

template <class G>
void lay_road(int32_t (*retile)(int32_t, int32_t)) {
  const int32_t ex = cursor_column, ey = cursor_row;
  const int32_t length = field_value<G>(ex, ey);
  if (length == 0 || length == FIELD_BLOCKED) {
    placement_failed = 1;
    return;
  }
  int32_t x = ex, y = ey;
  bool complete = false;
  for (int32_t visited = 0; visited < length; ++visited) {
    typename G::Cell& c = G::at(x, y);
    if constexpr (!G::PROVINCE) {
      if (c.flags & CityFlag::WALL) c.flags = uint8_t((c.flags & ~CityFlag::WALL) | CityFlag::TOWER);  // a gateway
    }
    if (!(c.flags & CityFlag::ROAD)) ++placed_cell_count;
    if (c.code < G::GROUND_BELOW) ++cleared_ground_count;
    c.draw |= DRAW_REDRAW;
    c.flags |= CityFlag::ROAD;  // the road flag is 0x20 on both maps
    if (!road_step<G>(x, y)) {
      complete = field_value<G>(x, y) < 2;
      break;
    }
  }
  if (!complete) return fail_drag<G>();
  x = ex;
  y = ey;
  for (int32_t i = 0; i < length; ++i) {
    if (!retile(x, y)) return fail_drag<G>();
    if (!road_step<G>(x, y)) {
      if (field_value<G>(x, y) > 1) return fail_drag<G>();
      break;
    }
  }
}

// Walls and aqueducts: the least-neighbour walk from the cursor, laying `lay` on each cell.
// `joined` is the flag of an end cell the path may stop on (tower, reservoir), whose value the
// finishing pass lowered by one.
template <class G>
void lay_line(uint8_t joined, void (*lay)(typename G::Cell&), int32_t (*retile)(int32_t, int32_t)) {
  const int32_t ex = cursor_column, ey = cursor_row;
  const int32_t end_value = field_value<G>(ex, ey);
  const int32_t first = preferred_direction;
  auto fail = [] {
    fail_drag<G>();
    preferred_direction = (preferred_direction + 1) & 3;  // the next update breaks ties another way
  };
  if (end_value == 0 || end_value == FIELD_BLOCKED) return fail();
  const int32_t length = end_value + ((G::at(ex, ey).flags & joined) ? 1 : 0);
  int32_t x = ex, y = ey;
  bool complete = false;
  for (int32_t visited = 0; visited < length; ++visited) {
    typename G::Cell& c = G::at(x, y);
    if (c.code < G::GROUND_BELOW) ++cleared_ground_count;
    c.draw |= DRAW_REDRAW;
    lay(c);
    downhill_step<G>(x, y, first);
    const int32_t here = field_value<G>(x, y);
    if (here < downhill_distance) {
      complete = here <= 1;
      break;
    }
    x += DX[downhill_direction];
    y += DY[downhill_direction];
  }
  if (!complete) return fail();
  x = ex;
  y = ey;
  for (int32_t i = 0; i < length; ++i) {
    if (!retile(x, y)) return fail();
    const int32_t here = field_value<G>(x, y);
    if (here < 2) break;
    downhill_step<G>(x, y, first);
    if (here < downhill_distance) break;
    x += DX[downhill_direction];
    y += DY[downhill_direction];
  }
}

void lay_city_wall(CityCell& c) {
  if (!(c.flags & (CityFlag::WALL | CityFlag::TOWER))) ++placed_cell_count;
  if (c.flags & CityFlag::TOWER) return;
  c.flags |= (c.flags & CityFlag::ROAD) ? CityFlag::TOWER : CityFlag::WALL;  // a road crossing is a gateway
}

void lay_city_aqueduct(CityCell& c) {
  if (c.flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR)) return;
  ++placed_cell_count;
  c.flags |= CityFlag::AQUEDUCT;
}

void lay_province_wall(ProvinceCell& c) {
  if (!(c.flags & ProvinceFlag::WALL)) ++placed_cell_count;
  if (!(c.flags & ProvinceFlag::TOWER)) c.flags |= ProvinceFlag::WALL;
}

int32_t retile_city_wall_path(int32_t x, int32_t y) {
  city_cell(x, y).last_walker = 0;  // a rebuilt wall forgets the blows it took
  return retile_city_walls(x, y);
}

bool is_province_road_code(uint8_t code) { return code == ProvinceCode::ROAD_FIRST || code == ProvinceCode::ROAD_FIRST + 1; }
bool is_straight_city_road(uint8_t code) { return code == 82 || code == 83; }

}  // namespace

// ---- Field operations ----

void grow_city_distance_ring(int32_t ring, uint8_t mask) {
  grow_ring<CityGrid>(ring, [mask](const CityCell& c) { return (c.flags & mask) || c.walker1 || c.walker2; });
}

void grow_province_distance_ring(int32_t mode, int32_t ring, uint8_t mask) {
  grow_ring<ProvinceGrid>(ring, [mode, mask](const ProvinceCell& c) {
    if (c.flags & mask) return true;
    // A road may run under an army standing on open road; a wall may not.
    return c.army != 0 && (mode == 0 || (c.flags & 0x17) != 0);
  });
}

void finish_city_road_field(int32_t radius) {
  each_in_square<CityGrid>(radius, [](int32_t, int32_t, CityCell& c) {
    if (c.scratch == FIELD_BLOCKED) return;
    bool block = false;
    if (c.flags & CityFlag::WALL) {
      block = c.code >= 195 && c.code <= 198;  // a corner cannot become a gateway
    } else if (c.flags & CityFlag::TOWER) {
      block = !(c.flags & CityFlag::ROAD);
    } else if (c.flags & CityFlag::RESERVOIR) {
      block = true;
    } else if (c.flags & CityFlag::AQUEDUCT) {
      block = c.code > 208;
    } else {
      block = is_burning_rubble(c);
    }
    if (block) c.scratch = FIELD_BLOCKED;
  });
}

void finish_city_wall_field(int32_t radius) {
  each_in_square<CityGrid>(radius, [](int32_t x, int32_t y, CityCell& c) {
    if (c.scratch == FIELD_BLOCKED) return;
    constexpr uint8_t JOINS = CityFlag::WALL | CityFlag::TOWER;
    if ((c.flags & CityFlag::WALL) && !(c.flags & CityFlag::AQUEDUCT)) {
      if (c.code == CityCode::WALL_FIRST) {
        block_sides<CityGrid>(x, y, EAST_WEST, JOINS);
      } else if (c.code == CityCode::WALL_FIRST + 1) {
        block_sides<CityGrid>(x, y, NORTH_SOUTH, JOINS);
      } else if (c.code < 199) {
        block_sides<CityGrid>(x, y, ALL_SIDES, JOINS);
      } else if (c.code <= CityCode::WALL_LAST) {
        bump_end_piece<CityGrid>(x, y);
      }
      return;
    }
    if ((c.flags & CityFlag::TOWER) && c.scratch > 1) --c.scratch;
    if (c.flags & CityFlag::ROAD) {
      if (!(c.flags & CityFlag::TOWER)) {
        if (is_straight_city_road(c.code)) {
          raise(c.scratch, 1);
        } else {
          c.scratch = FIELD_BLOCKED;
        }
      }
    }
    if (c.flags & CityFlag::AQUEDUCT) {
      if (c.code > 208) {
        c.scratch = FIELD_BLOCKED;
      } else {
        raise(c.scratch, 1);
      }
    }
    if (is_burning_rubble(c)) c.scratch = FIELD_BLOCKED;
  });
}

void finish_city_aqueduct_field(int32_t radius) {
  each_in_square<CityGrid>(radius, [](int32_t x, int32_t y, CityCell& c) {
    if (c.scratch == FIELD_BLOCKED) return;
    constexpr uint8_t JOINS = CityFlag::AQUEDUCT | CityFlag::RESERVOIR;
    if (c.flags & CityFlag::AQUEDUCT) {
      if (c.code <= 206) {
        bump_end_piece<CityGrid>(x, y);  // end pieces and the wall crossings
      } else if (c.code == 207 || c.code == 213) {
        block_sides<CityGrid>(x, y, EAST_WEST, JOINS);
      } else if (c.code == 208 || c.code == 214) {
        block_sides<CityGrid>(x, y, NORTH_SOUTH, JOINS);
      } else {
        block_sides<CityGrid>(x, y, ALL_SIDES, JOINS);
      }
    } else if ((c.flags & CityFlag::RESERVOIR) && c.scratch > 1) {
      --c.scratch;
    }
    if (c.scratch == FIELD_BLOCKED) return;
    if (c.flags & CityFlag::ROAD) {
      if (is_straight_city_road(c.code)) {
        raise(c.scratch, 1);
      } else {
        c.scratch = FIELD_BLOCKED;
      }
    }
    if (c.flags & CityFlag::WALL) {
      if (c.code > 194) {
        c.scratch = FIELD_BLOCKED;
      } else {
        raise(c.scratch, 1);
      }
    }
    if (is_burning_rubble(c)) c.scratch = FIELD_BLOCKED;
  });
}

void finish_province_road_field(int32_t radius) {
  each_in_square<ProvinceGrid>(radius, [](int32_t, int32_t, ProvinceCell& c) {
    if (c.scratch == FIELD_BLOCKED) return;
    bool block = false;
    if (c.flags & ProvinceFlag::WALL) {
      block = c.code >= 185 && c.code <= 188;  // a corner cannot become a gate
    } else if (c.flags & ProvinceFlag::TOWER) {
      block = !(c.flags & ProvinceFlag::ROAD);
    } else if (c.flags & ProvinceFlag::WATER) {
      block = true;
    } else {
      block = (c.flags & ProvinceFlag::ROCKY) && c.code > 198;
    }
    if (block) c.scratch = FIELD_BLOCKED;
  });
}

void finish_province_wall_field(int32_t radius) {
  each_in_square<ProvinceGrid>(radius, [](int32_t x, int32_t y, ProvinceCell& c) {
    if (c.scratch == FIELD_BLOCKED) return;
    if (c.flags & ProvinceFlag::WALL) {
      if (c.code >= 189 && c.code <= 192) {
        bump_end_piece<ProvinceGrid>(x, y);
      } else if (!(c.flags & ProvinceFlag::ROAD) && c.code <= 188) {
        block_sides<ProvinceGrid>(x, y, ALL_SIDES, ProvinceFlag::WALL | ProvinceFlag::TOWER);
      }
    } else if ((c.flags & ProvinceFlag::TOWER) && c.scratch > 1) {
      --c.scratch;
    }
    if (c.scratch == FIELD_BLOCKED) return;
    if (c.flags & ProvinceFlag::ROAD) {
      if (is_province_road_code(c.code) || (c.flags & ProvinceFlag::WALL)) {
        raise(c.scratch, 1);
      } else {
        c.scratch = FIELD_BLOCKED;
      }
    }
  });
}

void bump_neighbour_distance(int32_t x, int32_t y) {
  if (field_on_province) {
    bump_about<ProvinceGrid>(x, y);
  } else {
    bump_about<CityGrid>(x, y);
  }
}

void city_downhill_step(int32_t x, int32_t y, int32_t first) { downhill_step<CityGrid>(x, y, first); }
void province_downhill_step(int32_t x, int32_t y, int32_t first) { downhill_step<ProvinceGrid>(x, y, first); }
int32_t city_field_value(int32_t x, int32_t y) { return field_value<CityGrid>(x, y); }
int32_t province_field_value(int32_t x, int32_t y) { return field_value<ProvinceGrid>(x, y); }

// ---- Seeding ----

void seed_city_road_field() {
  if (!begin_seed<CityGrid>()) return;
  for (int32_t a = 1; a <= FIELD_RADIUS; ++a) grow_city_distance_ring(a, CITY_ROAD_BLOCKING);
  finish_city_road_field(FIELD_RADIUS);
}

void seed_city_wall_field() {
  if (!begin_seed<CityGrid>()) return;
  for (int32_t a = 1; a <= FIELD_RADIUS; ++a) grow_city_distance_ring(a, CITY_WALL_BLOCKING);
  finish_city_wall_field(FIELD_RADIUS);
  end_line_seed<CityGrid>();
}

void seed_city_aqueduct_field() {
  if (!begin_seed<CityGrid>()) return;
  for (int32_t a = 1; a <= FIELD_RADIUS; ++a) grow_city_distance_ring(a, CITY_AQUEDUCT_BLOCKING);
  finish_city_aqueduct_field(FIELD_RADIUS);
  end_line_seed<CityGrid>();
}

void seed_province_road_field() {
  if (!begin_seed<ProvinceGrid>()) return;
  for (int32_t a = 1; a <= FIELD_RADIUS; ++a) grow_province_distance_ring(1, a, PROVINCE_LINE_BLOCKING);
  finish_province_road_field(FIELD_RADIUS);
}

void seed_province_wall_field() {
  if (!begin_seed<ProvinceGrid>()) return;
  for (int32_t a = 1; a <= FIELD_RADIUS; ++a) grow_province_distance_ring(0, a, PROVINCE_LINE_BLOCKING);
  finish_province_wall_field(FIELD_RADIUS);
  end_line_seed<ProvinceGrid>();
}

// ---- Laying ----

void build_city_road() { lay_road<CityGrid>(retile_city_roads); }
void build_city_wall() { lay_line<CityGrid>(CityFlag::TOWER, lay_city_wall, retile_city_wall_path); }
void build_city_aqueduct() { lay_line<CityGrid>(CityFlag::RESERVOIR, lay_city_aqueduct, retile_city_aqueducts); }
void build_province_road() { lay_road<ProvinceGrid>(retile_province_roads); }
void build_province_wall() { lay_line<ProvinceGrid>(ProvinceFlag::TOWER, lay_province_wall, retile_province_walls); }

void reset_drag_tools() {
  preferred_direction = 0;
  downhill_direction = 0;
  downhill_distance = NO_DOWNHILL;
  field_x = field_y = -1;
  field_on_province = 0;
}
