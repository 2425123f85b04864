// SPDX-License-Identifier: MIT
// House evolution by land value, the growth and break-up of house blocks, and the service caps on land value.
#pragma once

#include <cstdint>

// Thresholds of a level: it falls below down and rises above up (strictly).
struct LevelThresholds {
  int32_t down;
  int32_t up;
};
extern const LevelThresholds house_thresholds[32];      // by house level (code - 130)
extern const LevelThresholds building_thresholds[4];    // wells, fountains, baths, forums, religion
// Population a religious building needs to keep (down) and to rise to (up) a level.
extern const LevelThresholds shrine_population[4];
extern const LevelThresholds temple_population[4];
extern const LevelThresholds basilica_population[4];

void evolve_house_row();  // plan steps 1..80: the row plan_row

// Writes a house of level and size over the block whose north-west cell is the cell_cursor cell
// (corner 0), or the cell west (1), north-west (2) or north (3) of it. evolve_house_row.
void place_house(int32_t level, int32_t size, int32_t corner);

// Whether the house at cell_cursor can grow to level (2x2 / 3x3 sizes) with the given corner;
// the 3x3 test breaks neighbouring 2x2 houses it needs. evolve_house_row.
int32_t can_grow_house_2x2(int32_t level, int32_t corner);
int32_t can_grow_house_3x3(int32_t level, int32_t corner);

// Plan steps 126..141: lowers each cell's land value of rows plan_row .. + rows - 1 to the cap
// the services reaching it allow. Also recompute_city_maps.
void cap_land_value_by_services(int32_t rows);
