// SPDX-License-Identifier: MIT
// The query panel's facts and choices on painted maps: titles and help topics by code, house and
// business advice, the province features' names and states, the walkers' quotes, the services
// page's colours, and what damaged cells and walker slots give.
#include "game/screens/query_panel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "tests/support/map_fixture.h"

namespace {

using QueryPanel = MapTest;

// Far enough from the map's edges for the 4x4 blocks, the ring cells and the rows of houses
// starting four cells off, so edge handling comes in just where a test queries (0, 0).
constexpr int CX = 40, CY = 40;

// Paint the map and set the globals before calling this: the facts are gathered at the moment of
// the call into the query_ globals, which the choose_ functions and the expectations then read. A
// later change to a cell needs another call.
void query_city(int x, int y) {
  query_cell_offset = city_offset(x, y);
  query_city_cell();
}

// The province counterpart of query_city. Both set the same query_cell_offset, but the offset is
// reckoned for a different map, so the helper has to match the map that was painted.
void query_province(int x, int y) {
  query_cell_offset = province_offset(x, y);
  query_province_cell();
}

// The topic is reached through the title, not straight from the code, so codes that share a title
// also share their help: 12 and 27 both have title 8 and so topic 100.
int topic_of(uint8_t code) { return city_title_topics[query_title_index(code)]; }

// ---- Titles and help topics ----

TEST_F(QueryPanel, TitleAndTopicOfTheBuildingUnderAnyOfItsCells) {
  // The block's top left cell goes to (CX, CY), and dx, dy step from there to the cell that is
  // queried.
  struct Case {
    const char* what;
    CityGlyph glyph;
    int dx, dy;  // the cell queried within the block
    uint8_t tile;
    int title, topic;
  };
  // From 130 up the titles here are the code less 120, as 157 gives 37 and 255 gives 135, except
  // the business, 250, which gives 2 and not 130. Below 130 several codes share a title. The
  // bridge carries both the river and the road flag but has the road's title 1, as the title comes
  // from the code alone.
  const Case cases[] = {
      {"rubble", {'x', {.code = 3}}, 0, 0, 3, 7, 130},
      {"open land", {'x', {.code = 12}}, 0, 0, 12, 8, 100},
      {"cleared land", {'x', {.code = 27}}, 0, 0, 27, 8, 100},
      {"river", {'x', {.code = 40, .flags = CityFlag::RIVER}}, 0, 0, 40, 6, 115},
      {"bridge", {'x', {.code = 79, .flags = CityFlag::RIVER | CityFlag::ROAD}}, 0, 0, 79, 1, 310},
      {"road", {'x', {.code = 90, .flags = CityFlag::ROAD}}, 0, 0, 90, 1, 310},
      {"garden", {'x', {.code = 121}}, 0, 0, 121, 0, 295},
      {"plaza", {'x', {.code = 124}}, 0, 0, 124, 4, 325},
      {"plaza with a statue", {'x', {.code = 126}}, 0, 0, 126, 5, 325},
      {"one hut", {'x', {.code = 130, .flags = CityFlag::BUILDING}}, 0, 0, 130, 10, 145},
      {"2x2 house, last part", {'x', {.code = 157, .flags = CityFlag::BUILDING}, 2}, 1, 1, 157, 37, 145},
      {"2x2 temple, second cell", {'x', {.code = 166, .flags = CityFlag::BUILDING}, 2}, 1, 0, 166, 46, 250},
      {"basilica", {'x', {.code = 171, .flags = CityFlag::BUILDING}, 3}, 2, 2, 171, 51, 265},
      {"Palatine forum", {'x', {.code = 185, .flags = CityFlag::BUILDING}, 4}, 3, 1, 185, 65, 280},
      {"aqueduct and wall", {'x', {.code = 188, .flags = CityFlag::WALL | CityFlag::AQUEDUCT}}, 0, 0, 188, 68, 340},
      {"gateway", {'x', {.code = 192, .flags = CityFlag::TOWER | CityFlag::ROAD}}, 0, 0, 192, 72, 430},
      {"wall", {'x', {.code = 200, .flags = CityFlag::WALL}}, 0, 0, 200, 80, 445},
      {"aqueduct and road", {'x', {.code = 214, .flags = CityFlag::AQUEDUCT | CityFlag::ROAD}}, 0, 0, 214, 94, 340},
      {"grand well", {'x', {.code = 218, .flags = CityFlag::BUILDING}}, 0, 0, 218, 98, 370},
      {"baths", {'x', {.code = 224, .flags = CityFlag::BUILDING}, 2}, 0, 1, 224, 104, 400},
      {"barracks", {'x', {.code = 228, .flags = CityFlag::BUILDING}, 3}, 1, 1, 228, 108, 475},
      {"circus maximus half", {'x', {.code = 240, .flags = CityFlag::BUILDING}, 4}, 0, 3, 240, 120, 565},
      {"library", {'x', {.code = 245, .flags = CityFlag::BUILDING}, 3}, 2, 0, 245, 125, 610},
      {"business", {'x', {.code = 250, .flags = CityFlag::BUILDING}, 3}, 1, 2, 250, 2, 625},
      {"hospital", {'x', {.code = 251, .flags = CityFlag::BUILDING}, 3}, 0, 0, 251, 131, 640},
      {"grand market", {'x', {.code = 255, .flags = CityFlag::BUILDING}, 2}, 1, 1, 255, 135, 655},
  };
  for (const Case& k : cases) {
    // The blocks differ in size, so without a fresh map the outer cells of a 4x4 block would still
    // lie round the smaller one painted next.
    reset_city_map();
    const int side = k.glyph.side;
    std::string row(static_cast<size_t>(side), 'x');
    // The number of rows is fixed by the braced list in the call, so each side length needs a call
    // of its own. The default stands for side 4, the largest in the table; a larger glyph would
    // need a new case.
    switch (side) {
      case 1: paint_city({row}, {k.glyph}, CX, CY); break;
      case 2: paint_city({row, row}, {k.glyph}, CX, CY); break;
      case 3: paint_city({row, row, row}, {k.glyph}, CX, CY); break;
      default: paint_city({row, row, row, row}, {k.glyph}, CX, CY); break;
    }
    query_city(CX + k.dx, CY + k.dy);
    EXPECT_EQ(query_tile, k.tile) << k.what;
    // The anchor is the top left cell whichever part was asked about: the Palatine forum is
    // queried at (43, 41) and must still give (40, 40).
    EXPECT_EQ(query_anchor_offset, city_offset(CX, CY)) << k.what;
    EXPECT_EQ(query_title_index(query_tile), k.title) << k.what;
    EXPECT_EQ(topic_of(query_tile), k.topic) << k.what;
  }
}

TEST_F(QueryPanel, HelpTopicTablesByTitleAndFeature) {
  // The codes that are no building have no help of their own.
  for (uint8_t code : {186, 187, 241, 242, 246, 247, 248, 249}) EXPECT_EQ(topic_of(code), 0) << int(code);
  EXPECT_EQ(topic_of(227), 460);
  EXPECT_EQ(topic_of(229), 490);
  EXPECT_EQ(topic_of(243), 580);
  EXPECT_EQ(topic_of(244), 595);
  // The index is the feature's name number as choose_province_name returns it: 9 for the city, 14
  // for a Roman town, 28 for a port.
  EXPECT_EQ(province_name_topics[0], 670);
  EXPECT_EQ(province_name_topics[9], 760);
  EXPECT_EQ(province_name_topics[13], 775);
  EXPECT_EQ(province_name_topics[14], 790);
  EXPECT_EQ(province_name_topics[28], 1000);
}

// ---- House advice ----

// A house of `code` with everything a dwelling can want round it, then the case's changes.
CityCell full_house(uint8_t code, int8_t land_value) {
  // Value initialisation leaves the remaining fields zero, among them proximity, so the house
  // starts with no bad neighbour. For the same reason the amenity bits 0x40 and 0x80, a market and
  // a business next door, are left out below.
  CityCell c{};
  c.code = code;
  c.flags = CityFlag::BUILDING;
  c.amenities = AmenityBit::WATER_SUPPLY | AmenityBit::PRIMITIVE_WATER | AmenityBit::PIPE_ACCESS |
                AmenityBit::NEAR_BATHS | AmenityBit::GRAMMATICUS | AmenityBit::RHETOR;
  // Three two-bit levels: forum in 0x0c, security in 0x30 and market in 0xc0. The cases use these
  // masks in clear_access to take away one service at a time.
  c.access = 0xfc;         // forum, security and market at level 3
  c.entertainment = 0x3f;  // 9 in all
  c.security = 100;
  c.land_value = land_value;
  return c;
}

TEST_F(QueryPanel, HouseAdviceByTheFirstUnmetNeedAndTheLandValue) {
  // The clear_ masks take bits from the full house and set_amenities adds some, while proximity,
  // entertainment and security replace the field as a whole.
  struct Case {
    const char* what;
    uint8_t code;
    int8_t land_value;
    uint8_t clear_amenities, set_amenities, proximity, clear_access;
    uint8_t entertainment;
    int hospital, library;
    int advice;
    // Last and with a default so that the rows can leave it out. The one row that gives it uses
    // -8, to take away external security along with the internal kind.
    int8_t security = 100;  // external security
  };
  // Many rows sit on a threshold of land value. Code 131 without water gets its water advice, 61,
  // at land value 2 but the general 60 at 1. Order counts too: with water and forum access both
  // gone the answer is still 61, so water is looked at first. Entertainment 0x2f adds up to 3 + 3
  // + 2 = 8, one short of full, and that is enough for advice 67 at code 160.
  const Case cases[] = {
      {"level 5 without forum access at 6", 135, 6, 0x01, 0, 0, 0x0c, 0x3f, 100, 100, 62},
      {"level 5 without forum access at 7", 135, 7, 0x01, 0, 0, 0x0c, 0x3f, 100, 100, 60},
      {"level 5 above its rise", 135, 12, 0, 0, 0, 0x0c, 0x3f, 100, 100, 87},
      {"no water at all, at the threshold", 131, 2, 0x03, 0, 0, 0, 0x3f, 100, 100, 61},
      {"no water at all, below it", 131, 1, 0x03, 0, 0, 0, 0x3f, 100, 100, 60},
      {"water is the first need of all", 131, 2, 0x03, 0, 0, 0x0c, 0x3f, 100, 100, 61},
      {"a business next door", 140, 10, 0, 0x80, 0, 0, 0x3f, 100, 100, 64},
      {"no market", 140, 12, 0, 0, 0, 0xc0, 0x3f, 100, 100, 63},
      {"primitive water only", 140, 14, 0x01, 0, 0, 0, 0x3f, 100, 100, 65},
      {"a business within two", 146, 16, 0, 0, 0x10, 0, 0x3f, 100, 100, 79},
      {"no baths", 146, 18, 0x08, 0, 0, 0, 0x3f, 100, 100, 66},
      {"no entertainment", 146, 20, 0, 0, 0, 0, 0x00, 100, 100, 67},
      {"near barracks", 146, 24, 0, 0, 0x01, 0, 0x3f, 100, 100, 68},
      {"no security at all", 146, 24, 0, 0, 0, 0x30, 0x3f, 100, 100, 69, -8},
      {"external security only at 42", 152, 42, 0, 0, 0, 0x30, 0x3f, 100, 100, 77},
      {"entertainment 1 at 26", 150, 26, 0, 0, 0, 0, 0x01, 100, 100, 67},
      {"a wall", 150, 26, 0, 0, 0x08, 0, 0x3f, 100, 100, 70},
      {"hospitals short at 30", 150, 30, 0, 0, 0, 0, 0x3f, 10, 100, 74},
      {"no grammaticus", 150, 34, 0x10, 0, 0, 0, 0x3f, 100, 100, 72},
      {"a market next door", 155, 40, 0, 0x40, 0, 0, 0x3f, 100, 100, 76},
      {"libraries short at 46", 158, 46, 0, 0, 0, 0, 0x3f, 100, 10, 78},
      {"entertainment 8 at 60", 160, 60, 0, 0, 0, 0, 0x2f, 100, 100, 67},
      {"prime land", 161, 64, 0, 0, 0, 0, 0x3f, 100, 100, 81},
      {"nothing wanting, below prime", 161, 63, 0, 0, 0, 0, 0x3f, 100, 100, 60},
  };
  for (const Case& k : cases) {
    reset_city_map();
    CityCell c = full_house(k.code, k.land_value);
    // Clearing comes before setting, so a bit named in both masks would end up set. The operators
    // widen to int, hence the cast back to a byte.
    c.amenities = static_cast<uint8_t>((c.amenities & ~k.clear_amenities) | k.set_amenities);
    c.proximity = k.proximity;
    c.access = static_cast<uint8_t>(c.access & ~k.clear_access);
    c.entertainment = k.entertainment;
    c.security = k.security;
    // The whole cell is replaced by a single one with part 0, which makes it its own anchor, so
    // the query reads exactly the fields set above.
    city_cell(CX, CY) = c;
    // These covers are globals and not part of the cell, so they are set for every case; otherwise
    // the 10 of a case short of hospitals could carry over to the next one.
    hospital_cover = k.hospital;
    library_cover = k.library;
    query_city(CX, CY);
    EXPECT_EQ(choose_house_advice(), k.advice) << k.what;
  }
}

TEST_F(QueryPanel, SecurityLevelIsExternalAndInternalTogether) {
  struct Case {
    int8_t external;
    uint8_t access;
    int level;
  };
  // External security counts from 16 up, as 15 gives nothing. Internal security counts once
  // whatever its level: 0x30 is level 3 in its two bits, yet together with external 100 the result
  // is 2, not 4.
  for (const Case& k : {Case{15, 0x00, 0}, Case{16, 0x00, 1}, Case{-8, 0x10, 1}, Case{100, 0x30, 2}}) {
    CityCell c = full_house(140, 10);
    c.security = k.external;
    c.access = k.access;
    city_cell(CX, CY) = c;
    query_city(CX, CY);
    EXPECT_EQ(query_security_level, k.level) << int(k.external) << " " << int(k.access);
  }
}

// ---- Businesses ----

// A business of output o, good 3, at (CX, CY), and that good's ledger.
void paint_business(int output, uint8_t workforce, uint8_t market, int supply, int saturation) {
  // The reset has to come first, since it would wipe the block and the road painted below. It also
  // clears away houses or roads left by an earlier case.
  reset_city_map();
  paint_city({"bbb", "bbb", "bbb"}, {{'b', {.code = 250, .flags = CityFlag::BUILDING}, 3}}, CX, CY);
  CityCell& anchor = city_cell(CX, CY);
  // Workforce takes bits 0-1, market bits 2-3 and output the bits from 4 up, so workforce and
  // market must stay within 0 to 3 or they spill into their neighbour. Output 2, market 1 and
  // workforce 1 pack to 0x20 | 0x04 | 0x01 = 0x25.
  anchor.state = static_cast<uint8_t>(output << 4 | market << 2 | workforce);
  anchor.good = 3;
  // The road touches the middle of the west side and has forum access level 1. Callers that want a
  // business without a road clear this very cell, so the two places must agree.
  city_cell(CX - 1, CY + 1) = {.code = 90, .flags = CityFlag::ROAD, .access = 0x04};
  // The ledger entry must be that of the good set on the anchor above, or the advice would be
  // drawn from figures the case did not set.
  store_i32(commodities[3].supply_percent, supply);
  store_i32(commodities[3].people_per_business, saturation);
}

TEST_F(QueryPanel, BusinessAdviceByOutputSupplyAndWorkforce) {
  struct Case {
    const char* what;
    int output;
    uint8_t workforce;
    int supply, saturation;
    bool road;
    int advice;
  };
  // With industry_growth at -1 the limit advice is settled before population counts, so a row that
  // expects 50 shows that the choice was passed on to choose_business_limit_advice.
  population = 1000;
  industry_growth = -1;  // every limit advice is then 50
  // The idle rows take away one thing at a time. The later rows show the demands rising with
  // output: supply 20 is too little at output 1 and 21 is enough, while at output 6 even 99 is
  // short. Workforce 1 falls short at output 3 where 2 will do, and 2 falls short at output 5.
  // Output 7 gives 48 with no road, supply or workers.
  const Case cases[] = {
      {"idle without a road", 0, 1, 50, 100, false, 90},
      {"idle without supply", 0, 1, 0, 100, true, 49},
      {"idle without workers", 0, 0, 50, 100, true, 56},
      {"idle, nobody buys", 0, 1, 50, 0, true, 53},
      {"idle, limited", 0, 1, 50, 1, true, 50},
      {"output 1 short of goods", 1, 1, 20, 100, true, 49},
      {"output 1 saturated", 1, 1, 21, 50, true, 53},
      {"output 2 limited", 2, 1, 35, 0, true, 50},
      {"output 3 short of workers", 3, 1, 51, 0, true, 56},
      {"output 3 limited", 3, 2, 51, 0, true, 50},
      {"output 4 without an exit", 4, 1, 0, 0, true, 55},
      {"output 5 short of workers", 5, 2, 76, 0, true, 56},
      {"output 6 short of goods", 6, 3, 99, 0, true, 49},
      {"output 7 always works", 7, 0, 0, 0, false, 48},
  };
  for (const Case& k : cases) {
    paint_business(k.output, k.workforce, 1, k.supply, k.saturation);
    // This has to stand between the painting, which lays the road anew in each round, and the
    // query, which reads it. Assigning an empty cell drops the road flag and the forum access
    // together.
    if (!k.road) city_cell(CX - 1, CY + 1) = {};
    // Output 4 gives advice 55 for want of an exit, so the count is pinned to zero for that row.
    connected_exits = 0;
    // The centre is queried although output and good are stored on the anchor alone, so the checks
    // below also show that the facts are fetched from the anchor.
    query_city(CX + 1, CY + 1);
    EXPECT_EQ(query_business_output, k.output) << k.what;
    EXPECT_EQ(query_business_good, 3) << k.what;
    EXPECT_EQ(choose_business_advice(), k.advice) << k.what;
  }
}

TEST_F(QueryPanel, WhatLimitsABusiness) {
  struct Case {
    const char* what;
    int industry, people, saturation, exits;
    uint8_t market;
    int advice;
  };
  // The rows follow the order of the tests: a declining industry gives 50 even with large demand
  // and two exits. A city of 200 with saturation 199 is too small, but one of 199 is passed over
  // and ends at 52. With one exit, 600 people against 599 per business give 51, while 599 against
  // 599 give 57, so the population must be strictly larger.
  const Case cases[] = {
      {"industry declining", -1, 5000, 1000, 2, 1, 50},
      {"too small a city", 0, 200, 199, 2, 1, 58},
      {"a city under 200 is not too small", 0, 199, 100, 0, 1, 52},
      {"no market", 0, 5000, 1000, 2, 0, 54},
      {"demand abroad, a larger city would buy", 0, 600, 599, 1, 1, 51},
      {"trade abroad, little more at home", 0, 599, 599, 1, 1, 57},
      {"too many businesses", 0, 5000, 1000, 0, 1, 52},
  };
  for (const Case& k : cases) {
    paint_business(2, 1, k.market, 40, k.saturation);
    industry_growth = k.industry;
    population = k.people;
    connected_exits = k.exits;
    query_city(CX, CY);
    EXPECT_EQ(choose_business_limit_advice(), k.advice) << k.what;
  }
}

// The houses' weights are summed and the sum picks the level. No house leaves the business's own
// 1; sums of 12 and 48 give 2, 60 gives 3, 100 gives 4 and 200 gives 5. A step therefore lies
// above 48 and no higher than 60.
TEST_F(QueryPanel, WorkforceCountsTheHousesWithinTwoCells) {
  struct Case {
    uint8_t house;  // level code of the houses painted two cells off
    int houses, workforce;
  };
  // Weights: level 10 is 12, level 26 is 100; the business's own bits give 1.
  for (const Case& k : {Case{140, 0, 1}, Case{140, 1, 2}, Case{140, 4, 2}, Case{140, 5, 3}, Case{156, 1, 4},
                        Case{156, 2, 5}}) {
    // Repainting resets the map, so the houses of the previous case are not counted again.
    paint_business(1, 1, 1, 50, 100);
    // The row runs from two cells west of the block to its east column: with five houses the last
    // is at CX + 2. More than seven would reach beyond two cells from the block.
    for (int i = 0; i < k.houses; ++i) city_cell(CX - 2 + i, CY - 2) = {.code = k.house, .flags = CityFlag::BUILDING};
    query_city(CX, CY);
    EXPECT_EQ(query_business_workforce, k.workforce) << int(k.house) << " x" << k.houses;
  }
}

// ---- Page 0 texts of the other buildings ----

TEST_F(QueryPanel, BuildingTextsByCodeAndAccess) {
  struct Case {
    const char* what;
    uint8_t code;
    int side;
    bool road;        // a road along the west side
    uint8_t road_access;  // its forum access
    uint8_t amenities;
    int text;
  };
  // The two roads without forum access differ: the forum, 176, is content with any road and gives
  // 41, while the barracks, 228, give 90 as if they had none. For the fountain, 0x01 is water
  // supply and not a pipe, so it still gives 43; the pipe is 0x04.
  const Case cases[] = {
      {"plaza with the larger statue", 126, 1, false, 0, 0, 38},
      {"shrine level 2, no road needed", 164, 1, false, 0, 0, 41},
      {"temple level 1", 166, 2, false, 0, 0, 39},
      {"basilica level 4", 173, 3, false, 0, 0, 42},
      {"forum without a road", 176, 2, false, 0, 0, 90},
      {"forum with a road", 176, 2, true, 0x04, 0, 41},
      {"a forum's road needs no forum access nearby", 176, 2, true, 0, 0, 41},
      {"Palatine forum level 4", 185, 4, true, 0x04, 0, 42},
      {"grand well", 218, 1, false, 0, 0, 42},
      {"fountain without a pipe", 220, 1, false, 0, 0x01, 43},
      {"fountain with a pipe", 220, 1, false, 0, 0x04, 40},
      {"baths level 3 with a pipe", 225, 2, false, 0, 0x04, 41},
      {"praefecture with a road", 227, 1, true, 0x04, 0, 35},
      {"barracks without a forum-served road", 228, 3, true, 0, 0, 90},
      {"hospital, forum road", 251, 3, true, 0x04, 0, 82},
      {"library without a road", 245, 3, false, 0, 0, 90},
      {"market level 2", 253, 2, true, 0x08, 0, 45},
      {"market without a road", 253, 2, false, 0, 0, 90},
      {"theatre does not evolve", 229, 2, true, 0x04, 0, 35},
  };
  for (const Case& k : cases) {
    reset_city_map();
    for (int r = 0; r < k.side; ++r) {
      for (int c = 0; c < k.side; ++c) {
        // Part numbers run row by row, so in a 3x3 block the cell at r = 1, c = 2 is part 5. The
        // anchor is found from them, and they have to agree with the side length.
        city_cell(CX + c, CY + r) = {.code = k.code, .flags = CityFlag::BUILDING,
                                     .part = static_cast<uint8_t>(r * k.side + c), .amenities = k.amenities};
      }
    }
    // The road lies beside the top left cell. When a row has no road its road_access is not used.
    if (k.road) city_cell(CX - 1, CY) = {.code = 90, .flags = CityFlag::ROAD, .access = k.road_access};
    query_city(CX, CY);
    EXPECT_EQ(choose_building_text(), k.text) << k.what;
  }
}

TEST_F(QueryPanel, HospitalNeedsAForumServedRoadAlongASide) {
  paint_city({"hhh", "hhh", "hhh"}, {{'h', {.code = 251, .flags = CityFlag::BUILDING}, 3}}, CX, CY);
  // A road along the side without forum access: the ring test fails, none within 3 has it.
  city_cell(CX - 1, CY) = {.code = 90, .flags = CityFlag::ROAD};
  query_city(CX, CY);
  EXPECT_EQ(choose_building_text(), 90);
  // One further off with forum access is not along the side, but within 3 cells.
  city_cell(CX - 1, CY) = {.code = 90, .flags = CityFlag::ROAD, .access = 0x04};
  // This road has no forum access. The one that serves the hospital is the cell beside its west
  // side, set just above.
  city_cell(CX + 3, CY - 3) = {.code = 90, .flags = CityFlag::ROAD};
  query_city(CX, CY);
  EXPECT_EQ(query_forum_road, 1);
  EXPECT_EQ(choose_building_text(), 82);
  // The road along the side stays but loses its forum access, while (39, 39) gains it. That cell
  // touches the block only diagonally, so the access found along the sides is 0.
  city_cell(CX - 1, CY).access = 0;
  city_cell(CX - 1, CY - 1) = {.code = 90, .flags = CityFlag::ROAD, .access = 0x04};  // a corner
  query_city(CX, CY);
  EXPECT_EQ(query_road_access, 0);
}

// ---- The people ----

// A walker of `kind` in slot at (x, y), entered in the cell's first free slot.
WalkerRecord& put_walker(int slot, uint8_t kind, int x, int y, uint8_t state = WalkerState::PATROL_FORUM) {
  WalkerRecord& w = walkers[slot];
  // Clearing the whole record first lets a test reuse a slot without meters or state from its last
  // use. The reference returned is for setting further fields afterwards.
  w = {};
  w.in_use = 1;
  w.kind = kind;
  w.x = static_cast<int8_t>(x);
  w.y = static_cast<int8_t>(y);
  // The position is held twice, as x, y and as a cell offset, and the slot number is entered in
  // the cell as well; the three must agree for the walker to be found from either side.
  store_i32(w.cell_offset, city_offset(x, y));
  w.state = state;
  // A cell has room for two walkers and 0 marks a free place. If walker1 is taken the number goes
  // into walker2 without a look at what is there, so a third walker in one cell would replace the
  // second.
  CityCell& c = city_cell(x, y);
  (c.walker1 == 0 ? c.walker1 : c.walker2) = static_cast<uint8_t>(slot);
  return w;
}

// n houses in a row from (CX - 4, CY - 4), the first `lacking` of them without forum access
// and without security, each with `unrest`.
void paint_houses(int n, int lacking, uint8_t forum_level, uint8_t unrest) {
  // A served house gets its forum level in bits 2-3 and security level 1 in 0x10: level 3 gives
  // 0x0c | 0x10 = 0x1c. The unrest is stored in the health field. Ten houses reach from CX - 4 to
  // CX + 5.
  for (int i = 0; i < n; ++i) {
    const bool lacks = i < lacking;
    city_cell(CX - 4 + i, CY - 4) = {.code = 140, .flags = CityFlag::BUILDING,
                                     .access = static_cast<uint8_t>(lacks ? 0 : forum_level << 2 | 0x10),
                                     .health = unrest};
  }
}

TEST_F(QueryPanel, QuotesByKindAndTheHousesRoundTheWalker) {
  struct Case {
    const char* what;
    uint8_t kind, state;
    int houses, lacking;
    uint8_t forum_level, unrest;
    int quote;
  };
  // What the walker is doing comes before what he sees: a soldier in a chase says 15 though 6 of
  // 10 houses are unguarded, and a vigile at a fire says 19 though unrest is 15. Otherwise the
  // share of lacking houses decides, and for the clerk the forum level once none lacks it. With no
  // houses the clerk gives 9, the same as for full rounds. An unknown kind shares quote 15 with
  // the chase.
  const Case cases[] = {
      {"clerk, 6 of 10 untaxed", WalkerKind::FORUM, 3, 10, 6, 3, 0, 4},
      {"clerk, 2 of 10 untaxed", WalkerKind::FORUM, 3, 10, 2, 3, 0, 5},
      {"clerk, 1 of 10 untaxed", WalkerKind::FORUM, 3, 10, 1, 3, 0, 6},
      {"clerk, thin rounds", WalkerKind::FORUM, 3, 10, 0, 1, 0, 7},
      {"clerk, rounds well enough", WalkerKind::FORUM, 3, 10, 0, 2, 0, 8},
      {"clerk, full rounds", WalkerKind::FORUM, 3, 10, 0, 3, 0, 9},
      {"clerk, no houses", WalkerKind::FORUM, 3, 0, 0, 0, 0, 9},
      {"soldier chasing", WalkerKind::SOLDIER, WalkerState::CHASE, 10, 6, 3, 0, 15},
      {"soldier, 6 of 10 unguarded", WalkerKind::SOLDIER, 7, 10, 6, 3, 0, 16},
      {"soldier, 2 of 10 unguarded", WalkerKind::SOLDIER, 7, 10, 2, 3, 0, 17},
      {"soldier, no houses", WalkerKind::SOLDIER, 7, 0, 0, 0, 0, 18},
      {"vigile at a fire", WalkerKind::PRAEFECT, WalkerState::FIGHT_FIRE, 10, 0, 3, 15, 19},
      {"vigile chasing", WalkerKind::PRAEFECT, WalkerState::CHASE, 10, 0, 3, 15, 15},
      {"vigile, close to riot", WalkerKind::PRAEFECT, 8, 10, 0, 3, 15, 20},
      {"vigile, much anger", WalkerKind::PRAEFECT, 8, 10, 0, 3, 10, 21},
      {"vigile, some unrest", WalkerKind::PRAEFECT, 8, 10, 0, 3, 4, 23},
      {"vigile, no houses", WalkerKind::PRAEFECT, 8, 0, 0, 0, 0, 24},
      {"enemy", WalkerKind::ATTACKER, 5, 0, 0, 0, 0, 14},
      {"no such kind", 9, 3, 0, 0, 0, 0, 15},
  };
  for (const Case& k : cases) {
    reset_city_map();
    paint_houses(k.houses, k.lacking, k.forum_level, k.unrest);
    // No query_city is needed here, as the quote is worked out from the walker's slot and the
    // houses on the map round his position.
    put_walker(5, k.kind, CX, CY, k.state);
    EXPECT_EQ(choose_person_quote(5), k.quote) << k.what;
  }
}

TEST_F(QueryPanel, TradersWorkersAndRiotersQuoteTheirMeters) {
  struct Case {
    uint8_t kind;
    int8_t houses_meter, business_meter;
    int quote;
  };
  // For the market the houses meter is weighed first: 7 still gives 11 with a business meter of 5,
  // and from 8 on the business meter chooses between 12 and 13. Delivery works alike, with 50 as
  // the value that lets the business meter decide.
  const Case cases[] = {
      {WalkerKind::MARKET, 0, 5, 10},   {WalkerKind::MARKET, 7, 5, 11},   {WalkerKind::MARKET, 8, 0, 12},
      {WalkerKind::MARKET, 8, 1, 13},   {WalkerKind::DELIVERY, 0, 0, 25}, {WalkerKind::DELIVERY, 1, 0, 26},
      {WalkerKind::DELIVERY, 50, 0, 27}, {WalkerKind::DELIVERY, 50, 3, 28},
  };
  for (const Case& k : cases) {
    // The record is cleared in each round, so both meters have to be set after this call and
    // before the quote is asked for.
    WalkerRecord& w = put_walker(7, k.kind, CX, CY);
    w.houses_meter = k.houses_meter;
    w.business_meter = k.business_meter;
    EXPECT_EQ(choose_person_quote(7), k.quote) << int(k.kind) << " " << int(k.houses_meter);
  }
  put_walker(8, WalkerKind::RIOTER, CX, CY + 1);
  // The rioter complains of taxes from 11 up; at 10 the other quote is given.
  tax_rate = 11;
  EXPECT_EQ(choose_person_quote(8), 29);
  tax_rate = 10;
  EXPECT_EQ(choose_person_quote(8), 30);
  // Slot 0 is what a cell holds when nobody is there and 201 lies past the valid slots, so both
  // must fall back to quote 15.
  EXPECT_EQ(choose_person_quote(0), 15);
  EXPECT_EQ(choose_person_quote(201), 15);
}

TEST_F(QueryPanel, PeopleOnTheCellThenAroundItInRowOrder) {
  // The slot numbers are written straight into the cells and no walker records are filled in, so
  // the list rests on the cells alone.
  city_cell(CX, CY).walker1 = 9;
  city_cell(CX, CY).walker2 = 10;
  city_cell(CX + 1, CY + 1).walker1 = 11;  // last in row order
  // It is painted before the other ring cells but expected last, which shows that the order comes
  // from the scan and not from the painting.
  city_cell(CX - 1, CY - 1).walker2 = 12;  // first of the ring
  city_cell(CX, CY - 1).walker1 = 201;     // a damaged slot: nobody
  city_cell(CX - 1, CY).walker1 = 13;
  city_cell(CX + 2, CY).walker1 = 14;      // two cells off
  query_city(CX, CY);
  // An assertion and not an expectation, because the lines below read the list by index and mean
  // nothing if the count is off.
  ASSERT_EQ(query_people_count, 5);
  EXPECT_EQ(query_people[0], 9);
  EXPECT_EQ(query_people[1], 10);
  EXPECT_EQ(query_people[2], 12);
  EXPECT_EQ(query_people[3], 13);
  EXPECT_EQ(query_people[4], 11);
  EXPECT_EQ(query_selected_person, 0);
  // At most six, and the map's corner has only three neighbours.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      city_cell(x, y).walker1 = static_cast<uint8_t>(20 + 2 * (y * 2 + x));
      city_cell(x, y).walker2 = static_cast<uint8_t>(21 + 2 * (y * 2 + x));
    }
  }
  query_city(0, 0);
  ASSERT_EQ(query_people_count, 6);
  EXPECT_EQ(query_people[0], 20);
  EXPECT_EQ(query_people[2], 22);
  EXPECT_EQ(query_people[5], 25);
}

