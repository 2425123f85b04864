// SPDX-License-Identifier: MIT
// The undo snapshots in work_buffer, and new city maps: their ground and their river.
#include "game/sim/map_undo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/random.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/view/view_core.h"
#include "tests/support/city_river.h"
#include "tests/support/map_fixture.h"

namespace {

// A game with a work buffer of its own, put back afterwards.
class MapUndo : public MapTest {
 protected:
  void SetUp() override {
    MapTest::SetUp();
    saved_buffer_ = work_buffer;
    saved_size_ = work_buffer_size;
    use_buffer(160000);
  }
  void TearDown() override {
    work_buffer = saved_buffer_;
    work_buffer_size = saved_size_;
  }
  void use_buffer(int32_t size) {
    buffer_.assign(size_t(size), 0xee);
    work_buffer = size > 0 ? buffer_.data() : nullptr;
    work_buffer_size = size;
  }
  std::vector<uint8_t> buffer_;

 private:
  uint8_t* saved_buffer_ = nullptr;
  int32_t saved_size_ = 0;
};

void scribble_maps(uint8_t seed) {
  auto* city = reinterpret_cast<uint8_t*>(city_map);
  for (int32_t i = 0; i < CITY_MAP_BYTES; ++i) city[i] = uint8_t(i * 7 + seed);
  auto* province = reinterpret_cast<uint8_t*>(province_map);
  for (int32_t i = 0; i < PROVINCE_MAP_BYTES; ++i) province[i] = uint8_t(i * 13 + seed);
}

std::vector<uint8_t> bytes_of(const void* p, size_t n) {
  const auto* b = static_cast<const uint8_t*>(p);
  return std::vector<uint8_t>(b, b + n);
}

TEST_F(MapUndo, SnapshotsRoundTripByteForByte) {
  scribble_maps(1);
  const auto city = bytes_of(city_map, CITY_MAP_BYTES);
  const auto province = bytes_of(province_map, PROVINCE_MAP_BYTES);
  view_kind = 0;
  snapshot_map();
  EXPECT_EQ(city_undo_disabled, 0);
  EXPECT_EQ(province_undo_disabled, 1);
  EXPECT_EQ(std::memcmp(work_buffer, city.data(), CITY_MAP_BYTES), 0);
  view_kind = 1;
  snapshot_map();
  EXPECT_EQ(province_undo_disabled, 0);
  EXPECT_EQ(std::memcmp(work_buffer + 128000, province.data(), PROVINCE_MAP_BYTES), 0);
  EXPECT_EQ(work_buffer[156800], 0xee);  // nothing beyond the two maps

  scribble_maps(2);
  placed_cell_count = 5;
  cleared_ground_count = 3;
  restore_city_map();
  EXPECT_EQ(bytes_of(city_map, CITY_MAP_BYTES), city);
  EXPECT_EQ(placed_cell_count, 0);
  EXPECT_EQ(cleared_ground_count, 0);
  EXPECT_NE(bytes_of(province_map, PROVINCE_MAP_BYTES), province);
  restore_province_map();
  EXPECT_EQ(bytes_of(province_map, PROVINCE_MAP_BYTES), province);

  view_kind = 2;  // the battle view keeps no snapshot
  scribble_maps(3);
  snapshot_map();
  restore_city_map();
  EXPECT_EQ(bytes_of(city_map, CITY_MAP_BYTES), city);
}

TEST_F(MapUndo, AStaleSnapshotRestoresNothing) {
  scribble_maps(1);
  view_kind = 0;
  snapshot_map();
  view_kind = 1;
  snapshot_map();
  scribble_maps(2);
  const auto city = bytes_of(city_map, CITY_MAP_BYTES);
  const auto province = bytes_of(province_map, PROVINCE_MAP_BYTES);
  invalidate_undo_snapshots();  // a picture was read into work_buffer
  placed_cell_count = 5;
  cleared_ground_count = 3;
  armies[1].slot_state = ArmySlot::PENDING;
  restore_city_map();
  restore_province_map();
  EXPECT_EQ(bytes_of(city_map, CITY_MAP_BYTES), city);
  EXPECT_EQ(bytes_of(province_map, PROVINCE_MAP_BYTES), province);
  EXPECT_EQ(placed_cell_count, 5);
  EXPECT_EQ(cleared_ground_count, 3);
  EXPECT_EQ(armies[1].slot_state, ArmySlot::PENDING);
}

TEST_F(MapUndo, NoRoomInWorkBufferMeansNoSnapshot) {
  for (int32_t size : {0, 156799}) {
    use_buffer(size);
    reset_map_undo();
    scribble_maps(1);
    for (uint8_t kind : {0, 1}) {
      view_kind = kind;
      snapshot_map();
    }
    EXPECT_EQ(city_undo_disabled, 1) << size;
    EXPECT_EQ(province_undo_disabled, 1) << size;
    city_undo_disabled = province_undo_disabled = 0;  // even when told otherwise, nothing is read
    const auto city = bytes_of(city_map, CITY_MAP_BYTES);
    restore_city_map();
    restore_province_map();
    EXPECT_EQ(bytes_of(city_map, CITY_MAP_BYTES), city) << size;
  }
}

TEST_F(MapUndo, AProvinceRestoreForgetsNewLegionsAndKeepsMarkedOnes) {
  view_kind = 1;
  ASSERT_EQ(create_army(ArmyKind::LEGION, 10, 10, 0), 1);  // the fort's legion, in play
  snapshot_map();
  ASSERT_EQ(create_army(ArmyKind::LEGION, 20, 20, 0), 1);  // raised by the drag
  armies[2].slot_state = ArmySlot::PENDING;
  armies[1].slot_state = ArmySlot::REMOVING;  // its fort demolished by the drag
  restore_province_map();
  EXPECT_EQ(armies[1].slot_state, ArmySlot::ACTIVE);
  EXPECT_EQ(armies[2].slot_state, ArmySlot::FREE);
  EXPECT_EQ(province_cell(20, 20).army, 0);
  EXPECT_EQ(province_cell(10, 10).army, 1);
}

// What the river's tiles say about the way it flows, checked against the order of its cells:
// the flow rule's code when the cell was entered in the rule's direction, else the other code.
void expect_tiles_follow_the_flow(const CityRiver& river) {
  struct Rule {
    bool n, e, s, w;
    int code, other, entered;  // entered: the direction of the step into the cell for code
    bool bend;
  } rules[] = {{1, 0, 1, 0, 38, 42, 4, false}, {0, 1, 0, 1, 30, 34, 6, false}, {1, 1, 0, 0, 54, 46, 4, true},
               {0, 1, 1, 0, 70, 66, 6, true},  {0, 0, 1, 1, 58, 50, 0, true},  {1, 0, 0, 1, 74, 62, 2, true}};
  auto river_at = [](int x, int y) { return !city_on_map(x, y) || (city_cell(x, y).flags & CityFlag::RIVER); };
  for (size_t i = 0; i < river.cells.size(); ++i) {
    const auto [x, y] = river.cells[i];
    int entered = 4;  // the start is entered from beyond the north edge
    if (i > 0) {
      const auto [px, py] = river.cells[i - 1];
      entered = y < py ? 0 : x > px ? 2 : y > py ? 4 : 6;
    }
    const bool n = river_at(x, y - 1), e = river_at(x + 1, y), s = river_at(x, y + 1), w = river_at(x - 1, y);
    const CityCell& c = city_cell(x, y);
    for (const Rule& r : rules) {
      if (r.n != n || r.e != e || r.s != s || r.w != w) continue;
      const int base = entered == r.entered ? r.code : r.other;
      EXPECT_TRUE(c.code >= base && c.code <= base + 3) << "(" << x << ", " << y << ") code " << int(c.code);
      EXPECT_EQ((c.flags & CityFlag::DEEP_WATER) != 0, r.bend) << "(" << x << ", " << y << ")";
    }
  }
}

TEST_F(MapUndo, NewMapsHaveGroundAndOneRiverFromTheTopToAnEdge) {
  for (uint32_t seed : {0x54657687u, 1u, 2u, 0x12345u, 0x7fffffffu, 0x2468aceu, 99u, 4000u}) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    reset_game_state();
    for (CityCell& c : city_map)
      c = {.code = 200, .flags = 0xff, .draw = 0xff, .timer = 9, .last_walker = 7, .good = 3};
    random_state = seed;
    generate_city_map();
    const CityRiver river = read_city_river();
    EXPECT_EQ(river.fault, "");
    EXPECT_GE(river.cells.size(), 25u);  // at least the way from column 24 or 55 to the nearer side
    bool all_ground = false;
    EXPECT_EQ(distinct_ground_codes(&all_ground), 16);
    EXPECT_TRUE(all_ground);
    expect_tiles_follow_the_flow(river);
    int kept = 0;
    for (const CityCell& c : city_map) {
      kept += c.last_walker == 7 && c.good == 3 && c.timer == 0 && c.draw == 0;
      EXPECT_EQ(c.flags & ~(CityFlag::RIVER | CityFlag::DEEP_WATER), 0);
    }
    EXPECT_EQ(kept, CITY_CELLS);
  }
}

