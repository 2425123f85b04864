// SPDX-License-Identifier: MIT
// The province map, its settlement sites and its exits.
#include "game/sim/province_map.h"

#include <cstring>

ProvinceCell province_map[PROVINCE_CELLS];
SettlementSite settlement_sites[SETTLEMENT_SITES] = {};
int32_t exit_x_north = 0, exit_y_north = 0, exit_kind_north = 0;
int32_t exit_x_east = 0, exit_y_east = 0, exit_kind_east = 0;
int32_t exit_x_south = 0, exit_y_south = 0, exit_kind_south = 0;
int32_t exit_x_west = 0, exit_y_west = 0, exit_kind_west = 0;

void reset_province_map() {
  std::memset(province_map, 0, sizeof province_map);
  std::memset(settlement_sites, 0, sizeof settlement_sites);
  exit_x_north = exit_y_north = exit_kind_north = 0;
  exit_x_east = exit_y_east = exit_kind_east = 0;
  exit_x_south = exit_y_south = exit_kind_south = 0;
  exit_x_west = exit_y_west = exit_kind_west = 0;
}
