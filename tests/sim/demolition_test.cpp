// SPDX-License-Identifier: MIT
// Demolition on fixture maps: the clear tools over bridges, buildings, circuses, rubble and
// walls, the accidents' single cells, the epidemic, and the province's clearing and raiders.
#include "game/sim/demolition.h"

#include <gtest/gtest.h>

#include "game/random.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/construction.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

class Demolition : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
    for (ProvinceCell& c : province_map) c.code = ProvinceCode::GRASSLAND_FIRST;
    placement_flags = CityFlag::BUILDING;
  }
};

bool wrecked(int32_t x, int32_t y) {
  const CityCell& c = city_cell(x, y);
  return c.code <= CityCode::RUBBLE_LAST && c.flags == 0 && (c.draw & 0x40);
}

const CityLegend legend = {
    {'-', {.code = CityCode::GROUND_FIRST}},
    {'c', {.code = CityCode::CLEARED_FIRST}},
    {'|', {.code = 82, .flags = CityFlag::ROAD}},
    {'B', {.code = 78, .flags = CityFlag::RIVER | CityFlag::ROAD, .state = 31}},
    {'~', {.code = 31, .flags = CityFlag::RIVER}},
    {'W', {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL}},
    {'r', {.code = 3}},
    {'f', {.code = 3, .draw = DRAW_BURNING, .timer = 9}},
    {'H', {.code = CityCode::HOSPITAL, .flags = CityFlag::BUILDING}, 3},
};

TEST_F(Demolition, TheClearToolOverBridgesBuildingsRubbleAndGround) {
  paint_city({"B~-cr",
              "HHHf-",
              "HHH--",
              "HHH--"},
             legend, 10, 10);
  demolish_city_area(10, 10, 14, 11);
  EXPECT_EQ(city_cell(10, 10).code, 31);  // the bridge gives back its river
  EXPECT_EQ(city_cell(10, 10).flags, CityFlag::RIVER);
  EXPECT_EQ(city_cell(11, 10).code, 31);  // plain river is left alone
  for (int32_t y = 11; y <= 13; ++y)
    for (int32_t x = 10; x <= 12; ++x) EXPECT_TRUE(wrecked(x, y)) << x << "," << y;  // the whole 3x3
  EXPECT_EQ(city_cell(13, 11).draw & DRAW_BURNING, DRAW_BURNING);  // burning rubble burns on
  EXPECT_EQ(city_cell(13, 11).timer, 9);
  for (int32_t x : {12, 14}) {  // ground and old rubble become cleared land
    EXPECT_GE(city_cell(x, 10).code, CityCode::CLEARED_FIRST) << x;
    EXPECT_LE(city_cell(x, 10).code, CityCode::CLEARED_LAST) << x;
  }
  // Priced: the 9 wrecked cells, the ground, the rubble and (14, 11), not the land already cleared.
  EXPECT_EQ(cleared_ground_count, 9 + 3);
}

TEST_F(Demolition, AWallLeftAloneKeepsItsTileAndTheRestIsRetiled) {
  paint_city({"|",
              "W",
              "W",
              "W"},
             legend, 20, 20);
  demolish_city_area(20, 21, 20, 22);
  EXPECT_EQ(city_cell(20, 23).code, CityCode::WALL_FIRST);  // alone: no tile fits, it stays drawn
  EXPECT_EQ(city_cell(20, 23).flags, CityFlag::WALL);
  EXPECT_EQ(city_cell(20, 20).code, 82);                    // the road beyond re-tiled as it was
}

