// SPDX-License-Identifier: MIT
// The province maps: regions.dat with one 60 x 60 map of province codes per province.
#pragma once

#include "tools/mkdata/file_set.h"

namespace mkdata {

constexpr int REGION_COUNT = 45;
constexpr int REGION_SIDE = 60;

// One region's 3600 codes, row by row; called by make_regions and by tests of the maps.
Bytes make_region(int region);

// regions.dat; called by main.
void make_regions(FileSet& files);

}  // namespace mkdata
