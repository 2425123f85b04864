// SPDX-License-Identifier: MIT
// Shared pieces of the monthly-simulation tests: a ground-covered map and the common glyphs.
#pragma once

#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "tests/support/map_fixture.h"

// Grass under everything, so that no bare cell counts as rubble (code 0).
inline void lay_ground() {
  for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
}

inline CityCell house_cell(int level, int8_t land = 0) {
  CityCell c{};
  c.code = uint8_t(CityCode::HOUSE_FIRST + level);
  c.flags = CityFlag::BUILDING;
  c.land_value = land;
  return c;
}

inline void set_land(int x0, int y0, int side, int8_t land) {
  for (int y = y0; y < y0 + side; ++y)
    for (int x = x0; x < x0 + side; ++x) city_cell(x, y).land_value = land;
}

// A month-end test starts from a ground-covered map with the month counters off their zero,
// so that the every-third and every-fourth month work stays out of the way unless asked for,
// and with a new province's plebs and public jobs, so that no accident of neglect strikes.
class MonthTest : public MapTest {
 protected:
  void SetUp() override;
};
