// SPDX-License-Identifier: MIT
// The map-report colours: each report's rule on cell bytes, the whole-map pass and its view guard.
#include "game/view/overlays.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

using Overlays = MapTest;

// The bytes a rule reads; the rest of the cell is 0.
struct Bytes {
  // Fields stay in declaration order because the case rows fill them with designated initialisers,
  // and a row names just the bytes it needs. The last two are signed so that rows can hold
  // negative values such as a land value of -20.
  uint8_t code = 0, flags = 0, access = 0, health = 0, entertainment = 0, amenities = 0;
  int8_t land_value = 0, security = 0;
};

// One row of the rule table: the report to select, the bytes to put in the cell and the overlay
// byte expected back.
struct Case {
  uint8_t report;
  Bytes cell;
  uint8_t colour;
};

// Three past the first house code, so the rules meet a house from inside the range and not just at
// its first code.
constexpr uint8_t HOUSE = CityCode::HOUSE_FIRST + 3;
constexpr uint8_t GROUND = CityCode::GROUND_FIRST;

// Colours the single cell (3, 2) with the report and returns its overlay byte.
uint8_t colour_of(uint8_t report, const Bytes& b) {
  // A reference into the live map, so the writes below are what the pass reads.
  CityCell& c = city_cell(3, 2);
  // Clears the whole cell first; otherwise bytes left by the previous row could colour this one.
  c = CityCell{};
  c.code = b.code;
  c.flags = b.flags;
  c.access = b.access;
  c.health = b.health;
  c.entertainment = b.entertainment;
  c.amenities = b.amenities;
  c.land_value = b.land_value;
  c.security = b.security;
  overlay_report = report;
  // Argument 0 colours from the bytes as they stand. With 1 the coverage is recomputed first,
  // which could replace the bytes just set.
  compute_overlay(0);
  // The overlay is stored row by row, 80 cells to a row, so cell (3, 2) is byte 2 * 80 + 3 = 163.
  return overlay_map[2 * 80 + 3];
}

