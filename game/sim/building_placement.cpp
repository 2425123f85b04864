// SPDX-License-Identifier: MIT
// The city and province placers, the area placers and the province site tests.
#include "game/sim/building_placement.h"

#include <algorithm>

#include "game/random.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/province_map.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

// Puts buildings, gardens and plazas on the city and province maps and tests province sites. The
// block placers test the whole footprint before they write, so a refusal changes no more than
// redraw bits, while the area placers judge cell by cell and fail only when nothing was placed.
// Results go to the shared variables below. The placers add to the counts and set placement_failed
// but do not clear them, so the caller resets them before a new attempt. placement_flags and
// province_drag_mode must also be set beforehand, as their bits are written into the cells.
int32_t placed_x = 0;
int32_t placed_y = 0;
int32_t placed_offset = 0;
int32_t placed_cell_count = 0;
int32_t cleared_ground_count = 0;
uint8_t placement_failed = 0;
uint8_t site_check_pending = 0;

namespace {

constexpr uint8_t CITY_CLEARED_BELOW = 26;      // city codes below this are ground to clear
constexpr uint8_t PROVINCE_CLEARED_BELOW = 16;  // province woodland
constexpr uint8_t ROUGH_GROUND_CODE = 30;       // gardens and plazas go on codes below this
constexpr uint8_t MULTI_CELL_MARK = 32;         // byte 6 of a larger building placed in orientation 2 or 4
constexpr uint8_t PROVINCE_GROUND_CLASSES = ProvinceFlag::ROCKY | ProvinceFlag::MEADOW;

void set_placed(int32_t x, int32_t y) {
  placed_x = x;
  placed_y = y;
  placed_offset = city_offset(x, y);
}

bool burning_rubble(const CityCell& c) { return c.code <= CityCode::RUBBLE_LAST && (c.draw & DRAW_BURNING); }

// Free for a building: no flag but deep water, no burning rubble, no walker.
bool city_cell_free(const CityCell& c) {
  return (c.flags & uint8_t(~CityFlag::DEEP_WATER)) == 0 && !burning_rubble(c) && c.walker1 == 0 && c.walker2 == 0;
}

// Has to run before the cell's code is overwritten. With the city limit of 26, an old code of 25
// is counted and 26 is not.
void count_cleared(uint8_t old_code, uint8_t below) {
  if (old_code < below) ++cleared_ground_count;
}

// Flags are added, not replaced, so a deep water bit survives under the building. The bank arrives
// already in its bit position, 4 for bank 1. The part index fits the low nibble up to a 4x4 block,
// whose last part is 15.
void write_city_part(CityCell& c, uint8_t code, uint8_t bank, uint8_t sprite, int32_t part) {
  count_cleared(c.code, CITY_CLEARED_BELOW);
  c.code = code;
  c.flags |= placement_flags;
  c.draw = uint8_t((c.draw & ~DRAW_BANK_MASK) | (bank & DRAW_BANK_MASK) | DRAW_REDRAW);
  c.sprite = sprite;
  c.part = uint8_t(part & 15);
}

int32_t place_city_block(int32_t x, int32_t y, int32_t side, uint8_t code, uint8_t bank, uint8_t sprite) {
  // The clicked cell is a corner of the footprint, so one off the map refuses it before any sum.
  const bool clicked_on_map = city_on_map(x, y);
  if (clicked_on_map) orient_anchor(x, y, side);
  // The edges are tested again because orient_anchor may have moved x and y away from the clicked
  // cell. A 3x3 block with its anchor at CITY_SIZE - 2 is refused, since its last column would be
  // CITY_SIZE.
  if (!clicked_on_map || x < 0 || y < 0 || x + side - 1 >= CITY_SIZE || y + side - 1 >= CITY_SIZE) {
    placement_failed = 1;
    return 0;
  }
  set_placed(x, y);
  bool free = true;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      CityCell& cell = city_cell(x + c, y + r);
      cell.draw |= DRAW_REDRAW;  // refused or not, the tested cells are drawn again
      free = free && city_cell_free(cell);
    }
  }
  if (!free) {
    placement_failed = 1;
    return 0;
  }
  const bool turned = view_orientation == 2 || view_orientation == 4;
  for (int32_t part = 0; part < side * side; ++part) {
    // Parts run row by row from the anchor: in a 3x3 block part 5 is column 2, row 1.
    // building_anchor reverses this same arithmetic, so the two must stay in step.
    CityCell& cell = city_cell(x + part % side, y + part / side);
    write_city_part(cell, code, bank, uint8_t(sprite + part_sprite_offsets[side][part]), part);
    if (turned) cell.countdown = MULTI_CELL_MARK;
  }
  // A building counts once whatever its size, while cleared_ground_count goes up for each cell of
  // cleared ground.
  ++placed_cell_count;
  return 1;
}

