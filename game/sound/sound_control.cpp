// SPDX-License-Identifier: MIT
// The game's sound control: which sample plays when and on which handle of the sound driver.
#include "game/sound/sound_control.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/music_control.h"
#include "game/sound/music_moods.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "host/music/recorded_music.h"

// Drives effects, clicks and speech on the sound driver's handles, opens the music output, and
// keeps the settings and the driver's flags in step. Start-up opens the digital output, then the
// music output, and sets each ready flag only after everything behind it has worked. An effect
// goes from its file name through the cache of WAV images to one of the first four handles, while
// the clicks have their own buffers and handle. alloc_sample_cache has to run after sound_startup,
// since it allocates nothing while digital_ready is 0, and play_effect stays silent without a
// cache.
int32_t music_ready = 0;

int32_t sample_handles[SAMPLE_HANDLES] = {};
int32_t next_effect_handle = 0;
uint8_t click_positive_wav[CLICK_POSITIVE_BYTES];
uint8_t click_negative_wav[CLICK_NEGATIVE_BYTES];
int32_t click_positive_bytes = 0;
int32_t click_negative_bytes = 0;

// One block for all entries: entry i starts at i * SAMPLE_CACHE_ENTRY_BYTES, and the same i
// indexes its name, age and length.
uint8_t* sample_cache = nullptr;
int32_t sample_cache_count = 0;
SampleCacheEntry sample_cache_entries[SAMPLE_CACHE_ENTRIES];
int32_t sample_cache_lengths[SAMPLE_CACHE_ENTRIES];
int32_t sample_cache_current = 0;

