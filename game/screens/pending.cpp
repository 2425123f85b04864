// SPDX-License-Identifier: MIT
// Stand-ins for screen functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/message_ring.h"

void push_message(int32_t kind, int32_t value, int32_t mood) {  // pending
  log_call("push_message", kind, value, mood);
}
#include "game/screens/battle_panels.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void show_start_logos() {}  // pending
void show_title_background() {}  // pending
void show_game_over() { log_call("show_game_over"); }  // pending
void pump_message() {}  // pending
void draw_status_bar() {}  // pending
void draw_panel_tooltip() {}  // pending
void draw_map_report_title() {}  // pending
void draw_pause_notice() {}  // pending
void draw_query_mode_notice() {}  // pending
void draw_fast_time_notice() {}  // pending
void draw_tutorial_countdown() {}  // pending
void show_cohort_panel() {}  // pending
void draw_foreign_army_panel() {}  // pending
void animate_cohort_icon(int32_t) {}  // pending
void draw_cohort_mode_buttons(int32_t, int32_t) {}  // pending
void reset_query_panel() {}  // pending
