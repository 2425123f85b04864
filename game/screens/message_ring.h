// SPDX-License-Identifier: MIT
// The ring of messages waiting for the message window, and the flags of the posting code.
#pragma once

#include <cstdint>

extern uint8_t welcome_letter_sent;  // 1 once the welcome letter of this province went out (saved)
extern uint8_t message_pending;      // set by every push, cleared by every pump: a message waits

// Posts a message of a kind (a text group) with a value and a music mood (0 none); any subsystem.
void push_message(int32_t kind, int32_t value, int32_t mood);

void reset_message_ring();  // called by reset_sim_state
