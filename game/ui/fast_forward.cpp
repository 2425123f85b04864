// SPDX-License-Identifier: MIT
// Fast time, switched on from the keyboard and the message window and off by any key, and the
// census panel's open flag that the keys read.
#include "game/game_main.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/view/view_core.h"

uint8_t census_open = 0;

void start_fast_forward() {
  if (view_kind == 2) return;  // the battlefield keeps its own clock
  fast_forward = 1;
  ui_mode = 0;
  view_full_redraw = 1;
}

void stop_fast_forward() {
  fast_forward = 0;
  view_full_redraw = 1;
}

void reset_menu_flags() { census_open = 0; }
