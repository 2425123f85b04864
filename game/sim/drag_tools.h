// SPDX-License-Identifier: MIT
// The drag tools: roads, walls and aqueducts laid from the press cell to the cell under the
// pointer along a distance field kept in byte 2 of the map cells.
#pragma once

#include <cstdint>

// ---- The field in byte 2: 0 beyond it, 255 blocked, 1 + steps from the start otherwise ----
constexpr uint8_t FIELD_BLOCKED = 255;
constexpr int32_t FIELD_RADIUS = 20;        // rings grown and finished about the start
constexpr int32_t FIELD_CLEAR_RADIUS = 21;  // the square cleared before the rings
constexpr int32_t NO_DOWNHILL = 100;        // downhill_distance when no neighbour qualifies

// Ring masks: the flags that block a cell for each tool.
constexpr uint8_t CITY_ROAD_BLOCKING = 0x09;      // building part, deep water
constexpr uint8_t CITY_WALL_BLOCKING = 0x99;      // and river, reservoir
constexpr uint8_t CITY_AQUEDUCT_BLOCKING = 0x1d;  // building part, tower, deep water, river
constexpr uint8_t PROVINCE_LINE_BLOCKING = 0xd9;  // site, water, land-blocking, both ground classes

// ---- Drag state (engine thread, not saved); the start is the last map click ----
extern int32_t preferred_direction;  // 0 N, 1 E, 2 S, 3 W: where the least-neighbour step looks first
extern int32_t downhill_direction;   // the least-neighbour step's result, 0..3
extern int32_t downhill_distance;    // its value, NO_DOWNHILL when none

// ---- Seeding: the map input, when a drag starts on click_cell_x, click_cell_y ----
void seed_city_road_field();
void seed_city_wall_field();
void seed_city_aqueduct_field();
void seed_province_road_field();
void seed_province_wall_field();

// ---- Laying: construction at the cursor, on every update of the drag ----
// The map holds the drag start's state and the field seeded from the same start; the path runs
// to cursor_column, cursor_row. A path that cannot be laid or tiled sets placement_failed = 1
// and restores the map from the undo snapshot; the counts of building_placement.h price it.
void build_city_road();
void build_city_wall();
void build_city_aqueduct();
void build_province_road();
void build_province_wall();

// ---- Field operations (the seeds; exposed for the tests) ----
void grow_city_distance_ring(int32_t ring, uint8_t mask);
void grow_province_distance_ring(int32_t mode, int32_t ring, uint8_t mask);  // mode 1 roads, 0 walls
void finish_city_road_field(int32_t radius);
void finish_city_wall_field(int32_t radius);
void finish_city_aqueduct_field(int32_t radius);
void finish_province_road_field(int32_t radius);
void finish_province_wall_field(int32_t radius);
// Adds 2 to each orthogonal neighbour of (x, y) on the seeded map but blocked cells and the start.
void bump_neighbour_distance(int32_t x, int32_t y);
// The least-neighbour step from (x, y), looking N, E, S, W clockwise from `first`.
void city_downhill_step(int32_t x, int32_t y, int32_t first);
void province_downhill_step(int32_t x, int32_t y, int32_t first);
// The field value of a cell as the walks read it: 0 off the map, outside the seeded square,
// or on the other map than the one seeded.
int32_t city_field_value(int32_t x, int32_t y);
int32_t province_field_value(int32_t x, int32_t y);

void reset_drag_tools();  // called by reset_sim_state
