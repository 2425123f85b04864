// SPDX-License-Identifier: MIT
// Stand-ins for the army panel pieces whose real bodies are not written yet.
#include "game/screens/battle_panels.h"

void draw_cohort_mode_buttons(int32_t, int32_t) {}  // pending
