// SPDX-License-Identifier: MIT
// The game's main routine and its loop flags.
#include "game/game_main.h"

uint8_t game_quit = 0;
int32_t work_buffer_size = 160000;
int32_t game_mode = 0;

void reset_main_loop_flags() {
  game_quit = 0;
  work_buffer_size = 160000;
  game_mode = 0;
}
