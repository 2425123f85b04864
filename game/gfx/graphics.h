// SPDX-License-Identifier: MIT
// The game's frame and work buffers, clearing the frame, and the graphics start-up and shutdown.
#pragma once

#include <cstdint>

constexpr int32_t screen_width = 640;   // clip bound of every clipped primitive
constexpr int32_t screen_height = 480;
constexpr int32_t FRAME_BUFFER_BYTES = screen_width * screen_height;

extern uint8_t* frame_buffer;  // 640x480 palette indices, rows of 640; null before graphics_init
extern uint8_t* work_buffer;   // scratch of work_buffer_size bytes shared by pictures and undo

// Seeds the generator, obtains both buffers (one that cannot be had stays null), starts
// sound, clears the frame and limits the pointer; false when the game is quitting.
bool graphics_init();      // called by game_main before anything is drawn
void graphics_shutdown();  // called by game_main and the loaders' fatal errors: frees both buffers
void clear_frame();        // all 307200 bytes to colour 0; every full page

// Every global of the drawing foundation, the generator, the input poll and the view
// geometry back to its start value (the buffers stay as they are). Called by reset_game_state.
void reset_graphics_state();