TEST_F(Overlays, EachReportColoursACellByItsRule) {
  using namespace AmenityBit;
  // The rows sit on both sides of each limit. Land value 63 gives 63 / 8 = 7 and 7 * 3 + 126 =
  // 147, while 64 and 127 both give 150. Forum and market levels are two-bit fields of access
  // (0x0c and 0xc0) and colour 150 - 3 * level, so 0x08 is level 2 and gives 144. Entertainment
  // 0x15 holds three levels of 1, which sum to 3 and give 123 + 3 * 3 = 132; its top two bits add
  // nothing. Unrest reads the low four bits of health and illness the two above them, so 0x30 is
  // no unrest but illness level 3.
  const Case cases[] = {
      // geography: nothing, whatever the cell holds
      {REPORT_GEOGRAPHY, {.code = HOUSE, .flags = 1, .access = 0xff, .amenities = 0xff, .land_value = 50}, 0},
      // land value: (v / 8) x 3 + 126 up to 64
      {REPORT_LAND_VALUE, {.land_value = 0}, 0},
      {REPORT_LAND_VALUE, {.land_value = -20}, 0},
      {REPORT_LAND_VALUE, {.land_value = 1}, 126},
      {REPORT_LAND_VALUE, {.land_value = 7}, 126},
      {REPORT_LAND_VALUE, {.land_value = 8}, 129},
      {REPORT_LAND_VALUE, {.land_value = 63}, 147},
      {REPORT_LAND_VALUE, {.land_value = 64}, 150},
      {REPORT_LAND_VALUE, {.land_value = 127}, 150},
      // water
      {REPORT_WATER, {.code = CityCode::AQUEDUCT_FIRST, .flags = CityFlag::AQUEDUCT, .amenities = PIPE_ACCESS}, 150},
      {REPORT_WATER, {.code = CityCode::RESERVOIR, .flags = CityFlag::RESERVOIR}, 150},
      {REPORT_WATER, {.code = CityCode::WELL_FIRST, .flags = 1}, 150},
      {REPORT_WATER, {.code = CityCode::FOUNTAIN_LAST, .flags = 1}, 150},
      {REPORT_WATER, {.code = HOUSE, .flags = 1, .amenities = WATER_SUPPLY | PIPE_ACCESS}, 135},
      {REPORT_WATER, {.code = HOUSE, .flags = 1, .amenities = PRIMITIVE_WATER | PIPE_ACCESS}, 135},
      {REPORT_WATER, {.code = HOUSE, .flags = 1, .amenities = WATER_SUPPLY}, 132},
      {REPORT_WATER, {.code = GROUND, .amenities = PRIMITIVE_WATER}, 132},
      {REPORT_WATER, {.code = GROUND, .amenities = PIPE_ACCESS}, 141},
      {REPORT_WATER, {.code = GROUND, .amenities = NEAR_BATHS}, 0},
      // security: the guards' level, external security of 16 or more, or both
      {REPORT_SECURITY, {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL}, 150},
      {REPORT_SECURITY, {.code = CityCode::TOWER, .flags = CityFlag::TOWER}, 150},
      {REPORT_SECURITY, {.code = CityCode::RIVER_FIRST, .flags = CityFlag::RIVER}, 150},
      {REPORT_SECURITY, {.code = CityCode::BRIDGE_LAST, .flags = CityFlag::RIVER | CityFlag::ROAD}, 150},
      {REPORT_SECURITY, {.code = CityCode::PRAEFECTURE, .flags = 1}, 150},
      {REPORT_SECURITY, {.code = CityCode::BARRACKS, .flags = 1}, 150},
      {REPORT_SECURITY, {.code = HOUSE, .flags = 1, .security = 15}, 0},
      {REPORT_SECURITY, {.code = HOUSE, .flags = 1, .security = -8}, 0},
      {REPORT_SECURITY, {.code = HOUSE, .flags = 1, .access = 0x10, .security = -8}, 147},
      {REPORT_SECURITY, {.code = HOUSE, .flags = 1, .security = 16}, 144},
      {REPORT_SECURITY, {.code = CityCode::ROAD_FIRST, .flags = CityFlag::ROAD, .access = 0x30, .security = 100}, 141},
      // unrest bands
      {REPORT_UNREST, {.health = 0x30}, 0},
      {REPORT_UNREST, {.health = 1}, 121},
      {REPORT_UNREST, {.health = 4}, 121},
      {REPORT_UNREST, {.health = 5}, 120},
      {REPORT_UNREST, {.health = 10}, 120},
      {REPORT_UNREST, {.health = 11}, 119},
      {REPORT_UNREST, {.health = 15}, 119},
      // forum coverage
      {REPORT_TAX, {.code = CityCode::AVENTINE_FORUM_FIRST, .flags = 1, .access = 0x0c}, 150},
      {REPORT_TAX, {.code = CityCode::PALATINE_FORUM_FIRST + 3, .flags = 1}, 150},
      {REPORT_TAX, {.code = 186, .access = 0xf3}, 0},
      {REPORT_TAX, {.code = HOUSE, .flags = 1, .access = 0x04}, 147},
      {REPORT_TAX, {.code = HOUSE, .flags = 1, .access = 0x08}, 144},
      {REPORT_TAX, {.code = HOUSE, .flags = 1, .access = 0x0c}, 141},
      // entertainment: the three levels summed
      {REPORT_ENTERTAINMENT, {.code = CityCode::THEATER, .flags = 1}, 150},
      {REPORT_ENTERTAINMENT, {.code = CityCode::CIRCUS_MAXIMUS_LAST, .flags = 1}, 150},
      {REPORT_ENTERTAINMENT, {.code = HOUSE, .flags = 1}, 0},
      {REPORT_ENTERTAINMENT, {.code = HOUSE, .flags = 1, .entertainment = 0x10}, 126},
      {REPORT_ENTERTAINMENT, {.code = HOUSE, .flags = 1, .entertainment = 0x15}, 132},
      {REPORT_ENTERTAINMENT, {.code = HOUSE, .flags = 1, .entertainment = 0x3f}, 150},
      {REPORT_ENTERTAINMENT, {.code = HOUSE, .flags = 1, .entertainment = 0xc0}, 0},
      // education
      {REPORT_EDUCATION, {.code = CityCode::GRAMMATICUS, .flags = 1, .amenities = GRAMMATICUS}, 150},
      {REPORT_EDUCATION, {.code = CityCode::LIBRARY, .flags = 1}, 150},
      {REPORT_EDUCATION, {.code = HOUSE, .flags = 1, .amenities = GRAMMATICUS | RHETOR}, 135},
      {REPORT_EDUCATION, {.code = HOUSE, .flags = 1, .amenities = GRAMMATICUS}, 141},
      {REPORT_EDUCATION, {.code = HOUSE, .flags = 1, .amenities = RHETOR}, 132},
      {REPORT_EDUCATION, {.code = HOUSE, .flags = 1, .amenities = NEAR_MARKET}, 0},
      // illness levels
      {REPORT_ILLNESS, {.health = 0x0f}, 0},
      {REPORT_ILLNESS, {.health = 0x10}, 121},
      {REPORT_ILLNESS, {.health = 0x20}, 120},
      {REPORT_ILLNESS, {.health = 0x30}, 119},
      // market access
      {REPORT_MARKETS, {.code = CityCode::MARKET_FIRST, .flags = 1}, 150},
      {REPORT_MARKETS, {.code = CityCode::MARKET_LAST, .flags = 1}, 150},
      {REPORT_MARKETS, {.code = CityCode::BUSINESS, .flags = 1, .access = 0xc0}, 150},
      {REPORT_MARKETS, {.code = CityCode::HOSPITAL, .flags = 1, .access = 0x40}, 147},
      {REPORT_MARKETS, {.code = HOUSE, .flags = 1, .access = 0x80}, 144},
      {REPORT_MARKETS, {.code = HOUSE, .flags = 1, .access = 0xc0}, 141},
      {REPORT_MARKETS, {.code = HOUSE, .flags = 1, .access = 0x3f}, 0},
  };
  for (const Case& k : cases) {
    // Names the failing row in the output. The int casts matter because a uint8_t would be
    // streamed as a character.
    SCOPED_TRACE(testing::Message() << "report " << int(k.report) << " code " << int(k.cell.code) << " flags "
                                    << int(k.cell.flags));
    EXPECT_EQ(colour_of(k.report, k.cell), k.colour);
  }
}

