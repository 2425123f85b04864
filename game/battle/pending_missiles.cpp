// SPDX-License-Identifier: MIT
// Stand-ins for the missile functions whose real bodies are not written yet.
#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/battle/missile_flight.h"
#include "game/call_log.h"

void init_missile_line() {}  // pending
