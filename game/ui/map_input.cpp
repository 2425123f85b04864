// SPDX-License-Identifier: MIT
// Map input state of the map views.
#include "game/ui/map_input.h"

uint8_t ui_mode = 0;

void reset_map_input() { ui_mode = 0; }
