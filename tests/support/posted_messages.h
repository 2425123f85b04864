// SPDX-License-Identifier: MIT
// The messages the simulation posted, read out of the message ring as the window would take them.
#pragma once

#include <cstdint>
#include <vector>

#include "game/screens/message_ring.h"

// The slots that hold a message, from the read index round the ring (the order the window
// shows them in), each emptied, and the read index moved to the write index. Up to 16 pushes
// since the last look read back whole.
std::vector<MessageSlot> take_posted_messages();
std::vector<int32_t> take_posted_kinds();  // the same, kinds only
