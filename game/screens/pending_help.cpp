// SPDX-License-Identifier: MIT
// Stand-ins for the help viewer whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/help_viewer.h"

void show_help_topic(int32_t topic) { log_call("show_help_topic", topic); }  // pending
