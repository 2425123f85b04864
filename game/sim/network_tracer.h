// SPDX-License-Identifier: MIT
// Tracing the city's aqueduct network (which reservoirs hold water) and the province's road network
// (what is linked to the city) with a small stack of junctions.
#pragma once

#include <cstdint>

// One junction of a trace.
struct Junction {
  uint8_t kind;        // 4 a junction, 5 a water source
  uint8_t walled;      // province: the walk that reached it had passed a wall
  uint8_t unused[2];
  uint8_t neighbours;  // direction bits with network neighbours: 1 N, 2 E, 4 S, 8 W
  uint8_t explored;    // direction bits already walked
  uint8_t x, y;
};
static_assert(sizeof(Junction) == 8);

constexpr int32_t JUNCTION_SLOTS = 120;
extern Junction junction_stack[JUNCTION_SLOTS];  // not saved
extern int32_t junction_count;

// Aqueduct editing (auto-tiling, demolition): 0 when (x, y) is no aqueduct or reservoir cell.
int32_t trace_city_aqueducts(int32_t x, int32_t y);
// Plan step 204 and the census: 0 when (x, y) is no network cell or the stack overflowed, else 1.
int32_t trace_province_roads(int32_t x, int32_t y);

void reset_network_tracer();  // called by reset_sim_state
