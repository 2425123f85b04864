// SPDX-License-Identifier: MIT
// The map fixture paints what its picture says and prints it back.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include "tests/support/map_fixture.h"

namespace {

using MapFixture = MapTest;

// Paints small maps from rows of letters through a legend and prints them back, so that painting
// and printing check each other. A legend entry gives a letter's cell and, for a block, its side;
// the picture must then show the whole block, whose parts are numbered row by row.
const CityLegend legend = {
    {'R', {.code = 90, .flags = CityFlag::ROAD}},
    {'~', {.code = 30, .flags = CityFlag::RIVER}},
    {'B', {.code = 250, .flags = CityFlag::BUILDING, .sprite = 3}, 3},
};

TEST_F(MapFixture, PaintsAndPrintsTheSamePicture) {
  // The picture ends exactly at the city map's last cell, (79, 79).
  paint_city({"RRR~", "BBB~", "BBB.", "BBBR"}, legend, 76, 76);
  EXPECT_EQ(city_picture(legend, 76, 76, 4, 4), picture({"RRR~", "BBB~", "BBB.", "BBBR"}));
  EXPECT_EQ(city_cell(78, 79).code, 250);
  EXPECT_EQ(city_cell(79, 76).flags, CityFlag::RIVER);
  EXPECT_EQ(city_byte_picture(5, 76, 77, 3, 3), picture({"012", "345", "678"}));  // part indexes
  EXPECT_EQ(city_byte_picture(4, 76, 77, 1, 1), picture({"3"}));
}

TEST_F(MapFixture, UnknownCellsPrintAsQuestionMarks) {
  // Code 99 is in no legend entry and prints as '?', while untouched cells print as '.'.
  city_cell(1, 0).code = 99;
  EXPECT_EQ(city_picture(legend, 0, 0, 3, 1), picture({".?."}));
  EXPECT_EQ(city_value_rows(15, 0, 0, 2, 1), picture({"0 0"}));
}

TEST_F(MapFixture, BadPicturesFailTheTest) {
  EXPECT_NONFATAL_FAILURE(paint_city({"RX"}, legend), "has no legend");
  EXPECT_NONFATAL_FAILURE(paint_city({"BB", "BB"}, legend), "not a full 3x3 block");
  // The first R fits at column 79; the second would fall on column 80.
  EXPECT_NONFATAL_FAILURE(paint_city({"RR"}, legend, 79, 0), "off the map");
}

TEST_F(MapFixture, ProvincePicturesWorkTheSameWay) {
  const ProvinceLegend p = {{'w', {.code = 40, .flags = ProvinceFlag::WATER}}, {'C', {.code = 146, .flags = 1}, 2}};
  paint_province({"wCC", "wCC"}, p, 58 - 1, 58);
  EXPECT_EQ(province_picture(p, 57, 58, 3, 2), picture({"wCC", "wCC"}));
  EXPECT_EQ(province_byte_picture(5, 58, 58, 2, 2), picture({"01", "23"}));
}

}  // namespace
