// SPDX-License-Identifier: MIT
// The two game-clock calls the palette fade paces itself with.
#pragma once

#include <cstdint>

int32_t fade_clock_elapsed_ms();  // milliseconds of game clock since the previous call; the fade
bool fade_clock_wait_tick();      // waits for the next timer tick; false when the wait was broken off
