// SPDX-License-Identifier: MIT
// Demolition and destruction of city and province cells: the clear tools, collapsing buildings
// with their paired circus halves, burning rubble, the epidemic and the raiders' waste.
#include "game/sim/demolition.h"

#include <algorithm>

#include "game/gfx/input_poll.h"
#include "game/random.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sound/sound_control.h"

// Turns built or damaged map cells back into rubble, cleared land or natural ground, and marks
// houses as struck by the epidemic. Area calls clip their rectangle and sweep it cell by cell;
// single-cell calls check a byte offset first. Both lead to the same helpers, which step back from
// the part number stored in the hit cell to the building's anchor and then treat the whole block.
// Code, part and marks must be read before the block is wiped, since wiping erases them. The
// sweeps share the texture cursor, cleared_ground_count and the wrecked bit in the draw byte, and
// re-tile roads and walls only after all cells have changed.
uint8_t rubble_sound_played = 0;
int32_t cleared_part_row = 0;
int32_t cleared_part_column = 0;

namespace {

constexpr uint8_t DRAW_WRECKED = 0x40;  // byte 3 bit 6: wrecked by the demolition under way
constexpr uint8_t WATER_FLAGS = CityFlag::DEEP_WATER | CityFlag::RIVER;
constexpr uint8_t BRIDGE = CityFlag::RIVER | CityFlag::ROAD;

// Offsets count bytes, so the remainder within a row gives the column: 3240 % 1600 = 40, and 40 /
// 20 = 2, while 3240 / 1600 = 2 gives the row.
int32_t city_x(int32_t offset) { return (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES; }
int32_t city_y(int32_t offset) { return offset / CITY_ROW_BYTES; }
int32_t province_x(int32_t offset) { return (offset % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES; }
int32_t province_y(int32_t offset) { return offset / PROVINCE_ROW_BYTES; }

// The nibble after skipping `skip` entries of the texture cursor.
uint8_t nibble_after(int32_t skip) {
  // The mask wraps the cursor within 64 entries: cursor 60 with skip 10 becomes 70 & 63 = 6.
  random_nibble_cursor = uint8_t((random_nibble_cursor + skip) & 63);
  return next_random_nibble();
}

// While the button is held a drag re-demolishes every frame: its rubble is heard once.
void play_rubble_sound(const char* name) {
  if (rubble_sound_played && left_held) return;
  play_sound(name, 1);
  // Storing left_held rather than 1 means a sound played with the button up leaves 0 here, so
  // collapses outside a drag do not silence one another.
  rubble_sound_played = left_held;
}

// What clearing and wrecking both forget: services, unrest, parts, timers, goods.
void forget_cell_state(CityCell& c) {
  // Only the water level in bits 0-1 is dropped; the forum, security and market levels in the same
  // byte stay.
  c.access &= uint8_t(~3);
  c.health &= uint8_t(~0x3f);
  // This wipes the part number and the circus orientation mark, as well as the river code a bridge
  // keeps in state, so callers must read those first.
  c.part = c.countdown = c.state = c.timer = c.good = 0;
}

void wreck_single(int32_t offset, int32_t fire) {
  wreck_city_cell(offset, fire);
  if (fire) {
    play_sound("fire.wav", 1);
  } else {
    play_rubble_sound("smrub.wav");
  }
}

// The block of side cells whose anchor is (x, y), cells off the map left alone.
template <class F>
void each_block_cell(int32_t x, int32_t y, int32_t side, int32_t size, F f) {
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c)
      if (x + c >= 0 && x + c < size && y + r >= 0 && y + r < size) f(x + c, y + r);
}

void wreck_block(int32_t x, int32_t y, int32_t side, int32_t fire) {
  each_block_cell(x, y, side, CITY_SIZE, [fire](int32_t cx, int32_t cy) { wreck_city_cell(city_offset(cx, cy), fire); });
}

// The other half of a circus: same side, `side` rows or columns away. The first half of each
// pair lies before its partner unless the orientation mark (byte 6 bit 5) says the pair was
// built facing the other way; reading the mark keeps a half from wrecking a neighbouring circus.
bool circus_partner(uint8_t code, uint8_t mark, int32_t side, int32_t& dx, int32_t& dy, uint8_t& partner) {
  if (code < CityCode::CIRCUS_FIRST || code > CityCode::CIRCUS_MAXIMUS_LAST) return false;
  const int32_t pair = (code - CityCode::CIRCUS_FIRST) / 2;  // 0 circus rows, 1 columns, 2 great rows, 3 columns
  const bool first = ((code - CityCode::CIRCUS_FIRST) & 1) == 0;
  partner = first ? uint8_t(code + 1) : uint8_t(code - 1);
  // The step is positive when exactly one of "first half" and "mark set" holds. An unmarked second
  // half such as CIRCUS_FIRST + 3 has pair 1, so its partner CIRCUS_FIRST + 2 lies `side` columns
  // back; with the mark set it lies `side` columns ahead.
  const int32_t step = (first != ((mark & 0x20) != 0)) ? side : -side;
  dx = (pair & 1) ? step : 0;
  dy = (pair & 1) ? 0 : step;
  return true;
}

void clear_border_town(int32_t offset) {
  clear_province_building(offset, 2);
  // clear_province_building leaves the hit part's row and column in the two globals, because the
  // cells themselves may no longer tell where the block began.
  const int32_t ax = province_x(offset) - cleared_part_column, ay = province_y(offset) - cleared_part_row;
  mask_province_flags_square(ax, ay, 2, uint8_t(~ProvinceFlag::WATER));
  // Starting one cell before the anchor and spanning 4x4 takes in the 2x2 block and the ring
  // around it, so bordering water is shaped anew too.
  retile_province_water(ax - 1, ay - 1, 4, 4);
}

bool is_border_town(uint8_t code) {
  return code >= ProvinceCode::BORDER_TOWN_FIRST && code <= ProvinceCode::BORDER_TOWN_LAST;
}
bool is_province_2x2(uint8_t code) { return code >= ProvinceCode::SHIPYARD_FIRST && code <= ProvinceCode::TOWN_LAST; }
bool is_fixed_site(uint8_t code) { return code >= ProvinceCode::CITY && code <= ProvinceCode::LAND_EXIT_LAST; }
bool is_water_code(uint8_t code) { return code >= ProvinceCode::SEA_FIRST && code <= 123; }  // 124 may be cleared

struct Rect {
  int32_t x0, y0, x1, y1;
  bool empty() const { return x0 > x1 || y0 > y1; }
};
// Sorts the corners and clips them. A rectangle wholly off the map comes out inverted, which
// empty() detects: columns -5 and -2 give x0 = 0 and x1 = -2.
Rect clip_rect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t size) {
  return {std::max(std::min(x1, x2), 0), std::max(std::min(y1, y2), 0), std::min(std::max(x1, x2), size - 1),
          std::min(std::max(y1, y2), size - 1)};
}
template <class F>
void each_rect_cell(const Rect& r, F f) {
  for (int32_t y = r.y0; y <= r.y1; ++y)
    for (int32_t x = r.x0; x <= r.x1; ++x) f(x, y);
}

// Works on coordinates, not on the raw offset, so that a step east from column 79 gives -1 instead
// of wrapping: offset 1580 + 20 would be column 0 of the next row.
int32_t neighbour_offset(int32_t offset, int32_t direction) {
  const int32_t x = city_x(offset), y = city_y(offset);
  const int32_t nx = x + (direction == 2 ? 1 : direction == 6 ? -1 : 0);
  const int32_t ny = y + (direction == 4 ? 1 : direction == 0 ? -1 : 0);
  return city_on_map(nx, ny) ? city_offset(nx, ny) : -1;
}

}  // namespace