namespace {

constexpr int32_t UNUSED_AGE = 1000;  // a failed read's entry is the first reused
// Also returned when the settings leave no effect handle, so 3 does not always mean a bad image.
constexpr int32_t WAV_REFUSED = 3;

// Builds "a01.raw" .. "a30.raw", "b01.raw" .. "b30.raw", "c01.raw" .. "c44.raw".
struct VoiceClipNames {
  char names[VOICE_CLIPS][8];
  // n runs on across the groups, so "b01.raw" lands at 30, "c01.raw" at 60 and "c44.raw" at 103.
  // The counts add up to VOICE_CLIPS; a larger count would write past the table and stop the
  // build, as the table is a constexpr object.
  constexpr VoiceClipNames() : names{} {
    int32_t n = 0;
    const struct {
      char letter;
      int32_t count;
    } groups[] = {{'a', 30}, {'b', 30}, {'c', 44}};
    for (const auto& g : groups) {
      for (int32_t i = 1; i <= g.count; ++i, ++n) {
        const char text[8] = {g.letter, static_cast<char>('0' + i / 10), static_cast<char>('0' + i % 10), '.', 'r', 'a', 'w', 0};
        for (int32_t k = 0; k < 8; ++k) names[n][k] = text[k];
      }
    }
  }
};
constexpr VoiceClipNames VOICE_CLIP_TABLE{};

int32_t clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The player's settings file may hold any count; at most the four effect handles are used.
int32_t effect_channels() { return clamp(settings.effect_channel_count, 0, EFFECT_HANDLES); }

bool effects_on() { return settings.sound_enabled != 0 && digital_ready != 0; }

// A hit makes the entry current and sets its age to 0, which keeps sounds in frequent use from
// being replaced. Names have to fit in 15 characters, because the stored copy is cut there and the
// comparison is exact.
bool find_cached_sample(const char* name) {
  for (int32_t i = 0; i < sample_cache_count; ++i) {
    if (std::strcmp(sample_cache_entries[i].name, name) == 0) {
      sample_cache_current = i;
      sample_cache_entries[i].age = 0;
      return true;
    }
  }
  return false;
}

void cache_sample_name(const char* name) {
  int32_t oldest = 0;
  for (int32_t i = 0; i < sample_cache_count; ++i) {
    SampleCacheEntry& e = sample_cache_entries[i];
    ++e.age;
    // oldest never exceeds i, so both ages compared here have already been raised in this pass.
    if (e.age >= sample_cache_entries[oldest].age) oldest = i;  // a later entry wins ties
  }
  sample_cache_current = oldest;
  sample_cache_entries[oldest].age = 0;
  std::snprintf(sample_cache_entries[oldest].name, sizeof sample_cache_entries[oldest].name, "%s", name);
}

void play_effect(const char* file, int32_t loops, bool any_channel) {
  const int32_t count = effect_channels();
  if (!effects_on() || file == nullptr || file[0] == 0 || count <= 0 || sample_cache == nullptr) return;
  // Tested before the cache, so a sound that would be dropped costs no file read and pushes out no
  // entry. The loop only proves that a handle is free; start_cached_sample picks the handle
  // itself.
  if (!any_channel) {
    int32_t idle = 0;
    while (idle < count && sample_status(sample_handles[idle]) == HANDLE_PLAYING) ++idle;
    if (idle == count) return;
  }
  if (!find_cached_sample(file)) {
    cache_sample_name(file);
    uint8_t* entry = sample_cache + static_cast<size_t>(sample_cache_current) * SAMPLE_CACHE_ENTRY_BYTES;
    const int32_t got = svc_read_game_file(file, entry, SAMPLE_CACHE_ENTRY_BYTES, 0);
    sample_cache_lengths[sample_cache_current] = got > 0 ? got : 0;
    // The entry already bears the file's name, and keeping it would let the next request hit an
    // image that was never read. Under the other name the file is tried again on its next request.
    if (got <= 0) {
      SampleCacheEntry& e = sample_cache_entries[sample_cache_current];
      std::snprintf(e.name, sizeof e.name, "unused.wav");
      e.age = UNUSED_AGE;
      return;
    }
  }
  start_cached_sample(sample_cache + static_cast<size_t>(sample_cache_current) * SAMPLE_CACHE_ENTRY_BYTES,
                      sample_cache_lengths[sample_cache_current], loops);
}

void play_click(const uint8_t* image, int32_t bytes) {
  if (!effects_on()) return;
  const int32_t h = sample_handles[CLICK_HANDLE_INDEX];
  if (sample_status(h) == HANDLE_PLAYING) sample_end(h);  // a click cuts the click before
  sample_init(h);
  if (sample_set_wav(h, image, bytes)) sample_start(h);
}

// Reads a click whole into its buffer: the bytes read, 0 when missing.
int32_t read_click(const char* name, uint8_t* buffer, int32_t size) {
  const int32_t got = svc_read_game_file(name, buffer, size, 0);
  return got > 0 ? got : 0;
}

// The driver switches sound or music off when an output cannot open; the settings follow.
void take_driver_switches() {
  settings.sound_enabled = static_cast<uint8_t>(sound_enabled != 0);
  settings.music_enabled = static_cast<uint8_t>(music_enabled != 0);
}

// Opens one output of the driver and takes all its handles; false on any failure.
bool open_output(int32_t (*open)(int32_t*), int32_t (*alloc)(), int32_t* handles, int32_t count) {
  int32_t ready = 0;
  const int32_t failed = open(&ready);
  // Runs before the failure test, so a switch the driver has turned off reaches the settings on
  // either path.
  take_driver_switches();
  if (failed != 0 || ready == 0) return false;
  for (int32_t i = 0; i < count; ++i) {
    handles[i] = alloc();
    if (handles[i] == 0) return false;
  }
  return true;
}

// Both click files must be read before the output is opened. If either is missing, digital_ready
// stays 0 and effects are silent too.
void open_digital_output() {
  click_positive_bytes = read_click("poscl.wav", click_positive_wav, CLICK_POSITIVE_BYTES);
  click_negative_bytes = read_click("negcl2.wav", click_negative_wav, CLICK_NEGATIVE_BYTES);
  if (click_positive_bytes == 0 || click_negative_bytes == 0) return;
  if (!open_output(digital_output_open, sample_handle_alloc, sample_handles, SAMPLE_HANDLES)) return;
  digital_ready = 1;
  for (int32_t i = 0; i < SAMPLE_CACHE_ENTRIES; ++i) sample_cache_entries[i].age = i;
  sample_cache_current = 0;
}

void open_music_output() {
  if (settings.music_enabled == 0) return;
  if (!open_output(music_output_open, sequence_handle_alloc, music_sequence_handles, SEQUENCE_HANDLES)) return;
  music_mood = 0;
  music_trigger_count = 0;
  battle_music_mood = 0;
  city_music_mood = 0;
  music_ready = 1;
}

}  // namespace

const char (&voice_clip_names)[VOICE_CLIPS][8] = VOICE_CLIP_TABLE.names;

void sync_sound_flags() {
  sound_enabled = settings.sound_enabled;
  speech_enabled = settings.speech_enabled;
  music_enabled = settings.music_enabled;
  music_volume = clamp(settings.music_volume, 0, 100);
}

// Forces both switches on so that both outputs are tried whatever the settings held. The flags
// must be synced before the driver opens anything, because open_output copies them back into the
// settings.
void sound_startup() {
  settings.sound_enabled = 1;  // the settings read later decide what is heard
  settings.music_enabled = 1;
  voice_clip_playing = 0;
  next_effect_handle = 0;
  digital_ready = 0;
  music_ready = 0;
  sync_sound_flags();
  sound_driver_startup();
  open_digital_output();
  open_music_output();
  // Static, so the pointer handed over stays valid after this function returns.
  static const RecmusicHooks hooks = {stop_music, play_music_file};
  recmusic_set_hooks(&hooks);
}

