// SPDX-License-Identifier: MIT
// Stand-ins for the battle and army panels whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void show_cohort_panel() {}  // pending
void draw_foreign_army_panel() {}  // pending
void draw_battle_strengths() {}  // pending
void draw_battle_group_panel() {}  // pending
void show_battle_setup() { log_call("show_battle_setup"); }  // pending
