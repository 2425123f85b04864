// SPDX-License-Identifier: MIT
// The music half of the sound control: the music files on the two sequence slots, the moods and
// the choice of the next phrase at every trigger of the playing sequence.
#include "game/sound/music_control.h"

#include <cstring>

#include "game/random.h"
#include "game/services.h"
#include "game/sound/ambient_sounds.h"
#include "game/settings_files.h"
#include "game/sound/music_moods.h"
#include "game/sound/sound_control.h"
#include "game/view/city_figures.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"
#include "host/music/recorded_music.h"

int32_t city_music_started = 0;
int32_t music_sequence_handles[2] = {};
uint8_t music_file_buffer[MUSIC_FILE_BYTES];

int32_t music_mood = 0;
int32_t city_music_mood = 0;
int32_t battle_music_mood = 0;
int32_t battle_mood_event = 0;
int32_t music_phrase = 0;
int32_t music_trigger_count = 0;
int32_t music_pair_toggle = 0;
int32_t music_mood1_hold = 0;
int32_t province_alert = 0;

namespace {

constexpr int32_t MOOD_HOLD_STEPS = 200;
constexpr int32_t FADE_IN_MS = 1000;
constexpr int32_t BATTLE_VIEW = 2;

bool music_on() { return settings.music_enabled != 0 && music_ready != 0; }

int32_t music_volume_127() {
  const int32_t v = settings.music_volume < 0 ? 0 : settings.music_volume > 100 ? 100 : settings.music_volume;
  return 127 * v / 100;
}

void count_down(int32_t& hold) {
  if (hold > 0) --hold;
  else hold = 0;  // a negative hold would otherwise last for ever
}

// The battle's balance moods play phrases in pairs: a pair start, then the phrase after it.
void pair_phrase(int32_t start) {
  if (music_pair_toggle != 0) {
    music_phrase = start;
    music_pair_toggle = 0;
  } else {
    music_phrase += 1;
    music_pair_toggle = 1;
  }
}

}  // namespace

void play_music_file(const char* name, int32_t slot) {
  if (!music_on() || name == nullptr || name[0] == 0 || slot < 0 || slot > 1) return;
  if (recmusic_play(name, slot)) return;
  const int32_t got = svc_read_game_file(name, music_file_buffer, MUSIC_FILE_BYTES, 0);
  if (got <= 0) return;
  // The sequencer measures the image inside the whole buffer: a short file must not run on
  // into the file read before it.
  if (got < MUSIC_FILE_BYTES) std::memset(music_file_buffer + got, 0, static_cast<size_t>(MUSIC_FILE_BYTES - got));
  if (slot == 0) {
    sequence_end(music_sequence_handles[1]);
  } else {
    sequence_stop(music_sequence_handles[0]);
  }
  const int32_t h = music_sequence_handles[slot];
  const uint32_t status = sequence_status(h);
  if (status == HANDLE_STOPPED) {
    // The file read again is the one it paused on: it goes on where it stopped.
    sequence_resume(h);
    return;
  }
  if (status == HANDLE_PLAYING) sequence_end(h);
  const int32_t bound = sequence_init(h, music_file_buffer, 0);
  sequence_set_trigger_callback(h, music_trigger_callback);
  if (bound == 0) return;
  sequence_set_volume(h, 0, 0);
  sequence_set_volume(h, music_volume_127(), FADE_IN_MS);
  sequence_start(h);
}

void stop_music() {
  recmusic_pause(1);
  if (sequence_status(music_sequence_handles[0]) == HANDLE_PLAYING) sequence_stop(music_sequence_handles[0]);
  if (sequence_status(music_sequence_handles[1]) == HANDLE_PLAYING) sequence_end(music_sequence_handles[1]);
}

void apply_music_volume() {
  sync_sound_flags();
  if (!music_on()) return;
  for (int32_t h : music_sequence_handles) sequence_set_volume(h, music_volume_127(), 0);
}