// ---- City cells ----

void clear_city_cell(int32_t offset) {
  if (!city_offset_valid(offset)) return;
  CityCell& c = city_cell_at(offset);
  // Land that is already cleared is not counted again, so this test must come before the new code
  // is written.
  if (c.code < CityCode::CLEARED_FIRST || c.code > CityCode::CLEARED_LAST) ++cleared_ground_count;
  const uint8_t n = next_random_nibble();
  // A bridge holds the code of the river beneath it in state. It has to be fetched before the
  // flags are masked, which removes ROAD, and before forget_cell_state zeroes state. Other cells
  // get one of four ground textures, n / 4 being 0..3.
  c.code = (c.flags & BRIDGE) == BRIDGE ? c.state : uint8_t(CityCode::CLEARED_FIRST + n / 4);
  c.flags &= WATER_FLAGS;
  c.draw = uint8_t((c.draw & DRAW_HIGHLIGHT) | DRAW_REDRAW);
  forget_cell_state(c);
}

// Unlike clear_city_cell it counts the cell whatever stood there. DRAW_WRECKED lets a running area
// sweep recognise the fresh rubble.
void wreck_city_cell(int32_t offset, int32_t fire) {
  if (!city_offset_valid(offset)) return;
  CityCell& c = city_cell_at(offset);
  const uint8_t n = next_random_nibble();
  c.code = (c.flags & BRIDGE) == BRIDGE ? c.state : uint8_t(n / 2);
  c.flags &= WATER_FLAGS;
  c.draw = uint8_t((c.draw & (DRAW_REDRAW | DRAW_HIGHLIGHT)) | DRAW_WRECKED | DRAW_REDRAW | (fire ? DRAW_BURNING : 0));
  forget_cell_state(c);
  if (fire) {
    // Set after forget_cell_state, which would zero both fields. A nibble of 13 gives a fire of 13
    // / 4 + 8 = 11 monthly passes; the range is 8..11.
    c.state = nibble_after(random3);
    c.timer = uint8_t(c.state / 4 + 8);
  }
  ++cleared_ground_count;
}

