// SPDX-License-Identifier: MIT
// Stand-ins for the hot-region tests whose real bodies are not written yet.
#include "game/ui/hot_regions.h"

int32_t mouse_in_panel_region(int32_t) { return 0; }  // pending
