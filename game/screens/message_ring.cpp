// SPDX-License-Identifier: MIT
// The message ring's slots, cursors and posting flags.
#include "game/screens/message_ring.h"

#include <cstring>

#include "game/sim/growth.h"

MessageSlot message_ring[MESSAGE_SLOTS] = {};
int32_t message_write_index = 0;
int32_t message_read_index = 0;
uint8_t message_pending = 0;
uint8_t welcome_letter_sent = 0;

void reset_message_ring() {
  std::memset(message_ring, 0, sizeof message_ring);
  message_write_index = 0;
  message_read_index = 0;
  message_pending = 0;
  robbery_warned = 0;
}

void reset_message_state() {
  reset_message_ring();
  welcome_letter_sent = 0;
}