// Any cell of the building will do as offset. Sides outside 1..4 are refused, which also keeps the
// divisions by side from meeting zero.
void collapse_city_building(int32_t offset, int32_t side, int32_t fire) {
  if (!city_offset_valid(offset) || side < 1 || side > 4) return;
  const CityCell& c = city_cell_at(offset);
  // Copied by value because c refers to a cell that wreck_block is about to wipe, and the partner
  // search needs both afterwards.
  const uint8_t code = c.code, mark = c.countdown;
  const int32_t part = c.part & 15;
  // Parts are numbered row by row from the anchor: part 5 of a side 3 building is column 2, row 1,
  // so the anchor is two columns left and one row up.
  const int32_t ax = city_x(offset) - part % side, ay = city_y(offset) - part / side;
  wreck_block(ax, ay, side, fire);
  int32_t dx = 0, dy = 0;
  uint8_t partner = 0;
  // The other half falls only if its anchor cell is on the map and carries the expected partner
  // code, so an unrelated building there is spared.
  if (circus_partner(code, mark, side, dx, dy, partner) && city_on_map(ax + dx, ay + dy) &&
      city_cell(ax + dx, ay + dy).code == partner) {
    wreck_block(ax + dx, ay + dy, side, fire);
  }
  if (side >= 3) {
    play_rubble_sound("lrgrub.wav");
  } else if (side == 2) {
    play_rubble_sound("medrub.wav");
  }
  if (fire) play_sound("fire.wav", 1);
}

void demolish_city_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const Rect r = clip_rect(x1, y1, x2, y2, CITY_SIZE);
  if (r.empty()) return;
  // Wrecked bits left by earlier demolitions are dropped first, so that in the next pass the bit
  // means "wrecked by this sweep".
  each_rect_cell(r, [](int32_t x, int32_t y) { city_cell(x, y).draw &= uint8_t(~DRAW_WRECKED); });
  each_rect_cell(r, [](int32_t x, int32_t y) {
    CityCell& c = city_cell(x, y);
    const int32_t offset = city_offset(x, y);
    if (c.flags & CityFlag::RIVER) {
      if (c.flags & CityFlag::ROAD) {  // a bridge: the river is left
        // The river code must leave state before state is zeroed. Open river without a road is
        // passed over untouched.
        c.code = c.state;
        c.flags &= uint8_t(~CityFlag::ROAD);
        c.state = 0;
        c.draw |= DRAW_REDRAW;
      }
      return;
    }
    if (c.code >= CityCode::HOUSE_FIRST) {
      const int32_t side = building_size_by_code[c.code];
      if (side >= 2) {
        collapse_city_building(offset, side, 0);
      } else {
        if (side == 0) clear_city_cell(offset);
        wreck_single(offset, 0);
      }
      return;
    }
    // A building collapses whole when the sweep meets its first cell, so its other cells are
    // reached later as rubble. Without this test they would be turned into cleared land at once.
    // Burning rubble is kept as well, so the clear tool cannot put out a fire.
    const bool kept_rubble = c.code <= CityCode::RUBBLE_LAST && (c.draw & (DRAW_BURNING | DRAW_WRECKED));
    if (!kept_rubble) clear_city_cell(offset);
  });
  // A separate pass, because joining pieces depend on their neighbours, which are final only once
  // the whole rectangle has been cleared.
  each_rect_cell(r, [](int32_t x, int32_t y) {
    retile_city_roads(x, y);
    retile_city_walls(x, y);
    retile_city_aqueducts(x, y);
  });
}

