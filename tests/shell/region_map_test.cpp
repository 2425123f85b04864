// SPDX-License-Identifier: MIT
// The region loader: how each code of a region is placed, the city, the settlement sites, the
// exits on each edge, blocks at the map's edges and a regions file too short for the region.
#include "game/region_map.h"

#include <gtest/gtest.h>

#include <string>

#include "game/battle/invasions.h"
#include "game/game_state.h"
#include "game/sim/empire.h"
#include "game/sim/province_map.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/user_folder.h"

namespace {

constexpr uint8_t GRASS = 16;

// Region 1 of a two-region file, grass everywhere but the cells given; region 0 is all 7s, so
// reading the wrong region shows.
class RegionMap : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    region_.assign(REGION_BYTES, char(GRASS));
  }
  void put(int32_t x, int32_t y, uint8_t code) { region_[size_t(y * 60 + x)] = char(code); }
  void load() {
    files_.write_game_file("regions.dat", std::string(REGION_BYTES, '\x07') + region_);
    load_region_map(1);
  }
  std::string region_;
  UserFolder files_;
};

uint8_t bank_of(const ProvinceCell& c) { return c.draw & 0x1c; }

TEST_F(RegionMap, EachCodeIsPlacedAsItsKindAsks) {
  const struct {
    uint8_t file_code;
    int32_t x, y;
    uint8_t code, sprite, flags, bank;
  } cases[] = {
      {0, 5, 5, 0, 0, 0, 0},          {23, 6, 5, 23, 23, 0, 0},       {124, 7, 5, 124, 124, 0, 0},
      {24, 8, 5, 24, 24, 0x40, 0},    {27, 9, 5, 27, 27, 0x40, 0},    {28, 10, 5, 28, 28, 0x80, 0},
      {31, 11, 5, 31, 31, 0x80, 0},   {32, 12, 5, 32, 32, 0x18, 0},   {123, 13, 5, 123, 123, 0x18, 0},
      {125, 14, 5, 125, 0, 0x10, 4},  {132, 15, 5, 132, 7, 0x10, 4},  {151, 16, 5, 151, 50, 1, 0},
      {147, 17, 5, 147, 46, 1, 0},    {150, 18, 5, 150, 49, 1, 0},    {160, 19, 5, 160, 160, 0, 0},
      {153, 20, 5, 153, 153, 0, 0},   {255, 21, 5, 255, 255, 0, 0},
      {133, 5, 10, 133, 8, 0x10, 4},  {140, 8, 10, 140, 36, 0x10, 4},  // 2 x 2 from their anchors
      {141, 11, 10, 141, 40, 0x10, 4}, {144, 15, 10, 144, 67, 0x10, 4}, {145, 20, 10, 145, 76, 0x10, 4},
  };
  for (const auto& c : cases) put(c.x, c.y, c.file_code);
  load();
  for (const auto& c : cases) {
    const ProvinceCell& cell = province_cell(c.x, c.y);
    EXPECT_EQ(cell.code, c.code) << int(c.file_code);
    EXPECT_EQ(cell.sprite, c.sprite) << int(c.file_code);
    EXPECT_EQ(cell.flags, c.flags) << int(c.file_code);
    EXPECT_EQ(bank_of(cell), c.bank) << int(c.file_code);
  }
  // A block covers its side: the great mountain's 4 x 4, parts in drawing order.
  for (int32_t part = 0; part < 16; ++part) {
    const ProvinceCell& cell = province_cell(20 + part % 4, 10 + part / 4);
    EXPECT_EQ(cell.code, 145) << part;
    EXPECT_EQ(cell.flags, 0x10) << part;
  }
  EXPECT_EQ(province_cell(21, 10).sprite, 78);  // part 1 is the third drawn
  EXPECT_EQ(province_cell(22, 22).code, GRASS);
  EXPECT_EQ(view_orientation, 0);
}

TEST_F(RegionMap, TheCityIsRecordedAndTheProvinceCameraWaitsForIt) {
  put(30, 21, 146);
  province_scroll_x = province_scroll_y = 7;
  view_orientation = 4;
  load();
  const uint8_t sprites[4] = {0, 2, 1, 3};
  for (int32_t part = 0; part < 4; ++part) {
    const ProvinceCell& cell = province_cell(30 + part % 2, 21 + part / 2);
    EXPECT_EQ(cell.code, 146);
    EXPECT_EQ(cell.sprite, sprites[part]);
    EXPECT_EQ(cell.flags, 1);
    EXPECT_EQ(bank_of(cell), 8);
  }
  EXPECT_EQ(city_province_x, 30);
  EXPECT_EQ(city_province_y, 21);
  EXPECT_EQ(city_province_offset, (30 + 21 * 60) * 8);
  EXPECT_EQ(province_scroll_x, -1);
  EXPECT_EQ(province_scroll_y, -1);
  EXPECT_EQ(view_orientation, 0);
}

