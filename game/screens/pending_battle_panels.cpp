// SPDX-License-Identifier: MIT
// Stand-ins for the army panel pieces whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void animate_cohort_icon(int32_t) {}  // pending
void draw_cohort_mode_buttons(int32_t, int32_t) {}  // pending
void draw_cohort_report(int32_t army, int32_t, int32_t, int32_t on_forum) {  // pending
  log_call("draw_cohort_report", army, on_forum);
}