// Two circuses end to end, in each view orientation: a half wrecks its own partner, the side
// its orientation mark gives, and never the other circus's half beside it.
TEST_F(Demolition, ACircusHalfWrecksItsOwnPartnerOnly) {
  for (int32_t orientation : {0, 2, 4, 6}) {
    for (int32_t half = 0; half < 4; ++half) {
      for (CityCell& c : city_map) c = CityCell{.code = CityCode::GROUND_FIRST};
      view_orientation = orientation;
      const CircusRow& r = circus_rows[orientation / 2];
      // Each half is placed from the cell nearest the viewer; the pair steps on by its offset.
      int32_t px[4], py[4];
      for (int32_t i = 0; i < 4; ++i) {
        px[i] = 40 + r.dx * i;
        py[i] = 40 + r.dy * i;
        ASSERT_EQ(place_city_3x3(px[i], py[i], i % 2 ? r.second_code : r.first_code, 20,
                                 i % 2 ? r.second_sprite : r.first_sprite),
                  1);
      }
      int32_t ax[4], ay[4];  // each half's anchor
      for (int32_t i = 0; i < 4; ++i) {
        ax[i] = px[i];
        ay[i] = py[i];
        orient_anchor(ax[i], ay[i], 3);
      }
      demolish_city_area(ax[half] + 1, ay[half] + 1, ax[half] + 1, ay[half] + 1);
      const int32_t pair = half / 2;
      for (int32_t i = 0; i < 4; ++i)
        EXPECT_EQ(wrecked(ax[i] + 1, ay[i] + 1), i / 2 == pair)
            << "orientation " << orientation << ", half " << half << " demolished, half " << i;
    }
  }
}

TEST_F(Demolition, AnAccidentDestroysOneCellAndLeavesTheCountsAsTheyWere) {
  paint_city({"HHH|r",
              "HHH--",
              "HHH--"},
             legend, 30, 30);
  random_nibble_cursor = 17;
  cleared_ground_count = 5;
  destroy_city_cell(city_offset(31, 32), 1);  // fire in the hospital
  for (int32_t y = 30; y <= 32; ++y)
    for (int32_t x = 30; x <= 32; ++x) {
      const CityCell& c = city_cell(x, y);
      EXPECT_TRUE(wrecked(x, y)) << x << "," << y;
      EXPECT_NE(c.draw & DRAW_BURNING, 0);
      EXPECT_GE(c.timer, 8);
      EXPECT_LE(c.timer, 11);
    }
  EXPECT_EQ(random_nibble_cursor, 17);
  EXPECT_EQ(cleared_ground_count, 0);
  destroy_city_cell(city_offset(33, 30), 0);  // a road cell: cleared
  EXPECT_EQ(city_cell(33, 30).flags, 0);
  EXPECT_GE(city_cell(33, 30).code, CityCode::CLEARED_FIRST);
  destroy_city_cell(city_offset(34, 30), 0);  // rubble stays rubble
  EXPECT_EQ(city_cell(34, 30).code, 3);
  for (int32_t offset : {-20, -1, 7, CITY_MAP_BYTES}) destroy_city_cell(offset, 1);  // damaged: nothing
}

TEST_F(Demolition, TheEpidemicStrikesHousesWholeAndSpreadsToHousesNotYetStruck) {
  for (int32_t r = 0; r < 2; ++r)
    for (int32_t c = 0; c < 2; ++c) {
      CityCell& cell = city_cell(40 + c, 40 + r);
      cell = CityCell{.code = 156, .flags = CityFlag::BUILDING, .part = uint8_t(r * 2 + c), .health = 0x35};
    }
  city_cell(42, 40) = CityCell{.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING};
  city_cell(39, 41) = CityCell{.code = CityCode::PRAEFECTURE, .flags = CityFlag::BUILDING};
  infect_city_building(city_offset(41, 41));
  for (int32_t y = 40; y <= 41; ++y)
    for (int32_t x = 40; x <= 41; ++x) {
      EXPECT_EQ(city_cell(x, y).draw & 0x81, 0x81) << x << "," << y;
      EXPECT_EQ(city_cell(x, y).timer, 10);
      EXPECT_EQ(city_cell(x, y).health & 0x3f, 0);
    }
  spread_epidemic_to_neighbour(city_offset(41, 40), 2);
  EXPECT_NE(city_cell(42, 40).draw & DRAW_BURNING, 0);
  spread_epidemic_to_neighbour(city_offset(40, 41), 6);  // not a house
  EXPECT_EQ(city_cell(39, 41).draw & DRAW_BURNING, 0);
  // Burning rubble's fire: the praefecture beside it is wrecked burning.
  collapse_neighbour_building(city_offset(40, 41), 6);
  EXPECT_TRUE(wrecked(39, 41));
  EXPECT_NE(city_cell(39, 41).draw & DRAW_BURNING, 0);
}

