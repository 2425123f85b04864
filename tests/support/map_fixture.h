// SPDX-License-Identifier: MIT
// Text pictures of the city and province maps for simulation tests: painting cells from a
// picture and a legend, and drawing the maps back as text for a failing test's message.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "game/sim/city_map.h"
#include "game/sim/province_map.h"

// Legends name only the bytes a glyph sets ({.code = 90, .flags = CityFlag::ROAD}); the rest are 0.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// One legend entry: a picture character and the cell it paints. With side > 1 every
// side x side block of the character is one building: byte 5 gets the part index counted row
// by row from the block's top-left cell.
struct CityGlyph {
  char glyph;
  CityCell cell;
  int side = 1;
};
struct ProvinceGlyph {
  char glyph;
  ProvinceCell cell;
  int side = 1;
};
using CityLegend = std::vector<CityGlyph>;
using ProvinceLegend = std::vector<ProvinceGlyph>;

// Paints a picture (one string a row, one character a cell) with its top-left at (x0, y0).
// '.' and ' ' leave a cell as it is. A character missing from the legend, a row off the map or a
// broken building block fails the test.
void paint_city(std::initializer_list<std::string_view> rows, const CityLegend& legend, int x0 = 0, int y0 = 0);
void paint_province(std::initializer_list<std::string_view> rows, const ProvinceLegend& legend, int x0 = 0,
                    int y0 = 0);

// The w x h cells from (x0, y0) as a picture: the first legend character whose code and flags
// match, '.' for a cell whose code and flags are 0, '?' for anything else. Rows end with '\n'.
std::string city_picture(const CityLegend& legend, int x0, int y0, int w, int h);
std::string province_picture(const ProvinceLegend& legend, int x0, int y0, int w, int h);

// One byte of each cell: a hex digit for 0..15, '*' for more.
std::string city_byte_picture(int byte, int x0, int y0, int w, int h);
std::string province_byte_picture(int byte, int x0, int y0, int w, int h);

// One byte of each cell as a signed decimal, space separated, for values beyond a digit.
std::string city_value_rows(int byte, int x0, int y0, int w, int h);

// The rows of an expected picture joined the way the pictures above print them.
std::string picture(std::initializer_list<std::string_view> rows);

// Every simulation test starts from a freshly reset game.
class MapTest : public ::testing::Test {
 protected:
  void SetUp() override;
};