// ---- The services page ----

TEST_F(QueryPanel, ServicesLinesAreGreyWhereTheBuildingDoesNotCare) {
  constexpr uint8_t GOOD = 16, BAD = 11, GREY = 41;
  struct Case {
    const char* what;
    uint8_t code;
    std::vector<int> relevant;  // lines shown in their own colour
  };
  const Case cases[] = {
      {"well", 215, {}},
      {"road", 90, {}},
      {"house", 140, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14, 15, 16}},
      {"fountain", 219, {0}},
      {"baths", 226, {0}},
      {"forum", 180, {10}},
      {"praefecture", 227, {10}},
      {"business", 250, {10}},
      {"market", 252, {10}},
      {"library", 245, {1, 10}},
      {"hospital", 251, {1, 10}},
  };
  for (const Case& k : cases) {
    reset_city_map();
    city_cell(CX, CY) = {.code = k.code, .flags = CityFlag::BUILDING};
    query_city(CX, CY);
    for (int line = 0; line < 17; ++line) {
      const bool relevant = std::find(k.relevant.begin(), k.relevant.end(), line) != k.relevant.end();
      const ServiceLine l = query_service_line(line);
      if (relevant) {
        // Either colour will do, since the bare cell has hardly any services and the point here is
        // whether the line matters. Which of the two is right is checked in ServicesLinesOfAHouse.
        EXPECT_TRUE(l.colour == GOOD || l.colour == BAD) << k.what << " line " << line;
      } else {
        EXPECT_EQ(l.colour, GREY) << k.what << " line " << line;
      }
    }
  }
}