// Rule 1 lets rocky and meadow cells through; with any other rule a single flag refuses the cell.
// A nonzero army byte refuses it under both.
bool province_cell_allowed(const ProvinceCell& c, int32_t rule) {
  const uint8_t tolerated = rule == 1 ? PROVINCE_GROUND_CLASSES : 0;
  return (c.flags & uint8_t(~tolerated)) == 0 && c.army == 0;
}

void write_province_part(ProvinceCell& c, uint8_t code, uint8_t bank, uint8_t sprite, uint8_t army) {
  count_cleared(c.code, PROVINCE_CLEARED_BELOW);
  c.draw |= DRAW_REDRAW;
  c.code = code;
  c.flags |= province_drag_mode;
  c.sprite = sprite;
  // 0xe3 empties bits 2 to 4 for the new bank and 0xbf then clears bit 6: a draw byte of 0x5d with
  // bank 4 becomes 0x41, 0x45 and finally 0x05.
  c.draw = uint8_t(((c.draw & 0xe3) | (bank & DRAW_BANK_MASK)) & 0xbf);
  c.army = army;
}

// The inclusive rectangle between two corners, clipped to the city map, row by row.
template <typename Visit>
void each_area_cell(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Visit visit) {
  // The corners may come in any order. Columns 7 and -3 visit 0 to 7, and a rectangle wholly off
  // the map leaves the start beyond the end, so nothing is visited.
  const int32_t x0 = std::max(std::min(x1, x2), 0), xe = std::min(std::max(x1, x2), CITY_SIZE - 1);
  const int32_t y0 = std::max(std::min(y1, y2), 0), ye = std::min(std::max(y1, y2), CITY_SIZE - 1);
  for (int32_t y = y0; y <= ye; ++y) {
    for (int32_t x = x0; x <= xe; ++x) visit(city_cell(x, y));
  }
}

// Reads the running count, so it detects an empty drag only if the count was 0 when the drag
// began.
void fail_when_nothing_placed() {
  if (placed_cell_count == 0) placement_failed = 1;
}

// Gardens and plazas over ground: the cell keeps only its water flags and loses what a
// building or a road left in its other bytes. On a bridge the river tile underneath is the
// code, when byte 9 holds one.
void lay_beautification(CityCell& c, uint8_t code, uint8_t flags, uint8_t sprite) {
  // Both tests read bytes that are overwritten further down, so they have to come first.
  const bool bridge = (c.flags & (CityFlag::RIVER | CityFlag::ROAD)) == (CityFlag::RIVER | CityFlag::ROAD);
  const bool river_under = c.state >= CityCode::RIVER_FIRST && c.state <= CityCode::RIVER_LAST;
  count_cleared(c.code, CITY_CLEARED_BELOW);
  c.code = bridge && river_under ? c.state : code;
  c.flags = uint8_t((c.flags & (CityFlag::DEEP_WATER | CityFlag::RIVER)) | flags);
  c.draw = uint8_t((c.draw & DRAW_HIGHLIGHT) | DRAW_REDRAW | 4);  // bank 1
  c.part = c.countdown = c.state = c.timer = c.good = 0;
  c.access &= uint8_t(~0x03);
  c.health &= uint8_t(~0x3f);
  c.sprite = sprite;
  ++placed_cell_count;
}

