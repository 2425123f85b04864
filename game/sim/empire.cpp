// SPDX-License-Identifier: MIT
// The city's place on the province map.
#include "game/sim/empire.h"

#include <cstring>

CommodityRecord commodities[GOOD_COUNT];
TradeAndRoutes trade_and_routes;
int32_t province_conquest_dates[PROVINCE_DATE_SLOTS];
int32_t city_province_x = 0;
int32_t city_province_y = 0;

int32_t current_province = 0;
int32_t expansion_timer = 0;
int32_t rival_campaigns_left = 0;
int32_t auxiliaries_offered = 0;
int32_t auxiliary_nation = 0;
int32_t auxiliary_class = 0;
int32_t auxiliary_troop_kind = 0;
int32_t auxiliary_frame_delay = 0;
int32_t auxiliaries_may_shoot = 0;
int32_t auxiliaries_hired = 0;
int32_t auxiliary_cost = 0;

void reset_empire() {
  current_province = expansion_timer = rival_campaigns_left = 0;
  auxiliaries_offered = auxiliary_nation = auxiliary_class = 0;
  auxiliary_troop_kind = auxiliary_frame_delay = auxiliaries_may_shoot = 0;
  auxiliaries_hired = auxiliary_cost = 0;
  city_province_x = 0;
  city_province_y = 0;
  std::memset(commodities, 0, sizeof commodities);
  std::memset(&trade_and_routes, 0, sizeof trade_and_routes);
  std::memset(province_conquest_dates, 0, sizeof province_conquest_dates);
}
