// SPDX-License-Identifier: MIT
// The army reach field of the province map and the legion routes traced down it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/sim/record_bytes.h"

// ---- Route slot, 346 bytes, one per legion number; byte arrays keep the record unpadded ----
constexpr int32_t ROUTE_LEGS = 10;        // waypoints of one route
constexpr int32_t ROUTE_LEG_POINTS = 16;  // points of one leg: the centre and at most 15 moves
constexpr int32_t ROUTE_SLOTS = 10;       // one per legion number 0..9

struct RouteSlot {
  uint8_t leg_count[4];                                  // 0: i32 legs in use
  uint8_t join_leg[4];                                   // 4: i32 leg after which the legion joins an army
  uint8_t join_army[4];                                  // 8: i32 army slot to join, 0 none
  uint8_t start_x, start_y;                              // 12: cell where the order started
  uint8_t end_x, end_y;                                  // 14: cell where it ended
  uint8_t point_count[ROUTE_LEGS];                       // 16: points of each leg
  uint8_t points[ROUTE_LEGS][ROUTE_LEG_POINTS][2];       // 26: (column, row), leg from the legion to its target
};
static_assert(sizeof(RouteSlot) == 346);
static_assert(offsetof(RouteSlot, start_x) == 12 && offsetof(RouteSlot, point_count) == 16);
static_assert(offsetof(RouteSlot, points) == 26);