// Houses and buildings become rubble, other codes from GROUND_FIRST up become cleared land, and
// lower codes stay as they are. The saved cursor undoes the texture draws made on the way.
void destroy_city_cell(int32_t offset, int32_t fire) {
  if (!city_offset_valid(offset)) return;
  const uint8_t cursor = random_nibble_cursor;
  const uint8_t code = city_cell_at(offset).code;
  if (code >= CityCode::HOUSE_FIRST) {
    const int32_t side = building_size_by_code[code];
    if (side >= 2) {
      collapse_city_building(offset, side, fire);
    } else {
      wreck_single(offset, fire);
    }
  } else if (code >= CityCode::GROUND_FIRST) {
    clear_city_cell(offset);
  }
  retile_city_aqueducts(city_x(offset), city_y(offset));
  random_nibble_cursor = cursor;
  cleared_ground_count = 0;
}

// ---- The epidemic ----

void infect_city_cell(int32_t offset) {
  if (!city_offset_valid(offset)) return;
  CityCell& c = city_cell_at(offset);
  c.draw |= DRAW_BURNING | DRAW_REDRAW;
  c.health &= uint8_t(~0x3f);
  // Ten monthly passes; the burning bit on a house marks it as struck, not as on fire.
  c.timer = 10;
  c.state = nibble_after(random3);
}

// Does not check what stands in the block; infect_city_building makes sure it is a house before
// coming here.
void infect_city_block(int32_t offset, int32_t side) {
  if (!city_offset_valid(offset) || side < 1 || side > 4) return;
  const int32_t part = city_cell_at(offset).part & 15;
  each_block_cell(city_x(offset) - part % side, city_y(offset) - part / side, side, CITY_SIZE,
                  [](int32_t x, int32_t y) { infect_city_cell(city_offset(x, y)); });
}

void infect_city_building(int32_t offset) {
  if (!city_offset_valid(offset) || !is_house_code(city_cell_at(offset).code)) return;
  const int32_t side = building_size_by_code[city_cell_at(offset).code];
  if (side >= 2) {
    infect_city_block(offset, side);
  } else {
    infect_city_cell(offset);
  }
}

void collapse_neighbour_building(int32_t offset, int32_t direction) {
  if (!city_offset_valid(offset)) return;
  const int32_t n = neighbour_offset(offset, direction);
  if (n < 0) return;
  const uint8_t code = city_cell_at(n).code;
  // Codes from 188 up to just below PRAEFECTURE do not catch fire from a neighbour, nor does
  // anything below the houses.
  if (!((code >= CityCode::HOUSE_FIRST && code <= 187) || code >= CityCode::PRAEFECTURE)) return;
  const int32_t side = building_size_by_code[code];
  if (side >= 2) {
    collapse_city_building(n, side, 1);
  } else {
    wreck_single(n, 1);
  }
}

void spread_epidemic_to_neighbour(int32_t offset, int32_t direction) {
  if (!city_offset_valid(offset)) return;
  const int32_t n = neighbour_offset(offset, direction);
  // Skipping cells whose burning bit is set keeps a struck house from having its timer put back to
  // 10 by its neighbours.
  if (n < 0 || (city_cell_at(n).draw & DRAW_BURNING)) return;
  infect_city_building(n);
}

// ---- Province cells ----