// Flags and walkers are not looked at, unlike in city_cell_free, so someone standing on the cell
// does not stop a garden or plaza.
bool takes_beautification(const CityCell& c) { return c.code < ROUGH_GROUND_CODE && !burning_rubble(c); }

}  // namespace

int32_t place_city_1x1(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite) {
  if (!city_on_map(x, y)) {
    placement_failed = 1;
    return 0;
  }
  // The position is recorded before the cell is tested, so a refused click on the map still
  // updates it.
  set_placed(x, y);
  cell_cursor = placed_offset;
  CityCell& c = city_cell(x, y);
  if (!city_cell_free(c)) {
    placement_failed = 1;
    return 0;
  }
  ++placed_cell_count;
  write_city_part(c, code, bank, sprite, 0);
  return 1;
}

int32_t place_city_2x2(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite) {
  return place_city_block(x, y, 2, code, bank, sprite);
}
int32_t place_city_3x3(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite) {
  return place_city_block(x, y, 3, code, bank, sprite);
}
int32_t place_city_4x4(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite) {
  return place_city_block(x, y, 4, code, bank, sprite);
}

// A refusal here is told by the result alone; placement_failed stays as it was, unlike in the city
// placers.
int32_t place_province_1x1(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite, int32_t rule) {
  if (!province_on_map(x, y)) return 0;
  placed_x = x;
  placed_y = y;
  placed_offset = cell_cursor = province_offset(x, y);
  ProvinceCell& c = province_cell(x, y);
  if (!province_cell_allowed(c, rule)) return 0;
  ++placed_cell_count;
  write_province_part(c, code, bank, sprite, 0);
  return 1;
}

int32_t place_province_2x2(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite, int32_t rule) {
  if (!province_on_map(x, y)) return 0;
  orient_anchor(x, y, 2);
  if (x < 0 || y < 0 || x + 1 >= PROVINCE_SIZE || y + 1 >= PROVINCE_SIZE) return 0;
  placed_x = x;
  placed_y = y;
  placed_offset = province_offset(x, y);
  bool allowed = true;
  for (int32_t part = 0; part < 4; ++part) {
    ProvinceCell& c = province_cell(x + part % 2, y + part / 2);
    c.draw |= DRAW_REDRAW;
    allowed = allowed && province_cell_allowed(c, rule);
  }
  if (!allowed) return 0;
  for (int32_t part = 0; part < 4; ++part) {
    // The part index goes into the army byte, so parts 1 to 3 hold a nonzero value there and
    // province_cell_allowed refuses them from then on.
    write_province_part(province_cell(x + part % 2, y + part / 2), code, bank,
                        uint8_t(sprite + part_sprite_offsets[2][part]), uint8_t(part));
  }
  ++placed_cell_count;
  return 1;
}

// Looser than the other province placers: only an army, SITE or CLOSED refuses a cell. The flags
// come from the argument instead of province_drag_mode, and the counts, the placed position and
// the army bytes are left alone. The limits on side keep the lookup in part_sprite_offsets within
// the sizes used here.
int32_t place_province_block(int32_t x, int32_t y, int32_t side, uint8_t code, uint8_t bank, uint8_t sprite,
                             uint8_t flags) {
  if (side < 1 || side > 4 || !province_on_map(x, y)) return 0;
  orient_anchor(x, y, side);
  // A block crossing the right or bottom edge would wrap into the next row: refused.
  if (x < 0 || y < 0 || x + side > PROVINCE_SIZE || y + side > PROVINCE_SIZE) return 0;
  bool allowed = true;
  for (int32_t part = 0; part < side * side; ++part) {
    ProvinceCell& c = province_cell(x + part % side, y + part / side);
    c.draw |= DRAW_REDRAW;
    allowed = allowed && c.army == 0 && (c.flags & (ProvinceFlag::SITE | ProvinceFlag::CLOSED)) == 0;
  }
  if (!allowed) return 0;
  for (int32_t part = 0; part < side * side; ++part) {
    ProvinceCell& c = province_cell(x + part % side, y + part / side);
    c.draw = uint8_t((c.draw & 0xe3) | (bank & DRAW_BANK_MASK));
    c.flags |= flags;
    c.code = code;
    c.sprite = uint8_t(sprite + part_sprite_offsets[side][part]);
  }
  return 1;
}