TEST_F(QueryPanel, ServicesLinesOfAHouse) {
  struct Case {
    int line;
    uint8_t amenities, proximity, access;
    int8_t security;
    int hospital;
    int text;
    uint8_t colour;
  };
  const Case cases[] = {
      {0, 0x01, 0, 0, 0, 0, 2, 16},    {0, 0x02, 0, 0, 0, 0, 3, 16},   {0, 0x04, 0, 0, 0, 0, 4, 11},
      {1, 0, 0, 0x04, 0, 0, 5, 16},    {1, 0, 0, 0x00, 0, 0, 6, 11},   {2, 0, 0, 0x10, 16, 0, 92, 16},
      {2, 0, 0, 0x10, 15, 0, 7, 16},   {2, 0, 0, 0x00, 16, 0, 8, 16},  {2, 0, 0, 0x00, -8, 0, 9, 11},
      {3, 0, 0, 0x40, 0, 0, 10, 16},   {4, 0x00, 0, 0, 0, 0, 13, 11},  {5, 0x20, 0, 0, 0, 0, 14, 16},
      {7, 0x08, 0, 0, 0, 0, 17, 16},   {8, 0, 0, 0, 0, 100, 19, 16},   {8, 0, 0, 0, 0, 99, 20, 11},
      {8, 0, 0, 0, 0, 0, 84, 11},      {11, 0x80, 0, 0, 0, 0, 23, 11}, {11, 0, 0x20, 0, 0, 0, 23, 11},
      {11, 0, 0, 0, 0, 0, 24, 16},     {12, 0, 0x01, 0, 0, 0, 25, 11}, {13, 0, 0x08, 0, 0, 0, 27, 11},
      {14, 0, 0x02, 0, 0, 0, 29, 11},  {15, 0x40, 0, 0, 0, 0, 31, 11}, {16, 0, 0x04, 0, 0, 0, 33, 11},
      {16, 0, 0, 0, 0, 0, 34, 16},
  };
  for (const Case& k : cases) {
    // The full cell is assigned anew in each round, which is why this loop can do without a map
    // reset.
    city_cell(CX, CY) = {.code = 140, .flags = CityFlag::BUILDING, .access = k.access, .amenities = k.amenities,
                         .proximity = k.proximity, .security = k.security};
    hospital_cover = k.hospital;
    query_city(CX, CY);
    const ServiceLine l = query_service_line(k.line);
    EXPECT_EQ(l.text, k.text) << "line " << k.line << " text " << k.text;
    EXPECT_EQ(l.colour, k.colour) << "line " << k.line << " text " << k.text;
  }
}

