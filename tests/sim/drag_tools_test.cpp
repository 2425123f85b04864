// SPDX-License-Identifier: MIT
// The drag tools on fixture maps: the distance field and its finishing costs, and the paths
// the road, wall and aqueduct tools lay down it on the city and province maps.
#include "game/sim/drag_tools.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_undo.h"
#include "game/sim/province_map.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

// A work buffer for the undo snapshot the drag restores on every update, the view on the map
// being dragged over, and grass everywhere.
class DragTools : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    saved_buffer_ = work_buffer;
    saved_size_ = work_buffer_size;
    buffer_.assign(UNDO_BYTES, 0);
    work_buffer = buffer_.data();
    work_buffer_size = UNDO_BYTES;
    for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
    for (ProvinceCell& c : province_map) c.code = ProvinceCode::GRASSLAND_FIRST;
  }
  void TearDown() override {
    work_buffer = saved_buffer_;
    work_buffer_size = saved_size_;
  }

  // The press: the field seeded from (x, y) and the map kept as the drag's start.
  void press(int32_t x, int32_t y, void (*seed)(), uint8_t kind = 0) {
    view_kind = kind;
    click_cell_x = x;
    click_cell_y = y;
    seed();
    snapshot_map();
  }
  // One update to (x, y), as construction at the cursor runs it: the start restored, then laid.
  void update(int32_t x, int32_t y, void (*build)()) {
    if (view_kind == 0) {
      restore_city_map();
    } else {
      restore_province_map();
    }
    placement_failed = 0;
    cursor_column = x;
    cursor_row = y;
    build();
  }
  bool city_is_snapshot() const { return std::memcmp(city_map, work_buffer, CITY_MAP_BYTES) == 0; }

 private:
  std::vector<uint8_t> buffer_;
  uint8_t* saved_buffer_ = nullptr;
  int32_t saved_size_ = 0;
};

const CityLegend city_legend = {
    {'-', {.code = CityCode::GROUND_FIRST}},
    {'=', {.code = 83, .flags = CityFlag::ROAD}},
    {'|', {.code = 82, .flags = CityFlag::ROAD}},
    {'W', {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL}},
    {'w', {.code = CityCode::WALL_FIRST + 1, .flags = CityFlag::WALL}},
    {'E', {.code = 202, .flags = CityFlag::WALL}},
    {'L', {.code = 195, .flags = CityFlag::WALL}},
    {'T', {.code = CityCode::TOWER, .flags = CityFlag::TOWER}},
    {'G', {.code = CityCode::GATEWAY, .flags = CityFlag::TOWER | CityFlag::ROAD}},
    {'A', {.code = 203, .flags = CityFlag::AQUEDUCT}},
    {'R', {.code = CityCode::RESERVOIR, .flags = CityFlag::RESERVOIR}},
    {'~', {.code = CityCode::RIVER_FIRST, .flags = CityFlag::RIVER}},
    {'h', {.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING}},
};

// The field's values over a row, as the walks read them.
std::vector<int32_t> field_row(int32_t y, int32_t x0, int32_t x1) {
  std::vector<int32_t> v;
  for (int32_t x = x0; x <= x1; ++x) v.push_back(city_field_value(x, y));
  return v;
}

TEST_F(DragTools, TheRoadFieldCountsStepsRoundWhatBlocksIt) {
  paint_city({"-----",
              "--h--",
              "--h--",
              "-----"},
             city_legend, 10, 10);
  press(10, 11, seed_city_road_field);
  EXPECT_EQ(field_row(11, 10, 14), (std::vector<int32_t>{1, 2, 255, 6, 7}));
  EXPECT_EQ(field_row(10, 10, 14), (std::vector<int32_t>{2, 3, 4, 5, 6}));
  EXPECT_EQ(city_field_value(10, 11 + 20), 21);  // 20 steps: the last ring
  EXPECT_EQ(city_field_value(10, 11 + 21), 0);   // beyond the field
  EXPECT_EQ(city_field_value(30, 11), 0);        // 22 steps round the houses
}

