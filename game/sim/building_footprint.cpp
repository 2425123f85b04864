// SPDX-License-Identifier: MIT
// Footprint queries over the city map.
#include "game/sim/building_footprint.h"

#include <cstddef>

#include "game/sim/city_map.h"

namespace {

// The highest (byte AND mask) over the footprint's cells that lie on the map; 0 for no cell.
int32_t footprint_max_masked(int32_t offset, int32_t side, size_t byte, uint8_t mask) {
  if (!city_offset_valid(offset)) return 0;
  const int32_t ax = (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t ay = offset / CITY_ROW_BYTES;
  int32_t best = 0;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      if (!city_on_map(ax + c, ay + r)) continue;
      const int32_t v = city_byte(city_cell(ax + c, ay + r), int32_t(byte)) & mask;
      if (v > best) best = v;
    }
  }
  return best;
}

// Side 1 answers with the masked byte; a larger footprint only says whether any bit is there.
int32_t footprint_any_bit(int32_t offset, int32_t side, size_t byte, uint8_t mask) {
  const int32_t any = footprint_max_masked(offset, side, byte, mask);
  return side <= 1 ? any : any != 0;
}

}  // namespace

int32_t building_anchor(int32_t offset, int32_t side) {
  if (!city_offset_valid(offset) || side < 1) return offset;
  const CityCell& cell = city_cell_at(offset);
  // Byte 5 holds a route step cost on cells that are no building; only a building's is a part.
  if (!(cell.flags & CityFlag::BUILDING)) return offset;
  const int32_t part = cell.part & 15;
  const int32_t x = (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES - part % side;
  const int32_t y = offset / CITY_ROW_BYTES - part / side;
  if (!city_on_map(x, y)) return offset;  // a damaged part index never leads off the map
  return city_offset(x, y);
}

int32_t footprint_max_land_value(int32_t offset, int32_t side) {
  if (!city_offset_valid(offset)) return -64;
  const int32_t ax = (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES;
  const int32_t ay = offset / CITY_ROW_BYTES;
  int32_t best = city_cell(ax, ay).land_value;
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      if (city_on_map(ax + c, ay + r) && city_cell(ax + c, ay + r).land_value > best)
        best = city_cell(ax + c, ay + r).land_value;
    }
  }
  return best;
}

int32_t footprint_any_amenity_bit(int32_t offset, int32_t side, uint8_t mask) {
  return footprint_any_bit(offset, side, offsetof(CityCell, amenities), mask);
}

int32_t footprint_any_proximity_bit(int32_t offset, int32_t side, uint8_t mask) {
  return footprint_any_bit(offset, side, offsetof(CityCell, proximity), mask);
}

int32_t footprint_max_access_level(int32_t offset, int32_t side, uint8_t mask) {
  return footprint_max_masked(offset, side, offsetof(CityCell, access), mask);
}

int32_t footprint_max_entertainment(int32_t offset, int32_t side, uint8_t mask) {
  return footprint_max_masked(offset, side, offsetof(CityCell, entertainment), mask);
}
