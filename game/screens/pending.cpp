// SPDX-License-Identifier: MIT
// Stand-ins for screen functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/screens/message_ring.h"

void push_message(int32_t kind, int32_t value, int32_t mood) {  // pending
  log_call("push_message", kind, value, mood);
}