void music_trigger_callback(int32_t handle, int32_t, int32_t) {
  ++music_trigger_count;
  battle_mood_event = 0;
  if (view_kind == BATTLE_VIEW) {
    choose_battle_phrase();
  } else {
    choose_city_phrase();
  }
  sequence_branch(handle, music_phrase);
}

int32_t pick_phrase_in_group(int32_t base) {
  if (settings.game_paused == 0) {
    const int32_t r = random7 & 7;
    return base + (r < 6 ? r : 6);
  }
  // Paused: a fixed rotation that never repeats the phrase just played.
  int64_t r = (int64_t{music_trigger_count} * 5 + 2) % 7;
  if (r < 0) r += 7;
  if (base + r == music_phrase) r = (r + 1) % 7;
  return base + static_cast<int32_t>(r);
}

int32_t pick_phrase_pair(int32_t base) { return base + (random7 & 6); }

void choose_city_phrase() {
  static constexpr int32_t HOLD_EVENT_PHRASES[4] = {45, 43, 44, 46};  // moods 13..16
  const int32_t mood = music_mood;
  const bool hold_event = mood >= 13 && mood <= 16;
  if (mood >= 0 && mood <= 3) {
    music_phrase = pick_phrase_in_group(mood * 10);
  } else if (mood >= 10 && mood <= 12) {
    music_phrase = 40 + mood - 10;
    music_mood = 0;
  } else if (hold_event) {
    music_phrase = HOLD_EVENT_PHRASES[mood - 13];
    music_mood1_hold = MOOD_HOLD_STEPS;
  } else if (mood >= 17 && mood <= 19) {
    music_phrase = 47 + mood - 17;
    music_mood = 2;
    province_alert = MOOD_HOLD_STEPS;
  } else if (mood >= 20 && mood <= 23) {
    music_phrase = 50 + mood - 20;
    music_mood = 3;
    city_alert = MOOD_HOLD_STEPS;
  } else {
    music_phrase = 0;
    music_mood = 0;
  }

  if (music_mood1_hold != 0 || hold_event) music_mood = 1;
  if (province_alert != 0) music_mood = 2;
  if (city_alert != 0) music_mood = 3;
  if (music_mood1_hold != 0 || province_alert != 0 || city_alert != 0 || hold_event) {
    city_music_mood = music_mood;
    return;
  }
  // Without holds the music calms one step per phrase from the last settled mood.
  const int32_t calmer = city_music_mood == 3 ? 2 : city_music_mood == 2 ? 1 : 0;
  music_mood = calmer;
  city_music_mood = calmer;
}

void choose_battle_phrase() {
  static constexpr int32_t PAIR_STARTS[3] = {14, 22, 30};  // moods 1..3
  const int32_t mood = music_mood;
  battle_music_mood = mood;
  if (mood >= 1 && mood <= 3) {
    pair_phrase(PAIR_STARTS[mood - 1] + (random7 & 6));
  } else if (mood == 4) {
    pair_phrase(pick_phrase_pair(38));
  } else if (mood == 5) {
    pair_phrase(pick_phrase_pair(46));
  } else if (mood >= 6 && mood <= 13) {
    music_phrase = mood - 6;
  } else if (mood >= 14 && mood <= 18) {
    music_phrase = mood - 5;
  } else {
    music_phrase = (random7 + 14) & 7;
  }
}

void music_mood_timers_tick() {
  count_down(city_alert);
  count_down(province_alert);
  count_down(music_mood1_hold);
}

void restore_music_mood() { music_mood = view_kind == BATTLE_VIEW ? battle_music_mood : city_music_mood; }

void reset_music_control() {
  reset_ambient_sounds();
  city_music_started = 0;
  music_mood = 0;
  city_music_mood = 0;
  battle_music_mood = 0;
  battle_mood_event = 0;
  music_phrase = 0;
  music_trigger_count = 0;
  music_pair_toggle = 0;
  music_mood1_hold = 0;
  province_alert = 0;
}
