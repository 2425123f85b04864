// SPDX-License-Identifier: MIT
// Stand-ins for the help viewer whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/help_viewer.h"

int32_t current_help_topic = 0;  // pending: the viewer's own state
int32_t help_loop_done = 0;      // pending: the viewer's own state

void show_help_topic(int32_t topic) { log_call("show_help_topic", topic); }  // pending
