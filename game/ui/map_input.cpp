// SPDX-License-Identifier: MIT
// Map input state of the map views.
#include "game/ui/map_input.h"

uint8_t ui_mode = 0;
uint8_t click_feedback = 0;
int32_t drag_start_treasury = 0;

void reset_map_input() {
  ui_mode = 0;
  click_feedback = 0;
  drag_start_treasury = 0;
}
