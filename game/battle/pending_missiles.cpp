// SPDX-License-Identifier: MIT
// Stand-ins for the missile functions whose real bodies are not written yet.
#include "game/battle/missile_flight.h"

void init_missile_line() {}  // pending
void update_missiles() {}  // pending