void place_city_1x1_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t code, uint8_t bank, uint8_t sprite) {
  each_area_cell(x1, y1, x2, y2, [&](CityCell& c) {
    c.draw |= DRAW_REDRAW;
    if (!city_cell_free(c)) return;
    write_city_part(c, code, bank, sprite, 0);
    ++placed_cell_count;
  });
  fail_when_nothing_placed();
}

void place_gardens_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // A copy of the nibble cursor, so that every drag over the same cells draws the same gardens.
  uint8_t cursor = random_nibble_cursor;
  each_area_cell(x1, y1, x2, y2, [&](CityCell& c) {
    if (!takes_beautification(c)) return;
    // The cursor moves only for cells that take a garden and wraps from 63 to 0. A nibble of 14
    // gives g = 3, hence the fourth garden code and sprite 122.
    cursor = uint8_t((cursor + 1) & 63);
    const uint8_t g = random_nibbles[cursor] / 4;
    lay_beautification(c, uint8_t(CityCode::GARDEN_FIRST + g), 0, uint8_t(119 + g));
  });
  fail_when_nothing_placed();
}

void place_plazas_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  each_area_cell(x1, y1, x2, y2, [](CityCell& c) {
    if (takes_beautification(c)) lay_beautification(c, CityCode::PLAZA, CityFlag::ROAD, 116);  // a plaza is a road
  });
  fail_when_nothing_placed();
}

void mark_footprint_dirty(int32_t x, int32_t y, int32_t side) {
  if (side < 1 || side > CITY_SIZE || !city_on_map(x, y)) return;
  orient_anchor(x, y, side);
  if (x < 0 || y < 0 || x + side > CITY_SIZE || y + side > CITY_SIZE) return;
  set_placed(x, y);
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) city_cell(x + c, y + r).draw |= DRAW_REDRAW;
  }
}

namespace {

// The anchor of a 2x2 province site clicked at (x, y); false when the footprint leaves the map.
bool province_site_anchor(int32_t& x, int32_t& y) {
  // Raised before any test, so a site that leaves the map ends with this at 1 and placement_failed
  // unchanged. A site that passes ends with 0, and one that fails its test keeps the 1 and sets
  // placement_failed.
  site_check_pending = 1;
  if (!province_on_map(x, y)) return false;
  orient_anchor(x, y, 2);
  return x >= 0 && y >= 0 && x + 1 < PROVINCE_SIZE && y + 1 < PROVINCE_SIZE;
}

}  // namespace

void province_2x2_has_flag(int32_t x, int32_t y, uint8_t flag) {
  if (!province_site_anchor(x, y)) return;
  int32_t with_flag = 0;
  // A mask of several bits counts a cell that has at least one of them; all four cells must count
  // for the site to pass.
  for (int32_t part = 0; part < 4; ++part) with_flag += (province_cell(x + part % 2, y + part / 2).flags & flag) != 0;
  if (with_flag == 4) {
    site_check_pending = 0;
  } else {
    placement_failed = 1;
  }
}

void province_2x2_touches_water(int32_t x, int32_t y) {
  if (!province_site_anchor(x, y)) return;
  for (int32_t part = 0; part < 4; ++part) {
    // The scanner takes its cell from the map cursor, so the cursor is moved over the parts and
    // stays on the last one tested. One part with water to its N, E, S or W is enough; diagonal
    // water does not count.
    map_cursor_x = x + part % 2;
    map_cursor_y = y + part / 2;
    map_cursor_offset = province_offset(map_cursor_x, map_cursor_y);
    scan_province_neighbours(ProvinceFlag::WATER);
    if (orthogonal_count > 0) {
      site_check_pending = 0;
      return;
    }
  }
  placement_failed = 1;
}

void reset_building_placement() {
  placed_x = placed_y = placed_offset = 0;
  placed_cell_count = 0;
  cleared_ground_count = 0;
  placement_failed = 0;
  site_check_pending = 0;
}
