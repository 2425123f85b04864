// SPDX-License-Identifier: MIT
// Hot regions of the map views' screen: the region under the pointer.
#include "game/ui/hot_regions.h"

int32_t hot_region = 0;

void reset_hot_regions() { hot_region = 0; }
