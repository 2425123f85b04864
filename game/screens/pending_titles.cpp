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
