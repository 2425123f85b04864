// SPDX-License-Identifier: MIT
// Stand-ins for the tutorial whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

void draw_tutorial_countdown() {}  // pending
int32_t is_city_button_unlocked(int32_t) { return 1; }  // pending
int32_t is_province_button_unlocked(int32_t) { return 1; }  // pending
void shade_locked_city_buttons() {}  // pending
void shade_locked_province_buttons() {}  // pending
