// SPDX-License-Identifier: MIT
// The message ring's posting flags.
#include "game/screens/message_ring.h"

uint8_t welcome_letter_sent = 0;

void reset_message_ring() {
  welcome_letter_sent = 0;
  message_pending = 0;
}
