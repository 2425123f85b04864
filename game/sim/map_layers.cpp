// SPDX-License-Identifier: MIT
// Small operations over the map grids shared by the simulation, the tools and the screens.
#include "game/sim/map_layers.h"

#include <algorithm>
#include <initializer_list>

#include "game/battle/battle_records.h"
#include "game/maths.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/province_map.h"
#include "game/view/view_core.h"

// Does bulk work on the city, province and battle grids: wiping or masking one byte of each cell,
// painting squares, stamping buildings of several cells, and counting or searching around a spot.
// The square operations clip a rectangle to the map once and hand its cells to a lambda, which can
// then index the grid without checks; the block stamps test each cell instead. Functions that take
// a byte index do nothing when it lies outside the cell. Some results are left in shared
// variables, the square_ figures and map_cursor_offset, which the next such call overwrites.
const int32_t housing_weights[32] = {2,  4,  6,  8,  10, 12, 6,  7,  8,  9,   12,  16,  20,  24,  28,  32,
                                     36, 42, 48, 54, 20, 25, 30, 35, 40, 45, 100, 120, 150, 200, 300, 500};

// Left behind by count_houses_in_square. Each call sets this one, but the next two change only for
// kind 0 and otherwise keep older values.
int32_t square_houses = 0;
int32_t square_houses_lacking = 0;
int32_t square_service_sum = 0;

namespace {

// Inclusive cell rectangle, already clipped; empty when x0 > x1 or y0 > y1.
struct Square {
  int32_t x0, y0, x1, y1;
};

// Computed in 64 bits so that no radius a caller passes can overflow.
Square clip(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int32_t size) {
  // A rectangle wholly off the map comes out empty: columns -5 to -3 become x0 = 0 and x1 = -3, so
  // each_cell visits nothing.
  return {int32_t(std::max<int64_t>(x0, 0)), int32_t(std::max<int64_t>(y0, 0)),
          int32_t(std::min<int64_t>(x1, size - 1)), int32_t(std::min<int64_t>(y1, size - 1))};
}

// The footprint with its lowest column and row at x, y, widened by r cells on each side. Side 2 at
// column 10 with r = 3 has an extent of 4 and covers columns 7 to 14. A side of 0 or less counts
// as 1.
Square building_square(int32_t side, int32_t x, int32_t y, int32_t r, int32_t size) {
  const int64_t extent = int64_t(side > 0 ? side : 1) + r - 1;
  return clip(int64_t(x) - r, int64_t(y) - r, int64_t(x) + extent, int64_t(y) + extent, size);
}

Square round_square(int32_t x, int32_t y, int32_t r, int32_t size) { return building_square(0, x, y, r, size); }

// Visits row by row, columns rising within a row. Warehouse filling and the tie rule of
// nearest_free_site depend on this order.
template <typename Visit>
void each_cell(const Square& s, Visit visit) {
  for (int32_t y = s.y0; y <= s.y1; ++y) {
    for (int32_t x = s.x0; x <= s.x1; ++x) visit(x, y);
  }
}

bool city_byte_index(int32_t byte) { return byte >= 0 && byte < CITY_CELL_BYTES; }
bool province_byte_index(int32_t byte) { return byte >= 0 && byte < PROVINCE_CELL_BYTES; }

// Only the part 0 cell passes, so a house of several cells counts once, and only when that cell
// lies in the square.
bool house_anchor(const CityCell& c) { return is_house_code(c.code) && c.part == 0; }  // houses use all of byte 5

}  // namespace

// Turns the corner given in the current view into the block's lowest column and row. Side 3 at
// (10, 10) becomes (8, 8) in orientation 4. The result can be negative, so callers must check it
// before indexing.
void orient_anchor(int32_t& x, int32_t& y, int32_t side) {
  const int32_t back = side - 1;
  switch (view_orientation) {
    case 2: x -= back; break;
    case 4: x -= back; y -= back; break;
    case 6: y -= back; break;
    default: break;
  }
}

void clear_city_layer(int32_t byte) {
  if (!city_byte_index(byte)) return;
  for (CityCell& c : city_map) city_byte(c, byte) = 0;
}

void clear_province_layer(int32_t byte) {
  if (!province_byte_index(byte)) return;
  for (ProvinceCell& c : province_map) province_byte(c, byte) = 0;
}