// Ends what is playing while the handles still exist, then closes the driver. On a second call
// both ready flags are 0, so no old handle is touched. The sample cache is not freed here.
void sound_shutdown() {
  if (digital_ready != 0) {
    voice_clip_playing = 0;
    for (int32_t h : sample_handles) {
      if (sample_status(h) == HANDLE_PLAYING) sample_end(h);
    }
  }
  city_music_started = 0;
  if (music_ready != 0) {
    for (int32_t s : music_sequence_handles) {
      if (sequence_status(s) == HANDLE_PLAYING) sequence_end(s);
    }
  }
  sound_driver_shutdown();
  // The handles went with the driver: nothing may play on them until the next start-up.
  digital_ready = 0;
  music_ready = 0;
}

// False means only that memory ran out; with sound off or no entries asked for, it returns true
// and leaves the cache null. A request for 25 entries is cut to 10, a block of 200000 bytes.
bool alloc_sample_cache(int32_t entries) {
  free_sample_cache();
  if (digital_ready == 0 || settings.sound_enabled == 0 || entries <= 0) return true;
  const int32_t count = entries < SAMPLE_CACHE_ENTRIES ? entries : SAMPLE_CACHE_ENTRIES;
  sample_cache = new (std::nothrow) uint8_t[static_cast<size_t>(count) * SAMPLE_CACHE_ENTRY_BYTES];
  if (sample_cache == nullptr) return false;
  sample_cache_count = count;
  return true;
}

void free_sample_cache() {
  delete[] sample_cache;
  sample_cache = nullptr;
  sample_cache_count = 0;
  // A name left behind would count as a hit in the next block, whose bytes have not been read yet.
  for (SampleCacheEntry& e : sample_cache_entries) e.name[0] = 0;
}

bool check_sound_memory() { return true; }

void play_sound(const char* file, int32_t loops) { play_effect(file, loops, false); }
void play_sound_any_channel(const char* file, int32_t loops) { play_effect(file, loops, true); }

// Takes the first finished or stopped handle, counting from 0, and otherwise cuts the one whose
// turn it is. With four handles all playing and next_effect_handle at 3, handle 3 is cut and the
// turn goes back to 0.
int32_t start_cached_sample(const uint8_t* image, int32_t bytes, int32_t loops) {
  const int32_t count = effect_channels();
  if (count <= 0) return WAV_REFUSED;
  // The channel count may have shrunk in the settings since the last effect, leaving the position
  // out of range.
  if (next_effect_handle < 0 || next_effect_handle >= count) next_effect_handle = 0;
  int32_t chosen = -1;
  for (int32_t i = 0; i < count && chosen < 0; ++i) {
    const uint32_t status = sample_status(sample_handles[i]);
    if (status == HANDLE_DONE || status == HANDLE_STOPPED) chosen = i;
  }
  if (chosen < 0) chosen = next_effect_handle;
  next_effect_handle = chosen + 1 >= count ? 0 : chosen + 1;
  const int32_t h = sample_handles[chosen];
  if (sample_status(h) == HANDLE_PLAYING) sample_end(h);
  sample_init(h);
  if (!sample_set_wav(h, image, bytes)) return WAV_REFUSED;
  sample_set_loops(h, loops);
  sample_start(h);
  return 0;
}

void play_positive_click_sample() { play_click(click_positive_wav, click_positive_bytes); }
void play_negative_click_sample() { play_click(click_negative_wav, click_negative_bytes); }

void play_voice_clip_by_index(int32_t clip) {
  if (clip < 0 || clip >= VOICE_CLIPS) return;
  voice_clip_play(voice_clip_names[clip]);
}

void stop_effect_samples() {
  for (int32_t i = 0; i < EFFECT_HANDLES; ++i) {
    if (sample_status(sample_handles[i]) == HANDLE_PLAYING) sample_end(sample_handles[i]);
  }
}

void stop_all_samples() {
  if (digital_ready == 0) return;
  for (int32_t h : sample_handles) {
    if (sample_status(h) == HANDLE_PLAYING) sample_end(h);
  }
  voice_clip_stop();
}

// The flags are synced even when effects are off. The product is taken before the division, so
// volume 50 gives 6350 / 100 = 63 and 100 gives the full 127.
void apply_sound_volume() {
  sync_sound_flags();
  if (!effects_on()) return;
  set_digital_master_volume(127 * clamp(settings.sound_volume, 0, 100) / 100);
}
