// SPDX-License-Identifier: MIT
// The census's published statistics.
#include "game/sim/census.h"

int32_t population = 0;
int32_t highest_population = 0;
int32_t water_service_level = 0;
int32_t hospital_cover = 0;
int32_t library_cover = 0;
int32_t connected_exits = 0;

void reset_census() {
  population = 0;
  highest_population = 0;
  water_service_level = 0;
  hospital_cover = 0;
  library_cover = 0;
  connected_exits = 0;
}
