// SPDX-License-Identifier: MIT
// Hand-to-hand fighting: how a melee begins and halts the formations drawn into it, the strikes
// exchanged every tick, and the attack and defence values with their formation modifiers.
#pragma once

#include <cstdint>

// A walker blocked by an enemy: both formations halt, the walker attacks in direction d and
// the enemy, unless already fighting, defends. The movement step.
void engage(int32_t attacker, int32_t defender, int32_t d);
// The same from a holding figure in formation, without the halts. The HOLD state.
void engage_adjacent(int32_t attacker, int32_t defender, int32_t d);
// The figure's formation stops: a marching line's first contact pulls back what just stepped.
void halt_formation(int32_t slot);
void soldier_attack_value(int32_t slot);   // reloads the attack counter
void soldier_defence_value(int32_t slot);  // adds the defence to the guard
void resolve_melee_hit();                  // one exchange of current_soldier with found_occupant
void soldier_state_melee();                // the MELEE state handler