// Gives the cells values that differ along rows and columns, so a pass that swapped x and y or
// slipped by a row would show. Cell (8, 0) holds 8 and expects 129, while (0, 8) holds 16 and
// expects 132.
TEST_F(Overlays, ThePassWalksEveryCellRowByRow) {
  // The remainder by 65 keeps every value in 0..64, which covers zero, each step of eight and the
  // top colour without needing the cap.
  for (int32_t y = 0; y < CITY_SIZE; ++y)
    for (int32_t x = 0; x < CITY_SIZE; ++x) city_cell(x, y).land_value = int8_t((x + 2 * y) % 65);
  overlay_report = REPORT_LAND_VALUE;
  compute_overlay(0);
  for (int32_t y = 0; y < CITY_SIZE; ++y) {
    for (int32_t x = 0; x < CITY_SIZE; ++x) {
      const int32_t v = (x + 2 * y) % 65;
      // Works out the colour from the coordinates again instead of reading the cell back. At (10,
      // 30) the value is 70 % 65 = 5, which expects 126. The assert stops at the first wrong cell,
      // so one shifted row does not print thousands of failures.
      ASSERT_EQ(overlay_map[y * 80 + x], v == 0 ? 0 : (v / 8) * 3 + 126) << x << ", " << y;
    }
  }
}

