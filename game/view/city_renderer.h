// SPDX-License-Identifier: MIT
// The city map renderer.
#pragma once

#include <cstdint>

extern int32_t view_full_redraw;  // frames that also redraw the far border

void draw_city_view();  // the main frame in the city view
