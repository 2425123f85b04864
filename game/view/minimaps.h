// SPDX-License-Identifier: MIT
// The minimaps of the map views.
#pragma once

#include <cstdint>

void draw_minimap(int32_t x, int32_t y);  // the main frame while minimap_redraw_count is set