TEST_F(QueryPanel, FactsComeFromTheWholeFootprint) {
  paint_city({"bb", "bb"}, {{'b', {.code = 224, .flags = CityFlag::BUILDING}, 2}}, CX, CY);
  // The anchor has -5 and the far corner 20. The query must give the highest value: the anchor
  // alone would give -5 and a sum 15.
  city_cell(CX + 1, CY + 1).land_value = 20;
  city_cell(CX, CY).land_value = -5;
  city_cell(CX + 1, CY).amenities = AmenityBit::PIPE_ACCESS;
  city_cell(CX, CY + 1).access = 0x08;
  // The two-bit fields of 0x24 add up to 3 and the anchor adds 1 in the lowest field. No single
  // cell has 4, so the expected 4 needs both.
  city_cell(CX + 1, CY + 1).entertainment = 0x24;  // 0 + 1 + 2
  city_cell(CX, CY).entertainment = 0x01;
  query_city(CX + 1, CY + 1);
  EXPECT_EQ(query_land_value, 20);
  EXPECT_EQ(query_amenities, AmenityBit::PIPE_ACCESS);
  EXPECT_EQ(query_forum_access, 2);
  EXPECT_EQ(query_entertainment, 4);
}

// ---- The province ----

void put_province(int x, int y, ProvinceCell cell, int side = 1) {
  for (int r = 0; r < side; ++r) {
    for (int c = 0; c < side; ++c) {
      // A copy for each cell, so that the part number set below does not build up in the caller's
      // value.
      ProvinceCell part = cell;
      // In a 2x2 feature the two low bits of army are the part number and the rest is kept, so
      // 0x20 becomes 0x23 in the lower right cell. A single cell is left alone, because a
      // warehouse counts its stock in those bits.
      if (side == 2) part.army = static_cast<uint8_t>((cell.army & ~3) | (r * 2 + c));
      province_cell(x + c, y + r) = part;
    }
  }
}

