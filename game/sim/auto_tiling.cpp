// SPDX-License-Identifier: MIT
// The neighbour-rule tables, the scanners and matcher, and the city and province re-tilers.
#include "game/sim/auto_tiling.h"

#include <algorithm>

#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/network_tracer.h"
#include "game/sim/province_map.h"
#include "game/sound/tones.h"

namespace {

constexpr uint8_t EITHER = 2;

// A rule on N, E, S, W written "1010" (1 marked, 0 unmarked, - either), the diagonals either.
constexpr NeighbourPattern nesw(const char (&c)[5], uint8_t result, uint8_t variants = 0) {
  auto cond = [](char ch) { return ch == '1' ? uint8_t(1) : ch == '0' ? uint8_t(0) : EITHER; };
  return {{cond(c[0]), EITHER, cond(c[1]), EITHER, cond(c[2]), EITHER, cond(c[3]), EITHER}, result, 0, variants, 0};
}

// A rule on all eight neighbours N NE E SE S SW W NW: '1' or 'L' marked, '0' or 'w' unmarked, '-' either.
constexpr NeighbourPattern eight(const char (&c)[9], uint8_t result, uint8_t variants = 0) {
  NeighbourPattern p{{}, result, 0, variants, 0};
  for (int i = 0; i < 8; ++i) {
    p.condition[i] = (c[i] == '1' || c[i] == 'L') ? 1 : (c[i] == '0' || c[i] == 'w') ? 0 : EITHER;
  }
  return p;
}

constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

constexpr uint8_t DRAW_TRACED = 0x20;   // byte 3: the aqueduct tracer has visited the cell
constexpr uint8_t DRAW_OVERLAY = 0x80;  // byte 3: an overlay sprite (gateway, aqueduct over a road)
constexpr uint8_t BANK_2 = 8;           // byte 3 bits 2-4 of the wall and crossing sheet
constexpr uint8_t PROVINCE_BANK_MASK = DRAW_BANK_MASK;
constexpr uint8_t PROVINCE_GATE = ProvinceCode::WALL_FIRST;  // 182
// Straight pieces (188 is a north-south wall over an east-west aqueduct, 189 the other way).
constexpr uint8_t WALL_NORTH_SOUTH = 193, WALL_EAST_WEST = 194;
constexpr uint8_t AQUEDUCT_NORTH_SOUTH = 207, AQUEDUCT_EAST_WEST = 208;

// Sprites and banks of the codes 193..214.
constexpr uint8_t TILE_FIRST = CityCode::WALL_FIRST, TILE_LAST = CityCode::AQUEDUCT_ROAD_LAST;
constexpr uint8_t tile_sprites[TILE_LAST - TILE_FIRST + 1] = {0,   4,   8,   9,   10,  11,  1,   2,   5,   6,   121,
                                                              121, 118, 118, 121, 118, 124, 127, 130, 133, 115, 112};
constexpr uint8_t PROVINCE_WALL_SPRITES[10] = {26, 29, 32, 33, 34, 35, 27, 28, 30, 31};

// Province water codes 32..123 by passage: 1 land armies may cross, 0 a sea lane.
struct PassRange {
  uint8_t first, last, pass;
};
constexpr PassRange pass_ranges[] = {{32, 33, 1}, {34, 41, 0},  {42, 73, 1},  {74, 89, 0},
                                     {90, 97, 1}, {98, 103, 0}, {104, 123, 1}};

// The cell a scan or re-tiler works on.
void set_city_cursor(int32_t x, int32_t y) {
  map_cursor_x = x;
  map_cursor_y = y;
  map_cursor_offset = city_offset(x, y);
}
void set_province_cursor(int32_t x, int32_t y) {
  map_cursor_x = x;
  map_cursor_y = y;
  map_cursor_offset = province_offset(x, y);
}
CityCell& city_cursor_cell() { return city_cell(map_cursor_x, map_cursor_y); }
ProvinceCell& province_cursor_cell() { return province_cell(map_cursor_x, map_cursor_y); }

// The scanners share one walk: mark_of gives the mark of an on-map neighbour, edge the mark of
// one off the map.
template <typename OnMap, typename MarkOf>
void scan(OnMap on_map, MarkOf mark_of, uint8_t edge) {
  neighbour_count = orthogonal_count = 0;
  for (int32_t d = 0; d < 8; ++d) {
    const int32_t x = map_cursor_x + DX[d], y = map_cursor_y + DY[d];
    const uint8_t m = on_map(x, y) ? mark_of(x, y) : edge;
    neighbour_marks[d] = m;
    if (m == 0) continue;
    ++neighbour_count;
    if ((d & 1) == 0) ++orthogonal_count;
  }
}

void scan_city(uint8_t mask, uint8_t edge) {
  const auto mark = [mask](int32_t x, int32_t y) { return uint8_t(city_cell(x, y).flags & mask); };
  scan(city_on_map, mark, edge);
}
void scan_province(uint8_t mask, uint8_t edge) {
  const auto mark = [mask](int32_t x, int32_t y) { return uint8_t(province_cell(x, y).flags & mask); };
  scan(province_on_map, mark, edge);
}

void set_bank(uint8_t& draw, uint8_t bank) { draw = uint8_t((draw & ~DRAW_BANK_MASK) | (bank & DRAW_BANK_MASK)); }

// Writes a wall-and-aqueduct crossing, 188 or 189, from either side.
void write_crossing(CityCell& c, uint8_t code) {
  c.code = code;
  c.draw = uint8_t((c.draw & 0xeb) | BANK_2);
  c.sprite = c.state = code == CityCode::AQUEDUCT_AND_WALL ? 3 : 7;
}

// A crossing with no neighbour to follow takes its direction from the piece already there: the
// new piece crosses it at right angles. 0 when that piece is not straight.
uint8_t crossing_under_wall(uint8_t aqueduct_code) {
  if (aqueduct_code == AQUEDUCT_NORTH_SOUTH) return CityCode::WALL_AND_AQUEDUCT;
  if (aqueduct_code == AQUEDUCT_EAST_WEST) return CityCode::AQUEDUCT_AND_WALL;
  return 0;
}
uint8_t crossing_under_aqueduct(uint8_t wall_code) {
  if (wall_code == WALL_NORTH_SOUTH) return CityCode::AQUEDUCT_AND_WALL;
  if (wall_code == WALL_EAST_WEST) return CityCode::WALL_AND_AQUEDUCT;
  return 0;
}

// The 3x3 block about (x, y), clipped to the map, rows top to bottom; stops at the first cell
// for which visit returns 0 and returns 0 then.
template <typename Visit>
int32_t each_block_cell(int32_t x, int32_t y, int32_t size, Visit visit) {
  // In 64 bits, so that no coordinate a caller passes can overflow.
  const int64_t x0 = std::max<int64_t>(int64_t(x) - 1, 0), x1 = std::min<int64_t>(int64_t(x) + 1, size - 1);
  const int64_t y0 = std::max<int64_t>(int64_t(y) - 1, 0), y1 = std::min<int64_t>(int64_t(y) + 1, size - 1);
  for (int64_t cy = y0; cy <= y1; ++cy) {
    for (int64_t cx = x0; cx <= x1; ++cx) {
      if (!visit(int32_t(cx), int32_t(cy))) return 0;
    }
  }
  return 1;
}

uint8_t river_to_bridge(uint8_t code) {
  if (code >= 30 && code <= 45) return uint8_t(CityCode::BRIDGE_FIRST + (code - 30) / 4);
  return code;
}

// One cell of a road re-tiling; 0 when its shape is refused.
int32_t retile_road_cell(int32_t x, int32_t y) {
  CityCell& c = city_cell(x, y);
  if (!(c.flags & CityFlag::ROAD) || (c.flags & CityFlag::DEEP_WATER)) return 1;
  c.draw |= DRAW_REDRAW;
  set_city_cursor(x, y);
  if (c.flags & CityFlag::RIVER) {
    if (c.state == 0) {  // the bridge remembers the river tile under it, once
      c.state = c.code;
      c.code = river_to_bridge(c.code);
    }
  } else if (c.flags & CityFlag::TOWER) {
    if (!retile_city_wall_cell()) {
      c.flags = uint8_t((c.flags & ~CityFlag::TOWER) | CityFlag::WALL);
      return 0;
    }
  } else if (c.flags & CityFlag::AQUEDUCT) {
    if (!retile_city_aqueduct_cell()) {
      c.flags &= uint8_t(~CityFlag::ROAD);
      return 0;
    }
    c.draw |= DRAW_OVERLAY;
  } else if (c.code < CityCode::PLAZA) {
    scan_city_neighbours_edge_set(CityFlag::ROAD);
    if (!match_neighbour_pattern(road_patterns, 16)) {
      c.flags &= uint8_t(~CityFlag::ROAD);
      return 0;
    }
    c.code = pattern_code;
  }
  return 1;
}

}  // namespace