const ProvinceLegend province_legend = {
    {'-', {.code = ProvinceCode::GRASSLAND_FIRST}},
    {'t', {.code = ProvinceCode::WOODLAND_FIRST}},
    {'=', {.code = 160, .flags = ProvinceFlag::ROAD}},
    {'F', {.code = ProvinceCode::FARM_FIRST, .flags = ProvinceFlag::SITE | ProvinceFlag::MEADOW}, 2},
    {'C', {.code = ProvinceCode::CITY, .flags = ProvinceFlag::SITE}},
    {'o', {.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER}},
};

TEST_F(Demolition, TheProvinceClearToolSparesTheCityAndTakesForts) {
  paint_province({"tC=o",
                  "FF--",
                  "FF--"},
                 province_legend, 10, 10);
  for (int32_t y = 11; y <= 12; ++y)
    for (int32_t x = 10; x <= 11; ++x) province_cell(x, y).army = uint8_t((y - 11) * 2 + (x - 10));
  ArmyRecord& legion = armies[3];
  legion.slot_state = ArmySlot::ACTIVE;
  legion.kind = ArmyKind::LEGION;
  store_i32(legion.home_offset, province_offset(13, 10));
  random_nibble_cursor = 40;

  demolish_province_area(13, 10, 10, 11, 1);  // towers spared
  EXPECT_EQ(province_cell(13, 10).code, ProvinceCode::FORT);
  EXPECT_EQ(legion.slot_state, ArmySlot::ACTIVE);
  EXPECT_EQ(province_cell(11, 10).code, ProvinceCode::CITY);
  EXPECT_EQ(province_cell(12, 10).code, ProvinceCode::GRASSLAND_FIRST + random_nibbles[43] / 4);  // the road, third on the cursor
  for (int32_t y = 11; y <= 12; ++y)
    for (int32_t x = 10; x <= 11; ++x) {
      EXPECT_GE(province_cell(x, y).code, ProvinceCode::MEADOW_FIRST) << "the whole farm, on its meadow";
      EXPECT_EQ(province_cell(x, y).flags, ProvinceFlag::MEADOW);
    }
  EXPECT_EQ(cleared_ground_count, 1);  // the woodland
  EXPECT_EQ(random_nibble_cursor, 40);

  demolish_province_area(13, 10, 13, 10, 0);
  EXPECT_EQ(legion.slot_state, ArmySlot::REMOVING);  // the fort's legion goes with it
  EXPECT_LT(province_cell(13, 10).code, ProvinceCode::SEA_FIRST);
}

TEST_F(Demolition, RaidersLeaveRoadsAndClearWholeFarms) {
  paint_province({"=FF-",
                  "-FF-"},
                 province_legend, 20, 20);
  for (int32_t y = 20; y <= 21; ++y)
    for (int32_t x = 21; x <= 22; ++x) province_cell(x, y).army = uint8_t((y - 20) * 2 + (x - 21));
  cleared_ground_count = 4;
  destroy_province_cell(province_offset(20, 20));
  EXPECT_EQ(province_cell(20, 20).code, 160);
  destroy_province_cell(province_offset(22, 21));  // the farm's last part
  for (int32_t y = 20; y <= 21; ++y)
    for (int32_t x = 21; x <= 22; ++x) EXPECT_EQ(province_cell(x, y).flags & ProvinceFlag::SITE, 0) << x << "," << y;
  EXPECT_EQ(cleared_part_row, 1);
  EXPECT_EQ(cleared_part_column, 1);
  EXPECT_EQ(cleared_ground_count, 0);
  for (int32_t offset : {-8, 3, PROVINCE_MAP_BYTES}) destroy_province_cell(offset);
}

}  // namespace
