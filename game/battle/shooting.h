// SPDX-License-Identifier: MIT
// Shooting: the target searches, the shot that makes a missile, the shooting of the STAND, VOLLEY
// and FIRE_ADVANCE states, and the two riders on every war elephant.
#pragma once

#include <cstdint>

// current_soldier shoots at figure target: 1 when the missile was made (new_missile), 0 when the
// table was full.
int32_t fire_at(int32_t target);
// The nearest enemy within r that is neither dying nor routing nor of rider_target_formation:
// 1 with it in found_occupant, else 0.
int32_t find_enemy_in_range(int32_t r);
void set_missile_sprite();                   // the new missile's first frame and sprite set
void set_missile_power_range(int32_t type);  // the new missile's power and range by shooter type

void stand_and_shoot();             // STAND of a formation that may shoot: aim at 16, shoot past 32
void soldier_state_volley();        // 11: volleys into the formation's target area
void soldier_state_fire_advance();  // 14: shoot within 15, else creep toward the player's side
void elephant_archers_step();       // after a war elephant's state: its riders A and B