// ---- Rule tables ----

NeighbourPattern road_patterns[16] = {
    nesw("0000", 82), nesw("1000", 82), nesw("0100", 83), nesw("0010", 82), nesw("0001", 83), nesw("1010", 82),
    nesw("0101", 83), nesw("1100", 84), nesw("0110", 85), nesw("0011", 86), nesw("1001", 87), nesw("1110", 88),
    nesw("0111", 89), nesw("1011", 90), nesw("1101", 91), nesw("1111", 92),
};

// No row for a lone wall, a T or a cross: such walls are refused. The four eight-neighbour rows
// are always pre-empted by the two before them; they are kept so the table stays as laid out.
NeighbourPattern wall_patterns[14] = {
    nesw("0010", 199), nesw("1000", 200),      nesw("0100", 201),      nesw("0001", 202),      nesw("1010", 193),
    nesw("0101", 194), eight("10001000", 193), eight("00100010", 194), eight("10001000", 193), eight("00100010", 194),
    nesw("1100", 195), nesw("0110", 196),      nesw("0011", 197),      nesw("1001", 198),
};

// Towers and reservoirs: one row for each of the 16 combinations, in this order.
NeighbourPattern tower_patterns[16] = {
    nesw("0000", 148), nesw("1000", 149), nesw("0100", 150), nesw("0010", 151), nesw("0001", 152), nesw("1100", 153),
    nesw("0110", 154), nesw("0011", 155), nesw("1001", 156), nesw("1010", 157), nesw("0101", 158), nesw("1110", 159),
    nesw("0111", 160), nesw("1011", 161), nesw("1101", 162), nesw("1111", 163),
};
NeighbourPattern reservoir_patterns[16] = {
    nesw("0000", 110), nesw("1000", 114), nesw("0100", 118), nesw("0010", 122), nesw("0001", 126), nesw("1100", 130),
    nesw("0110", 134), nesw("0011", 138), nesw("1001", 142), nesw("1010", 146), nesw("0101", 150), nesw("1110", 154),
    nesw("0111", 158), nesw("1011", 162), nesw("1101", 166), nesw("1111", 170),
};

