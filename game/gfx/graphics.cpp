// SPDX-License-Identifier: MIT
// The game's frame and work buffers.
#include "game/gfx/graphics.h"

uint8_t* frame_buffer = nullptr;
uint8_t* work_buffer = nullptr;
