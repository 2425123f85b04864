// SPDX-License-Identifier: MIT
// The build tools: the unit prices the tools charge and the build pop-ups show.
#pragma once

#include <array>
#include <cstdint>

constexpr int32_t CITY_PRICE_COUNT = 80;
constexpr int32_t PROVINCE_PRICE_COUNT = 11;

// By price index; 0 and the entries no tool reads are 0, the house levels rise by 5.
constexpr std::array<int32_t, CITY_PRICE_COUNT> make_city_prices() {
  std::array<int32_t, CITY_PRICE_COUNT> p{};
  constexpr int32_t tools[] = {0,  1,   5,   20,   40,  75,  50,  3,   12,  20,   30,   500,  15,  400, 100,
                               40, 80,  250, 500,  1000, 80, 200, 600, 300, 500, 700, 1000, 1500, 2500};
  for (int32_t i = 0; i < 29; ++i) p[i] = tools[i];
  p[30] = 5;  // the tent
  for (int32_t i = 31; i <= 61; ++i) p[i] = 10 + 5 * (i - 31);
  constexpr int32_t forums[] = {100, 150, 200, 300, 400, 500, 700, 1000, 1500, 2500};
  for (int32_t i = 0; i < 10; ++i) p[70 + i] = forums[i];
  return p;
}

// Read by the city tools, the pop-ups and the construction at the cursor.
inline constexpr std::array<int32_t, CITY_PRICE_COUNT> city_prices = make_city_prices();
inline constexpr std::array<int32_t, PROVINCE_PRICE_COUNT> province_prices = {0,   3,   20,   50,  500, 100,
                                                                               250, 1000, 150, 400, 500};