NeighbourPattern gateway_patterns[6] = {
    nesw("1000", 142), nesw("0100", 143), nesw("0010", 144), nesw("0001", 145), nesw("1010", 146), nesw("0101", 147),
};
NeighbourPattern gateway_road_patterns[2] = {nesw("0-0-", 140), nesw("-0-0", 141)};
NeighbourPattern wall_crossing_patterns[2] = {nesw("0-0-", 189), nesw("-0-0", 188)};
NeighbourPattern aqueduct_crossing_patterns[2] = {nesw("0-0-", 188), nesw("-0-0", 189)};
NeighbourPattern aqueduct_road_patterns[2] = {nesw("0-0-", 214), nesw("-0-0", 213)};
NeighbourPattern province_gate_patterns[2] = {nesw("0-0-", 41), nesw("-0-0", 40)};

// As the wall table: no row for none, three or four neighbours; the eight-neighbour rows are never reached.
NeighbourPattern aqueduct_patterns[14] = {
    nesw("0010", 203), nesw("1000", 204),      nesw("0100", 205),      nesw("0001", 206),      nesw("1010", 207),
    nesw("0101", 208), eight("10001000", 207), eight("00100010", 208), eight("10001000", 207), eight("00100010", 208),
    nesw("1100", 209), nesw("0110", 210),      nesw("0011", 211),      nesw("1001", 212),
};

