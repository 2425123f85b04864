// SPDX-License-Identifier: MIT
// Reading the message ring in the order the window takes it.
#include "tests/support/posted_messages.h"

std::vector<MessageSlot> take_posted_messages() {
  std::vector<MessageSlot> out;
  for (int32_t i = 0; i < MESSAGE_SLOTS; ++i) {
    MessageSlot& slot = message_ring[(message_read_index + i) & (MESSAGE_SLOTS - 1)];
    if (slot.kind != 0) out.push_back(slot);
    slot = MessageSlot{};
  }
  message_read_index = message_write_index;  // the next pushes read back in their order
  return out;
}

std::vector<int32_t> take_posted_kinds() {
  std::vector<int32_t> kinds;
  for (const MessageSlot& m : take_posted_messages()) kinds.push_back(m.kind);
  return kinds;
}
