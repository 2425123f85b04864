// SPDX-License-Identifier: MIT
// The army reach field: rings of march costs about the cursor cell, and the legion route traced
// back down them into a leg of the legion's route slot.
#include "game/sim/army_reach.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "game/alarms.h"
#include "game/game_frame.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/army_selection.h"

int32_t route_leg_index = 0;

namespace {

constexpr int32_t NO_NEIGHBOUR_COST = 199;
constexpr int32_t TRACE_STEPS = 999;

// The trace's look order: N, E, S, W, then NE, SE, SW, NW.
constexpr int32_t TRACE_DX[8] = {0, 1, 0, -1, 1, 1, -1, -1};
constexpr int32_t TRACE_DY[8] = {-1, 0, 1, 0, -1, 1, 1, -1};

bool is_tribe(uint8_t code) { return code >= ProvinceCode::TRIBE_FIRST && code <= ProvinceCode::TRIBE_LAST; }

bool closed_to_march(const ProvinceCell& c) {
  if ((c.flags & (ProvinceFlag::SITE | ProvinceFlag::CLOSED)) && !is_tribe(c.code)) return true;
  // Another army's fort or tower stops the legion; its own fort does not.
  if ((c.flags & ProvinceFlag::TOWER) && c.army != 0 && c.army != selected_army) return true;
  return (c.flags & ProvinceFlag::WALL) && !(c.flags & ProvinceFlag::ROAD);
}

}  // namespace

void clear_route_counts(RouteSlot& s) {
  store_i32(s.leg_count, 0);
  store_i32(s.join_leg, 0);
  store_i32(s.join_army, 0);
  std::memset(s.point_count, 0, sizeof s.point_count);
}

RouteSlot* legion_route_slot(int32_t army) {
  if (army <= 0 || army >= ARMY_SLOTS) return nullptr;
  const int32_t number = armies[army].legion;
  if (number < 0 || number >= ROUTE_SLOTS) {
    error_alarm();
    return nullptr;
  }
  return &legion_routes[number];
}

void compute_army_reach() {
  clear_province_layer(2);
  for (int32_t r = 1; r <= REACH_RINGS; ++r) grow_army_reach_ring(r);
}

void grow_army_reach_ring(int32_t r) {
  const int32_t cx = cursor_column, cy = cursor_row;
  if (!province_on_map(cx, cy)) return;
  province_cell(cx, cy).scratch = 1;
  const int32_t y0 = std::max(cy - r, 0), y1 = std::min(cy + r, PROVINCE_SIZE - 1);
  const int32_t x0 = std::max(cx - r, 0), x1 = std::min(cx + r, PROVINCE_SIZE - 1);
  for (int32_t y = y0; y <= y1; ++y) {
    for (int32_t x = x0; x <= x1; ++x) {
      ProvinceCell& c = province_cell(x, y);
      if (c.scratch == REACH_CLOSED) continue;
      if (closed_to_march(c)) {
        c.scratch = REACH_CLOSED;
        continue;
      }
      const int32_t cost = (c.flags & ProvinceFlag::ROAD) ? 1 : 2;
      int32_t least = NO_NEIGHBOUR_COST;
      for (int32_t d = 0; d < 8; ++d) {
        const int32_t nx = x + TRACE_DX[d], ny = y + TRACE_DY[d];
        if (!province_on_map(nx, ny)) continue;
        const int32_t v = province_cell(nx, ny).scratch;
        if (v != 0 && v != REACH_CLOSED && v < least) least = v;
      }
      if (c.scratch == 0 || cost + least < c.scratch) c.scratch = uint8_t(cost + least);
    }
  }
}

void trace_army_route() {
  const int32_t tx = cursor_column, ty = cursor_row;
  if (!province_on_map(tx, ty)) return;
  struct Point {
    uint8_t x, y;
  };
  std::vector<Point> path{{uint8_t(tx), uint8_t(ty)}};
  int32_t x = tx, y = ty;
  for (int32_t step = 0; step < TRACE_STEPS; ++step) {
    const int32_t here = province_cell(x, y).scratch;
    int32_t best = -1, best_value = here;
    for (int32_t d = 0; d < 8; ++d) {
      const int32_t nx = x + TRACE_DX[d], ny = y + TRACE_DY[d];
      if (!province_on_map(nx, ny)) continue;
      const int32_t v = province_cell(nx, ny).scratch;
      if (v != 0 && v < best_value) {
        best = d;
        best_value = v;
      }
    }
    if (best < 0) break;  // no lower neighbour: the trace makes no further progress
    x += TRACE_DX[best];
    y += TRACE_DY[best];
    path.push_back({uint8_t(x), uint8_t(y)});
    if (best_value == 1) break;
    province_cell(x, y).draw |= ROUTE_TRACE_MARK;
  }

  RouteSlot* slot = legion_route_slot(selected_army);
  if (slot == nullptr || route_leg_index < 0 || route_leg_index >= ROUTE_LEGS) return;
  // Stored from the centre to the target. A path longer than a leg keeps its two ends and
  // evenly spaced points between them, so the legion still marches along the traced way.
  const int32_t n = int32_t(path.size());
  const int32_t kept = std::min(n, ROUTE_LEG_POINTS);
  for (int32_t j = 0; j < kept; ++j) {
    const int32_t from_centre = kept == n ? j : j * (n - 1) / (ROUTE_LEG_POINTS - 1);
    const Point& p = path[n - 1 - from_centre];
    slot->points[route_leg_index][j][0] = p.x;
    slot->points[route_leg_index][j][1] = p.y;
  }
  slot->point_count[route_leg_index] = uint8_t(kept);
}

void reset_army_reach() { route_leg_index = 0; }
