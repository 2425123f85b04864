// SPDX-License-Identifier: MIT
// The ring of messages waiting for the message window, and the flags of the posting code.
#pragma once

#include <cstdint>

// One waiting message: its kind (the text group of its page, 0 = empty) and its value.
struct MessageSlot {
  int32_t kind;
  int32_t value;  // 0, an amount, or the byte offset of a city or province cell
};
static_assert(sizeof(MessageSlot) == 8);

constexpr int32_t MESSAGE_SLOTS = 16;

// ---- The ring (engine thread) ----
extern MessageSlot message_ring[MESSAGE_SLOTS];  // the first half is saved; emptied after every load
extern int32_t message_write_index;  // 0..15: the slot the next push writes (saved)
extern int32_t message_read_index;   // 0..15: the slot the next pump reads (saved)
extern uint8_t message_pending;      // set by every push, cleared by every pump (the riots read it)
extern uint8_t welcome_letter_sent;  // 1 once the welcome letter of this province went out (saved)

// Posts a message of a kind (a text group) with a value and a music mood (0 none); any
// subsystem. Never fails: a full ring loses its oldest unread slot.
void push_message(int32_t kind, int32_t value, int32_t mood);

// After a game was loaded: the slots, both indexes, the pending flag and the robbery warning
// cleared, so no message survives a load. The welcome letter's flag stays the loaded game's.
void reset_message_ring();
void reset_messages();  // called by reset_sim_state: the above, the welcome flag and the window's state
