// SPDX-License-Identifier: MIT
// Stand-ins for the status bar and notices whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/gfx/refresh_grid.h"
#include "game/view/view_core.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void draw_status_bar() {}  // pending
void draw_panel_tooltip() {}  // pending
void draw_pause_notice() {}  // pending
void draw_query_mode_notice() {}  // pending
void draw_fast_time_notice() {}  // pending
void show_battle_interface(int32_t reset_palette) {  // pending: the view drawn whole in the next frames
  log_call("show_battle_interface", reset_palette);
  view_full_redraw = 4;
  mark_refresh_all();
}
void show_city_interface(int32_t reset_palette) {  // pending: the view drawn whole in the next frames
  log_call("show_city_interface", reset_palette);
  view_full_redraw = 1;
  mark_refresh_all();
}
void show_province_interface(int32_t reset_palette) {  // pending: the view drawn whole in the next frames
  log_call("show_province_interface", reset_palette);
  view_full_redraw = 1;
  mark_refresh_all();
}
