// SPDX-License-Identifier: MIT
// Map input state of the map views.
#include "game/ui/map_input.h"

uint8_t ui_mode = 0;
uint8_t click_feedback = 0;
int32_t drag_start_treasury = 0;
int32_t zoom_press_frames = 0;
int32_t click_cell_offset = 0;
int32_t click_cell_index = 0;
int32_t click_cell_x = 0;
int32_t click_cell_y = 0;
uint8_t selection_dragging = 0;
int32_t selection_anchor_x = 0;
int32_t selection_anchor_y = 0;

void reset_map_input() {
  ui_mode = 0;
  click_feedback = 0;
  drag_start_treasury = 0;
  zoom_press_frames = 0;
  click_cell_offset = click_cell_index = click_cell_x = click_cell_y = 0;
  selection_dragging = 0;
  selection_anchor_x = selection_anchor_y = 0;
}