TEST_F(QueryPanel, ProvinceFeaturesNamesAndStates) {
  constexpr int PX = 30, PY = 30;
  constexpr uint8_t LINKED = 0x20;
  struct Case {
    const char* what;
    ProvinceCell cell;
    int side, dx, dy;
    int name, status;
  };
  // A warehouse's stock is the low four bits of army, so 0x37 is 7 and 0x3f, with 15, is full.
  // Towns need the link bit in draw before the sprite picks their state: sprite 52 gives 3 with it
  // and 28 without. The city at 146 needs no link, and a sprite out of range gives -1. Features
  // with no state give 0, and a code past the ports is taken for a port.
  const Case cases[] = {
      {"woodland", {.code = 3}, 1, 0, 0, 0, 0},
      {"sea", {.code = 60, .flags = ProvinceFlag::WATER}, 1, 0, 0, 4, 0},
      {"great mountain", {.code = 145}, 1, 0, 0, 8, 0},
      {"the city", {.code = 146, .sprite = 9}, 1, 0, 0, 9, 3},
      {"a damaged city picture", {.code = 146, .sprite = 250}, 1, 0, 0, 9, -1},
      {"strong tribe", {.code = 149}, 1, 0, 0, 12, 6},
      {"Roman town, linked", {.code = 151, .draw = LINKED, .sprite = 52}, 1, 0, 0, 14, 3},
      {"Roman town, not linked", {.code = 151, .sprite = 52}, 1, 0, 0, 14, 28},
      {"border town without a road link", {.code = 153, .sprite = 83}, 1, 0, 0, 15, 28},
      {"border town linked", {.code = 153, .draw = LINKED, .sprite = 83}, 1, 0, 0, 15, 4},
      {"sea lane", {.code = 157}, 1, 0, 0, 16, 0},
      {"provincial road", {.code = 170}, 1, 0, 0, 17, 0},
      {"tower", {.code = 181}, 1, 0, 0, 18, 0},
      {"fort", {.code = 210}, 1, 0, 0, 20, 0},
      {"work camp", {.code = 211, .sprite = 62}, 1, 0, 0, 21, 11},
      {"empty warehouse", {.code = 212, .army = 0x30}, 1, 0, 0, 22, 30},
      {"warehouse of 3", {.code = 212, .army = 0x33}, 1, 0, 0, 22, 13},
      {"warehouse of 7", {.code = 212, .army = 0x37}, 1, 0, 0, 22, 14},
      {"warehouse of 14", {.code = 212, .army = 0x3e}, 1, 0, 0, 22, 15},
      {"full warehouse", {.code = 212, .army = 0x3f}, 1, 0, 0, 22, 16},
      {"shipyard", {.code = 215}, 2, 1, 1, 23, 0},
      {"farm without a road", {.code = 221, .army = 0x20}, 2, 1, 1, 24, 25},
      {"trading post, linked", {.code = 233, .draw = LINKED}, 2, 1, 0, 27, 22},
      {"trading post, not linked", {.code = 233}, 2, 0, 1, 27, 25},
      {"port, linked", {.code = 239, .draw = LINKED}, 2, 0, 0, 28, 24},
      {"a damaged code past the ports", {.code = 250, .draw = LINKED}, 1, 0, 0, 28, 24},
  };
  for (const Case& k : cases) {
    reset_province_map();
    put_province(PX, PY, k.cell, k.side);
    query_province(PX + k.dx, PY + k.dy);
    EXPECT_EQ(query_tile, k.cell.code) << k.what;
    EXPECT_EQ(query_anchor_offset, province_offset(PX, PY)) << k.what;
    EXPECT_EQ(choose_province_name(query_tile), k.name) << k.what;
    EXPECT_EQ(choose_province_status(), k.status) << k.what;
  }
}