// L land, w water, - either; the result is the first code, the variant is added to it.
NeighbourPattern coast_patterns[48] = {
    eight("L-L-L-L-", 33, 1),  eight("L-L-L-w-", 90, 1),  eight("w-L-L-L-", 91, 1),  eight("L-w-L-L-", 92, 1),
    eight("L-L-w-L-", 93, 1),  eight("L-w-L-w-", 94, 2),  eight("w-L-w-L-", 96, 2),  eight("L-L-www-", 58, 4),
    eight("w-L-L-ww", 62, 4),  eight("www-L-L-", 66, 4),  eight("L-www-L-", 70, 4),  eight("L-L-wLw-", 108, 1),
    eight("w-L-L-wL", 109, 1), eight("wLw-L-L-", 110, 1), eight("L-wLw-L-", 111, 1), eight("L-wwwww-", 42, 4),
    eight("w-L-wwww", 46, 4),  eight("www-L-ww", 50, 4),  eight("wwwww-L-", 54, 4),  eight("L-wLwww-", 112, 1),
    eight("w-L-wLww", 115, 1), eight("www-L-wL", 118, 1), eight("wLwww-L-", 121, 1), eight("L-wwwLw-", 113, 1),
    eight("w-L-wwwL", 116, 1), eight("wLw-L-ww", 119, 1), eight("wwwLw-L-", 122, 1), eight("L-wLwLw-", 114, 1),
    eight("w-L-wLwL", 117, 1), eight("wLw-L-wL", 120, 1), eight("wLwLw-L-", 123, 1), eight("wLwLwLwL", 32, 1),
    eight("wLwLwLww", 104, 1), eight("wwwLwLwL", 105, 1), eight("wLwwwLwL", 106, 1), eight("wLwLwwwL", 107, 1),
    eight("wLwwwLww", 102, 1), eight("wwwLwwwL", 103, 1), eight("wLwLwwww", 98, 1),  eight("wwwLwLww", 99, 1),
    eight("wwwwwLwL", 100, 1), eight("wLwwwwwL", 101, 1), eight("wLwwwwww", 74, 4),  eight("wwwLwwww", 78, 4),
    eight("wwwwwLww", 82, 4),  eight("wwwwwwwL", 86, 4),  eight("wwwwwwww", 34, 8),  eight("wwwwwwww", 0, 0),
};

uint8_t neighbour_marks[8] = {};
int32_t neighbour_count = 0;
int32_t orthogonal_count = 0;
uint8_t pattern_code = 0;
uint8_t pattern_extra = 0;
uint8_t pattern_variant = 0;

uint8_t tile_sprite_by_code(uint8_t code) {
  return code >= TILE_FIRST && code <= TILE_LAST ? tile_sprites[code - TILE_FIRST] : 0;
}

uint8_t tile_bank_by_code(uint8_t code) {
  if (code >= CityCode::WALL_FIRST && code <= CityCode::WALL_LAST) return 8;
  if (code >= CityCode::AQUEDUCT_FIRST && code <= CityCode::AQUEDUCT_ROAD_LAST) return 16;
  return 0;
}

uint8_t province_wall_sprites(uint8_t code) {
  return code >= CityCode::WALL_FIRST && code <= CityCode::WALL_LAST
             ? PROVINCE_WALL_SPRITES[code - CityCode::WALL_FIRST]
             : 0;
}

uint8_t land_pass_by_code(uint8_t code) {
  for (const PassRange& r : pass_ranges) {
    if (code >= r.first && code <= r.last) return r.pass;
  }
  return 0;
}

