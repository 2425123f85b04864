// SPDX-License-Identifier: MIT
// Stand-ins for the message functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/battle_panels.h"
#include "game/screens/message_ring.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"

uint8_t message_pending = 0;  // pending: the ring's own flag, with the ring

void push_message(int32_t kind, int32_t value, int32_t mood) {  // pending
  log_call("push_message", kind, value, mood);
  message_pending = 1;
}
void pump_message() { message_pending = 0; }  // pending
