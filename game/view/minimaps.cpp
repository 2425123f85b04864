// SPDX-License-Identifier: MIT
// The minimaps' shared state.
#include "game/view/minimaps.h"

int32_t minimap_redraw_count = 0;

void reset_minimaps() { minimap_redraw_count = 0; }
