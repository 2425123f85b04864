// SPDX-License-Identifier: MIT
// Stand-ins for the query panel whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void draw_map_report_title() {}  // pending
void reset_query_panel() {}  // pending
void show_map_report() { log_call("show_map_report"); }  // pending
