// SPDX-License-Identifier: MIT
// Land value: every building's good or bad influence summed around it, and the city's most desirable cell.
#pragma once

#include <cstdint>

extern int32_t desirable_cell_x;  // the cell of highest land value at the last full pass (attackers seek it)
extern int32_t desirable_cell_y;

void compute_land_value(int32_t rows);  // plan steps 118..125 and recompute_city_maps

void reset_land_value();  // called by reset_sim_state
