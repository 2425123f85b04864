// SPDX-License-Identifier: MIT
// Stand-ins for the game-clock calls of the palette fade until the host clock reaches the game.
#include "game/gfx/fade_clock.h"

int32_t fade_clock_elapsed_ms() { return 0; }  // pending
bool fade_clock_wait_tick() { return false; }  // pending