TEST_F(Overlays, GeographyAndReportsPastTheTableColourNothing) {
  // These cells would be coloured by other reports: land value 40 alone gives 5 * 3 + 126 = 141. A
  // zero result therefore comes from the report number and not from empty cells.
  for (CityCell& c : city_map) c = CityCell{.code = CityCode::HOUSE_FIRST, .flags = 1, .access = 0xff, .land_value = 40};
  // The casts give the list a single element type, which the deduction of the loop's range needs.
  for (uint8_t report : {REPORT_GEOGRAPHY, uint8_t(10), uint8_t(200), uint8_t(255)}) {
    // Starts from a non-zero fill, so the pass has to write the zeros itself; returning early
    // would leave 77 behind.
    std::memset(overlay_map, 77, sizeof overlay_map);
    overlay_report = report;
    compute_overlay(0);
    for (uint8_t v : overlay_map) ASSERT_EQ(v, 0) << "report " << int(report);
  }
}

// Shows what the argument of compute_overlay changes: the same map is coloured first from its
// stored bytes, then after the coverage has been worked out from the buildings. The drawing's top
// left corner lies at (4, 20), so the grammaticus covers (10, 20) to (11, 21) and the rhetor (15,
// 20) to (17, 22).
TEST_F(Overlays, ARerunRecomputesTheCoverageFirst) {
  // A house in reach of a grammaticus and a rhetor, another in reach of the grammaticus only.
  paint_city({"h.....GG...RRR.....h",
              "......GG...RRR......",
              "......h....RRR......"},
             {{'G', {.code = CityCode::GRAMMATICUS, .flags = CityFlag::BUILDING}, 2},
              {'R', {.code = CityCode::RHETOR, .flags = CityFlag::BUILDING}, 3},
              {'h', {.code = HOUSE, .flags = CityFlag::BUILDING}}},
             4, 20);
  overlay_report = REPORT_EDUCATION;
  compute_overlay(0);
  EXPECT_EQ(overlay_map[22 * 80 + 10], 0);  // no coverage bytes yet
  // Recomputes the coverage before colouring, so the houses now carry the amenity bits that the
  // education rule reads.
  compute_overlay(1);
  EXPECT_EQ(overlay_map[22 * 80 + 10], 135);  // both schools in reach
  EXPECT_EQ(overlay_map[20 * 80 + 4], 141);   // 6 from the grammaticus, 11 from the rhetor
  EXPECT_EQ(overlay_map[20 * 80 + 23], 132);  // 12 from the grammaticus, 6 from the rhetor
  // The schools' own cells take the building colour whatever covers them. The three checks take
  // two opposite corners of the grammaticus and the middle of the rhetor, so more than a
  // building's first cell is tested.
  EXPECT_EQ(overlay_map[20 * 80 + 10], 150);
  EXPECT_EQ(overlay_map[21 * 80 + 11], 150);
  EXPECT_EQ(overlay_map[21 * 80 + 16], 150);
}

// Guards both halves of the work: in the other views neither the overlay bytes nor the cells' own
// values may change.
TEST_F(Overlays, OutsideTheCityViewNothingIsRecomputed) {
  // The house lands on (2, 0) with a land value of 30, which would colour it 30 / 8 * 3 + 126 =
  // 135 if the pass ran.
  paint_city({"G.h"},
             {{'G', {.code = CityCode::GRAMMATICUS, .flags = CityFlag::BUILDING}},
              {'h', {.code = HOUSE, .flags = CityFlag::BUILDING, .land_value = 30}}});
  // A pattern of 0..6 lies below every report colour and is mostly non-zero, so both colouring and
  // clearing the overlay would alter it.
  for (int32_t i = 0; i < CITY_CELLS; ++i) overlay_map[i] = uint8_t(i % 7);
  // 80 * 80 bytes, the whole overlay.
  uint8_t before[6400];
  std::memcpy(before, overlay_map, sizeof before);
  overlay_report = REPORT_LAND_VALUE;
  for (uint8_t view : {uint8_t(1), uint8_t(2)}) {
    view_kind = view;
    // Tries the call with and without the coverage step, since the view guard has to stop both.
    compute_overlay(1);
    compute_overlay(0);
    EXPECT_EQ(std::memcmp(before, overlay_map, sizeof before), 0) << "view " << int(view);
    // The overlay comparison cannot see a coverage step that ran without colouring, so the house's
    // land value is checked as well.
    EXPECT_EQ(city_cell(2, 0).land_value, 30) << "view " << int(view);
  }
}

}  // namespace