void scan_city_neighbours(uint8_t mask) { scan_city(mask, 0); }
void scan_city_neighbours_edge_set(uint8_t mask) { scan_city(mask, 1); }
void scan_city_neighbours_same_code(uint8_t code) {
  const auto mark = [code](int32_t x, int32_t y) { return uint8_t(city_cell(x, y).code == code); };
  scan(city_on_map, mark, 0);
}
void scan_province_neighbours(uint8_t mask) { scan_province(mask, 0); }
void scan_province_neighbours_edge_set(uint8_t mask) { scan_province(mask, 1); }
void scan_province_neighbours_same_code(uint8_t code) {
  const auto mark = [code](int32_t x, int32_t y) { return uint8_t(province_cell(x, y).code == code); };
  scan(province_on_map, mark, 0);
}

int32_t match_neighbour_pattern(NeighbourPattern* table, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    NeighbourPattern& p = table[i];
    bool holds = true;
    for (int32_t d = 0; d < 8 && holds; ++d) {
      const uint8_t want = p.condition[d];
      holds = want == EITHER || (want == 1) == (neighbour_marks[d] != 0);
    }
    if (!holds) continue;
    pattern_code = p.result;
    pattern_extra = p.extra;
    // A counter at or past the count (one variant, none, or a damaged value) starts over at 0.
    const int32_t next = p.counter + 1;
    p.counter = next >= p.variants ? 0 : uint8_t(next);
    pattern_variant = p.counter;
    return i + 1;
  }
  return 0;
}

// ---- City re-tilers ----

int32_t retile_city_roads(int32_t x, int32_t y) { return each_block_cell(x, y, CITY_SIZE, retile_road_cell); }

int32_t retile_city_wall_cell() {
  CityCell& c = city_cursor_cell();
  c.draw |= DRAW_REDRAW;
  if (c.flags & CityFlag::WALL) {
    scan_city_neighbours(CityFlag::WALL | CityFlag::TOWER);
    if (c.flags & CityFlag::AQUEDUCT) {
      uint8_t code = 0;
      if (orthogonal_count > 0) {
        if (match_neighbour_pattern(wall_crossing_patterns, 2)) code = pattern_code;
      } else {
        code = crossing_under_wall(c.code);
      }
      if (code == 0) return 0;
      write_crossing(c, code);
      return 1;
    }
    if (!match_neighbour_pattern(wall_patterns, 14)) return 0;
    c.code = pattern_code;
    set_bank(c.draw, tile_bank_by_code(c.code));
    c.sprite = tile_sprite_by_code(c.code);
    return 1;
  }
  if ((c.flags & CityFlag::TOWER) && (c.flags & CityFlag::ROAD)) {
    scan_city_neighbours_same_code(CityCode::GATEWAY);
    if (orthogonal_count > 0) return 0;  // two gateways side by side
    scan_city_neighbours(CityFlag::WALL | CityFlag::TOWER);
    if (!match_neighbour_pattern(gateway_patterns, 6)) {
      scan_city_neighbours(CityFlag::ROAD);
      if (!match_neighbour_pattern(gateway_road_patterns, 2)) return 0;
    }
    c.sprite = pattern_code;
    c.code = CityCode::GATEWAY;
    c.draw = uint8_t((c.draw & 0x63) | DRAW_OVERLAY | BANK_2);
    return 1;
  }
  if (c.flags & CityFlag::TOWER) {
    scan_city_neighbours(CityFlag::WALL | CityFlag::TOWER);
    match_neighbour_pattern(tower_patterns, 16);  // every combination has a row
    c.sprite = pattern_code;
    c.code = CityCode::TOWER;
    set_bank(c.draw, BANK_2);
  }
  return 1;
}

int32_t retile_city_walls(int32_t x, int32_t y) {
  if (!city_on_map(x, y)) return 0;
  set_city_cursor(x, y);
  if (!retile_city_wall_cell()) return 0;
  return each_block_cell(x, y, CITY_SIZE, [](int32_t cx, int32_t cy) {
    set_city_cursor(cx, cy);
    return retile_city_wall_cell();
  });
}

