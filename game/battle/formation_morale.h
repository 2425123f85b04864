// SPDX-License-Identifier: MIT
// The enemy formations' decisions, every formation's morale and rout, and the battle music moods.
#pragma once

#include <cstdint>

void update_formation_morale();  // every battle tick, first
void enemy_formation_ai();       // every battle tick, after the morale
// battle_strength_balance -5..+5 from the two sides' men, and its music mood. Set-up and every frame.
void rate_strength_balance();
void set_formation_loss_mood(int32_t formation);  // a formation destroyed or routed
