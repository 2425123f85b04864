// SPDX-License-Identifier: MIT
// Stand-ins for construction at the cursor, whose real module is not written yet.
#include "game/ui/construction.h"

uint8_t build_warning_posted = 0;  // pending: defined with the placement code
uint8_t suppress_placement = 0;  // pending: defined with the placement code
