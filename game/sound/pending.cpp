// SPDX-License-Identifier: MIT
// Stand-ins for sound functions whose real bodies are not written yet.
#include "game/sound/sound_control.h"

void sound_startup() {}  // pending
void sound_shutdown() {}  // pending

#include "game/sound/music_moods.h"

void music_mood_timers_tick() {}  // pending

#include "game/sound/music_control.h"

bool alloc_sample_cache(int32_t) { return true; }  // pending
bool check_sound_memory() { return true; }  // pending
void free_sample_cache() {}  // pending
void ambient_sound_tick() {}  // pending
void play_click_sample(int32_t) {}  // pending
void play_music_file(const char*, int32_t) {}  // pending
