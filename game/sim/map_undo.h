// SPDX-License-Identifier: MIT
// The map-undo snapshots in work_buffer, and the generator of a new city's ground and river.
#pragma once

#include <cstdint>

#include "game/sim/auto_tiling.h"

// ---- Snapshot (in work_buffer: the city map at 0, the province map at 128,000) ----
constexpr int32_t UNDO_CITY_AT = 0;
constexpr int32_t UNDO_PROVINCE_AT = 128000;
constexpr int32_t UNDO_BYTES = 156800;  // both maps; a smaller work_buffer keeps no snapshot
extern uint8_t city_undo_disabled;      // 1: the city snapshot is stale (work_buffer held a picture since)
extern uint8_t province_undo_disabled;  // 1: the province snapshot is stale

// A drag's start and the undo command. By view_kind: 0 the city map, 1 the province map, else
// nothing; while work_buffer is missing or too small nothing is kept and the flag stays set.
void snapshot_map();
// Drag updates, failed paths, undo: the snapshot back over the map and the placement counts
// zeroed, unless the snapshot is stale. The province restore also forgets the armies created
// since and keeps those marked for removal.
void restore_city_map();
void restore_province_map();

// ---- New city map (province start) ----
// River rules: marks are river cells; the result is the first code, the second result the flow
// direction the code is drawn for (the other direction has its own codes).
extern NeighbourPattern river_patterns[6];

int32_t randomise_city_ground();  // every cell a ground code 8..23, one generator step each; 1
// One river from a random column of row 0 to another edge, tiled; 0 when the walk ran out of
// steps or left a cell no river rule fits (the caller clears the river flags and tries again).
int32_t generate_city_river();
// Clears the city map but its codes and bytes 18, 19, then lays random ground and a river (up to
// six tries; after that the map keeps no river).
void generate_city_map();

void reset_map_undo();        // called by reset_shell_state: both snapshots stale
void reset_city_generator();  // called by reset_sim_state: the river rules' variant counters 0
