// SPDX-License-Identifier: MIT
// The side-panel command state shared with the map views.
#include "game/ui/side_panel_commands.h"

uint8_t overlay_mode = 0;
uint8_t cursor_footprint = 0;

void reset_side_panel_commands() {
  overlay_mode = 0;
  cursor_footprint = 0;
}
