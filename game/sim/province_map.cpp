// SPDX-License-Identifier: MIT
// The province map.
#include "game/sim/province_map.h"

#include <cstring>

ProvinceCell province_map[PROVINCE_CELLS];

void reset_province_map() { std::memset(province_map, 0, sizeof province_map); }
