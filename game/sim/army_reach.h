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

// Counts as the route code may trust them: a saved game's values beyond the record are cut.
inline int32_t route_leg_count(const RouteSlot& s) {
  const int32_t n = load_i32(s.leg_count);
  return n < 0 ? 0 : n > ROUTE_LEGS ? ROUTE_LEGS : n;
}
inline int32_t route_point_count(const RouteSlot& s, int32_t leg) {
  if (leg < 0 || leg >= ROUTE_LEGS) return 0;
  return s.point_count[leg] > ROUTE_LEG_POINTS ? ROUTE_LEG_POINTS : s.point_count[leg];
}
// The cohort orders: legs, join fields and point counts back to 0 (the points stay).
void clear_route_counts(RouteSlot& s);

// The route slot of the army's legion number (byte 40); null, with the error alarm, for a
// number outside 0..9 (a damaged saved game). The cohort orders and the trace.
RouteSlot* legion_route_slot(int32_t army);

// ---- Reach field (province byte 2) ----
constexpr uint8_t REACH_CLOSED = 255;
constexpr int32_t REACH_RINGS = 15;
constexpr int32_t REACH_ROUTE_LIMIT = 32;  // the map input traces only to cells of value 1..32
constexpr uint8_t ROUTE_TRACE_MARK = 0x40;  // byte 3 bit 6: a cell of the traced path

extern int32_t route_leg_index;  // leg being entered, 0..10 (the map input's route entry)

// Cohort orders: the field cleared, then rings 1..15 about the cursor cell.
void compute_army_reach();
// One relaxation pass over the square of radius r about (cursor_column, cursor_row).
void grow_army_reach_ring(int32_t r);
// From the cursor cell down the field to its centre; the path is marked and stored as leg
// route_leg_index of the selected legion's slot, point 0 the centre.
void trace_army_route();

void reset_army_reach();  // called by reset_sim_state
