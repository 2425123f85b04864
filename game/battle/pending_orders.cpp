// SPDX-License-Identifier: MIT
// Stand-ins for the battle orders whose real bodies are not written yet.
#include "game/battle/battle_orders.h"
#include "game/call_log.h"

void order_selected_formations(int32_t shape) { log_call("order_selected_formations", shape); }  // pending
void select_player_soldiers() { log_call("select_player_soldiers"); }  // pending
void clear_soldier_selection() { log_call("clear_soldier_selection"); }  // pending
