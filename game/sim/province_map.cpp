// SPDX-License-Identifier: MIT
// The province map and its settlement sites.
#include "game/sim/province_map.h"

#include <cstring>

ProvinceCell province_map[PROVINCE_CELLS];
SettlementSite settlement_sites[SETTLEMENT_SITES] = {};

void reset_province_map() {
  std::memset(province_map, 0, sizeof province_map);
  std::memset(settlement_sites, 0, sizeof settlement_sites);
}
