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
    {'E', {.code = 199, .flags = CityFlag::WALL}},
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

}  // namespace
