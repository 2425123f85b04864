// SPDX-License-Identifier: MIT
// The game's sound control: start-up and shutdown of effects, speech and music, the sample
// cache of effects, the two interface clicks, the speech clips and the volume settings.
#pragma once

#include <cstdint>

#include "game/sound/ambient_sounds.h"

constexpr int32_t SAMPLE_CACHE_ENTRIES = 10;
constexpr int32_t SAMPLE_CACHE_ENTRY_BYTES = 20000;  // one WAV image, the driver's largest
constexpr int32_t EFFECT_HANDLES = 4;                // sample handles 1..4 carry effects
constexpr int32_t CLICK_HANDLE_INDEX = 4;            // sample handle 5: the clicks
constexpr int32_t CLICK_POSITIVE_BYTES = 532;
constexpr int32_t CLICK_NEGATIVE_BYTES = 624;
constexpr int32_t VOICE_CLIPS = 104;

struct SampleCacheEntry {
  int32_t age;    // fills since this entry was used; the oldest is filled next
  char name[16];  // the effect it holds, "unused.wav" after a failed read
};
static_assert(sizeof(SampleCacheEntry) == 20);

// ---- Readiness (digital_ready lives with the driver's flags) ----
extern int32_t music_ready;  // the music output and both sequence handles are ready

// ---- Sample handles and the clicks ----
extern int32_t sample_handles[6];     // from the driver; 0..3 effects, 4 clicks, 5 only ended
extern int32_t next_effect_handle;    // round-robin position over the effect handles
extern uint8_t click_positive_wav[CLICK_POSITIVE_BYTES];  // "poscl.wav"
extern uint8_t click_negative_wav[CLICK_NEGATIVE_BYTES];  // "negcl2.wav"
extern int32_t click_positive_bytes;  // bytes read of each
extern int32_t click_negative_bytes;

// ---- Sample cache ----
extern uint8_t* sample_cache;          // entries x 20000 bytes, null without sound
extern int32_t sample_cache_count;     // entries allocated, 0..10
extern SampleCacheEntry sample_cache_entries[SAMPLE_CACHE_ENTRIES];
extern int32_t sample_cache_lengths[SAMPLE_CACHE_ENTRIES];  // bytes each entry's read brought
extern int32_t sample_cache_current;   // the entry found or filled last

extern const char (&voice_clip_names)[VOICE_CLIPS][8];  // "a01.raw" .. "c44.raw"

void sound_startup();   // called by graphics_init, before the settings file is read
void sound_shutdown();  // at game exit (shutdown_game) and by graphics_shutdown
bool alloc_sample_cache(int32_t entries);  // game_main's memory check: false only when allocation failed
bool check_sound_memory();                 // game_main's memory check: always true
void free_sample_cache();                  // game_main at exit

// Copies the settings' sound switches and music volume to the flags the driver and the
// recorded music read; the start-up, both volume calls and the settings load.
void sync_sound_flags();

void play_sound(const char* file, int32_t loops);              // on an idle effect handle, or not at all
void play_sound_any_channel(const char* file, int32_t loops);  // may cut a playing effect
// Starts a WAV image of bytes read on an effect handle: 3 when it is not a valid WAV, else 0.
int32_t start_cached_sample(const uint8_t* image, int32_t bytes, int32_t loops);
void play_positive_click_sample();  // game_main's click wrappers: accepted
void play_negative_click_sample();  // refused
void play_voice_clip_by_index(int32_t clip);  // speech clip 0..103 of voice_clip_names; others nothing
void stop_effect_samples();  // ambient sounds off, the forum opened
void stop_all_samples();     // sound switched off and before a film: every sample and the voice clip end
void apply_sound_volume();   // the settings load and the sound options
