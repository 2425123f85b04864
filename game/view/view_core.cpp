// SPDX-License-Identifier: MIT
// The view's map description and orientation.
#include "game/view/view_core.h"

uint8_t view_kind = 0;
int32_t view_orientation = 0;
int32_t map_width = 80;
int32_t map_height = 80;
int32_t map_cell_size = 20;
int32_t map_margin_a = 0;
int32_t map_margin_b = 0;
int32_t scroll_x = 40;
int32_t scroll_y = 80;
int32_t cursor_map_offset = 0;
uint8_t view_full_redraw = 0;

void reset_view_core() {
  view_kind = 0;
  view_orientation = 0;
  map_width = 80;
  map_height = 80;
  map_cell_size = 20;
  map_margin_a = 0;
  map_margin_b = 0;
  scroll_x = 40;
  scroll_y = 80;
  cursor_map_offset = 0;
  view_full_redraw = 0;
}
