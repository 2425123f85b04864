// SPDX-License-Identifier: MIT
// The message ring: what every subsystem posts and the main frame takes one slot a frame of.
#include "game/screens/message_ring.h"

#include <cstring>

#include "game/screens/messages.h"
#include "game/sim/growth.h"
#include "game/sound/music_moods.h"

MessageSlot message_ring[MESSAGE_SLOTS] = {};
int32_t message_write_index = 0;
int32_t message_read_index = 0;
uint8_t message_pending = 0;
uint8_t welcome_letter_sent = 0;

void push_message(int32_t kind, int32_t value, int32_t mood) {
  // The mask keeps a damaged index inside the ring.
  MessageSlot& slot = message_ring[message_write_index & (MESSAGE_SLOTS - 1)];
  slot.kind = kind;
  slot.value = value;
  message_write_index = (message_write_index + 1) & (MESSAGE_SLOTS - 1);
  message_pending = 1;
  if (mood != 0) music_mood = mood;
}

void reset_message_ring() {
  std::memset(message_ring, 0, sizeof message_ring);
  message_write_index = 0;
  message_read_index = 0;
  message_pending = 0;
  robbery_warned = 0;
}

void reset_messages() {
  reset_message_ring();
  welcome_letter_sent = 0;
  reset_message_window();
}
