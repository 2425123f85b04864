// SPDX-License-Identifier: MIT
// Province site growth: once a month every site moves one level toward what the city, the road
// network, the work camps and the trade make of it, and the farms, mines and quarries fill the
// warehouses around them.
#pragma once

#include <cstdint>

// The base level 2..5 that linked sites grow around, by population (the city's own picture
// follows population_size_class).
int32_t province_base_level(int32_t people);
// The work camps' staffing 0..3, and the loss 0..3 of a site's produce from the difficulty and random3.
int32_t work_camp_staffing();
int32_t province_produce_loss();

void evolve_province_rows(int32_t rows);  // plan steps 206..208: province rows plan_row .. + rows - 1
