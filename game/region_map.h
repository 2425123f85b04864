// SPDX-License-Identifier: MIT
// The province maps of the game data's regions file: one 60 x 60 map of province codes per
// province, placed cell by cell into the province map with the city, sites and exits recorded.
#pragma once

#include <cstdint>

constexpr int32_t REGION_BYTES = 3600;  // 60 rows of 60 codes, row y first
constexpr const char* REGIONS_FILE_NAME = "regions.dat";

// A new province's map (start_province). A regions file too short for the region ends the
// game with one line, as the sheet loaders do; no map is built from old bytes.
void load_region_map(int32_t region);
// Records the exit at (x, y) of kind sea (0 land, 1 sea) for its side and returns the side:
// 3 west when x is 0, else 0 north (y 0), 2 south (y 59), 1 east (x 59). A marker inside the
// map sounds the error alarm and is taken as north.
int32_t record_edge_marker(int32_t x, int32_t y, int32_t sea);
