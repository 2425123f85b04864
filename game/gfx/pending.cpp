// SPDX-License-Identifier: MIT
// Stand-ins for graphics functions whose real bodies are not written yet.
#include "game/gfx/graphics.h"

bool graphics_init() { return false; }  // pending
void graphics_shutdown() {}  // pending
