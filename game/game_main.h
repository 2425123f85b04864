// SPDX-License-Identifier: MIT
// The game's main routine and the main loop's flags.
#pragma once

#include <cstdint>

void game_main();  // called by engine_run on the engine thread; leaves through engine_exit

// ---- Main-loop flags ----
extern uint8_t game_quit;           // leave every loop and end the game
extern int32_t work_buffer_size;    // bytes graphics_init obtains for work_buffer (160000)
extern int32_t game_mode;           // GameMode: 0 playing, 1 lost, 2 career won, 3 promoted, 4 battle pending (saved)

void invalidate_undo_snapshots();   // called when work_buffer or the frame was overwritten
void reset_main_loop_flags();       // called by reset_game_state