// The rings pass walls by; the finishing pass then closes a corner, which no gateway can turn.
TEST_F(DragTools, ARoadMakesAGatewayInAStraightWallAndCannotCrossACorner) {
  const struct {
    const char* what;
    const char* piece;
    int32_t cells;
    uint8_t code_at_wall;
  } cases[] = {
      {"straight wall", "W", 9, CityCode::GATEWAY},
      {"corner", "L", 0, 195},
  };
  for (const auto& c : cases) {
    for (CityCell& cell : city_map) cell = CityCell{.code = CityCode::GROUND_FIRST};
    paint_city({"W", c.piece, "W"}, city_legend, 52, 43);
    press(48, 44, seed_city_road_field);
    update(56, 44, build_city_road);
    EXPECT_EQ(placement_failed, c.cells == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(placed_cell_count, c.cells) << c.what;
    EXPECT_EQ(city_cell(52, 44).code, c.code_at_wall) << c.what;
    EXPECT_EQ(city_is_snapshot(), c.cells == 0) << c.what;  // a refused drag leaves the start
  }
}

TEST_F(DragTools, WalkersBlockTheirCellsAndAStartUnderOneFailsEveryUpdate) {
  city_cell(52, 44).walker1 = 7;
  press(48, 44, seed_city_road_field);
  update(56, 44, build_city_road);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(city_cell(52, 44).flags & CityFlag::ROAD, 0);  // the road steps round the walker
  EXPECT_EQ(placed_cell_count, 11);

  city_cell(48, 44).walker2 = 9;
  for (void (*seed)() : {seed_city_road_field, seed_city_wall_field, seed_city_aqueduct_field}) {
    press(48, 44, seed);
    EXPECT_EQ(city_field_value(48, 44), FIELD_BLOCKED);
    for (void (*build)() : {build_city_road, build_city_wall, build_city_aqueduct}) {
      update(50, 44, build);
      EXPECT_EQ(placement_failed, 1);
      EXPECT_TRUE(city_is_snapshot());
    }
  }
}

// Beside a straight wall a new one may not run; dragged onto its end piece it joins it, and the
// 2 the end piece costs on itself and its sides makes the path come in straight.
TEST_F(DragTools, AWallKeepsOffAStraightWallAndJoinsAnEndPieceStraight) {
  paint_city({"wwwwE"}, city_legend, 50, 40);
  press(52, 42, seed_city_wall_field);
  EXPECT_EQ(city_field_value(52, 41), FIELD_BLOCKED);  // beside the straight run
  EXPECT_EQ(city_field_value(53, 40), FIELD_BLOCKED);  // the straight run itself
  EXPECT_EQ(city_field_value(54, 41), 4 + 2);          // beside the end piece: 3 steps, + 2

  press(57, 40, seed_city_wall_field);
  update(54, 40, build_city_wall);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(placed_cell_count, 3);
  for (int32_t x = 55; x <= 57; ++x) EXPECT_NE(city_cell(x, 40).flags & CityFlag::WALL, 0) << x;
  EXPECT_EQ(city_cell(54, 40).code, CityCode::WALL_FIRST + 1);  // no longer an end: east-west
  EXPECT_EQ(city_cell(57, 40).code, 202);                         // the new end
}

TEST_F(DragTools, AnAqueductCannotRunAlongARiverButARoadBridgesIt) {
  paint_city({"-------------------------------",
              "~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~",
              "-------------------------------"},
             city_legend, 30, 40);
  press(40, 40, seed_city_aqueduct_field);
  update(44, 42, build_city_aqueduct);
  EXPECT_EQ(placement_failed, 1);  // the river closes the way across
  press(42, 40, seed_city_road_field);
  update(42, 42, build_city_road);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(city_cell(42, 41).code, 78);  // a bridge over river code 30
  EXPECT_EQ(city_cell(42, 41).state, CityCode::RIVER_FIRST);
  // Along the river a road may not go from one river cell to the next.
  press(40, 41, seed_city_road_field);
  update(44, 41, build_city_road);
  EXPECT_EQ(placement_failed, 1);
}

// Byte 2 is shared: a cell beyond the seeded square still holds some other pass's value (a
// route distance, a flag mark), and a cell the rings never reached holds 0; neither is a place
// a path may end, whatever the finishing costs add around it.
TEST_F(DragTools, CellsTheFieldNeverReachedAreNoPlaceToEnd) {
  // Distances the route finder left beyond the field's square, down to a 1 of their own.
  city_cell(75, 44).scratch = 3;
  city_cell(76, 44).scratch = 2;
  city_cell(77, 44).scratch = 1;
  press(50, 44, seed_city_road_field);
  EXPECT_EQ(city_field_value(75, 44), 0);
  update(75, 44, build_city_road);
  EXPECT_EQ(placement_failed, 1);
  EXPECT_TRUE(city_is_snapshot());

  // A straight road walled in by houses: the wall field's +1 on roads must not make it a start.
  paint_city({"-h-",
              "h|h",
              "-h-"},
             city_legend, 59, 43);
  press(50, 44, seed_city_wall_field);
  EXPECT_EQ(city_field_value(60, 44), 0);
  update(60, 44, build_city_wall);
  EXPECT_EQ(placement_failed, 1);
  EXPECT_EQ(city_cell(60, 44).flags, CityFlag::ROAD);
}

const ProvinceLegend province_legend = {
    {'-', {.code = ProvinceCode::GRASSLAND_FIRST}},
    {'=', {.code = 160, .flags = ProvinceFlag::ROAD}},
    {'W', {.code = 183, .flags = ProvinceFlag::WALL}},
    {'~', {.code = 40, .flags = ProvinceFlag::WATER}},
};

TEST_F(DragTools, ProvinceRoadsRunUnderAnArmyOnTheRoadButWallsDoNot) {
  paint_province({"=====",
                  "-----"},
                 province_legend, 20, 20);
  province_cell(20, 20).army = 3;
  press(20, 20, seed_province_road_field, 1);
  update(24, 21, build_province_road);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(placed_cell_count, 5);  // west along row 21 first, then up onto the road
  EXPECT_EQ(cleared_ground_count, 0);
  press(20, 20, seed_province_wall_field, 1);
  update(24, 21, build_province_wall);
  EXPECT_EQ(placement_failed, 1);
}

TEST_F(DragTools, ProvinceWallsCrossARoadAtAGateAndStopAtWater) {
  paint_province({"--=--",
                  "--=--",
                  "--=--",
                  "~~~~~"},
                 province_legend, 30, 30);
  press(30, 31, seed_province_wall_field, 1);
  update(34, 31, build_province_wall);
  EXPECT_EQ(placement_failed, 0);
  EXPECT_EQ(province_cell(32, 31).code, 182);  // the gate
  EXPECT_EQ(province_cell(32, 31).flags, ProvinceFlag::WALL | ProvinceFlag::ROAD);
  EXPECT_EQ(placed_cell_count, 5);
  update(34, 33, build_province_wall);
  EXPECT_EQ(placement_failed, 1);
}

}  // namespace