void clear_battle_layer(int32_t byte) {
  if (byte < 0 || byte >= BATTLE_CELL_BYTES) return;
  for (BattleCell& c : battle_grid) battle_byte(c, byte) = 0;
}

// Bits set in the mask survive and the others are cleared.
void mask_city_layer(int32_t byte, uint8_t mask) {
  if (!city_byte_index(byte)) return;
  for (CityCell& c : city_map) city_byte(c, byte) &= mask;
}

void mask_province_layer(int32_t byte, uint8_t mask) {
  if (!province_byte_index(byte)) return;
  for (ProvinceCell& c : province_map) province_byte(c, byte) &= mask;
}

void clear_map_layers() {
  // Byte 0 is the cell code, so the whole province falls back to code 0, WOODLAND_FIRST. The city
  // loop below leaves the city codes alone.
  for (int32_t byte : {2, 0, 1, 3, 7}) clear_province_layer(byte);
  for (int32_t byte : {5, 6, 4}) clear_city_layer(byte);
}

void clear_province_route_marks() {
  for (ProvinceCell& c : province_map) {
    if (c.code != ProvinceCode::WAREHOUSE) c.draw &= uint8_t(~PROVINCE_ROUTE_MARKS);  // bit 6 marks stock there
  }
}

void mask_province_flags_square(int32_t x, int32_t y, int32_t side, uint8_t mask) {
  // A negative corner is refused outright, whereas a block running over the far edge is merely
  // clipped.
  if (x < 0 || y < 0 || side <= 0) return;
  each_cell(clip(x, y, int64_t(x) + side - 1, int64_t(y) + side - 1, PROVINCE_SIZE),
            [mask](int32_t cx, int32_t cy) { province_cell(cx, cy).flags &= mask; });
}

void fill_city_square(int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t value) {
  if (!city_byte_index(byte)) return;
  each_cell(round_square(x, y, r, CITY_SIZE),
            [&](int32_t cx, int32_t cy) { city_byte(city_cell(cx, cy), byte) = value; });
}

void fill_province_square(int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t value) {
  if (!province_byte_index(byte)) return;
  each_cell(round_square(x, y, r, PROVINCE_SIZE),
            [&](int32_t cx, int32_t cy) { province_byte(province_cell(cx, cy), byte) = value; });
}

// Writes the code, the sprite and the redraw bit; the part byte stays as it was. Sides outside 1
// to 4 have no usable row in part_sprite_offsets.
void stamp_city_block(uint8_t code, uint8_t sprite, int32_t side, int32_t offset) {
  if (side < 1 || side > 4 || !city_offset_valid(offset)) return;
  // The remainder within a row gives the column, and the whole rows before the offset give the
  // row.
  const int32_t ax = (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t ay = offset / CITY_ROW_BYTES;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      // Skipped cells still use up their part index, so the parts that remain on the map keep
      // their proper sprites.
      if (!city_on_map(ax + c, ay + r)) continue;
      CityCell& cell = city_cell(ax + c, ay + r);
      cell.draw |= DRAW_REDRAW;
      cell.code = code;
      // For side 3, the cell at r = 1, c = 0 has part index 3, whose offset is 1, so it gets
      // sprite + 1.
      cell.sprite = uint8_t(sprite + part_sprite_offsets[side][r * side + c]);
    }
  }
}

void stamp_province_block(uint8_t code, uint8_t sprite, int32_t side, int32_t offset) {
  if (side < 1 || side > 4 || !province_offset_valid(offset)) return;
  const int32_t ax = (offset % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES;
  const int32_t ay = offset / PROVINCE_ROW_BYTES;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      if (!province_on_map(ax + c, ay + r)) continue;
      ProvinceCell& cell = province_cell(ax + c, ay + r);
      cell.draw |= DRAW_REDRAW;
      cell.code = code;
      // deliberate: mountains of side 3 and 4 keep the sprites their generator chose
      if (side <= 2) cell.sprite = uint8_t(sprite + part_sprite_offsets[side][r * side + c]);
    }
  }
}

void set_province_block_flag(int32_t x, int32_t y, int32_t side, uint8_t flag) {
  if (side <= 0) return;
  // Must come before the negative test, because turning can push the anchor off the map: side 2 at
  // column 0 in orientation 4 gives -1, and nothing is flagged.
  orient_anchor(x, y, side);
  if (x < 0 || y < 0) return;
  each_cell(clip(x, y, int64_t(x) + side - 1, int64_t(y) + side - 1, PROVINCE_SIZE),
            [flag](int32_t cx, int32_t cy) { province_cell(cx, cy).flags |= flag; });
}

