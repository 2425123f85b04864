// SPDX-License-Identifier: MIT
// The game's frame and work buffers and the graphics start-up and shutdown.
#pragma once

#include <cstdint>

constexpr int32_t screen_width = 640;   // clip bound of every clipped primitive
constexpr int32_t screen_height = 480;

extern uint8_t* frame_buffer;  // 640x480 palette indices, rows of 640; null before graphics_init
extern uint8_t* work_buffer;   // scratch of work_buffer_size bytes shared by pictures and undo

bool graphics_init();      // called by game_main before anything is drawn
void graphics_shutdown();  // called by engine_run after the game ends
