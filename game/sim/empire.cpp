// SPDX-License-Identifier: MIT
// The city's place on the province map.
#include "game/sim/empire.h"

#include <cstring>

CommodityRecord commodities[GOOD_COUNT];
int32_t city_province_x = 0;
int32_t city_province_y = 0;

void reset_empire() {
  city_province_x = 0;
  city_province_y = 0;
  std::memset(commodities, 0, sizeof commodities);
}
