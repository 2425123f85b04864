// SPDX-License-Identifier: MIT
// The enemy formations' decisions, every formation's morale and rout, and the battle music moods.
#pragma once

#include <cstdint>

void update_formation_morale();  // every battle tick, first
void enemy_formation_ai();       // every battle tick, after the morale
// battle_strength_balance -5..+5 from the two sides' men, and its music mood. Set-up and every frame.
void rate_strength_balance();
void set_formation_loss_mood(int32_t formation);  // a formation destroyed or routed

// ---- The pieces, on current_formation ----
void formation_ai_step();                      // one enemy formation's tactics
void charge_formation();                       // every figure charges a target of its own
void advance_formation(int32_t dx, int32_t dy);  // march by (dx, dy); the front rows charge
// Every formation of side loses a morale (missile troops 10 more) and b of its ceiling.
void lower_side_morale(int32_t side, int32_t a, int32_t b);
// Every formation of the other side gains a morale and b of its ceiling.
void boost_other_side_morale(int32_t side, int32_t a, int32_t b);
