// SPDX-License-Identifier: MIT
// The game's sound control: start-up and shutdown of effects, speech and music.
#pragma once

#include <cstdint>

void sound_startup();   // called by graphics_init, before the settings file is read
void sound_shutdown();  // called by graphics_shutdown at game exit
bool alloc_sample_cache(int32_t samples);  // game_main's memory check: room for that many samples
bool check_sound_memory();                 // game_main's memory check
void free_sample_cache();                  // game_main at exit
void ambient_sound_tick();                 // every main frame: the buildings' sounds near the view
void play_click_sample(int32_t positive);
void apply_sound_volume();   // the settings load and the sound options
void play_voice_clip_by_index(int32_t clip);  // speech clip 0..103 of the voice-clip table  // the interface clicks: 0 refused, 1 accepted
void stop_all_samples();  // sound switched off and before a film plays: every sample and the voice clip end