void add_land_value(int32_t x, int32_t y, int32_t range, int32_t side, int32_t value) {
  // Needed because building_square would treat side 0 as a single cell.
  if (side == 0) return;
  each_cell(building_square(side, x, y, range, CITY_SIZE), [value](int32_t cx, int32_t cy) {
    int8_t& land = city_cell(cx, cy).land_value;
    // The sum is made in 64 bits and clamped before narrowing, so 60 plus 10 is stored as 64 and
    // cannot wrap.
    land = int8_t(std::clamp<int64_t>(int64_t(land) + value, -64, 64));
  });
}

// Bits are only added, so overlapping areas merge in any order and old bits stay until something
// else clears the layer.
void spread_city_bits(int32_t side, int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t bits) {
  if (!city_byte_index(byte)) return;
  each_cell(building_square(side, x, y, r, CITY_SIZE),
            [&](int32_t cx, int32_t cy) { city_byte(city_cell(cx, cy), byte) |= bits; });
}

void raise_city_coverage(int32_t side, int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t level,
                         uint8_t mask, uint8_t keep) {
  if (!city_byte_index(byte)) return;
  each_cell(building_square(side, x, y, r, CITY_SIZE), [&](int32_t cx, int32_t cy) {
    uint8_t& b = city_byte(city_cell(cx, cy), byte);
    // The level is compared in place, so it must already be shifted to the mask's position, and
    // keep should leave out the mask's bits or the old level mixes in. With b = 0x57, mask 0x30,
    // keep 0xCF and level 0x20, the field 0x10 is lower and b becomes 0x67. Bits outside keep are
    // dropped when the level rises.
    if ((b & mask) < level) b = uint8_t(level | (b & keep));
  });
}

// Units 0 to 14 map to sprites 11 to 25; a full cell of 15 breaks the run and uses 36.
uint8_t warehouse_sprite(uint8_t stock) {
  const uint8_t units = stock & 15;
  return units == 15 ? 36 : uint8_t(11 + units);
}

void store_warehouse_goods(int32_t x, int32_t y, int32_t count, int32_t good, int32_t refresh) {
  if (good < 0 || good > 15) return;  // 16 is no good: it must not be stored as good 0
  // Columns x - 1 to x + 2 and the same span of rows: a 2 by 2 block at x, y with one cell around
  // it.
  const Square s = clip(int64_t(x) - 1, int64_t(y) - 1, int64_t(x) + 2, int64_t(y) + 2, PROVINCE_SIZE);
  const uint8_t g = uint8_t(good & 15);
  for (int32_t unit = 0; unit < count; ++unit) {
    ProvinceCell* place = nullptr;
    each_cell(s, [&](int32_t cx, int32_t cy) {
      ProvinceCell& c = province_cell(cx, cy);
      if (place || c.code != ProvinceCode::WAREHOUSE) return;
      const uint8_t units = c.army & 15;
      // The first fitting cell in visiting order wins. An empty cell fits whatever its good nibble
      // says. The limit of 14 keeps the increment below from carrying into the good nibble, as
      // 0x3F + 1 would give 0x40.
      if (units == 0 || ((c.army >> 4) == g && units <= 14)) place = &c;
    });
    if (!place) break;  // no room: this unit and every later one is lost
    if ((place->army & 15) == 0) {
      place->army = uint8_t(g << 4 | 1);
      place->draw |= WAREHOUSE_HOLDS_GOODS;
    } else {
      place->army += 1;
    }
  }
  // Without refresh the stock changes but the sprites do not.
  if (refresh != 1) return;
  each_cell(s, [](int32_t cx, int32_t cy) {
    ProvinceCell& c = province_cell(cx, cy);
    if (c.code != ProvinceCode::WAREHOUSE) return;
    c.sprite = warehouse_sprite(c.army);
    c.draw |= DRAW_REDRAW;
  });
}