int32_t retile_city_aqueduct_cell() {
  CityCell& c = city_cursor_cell();
  c.draw |= DRAW_REDRAW;
  if (!(c.draw & DRAW_TRACED)) trace_city_aqueducts(map_cursor_x, map_cursor_y);
  const int32_t level = c.access & 3;
  if (c.flags & CityFlag::AQUEDUCT) {
    scan_city_neighbours(CityFlag::AQUEDUCT | CityFlag::RESERVOIR);
    if (c.flags & CityFlag::WALL) {
      uint8_t code = 0;
      if (orthogonal_count > 0) {
        if (match_neighbour_pattern(aqueduct_crossing_patterns, 2)) code = pattern_code;
      } else {
        code = crossing_under_aqueduct(c.code);
      }
      if (code == 0) return 0;
      write_crossing(c, code);
      return 1;
    }
    int32_t matched;
    if (c.flags & CityFlag::ROAD) {
      matched = match_neighbour_pattern(aqueduct_road_patterns, 2);
      c.draw |= DRAW_OVERLAY;
    } else {
      matched = match_neighbour_pattern(aqueduct_patterns, 14);
    }
    if (!matched) return 0;
    c.code = pattern_code;
    set_bank(c.draw, tile_bank_by_code(c.code));
    c.state = tile_sprite_by_code(c.code);  // the dry sprite the tracer starts from
    c.sprite = uint8_t(c.state + (level == 3 ? 2 : level > 0 ? 1 : 0));
    return 1;
  }
  if (c.flags & CityFlag::RESERVOIR) {
    scan_city_neighbours(CityFlag::AQUEDUCT | CityFlag::RESERVOIR);
    match_neighbour_pattern(reservoir_patterns, 16);  // every combination has a row
    c.state = pattern_code;
    c.sprite = uint8_t(pattern_code + level);
  }
  return 1;
}

int32_t retile_city_aqueducts(int32_t x, int32_t y) {
  if (!city_on_map(x, y)) return 0;
  set_city_cursor(x, y);
  if (!retile_city_aqueduct_cell()) return 0;
  return each_block_cell(x, y, CITY_SIZE, [](int32_t cx, int32_t cy) {
    set_city_cursor(cx, cy);
    return retile_city_aqueduct_cell();
  });
}

// ---- Province re-tilers ----

int32_t retile_province_cell() {
  ProvinceCell& c = province_cursor_cell();
  c.draw |= DRAW_REDRAW;
  if (!(c.flags & ProvinceFlag::WALL)) {
    if (c.flags & ProvinceFlag::TOWER) {
      scan_province_neighbours(ProvinceFlag::WALL | ProvinceFlag::TOWER);
      match_neighbour_pattern(tower_patterns, 16);
      c.sprite = pattern_code;
      c.code = ProvinceCode::FORT;
      c.draw &= uint8_t(~PROVINCE_BANK_MASK);
    }
    return 1;
  }
  if (c.flags & ProvinceFlag::ROAD) {
    scan_province_neighbours_same_code(PROVINCE_GATE);
    if (orthogonal_count > 0) return 0;  // two gates side by side
    scan_province_neighbours(ProvinceFlag::WALL | ProvinceFlag::TOWER);
    if (!match_neighbour_pattern(province_gate_patterns, 2)) return 0;
    c.sprite = pattern_code;
    c.code = PROVINCE_GATE;
    c.draw &= uint8_t(~PROVINCE_BANK_MASK);
    return 1;
  }
  scan_province_neighbours(ProvinceFlag::WALL | ProvinceFlag::TOWER);
  if (!match_neighbour_pattern(wall_patterns, 14)) return 0;
  c.code = uint8_t(pattern_code - 10);
  c.sprite = province_wall_sprites(pattern_code);
  c.draw &= uint8_t(~PROVINCE_BANK_MASK);
  return 1;
}

int32_t retile_province_walls(int32_t x, int32_t y) {
  if (!province_on_map(x, y)) return 0;
  set_province_cursor(x, y);
  if (!retile_province_cell()) return 0;
  return each_block_cell(x, y, PROVINCE_SIZE, [](int32_t cx, int32_t cy) {
    set_province_cursor(cx, cy);
    return retile_province_cell();
  });
}

