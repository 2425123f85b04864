// SPDX-License-Identifier: MIT
// The refresh grid that svc_present_frame counts down.
#include "game/gfx/refresh_grid.h"

uint8_t refresh_grid[REFRESH_COLUMNS * REFRESH_ROWS] = {};
