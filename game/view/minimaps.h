// SPDX-License-Identifier: MIT
// The minimaps' shared state that the map renderers read.
#pragma once

#include <cstdint>

extern int32_t minimap_redraw_count;  // frames the minimap is still redrawn; the view redraws fully meanwhile

void reset_minimaps();  // called by reset_view_core