int32_t retile_province_roads(int32_t x, int32_t y) {
  return each_block_cell(x, y, PROVINCE_SIZE, [](int32_t cx, int32_t cy) {
    ProvinceCell& c = province_cell(cx, cy);
    if (!(c.flags & ProvinceFlag::ROAD)) return 1;
    c.draw |= DRAW_REDRAW;
    set_province_cursor(cx, cy);
    if (c.flags & ProvinceFlag::WALL) {
      if (retile_province_cell()) return 1;
      c.flags = uint8_t((c.flags & ~ProvinceFlag::TOWER) | ProvinceFlag::WALL);
      return 0;
    }
    // Sites, buildings, towers, roads, both ground classes and the map edge all join a road.
    scan_province_neighbours_edge_set(0xe5);
    if (!match_neighbour_pattern(road_patterns, 16)) {
      c.flags &= uint8_t(~ProvinceFlag::ROAD);
      return 0;
    }
    c.code = uint8_t(pattern_code + 78);    // 160..170
    c.sprite = uint8_t(pattern_code - 82);  // 0..10
    c.draw &= uint8_t(~PROVINCE_BANK_MASK);
    return 1;
  });
}

int32_t retile_province_water(int32_t x, int32_t y, int32_t w, int32_t h) {
  for (NeighbourPattern& p : coast_patterns) p.counter = 0;  // every pass starts its variants at 1
  const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int32_t x1 = int32_t(std::min<int64_t>(int64_t(x) + w, PROVINCE_SIZE));
  const int32_t y1 = int32_t(std::min<int64_t>(int64_t(y) + h, PROVINCE_SIZE));
  for (int32_t cy = y0; cy < y1; ++cy) {
    for (int32_t cx = x0; cx < x1; ++cx) {
      ProvinceCell& c = province_cell(cx, cy);
      if ((c.flags & (ProvinceFlag::WATER | ProvinceFlag::SITE)) != ProvinceFlag::WATER) continue;
      set_province_cursor(cx, cy);
      scan_province_neighbours_edge_set(ProvinceFlag::WATER);         // the map edge counts as water
      for (uint8_t& m : neighbour_marks) m = m == 0;                  // the rules mark land
      if (!match_neighbour_pattern(coast_patterns, 48)) beep_high();  // the previous match stands
      c.code = uint8_t(pattern_code + pattern_variant);
      c.draw |= DRAW_REDRAW;
      if (c.code < 32 || c.code > 123) continue;
      if (land_pass_by_code(c.code)) {
        c.flags &= uint8_t(~ProvinceFlag::CLOSED);
      } else {
        c.flags |= ProvinceFlag::CLOSED;
      }
    }
  }
  return 1;
}

void refresh_water_blocking() {
  for (ProvinceCell& c : province_map) {
    // A damaged code outside the water range is left as it is.
    if ((c.flags & ProvinceFlag::WATER) && c.code >= 32 && c.code <= 123 && land_pass_by_code(c.code))
      c.flags &= uint8_t(~ProvinceFlag::CLOSED);
  }
}

namespace {

template <size_t N>
void zero_counters(NeighbourPattern (&table)[N]) {
  for (NeighbourPattern& p : table) p.counter = 0;
}

}  // namespace

void reset_auto_tiling() {
  zero_counters(road_patterns);
  zero_counters(wall_patterns);
  zero_counters(tower_patterns);
  zero_counters(gateway_patterns);
  zero_counters(gateway_road_patterns);
  zero_counters(wall_crossing_patterns);
  zero_counters(aqueduct_crossing_patterns);
  zero_counters(aqueduct_road_patterns);
  zero_counters(province_gate_patterns);
  zero_counters(aqueduct_patterns);
  zero_counters(reservoir_patterns);
  zero_counters(coast_patterns);
  for (uint8_t& m : neighbour_marks) m = 0;
  neighbour_count = orthogonal_count = 0;
  pattern_code = pattern_extra = pattern_variant = 0;
}
