// SPDX-License-Identifier: MIT
// Stand-ins for the title screens whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"
#include "game/ui/modal_frames.h"

void show_title_background() {}  // pending
void show_file_dialog(int32_t title_group) { log_call("show_file_dialog", title_group); }  // pending
void draw_file_list(int32_t) {}  // pending
