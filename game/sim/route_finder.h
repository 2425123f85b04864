// SPDX-License-Identifier: MIT
// The bounded route search that works in place on the city and province cells: box preparation,
// two obstacle-following crawlers, one relaxation pass, a backtrack and a trace of directions.
#pragma once

#include <cstdint>

#include "game/sim/city_map.h"
#include "game/sim/province_map.h"

// Route-distance values of cell byte 2 inside a search box.
constexpr uint8_t ROUTE_UNREACHED = 250;  // after relaxation: open but never reached
constexpr uint8_t ROUTE_FARTHEST = 253;   // distances saturate here
constexpr uint8_t ROUTE_BLOCKED = 254;
constexpr uint8_t ROUTE_BORDER = 255;

constexpr int32_t ROUTE_MAX_DIRECTIONS = 20;
constexpr int32_t ROUTE_MAX_CYCLES = 200;
constexpr int32_t ROUTE_MAX_BACKTRACK = 100;

// ---- The last search's result (engine thread, not saved) ----
extern uint8_t route_directions[ROUTE_MAX_DIRECTIONS];  // Direction values from the start on
extern int32_t route_direction_count;                   // 0..20
extern int32_t route_search_count;                      // searches run since the last reset (benchmarks)

// Walkers: classifies the box around (x1, y1) and (x2, y2) for current_walker.
void prepare_walker_route(int32_t margin, CityCell* map, int32_t width, int32_t height, int32_t cell_size,
                          int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Armies: classifies the province box for current_army; walls_open lets a non-legion through walls.
void prepare_army_route(int32_t walls_open, int32_t margin, ProvinceCell* map, int32_t width, int32_t height,
                        int32_t cell_size, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Ships: only sea lanes are open. The first argument is unused, as for armies' walls.
void prepare_sea_route(int32_t unused, int32_t margin, ProvinceCell* map, int32_t width, int32_t height,
                       int32_t cell_size, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Walkers and armies, after a prepare call with the same margin and cells: 1 with
// route_directions filled, or 0. cell_size 20 is the city map (two occupant bytes), 8 the province.
int32_t find_route(int32_t margin, uint8_t* map, int32_t width, int32_t height, int32_t cell_size,
                   int32_t start_x, int32_t start_y, int32_t target_x, int32_t target_y);

void reset_route_finder();  // called by reset_sim_state