TEST_F(QueryPanel, IndustryStatusByRoadCampsStaffingAndGate) {
  constexpr int PX = 30, PY = 30;
  struct Case {
    const char* what;
    bool linked, gate;
    int camps, plebs;
    int status;
  };
  // What counts is camps times staffing, and it has to reach 2. One camp at staffing 1 gives 1 and
  // so 27; two at 1, or one at 3, give the working text 19; two with no plebs give 0 and 27 again.
  // The missing road is tested before the camps, and a gate changes the answer from 26 to 29 when
  // there are none.
  const Case cases[] = {
      {"no road", false, false, 2, 60, 25},
      {"no camps", true, false, 0, 60, 26},
      {"no camps, a gate in the way", true, true, 0, 60, 29},
      {"one camp at staffing 1", true, false, 1, 10, 27},
      {"two camps at staffing 1", true, false, 2, 20, 19},
      {"one camp at staffing 3", true, false, 1, 300, 19},
      {"two camps without plebs", true, false, 2, 0, 27},
  };
  for (const Case& k : cases) {
    reset_province_map();
    put_province(PX, PY, {.code = 222, .draw = static_cast<uint8_t>(k.linked ? 0x20 : 0),
                          .route_mark = static_cast<uint8_t>(k.gate ? 0x40 : 0), .army = 0x50}, 2);
    // The camps stand against the west side, one beside each row of the 2x2 farm, so two is the
    // most that fit there.
    for (int i = 0; i < k.camps; ++i) province_cell(PX - 1, PY + i) = {.code = 211};
    province_cell(PX + 5, PY) = {.code = 211};  // outside the square round the farm
    // The plebs are shared out over the total number of camps, so this must be set with them: 20
    // over two camps is 10 each, the same staffing as 10 over one.
    work_camp_count = k.camps;
    job_slots.slot[10] = k.plebs;
    query_province(PX + 1, PY);
    EXPECT_EQ(query_camp_count, k.camps) << k.what;
    EXPECT_EQ(choose_province_status(), k.status) << k.what;
  }
  // The level of the site picks the working text.
  query_road_link = 1;
  query_camp_count = 1;
  query_camp_units = 2;
  for (int k = 0; k < 4; ++k) EXPECT_EQ(choose_industry_status_text(k), 17 + k);
}

}  // namespace
