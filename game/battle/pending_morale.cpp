// SPDX-License-Identifier: MIT
// Stand-ins for the enemy AI and the morale rules whose real bodies are not written yet.
#include "game/battle/formation_morale.h"
#include "game/call_log.h"

void update_formation_morale() {}  // pending
void enemy_formation_ai() {}  // pending
void rate_strength_balance() {}  // pending: the balance stays as set
void set_formation_loss_mood(int32_t formation) { log_call("set_formation_loss_mood", formation); }  // pending