// Drains matching cells in map order across the whole province. Taking 20 from cells holding 15
// and 9 leaves 0 and 4. If stocks run short, the rest of the amount is dropped and the caller is
// not told.
void take_warehouse_goods(int32_t amount, int32_t good) {
  const uint8_t g = uint8_t(good & 15);
  for (ProvinceCell& c : province_map) {
    if (amount <= 0) return;
    if (c.code != ProvinceCode::WAREHOUSE || (c.army >> 4) != g) continue;
    const int32_t taken = std::min<int32_t>(amount, c.army & 15);
    c.army = uint8_t(c.army - taken);  // the good nibble stays at 0 units
    amount -= taken;
  }
}

int32_t sum_housing_weight(int32_t side, int32_t x, int32_t y, int32_t r) {
  int32_t sum = 0;
  each_cell(building_square(side, x, y, r, CITY_SIZE), [&sum](int32_t cx, int32_t cy) {
    const CityCell& c = city_cell(cx, cy);
    // house_anchor limits the code to 130 to 161, which keeps the index within the 32 weights.
    if (house_anchor(c)) sum += housing_weights[c.code - CityCode::HOUSE_FIRST];
  });
  return sum;
}

// The kind picks the result: 0 counts houses without forum access, 1 counts those without
// security, 2 adds up the low four bits of health. Another kind returns 0 but still sets
// square_houses.
int32_t count_houses_in_square(int32_t x, int32_t y, int32_t r, int32_t kind) {
  int32_t houses = 0, result = 0, forum_sum = 0;
  each_cell(round_square(x, y, r, CITY_SIZE), [&](int32_t cx, int32_t cy) {
    const CityCell& c = city_cell(cx, cy);
    if (!house_anchor(c)) return;
    ++houses;
    // The access byte packs two-bit fields: 0x24 reads as forum 1 and security 2.
    const int32_t forum = (c.access >> 2) & 3;
    const int32_t security = (c.access >> 4) & 3;
    forum_sum += forum;
    if (kind == 0 && forum == 0) ++result;
    if (kind == 1 && security == 0) ++result;
    if (kind == 2) result += c.health & 15;
  });
  square_houses = houses;
  if (kind == 0) {
    square_service_sum = forum_sum;
    square_houses_lacking = result;
  }
  return result;
}

int32_t square_has_road(int32_t x, int32_t y, int32_t r) {
  int32_t found = 0;
  each_cell(round_square(x, y, r, CITY_SIZE), [&found](int32_t cx, int32_t cy) {
    if (city_cell(cx, cy).flags & CityFlag::ROAD) found = 1;
  });
  return found;
}

// Counts cells, not buildings, so a block stamped over four cells adds 4.
int32_t count_province_code(int32_t x, int32_t y, int32_t side, int32_t r, uint8_t code) {
  int32_t n = 0;
  each_cell(building_square(side, x, y, r, PROVINCE_SIZE),
            [&](int32_t cx, int32_t cy) { n += province_cell(cx, cy).code == code; });
  return n;
}

int32_t count_settlements_round(int32_t x, int32_t y) {
  int32_t n = 0;
  each_cell(round_square(x, y, 1, PROVINCE_SIZE), [&n](int32_t cx, int32_t cy) {
    const uint8_t code = province_cell(cx, cy).code;
    // The range runs from 220 to 239 and so takes in farms, mines, quarries, towns and border
    // towns; the centre cell counts too.
    n += code >= ProvinceCode::FARM_FIRST && code <= ProvinceCode::BORDER_TOWN_LAST;
  });
  return n;
}

// Returns the distance to the nearest town cell whose low two army bits are 0, or r + 1 when there
// is none. Test the return value, not map_cursor_offset: its 0 for no find is also the offset of
// the first cell.
int32_t nearest_free_site(int32_t x, int32_t y, int32_t r) {
  int32_t best = r + 1;
  map_cursor_offset = 0;
  each_cell(round_square(x, y, r, PROVINCE_SIZE), [&](int32_t cx, int32_t cy) {
    const ProvinceCell& c = province_cell(cx, cy);
    if (c.code < ProvinceCode::TOWN_FIRST || c.code > ProvinceCode::TOWN_LAST || (c.army & 3) != 0) return;
    const int32_t d = chebyshev_distance(cx, cy, x, y);
    if (d < best) {  // the first cell found keeps a tie
      best = d;
      map_cursor_offset = province_offset(cx, cy);
    }
  });
  return best;
}

void reset_map_layers() {
  square_houses = 0;
  square_houses_lacking = 0;
  square_service_sum = 0;
}
