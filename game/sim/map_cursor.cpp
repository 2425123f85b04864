// SPDX-License-Identifier: MIT
// The shared map positions.
#include "game/sim/map_cursor.h"

int32_t cell_cursor = 0;
int32_t map_cursor_x = 0;
int32_t map_cursor_y = 0;
int32_t map_cursor_offset = 0;

void reset_map_cursor() {
  cell_cursor = 0;
  map_cursor_x = 0;
  map_cursor_y = 0;
  map_cursor_offset = 0;
}
