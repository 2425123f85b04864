// SPDX-License-Identifier: MIT
// Building placement: its shared counts.
#include "game/sim/building_placement.h"

int32_t cleared_ground_count = 0;

void reset_building_placement() { cleared_ground_count = 0; }
