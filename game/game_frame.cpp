// SPDX-License-Identifier: MIT
// The main game frame's pointer cell.
#include "game/game_frame.h"

uint8_t cursor_on_map = 0;
int32_t cursor_cell = 0;
int32_t cursor_column = 0;
int32_t cursor_row = 0;
int32_t minimap_redraw_count = 0;

void reset_game_frame() {
  cursor_on_map = 0;
  cursor_cell = 0;
  cursor_column = 0;
  cursor_row = 0;
  minimap_redraw_count = 0;
}
