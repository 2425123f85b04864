// SPDX-License-Identifier: MIT
// The city map and its fire sectors.
#include "game/sim/city_map.h"

#include <cstring>

CityCell city_map[CITY_CELLS];
uint8_t fire_sectors[FIRE_SECTOR_COUNT];

void reset_city_map() {
  std::memset(city_map, 0, sizeof city_map);
  std::memset(fire_sectors, 0, sizeof fire_sectors);
}
