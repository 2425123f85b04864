// SPDX-License-Identifier: MIT
// Stand-ins for sound functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/sound/ambient_sounds.h"
#include "game/sound/music_moods.h"
#include "game/sound/sound_control.h"

void sound_startup() {}  // pending
void sound_shutdown() {}  // pending

void music_mood_timers_tick() {}  // pending
void restore_music_mood() {}  // pending

void trigger_ambient(int32_t record) { log_call("trigger_ambient", record); }  // pending
void raise_ambient_counter(int32_t record, int32_t value) {  // pending
  log_call("raise_ambient_counter", record, value);
}
void trigger_city_tile_sound(int32_t code) { log_call("trigger_city_tile_sound", code); }  // pending
void trigger_death_sound(int32_t type) { log_call("trigger_death_sound", type); }  // pending
void trigger_hit_sound(int32_t type) { log_call("trigger_hit_sound", type); }  // pending
void trigger_missile_hit_sound(int32_t type) { log_call("trigger_missile_hit_sound", type); }  // pending
void trigger_launch_sound(int32_t type) { log_call("trigger_launch_sound", type); }  // pending
void trigger_advance_sound(int32_t type) { log_call("trigger_advance_sound", type); }  // pending

#include "game/sound/music_control.h"

bool alloc_sample_cache(int32_t) { return true; }  // pending
bool check_sound_memory() { return true; }  // pending
void free_sample_cache() {}  // pending
void ambient_sound_tick() {}  // pending
void play_click_sample(int32_t) {}  // pending
void apply_sound_volume() {}  // pending
void apply_music_volume() {}  // pending
void play_voice_clip_by_index(int32_t) {}  // pending
void play_music_file(const char*, int32_t) {}  // pending
void stop_music() {}  // pending
void init_battle_sounds() {}  // pending
void stop_all_samples() { log_call("stop_all_samples"); }  // pending