void clear_province_cell(int32_t offset) {
  if (!province_offset_valid(offset)) return;
  ProvinceCell& c = province_cell_at(offset);
  // Reads the cursor without moving it, so all cells of one cleared block use the same nibble;
  // demolish_province_area advances it between cells.
  const uint8_t n = random_nibbles[random_nibble_cursor & 63];
  const uint8_t first = (c.flags & ProvinceFlag::ROCKY)    ? ProvinceCode::ROCKY_FIRST
                        : (c.flags & ProvinceFlag::MEADOW) ? ProvinceCode::MEADOW_FIRST
                                                           : ProvinceCode::GRASSLAND_FIRST;
  c.code = uint8_t(first + n / 4);
  if (c.flags & ProvinceFlag::SITE) c.army = 0;  // a site's own bits, not an army
  c.draw = uint8_t((c.draw & DRAW_HIGHLIGHT) | DRAW_REDRAW);
  // Keeps bits 3, 4, 6 and 7 and drops the others, among them the road bit 0x20.
  c.flags &= 0xd8;
  c.step_cost = 0;
  c.route_mark = 0;
}

void clear_province_building(int32_t offset, int32_t side) {
  if (!province_offset_valid(offset) || side < 1 || side > 4) return;
  const ProvinceCell& c = province_cell_at(offset);
  // Taken before clearing, which can zero army. Part 3 of a 2x2 block gives row 1, column 1; a
  // warehouse counts as part 0, so its own cell is taken as the anchor.
  const int32_t part = c.code == ProvinceCode::WAREHOUSE ? 0 : (c.army & 3);  // a warehouse keeps goods there
  cleared_part_row = part / side;
  cleared_part_column = part % side;
  each_block_cell(province_x(offset) - cleared_part_column, province_y(offset) - cleared_part_row, side,
                  PROVINCE_SIZE, [](int32_t x, int32_t y) { clear_province_cell(province_offset(x, y)); });
}

void demolish_province_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t spare_towers) {
  const Rect r = clip_rect(x1, y1, x2, y2, PROVINCE_SIZE);
  if (r.empty()) return;
  const uint8_t cursor = random_nibble_cursor;
  each_rect_cell(r, [spare_towers](int32_t x, int32_t y) {
    const ProvinceCell& c = province_cell(x, y);
    if (c.flags & ProvinceFlag::CLOSED) return;
    // Advances for cells that are then spared too, so a cell's texture depends on how many open
    // cells precede it and not on what stood there. Restoring the cursor at the end makes a repeat
    // over the same area start from the same entry.
    random_nibble_cursor = uint8_t((random_nibble_cursor + 1) & 63);
    const uint8_t code = c.code;
    if (is_fixed_site(code) || (spare_towers && code == ProvinceCode::FORT)) return;
    if (code < ProvinceCode::GRASSLAND_FIRST) ++cleared_ground_count;
    if (is_water_code(code)) return;  // water is never cleared
    const int32_t offset = province_offset(x, y);
    if (is_province_2x2(code)) {
      clear_province_building(offset, 2);
    } else if (is_border_town(code)) {
      clear_border_town(offset);
    } else {
      if (code == ProvinceCode::FORT) mark_army_at(offset);  // its legion goes with it
      clear_province_cell(offset);
    }
  });
  each_rect_cell(r, [](int32_t x, int32_t y) {
    retile_province_roads(x, y);
    retile_province_walls(x, y);
  });
  random_nibble_cursor = cursor;
}

// Buildings of 2x2 and border towns go as whole blocks, while water and fixed sites are left
// standing. Nothing is re-tiled here apart from the water around a border town.
void destroy_province_cell(int32_t offset) {
  if (!province_offset_valid(offset)) return;
  const uint8_t cursor = random_nibble_cursor;
  const ProvinceCell& c = province_cell_at(offset);
  const uint8_t code = c.code;
  if (!is_water_code(code) && !is_fixed_site(code)) {
    if (is_province_2x2(code)) {
      clear_province_building(offset, 2);
    } else if (is_border_town(code)) {
      clear_border_town(offset);
    } else if (!(c.flags & (ProvinceFlag::ROAD | ProvinceFlag::WATER))) {
      clear_province_cell(offset);  // raiders leave roads and water as they find them
    }
  }
  random_nibble_cursor = cursor;
  cleared_ground_count = 0;
}

void reset_demolition() {
  rubble_sound_played = 0;
  cleared_part_row = 0;
  cleared_part_column = 0;
}