TEST_F(RegionMap, ExitsTakeTheirSideFromTheEdgeTheyStandOn) {
  put(0, 30, 152);   // west: becomes 155
  put(25, 0, 152);   // north: 152
  put(59, 40, 156);  // east: 157, a sea exit
  put(10, 59, 156);  // south: 158
  load();
  EXPECT_EQ(province_cell(0, 30).code, 155);
  EXPECT_EQ(province_cell(0, 30).sprite, 80);
  EXPECT_EQ(province_cell(0, 30).flags, 1);
  EXPECT_EQ(province_cell(25, 0).code, 152);
  EXPECT_EQ(province_cell(59, 40).code, 157);
  EXPECT_EQ(province_cell(59, 40).sprite, 43);
  EXPECT_EQ(province_cell(59, 40).flags, 0x18);
  EXPECT_EQ(province_cell(10, 59).code, 158);
  EXPECT_EQ(province_cell(10, 59).sprite, 44);
  EXPECT_EQ(exit_x_west, 0);
  EXPECT_EQ(exit_y_west, 30);
  EXPECT_EQ(exit_kind_west, 0);
  EXPECT_EQ(exit_x_north, 25);
  EXPECT_EQ(exit_x_east, 59);
  EXPECT_EQ(exit_y_east, 40);
  EXPECT_EQ(exit_kind_east, 1);
  EXPECT_EQ(exit_x_south, 10);
  EXPECT_EQ(exit_kind_south, 1);
}

TEST_F(RegionMap, EdgeMarkerSides) {
  const struct {
    int32_t x, y, side;
  } cases[] = {{0, 0, 3},  {0, 59, 3},  {1, 0, 0},  {58, 0, 0},   {59, 0, 1},   {59, 30, 1},
               {59, 59, 1}, {1, 59, 2}, {58, 59, 2}, {30, 30, 0}, {30, 58, 0}};  // the last two inside
  for (const auto& c : cases) {
    EXPECT_EQ(record_edge_marker(c.x, c.y, 1), c.side) << c.x << "," << c.y;
  }
  EXPECT_EQ(exit_x_north, 30);  // a marker inside the map is taken as north
  EXPECT_EQ(exit_y_north, 58);
}

TEST_F(RegionMap, SettlementSitesTakeTheFirstSlotWithoutAKind) {
  put(0, 12, 148);   // a tribe in column 0 is kept
  put(40, 12, 151);  // the town site
  put(41, 12, 147);
  put(42, 12, 150);
  put(43, 12, 149);  // a fifth: placed but not recorded
  settlement_sites[2] = {9, 9, 3};  // the previous province's sites are forgotten
  load();
  const SettlementSite expected[4] = {{0, 12, 3}, {40, 12, 1}, {41, 12, 2}, {42, 12, 5}};
  for (int32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(settlement_sites[i].x, expected[i].x) << i;
    EXPECT_EQ(settlement_sites[i].y, expected[i].y) << i;
    EXPECT_EQ(settlement_sites[i].kind, expected[i].kind) << i;
  }
  EXPECT_EQ(province_cell(43, 12).code, 149);
  EXPECT_EQ(province_cell(43, 12).sprite, 48);
}

TEST_F(RegionMap, BlocksAcrossTheRightOrBottomEdgeAreNotPlaced) {
  put(58, 10, 141);  // 3 x 3 from column 58
  put(20, 57, 145);  // 4 x 4 from row 57
  put(59, 59, 146);  // the city in the corner
  put(58, 58, 133);  // a 2 x 2 that just fits
  load();
  EXPECT_EQ(province_cell(58, 10).code, 0);  // nothing placed: the cell keeps the empty map's 0
  EXPECT_EQ(province_cell(59, 11).code, GRASS);  // the rest of the block is the file's own ground
  EXPECT_EQ(province_cell(0, 11).code, GRASS);   // and nothing wrapped into the next row
  EXPECT_EQ(province_cell(20, 57).code, 0);
  EXPECT_EQ(province_cell(21, 59).code, GRASS);
  EXPECT_EQ(province_cell(59, 59).code, 133);
  EXPECT_EQ(province_cell(58, 58).code, 133);
}

// A regions file that holds too little (here none at all) ends the game as a missing sheet does.
using RegionMapOnHost = ShellTest;

TEST_F(RegionMapOnHost, AShortFileEndsTheGameWithOneLineAndNoMap) {
  hide("regions.dat");
  const GameRun run = run_game([] {
    ShellTest::start_graphics();
    load_region_map(3);
    ADD_FAILURE() << "the game went on without its province map";
  });
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_EQ(run.out, "\nError loading province map - region 3 - regions.dat is too short.\n");
  for (const ProvinceCell& c : province_map) ASSERT_EQ(c.code, 0);
}

}  // namespace