TEST_F(MapUndo, ASeedRepeatsItsMap) {
  std::vector<uint8_t> maps[2];
  for (auto& map : maps) {
    reset_game_state();
    random_state = 0x31337;
    generate_city_map();
    map = bytes_of(city_map, CITY_MAP_BYTES);
  }
  EXPECT_EQ(maps[0], maps[1]);
  reset_game_state();
  random_state = 0x31338;
  generate_city_map();
  EXPECT_NE(bytes_of(city_map, CITY_MAP_BYTES), maps[0]);
}

TEST_F(MapUndo, AWalkThatRunsOutOfStepsFails) {
  // A river flag across row 2 refuses every step from row 1, so the walk stays until its steps
  // are used up.
  for (int x = 0; x < CITY_SIZE; ++x) city_cell(x, 2).flags = CityFlag::RIVER;
  random_state = 0x54657687;
  EXPECT_EQ(generate_city_river(), 0);
  int start = -1;
  for (int x = 0; x < CITY_SIZE; ++x) {
    if (city_cell(x, 0).flags & CityFlag::RIVER) start = x;
  }
  ASSERT_GE(start, 24);
  EXPECT_EQ(city_cell(start, 1).code, 4);  // entered going south, and never re-coded by a stay
}

TEST_F(MapUndo, AMapWhoseRiversAllFailKeepsNoTraceOfThem) {
  // A generator stuck at 0 (a damaged saved state) draws north for ever: every walk stays on
  // row 1 until its steps run out, six times over.
  random_state = 0;
  generate_city_map();
  for (const CityCell& c : city_map) {
    EXPECT_EQ(c.flags, 0);
    EXPECT_EQ(c.code, 8);
  }
}

TEST_F(MapUndo, RiverVariantsAreGameState) {
  random_state = 0x54657687;
  generate_city_map();
  int counted = 0;
  for (const NeighbourPattern& p : river_patterns) counted += p.counter;
  EXPECT_GT(counted, 0);
  reset_game_state();
  for (const NeighbourPattern& p : river_patterns) EXPECT_EQ(p.counter, 0);
}

}  // namespace
