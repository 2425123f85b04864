// SPDX-License-Identifier: MIT
// The drag tools' held update on the dense city (the snapshot restored, the path walked and
// re-tiled) for a 20-cell road and wall, and a legion's reach field with its traced leg.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/game_frame.h"
#include "game/gfx/graphics.h"
#include "game/sim/army_reach.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/drag_tools.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_undo.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/army_selection.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"
#include "tools/simrun/sample_city.h"

namespace {

constexpr int32_t ROW = 44, FROM_X = 3, TO_X = 22;  // 20 cells across four north-south streets

std::vector<uint8_t> undo_buffer(UNDO_BYTES);

// The dense city with its streets tiled and the block row through rows 43..46 cleared, so a
// drag along row 44 crosses a straight street every fifth cell.
void build_city() {
  sample_city::build_dense_city(7);
  work_buffer = undo_buffer.data();
  work_buffer_size = UNDO_BYTES;
  for (int32_t y = 0; y < CITY_SIZE; ++y) {
    for (int32_t x = 2; x < CITY_SIZE; ++x) {
      CityCell& c = city_cell(x, y);
      const bool street_x = x % 5 == 2, street_y = y % 5 == 2;
      if (street_x || street_y) c.code = street_x && street_y ? 92 : street_x ? 82 : 83;
      if (y >= 43 && y <= 46 && x >= 3 && !street_x) {
        c = CityCell{};
        c.code = CityCode::GROUND_FIRST;
      }
    }
  }
  view_kind = 0;
}

void held_update(benchmark::State& state, void (*seed)(), void (*build)()) {
  build_city();
  click_cell_x = FROM_X;
  click_cell_y = ROW;
  seed();
  snapshot_map();
  int64_t laid = 0;
  for (auto _ : state) {
    restore_city_map();
    placement_failed = 0;
    cursor_column = TO_X;
    cursor_row = ROW;
    build();
    laid += placement_failed == 0 ? 1 : 0;
  }
  state.counters["laid"] = double(laid) / double(state.iterations());
  state.counters["cells"] = double(placed_cell_count);
}

void BM_HeldRoadUpdate(benchmark::State& state) { held_update(state, seed_city_road_field, build_city_road); }
void BM_HeldWallUpdate(benchmark::State& state) { held_update(state, seed_city_wall_field, build_city_wall); }
BENCHMARK(BM_HeldRoadUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HeldWallUpdate)->Unit(benchmark::kMicrosecond);

// A province with a road grid every sixth row and column, the legion at its middle, and a leg
// traced to a cell ten columns and four rows away.
void BM_ReachFieldAndTrace(benchmark::State& state) {
  reset_province_map();
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y)
    for (int32_t x = 0; x < PROVINCE_SIZE; ++x) {
      ProvinceCell& c = province_cell(x, y);
      c.code = ProvinceCode::GRASSLAND_FIRST;
      if (x % 6 == 0 || y % 6 == 0) c.flags = ProvinceFlag::ROAD;
    }
  ArmyRecord& a = armies[1];
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = ArmyKind::LEGION;
  a.legion = 0;
  selected_army = 1;
  int64_t points = 0;
  for (auto _ : state) {
    cursor_column = 30;
    cursor_row = 30;
    compute_army_reach();
    cursor_column = 40;
    cursor_row = 34;
    route_leg_index = 0;
    trace_army_route();
    points += legion_routes[0].point_count[0];
  }
  state.counters["points"] = double(points) / double(state.iterations());
}
BENCHMARK(BM_ReachFieldAndTrace)->Unit(benchmark::kMicrosecond);

}  // namespace
