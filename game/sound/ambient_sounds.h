// SPDX-License-Identifier: MIT
// The ambient sounds of the map views: per view a table of looping background sounds whose
// counters rise while what makes them is drawn or acts, each playing a variant at 200.
#pragma once

#include <cstdint>

constexpr int32_t AMBIENT_RECORDS = 25;  // record 0 is never used
constexpr int32_t AMBIENT_PLAY_AT = 200;
constexpr int32_t ADVANCE_HOLD_TICKS = 10;

struct AmbientSoundRecord {
  uint8_t triggered;     // set by a trigger, cleared by the next tick
  uint8_t next_variant;  // 0..3
  uint8_t variant_count; // 1..4 once a table named the record
  uint8_t loop_count;
  int16_t counter;       // plays at 200
  char variants[4][16];  // WAV names
};
static_assert(sizeof(AmbientSoundRecord) == 70);

extern AmbientSoundRecord ambient_sounds[AMBIENT_RECORDS];
extern int32_t advance_sound_hold;  // ticks during which a new battle advance raises its counter less

void init_city_ambient_sounds();      // enter_view_mode for the city view
void init_province_ambient_sounds();  // enter_view_mode for the province view
void init_battle_sounds();            // enter_view_mode for the battlefield and the battle set-up
void ambient_sound_tick();            // once per city, province and battle frame

void trigger_ambient(int32_t record);                      // renderers and the melee: the record may play
void raise_ambient_counter(int32_t record, int32_t value); // the fire: its counter at least value
// The city renderer, for each building cell drawn: its code and its state byte (byte 9).
void trigger_city_tile_sound(int32_t code, int32_t state);
void trigger_province_tile_sound(int32_t code);  // the province renderer, for each feature drawn
// The battle, by soldier type (types outside 1..17 reach record 0, which never plays).
void trigger_death_sound(int32_t type);        // a soldier dies: plays at the next tick
void trigger_hit_sound(int32_t type);          // a melee exchange
void trigger_missile_hit_sound(int32_t type);  // a missile strikes
void trigger_launch_sound(int32_t type);       // a soldier shoots, an elephant rider
void trigger_advance_sound(int32_t type);      // a soldier steps toward a target

void reset_ambient_sounds();  // reset_music_control and the tests: every record and the hold cleared
