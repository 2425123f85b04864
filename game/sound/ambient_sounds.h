// SPDX-License-Identifier: MIT
// The ambient sound triggers the map renderers raise for what they draw.
#pragma once

#include <cstdint>

void trigger_ambient(int32_t record);                      // renderers: the record may play this frame
void raise_ambient_counter(int32_t record, int32_t value);  // the fire: its counter at least value
void trigger_city_tile_sound(int32_t code);                // the city renderer, for each building cell drawn
void init_battle_sounds();                                  // the battle set-up: the battle's ambient table
// The battle, by soldier type (types outside 1..17 reach record 0, which never plays).
void trigger_death_sound(int32_t type);        // a soldier dies: plays at the next tick
void trigger_hit_sound(int32_t type);          // a melee exchange
void trigger_missile_hit_sound(int32_t type);  // a missile strikes
void trigger_launch_sound(int32_t type);       // a soldier shoots, an elephant rider
void trigger_advance_sound(int32_t type);      // a soldier steps toward a target
