// SPDX-License-Identifier: MIT
// The recorded-music player: raw 8-bit mono tracks streamed onto channels 9 and 10 with fades.
#include "host/music/recorded_music.h"

#include <cstdio>
#include <cstring>

#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"

// Streams recorded tracks in place of FM music, with one stream for the city and one for forum or
// battle. recmusic_play remembers the request, picks a file and hands it to recmusic_start; after
// that recmusic_pump has to be called regularly, because it moves fades forward and tops up the
// queued audio. The city stream is paused, not ended, when the other one starts, so it can
// continue where it left off. recmusic_set_mode replays the remembered requests through the hooks
// when a mode change switches the source.
MusicStream music_streams[2];
int32_t music_mode = 0;
int32_t recmusic_city_track = 0;
char recmusic_city_request[16];
char recmusic_other_request[16];
int32_t recmusic_other_active = 0;
uint8_t recmusic_chunk[RECMUSIC_CHUNK_BYTES];

namespace {

RecmusicHooks hooks{};
// Rules out FM music in recmusic_available even when its files exist.
int32_t bank_unusable = 0;

// Relies on the second stream's channel number directly following the city one.
int32_t channel_of(int32_t s) { return AUDIO_CHANNEL_CITY_MUSIC + s; }

// An empty file counts as missing.
bool exists(const char* name) { return host_get_asset_size(name) > 0; }

void city_file(char* out, int32_t track) { std::snprintf(out, 16, "citypro%d.raw", track); }

float full_volume() {
  const int32_t v = music_volume < 0 ? 0 : music_volume > 100 ? 100 : music_volume;
  return static_cast<float>(v) / 100.0f;
}

void clear_stream(int32_t s) { std::memset(&music_streams[s], 0, sizeof music_streams[s]); }

// Stops the channel and forgets the stream; it stays silent until the next request.
void end_stream(int32_t s) {
  // Must come before the clear, which wipes the active flag tested here.
  if (music_streams[s].active) audio_stop(channel_of(s));
  clear_stream(s);
}

void pause_city() {
  MusicStream& city = music_streams[0];
  if (city.active && !city.paused) {
    audio_pause(channel_of(0));
    city.paused = 1;
  }
}

void pump_stream(int32_t s) {
  MusicStream& m = music_streams[s];
  if (!m.active || m.paused) return;
  if (m.step != 0.0f) {
    // With a full volume of 0.4 the fade-in step is 0.008, so the fiftieth call reaches 0.4 and
    // clears the step.
    m.volume += m.step;
    // Within a hair of the target counts as there, so float sums do not add a call to a fade.
    constexpr float NEAR = 1e-4f;
    if ((m.step > 0 && m.volume >= m.target - NEAR) || (m.step < 0 && m.volume <= m.target + NEAR)) {
      m.volume = m.target;
      m.step = 0.0f;
    }
    audio_set_gain(channel_of(s), m.volume);
  }
  while (audio_queued_ms(channel_of(s)) < RECMUSIC_AHEAD_MS) {
    // The end of a file is handled inside the loop, so the next data is queued in the same call.
    // City tracks follow each other as 0, 1, 2 and back to 0.
    if (m.offset >= m.size) {
      if (m.loop) {
        m.offset = 0;
      } else if (s == 0) {
        recmusic_city_track = (recmusic_city_track + 1) % 3;
        city_file(m.name, recmusic_city_track);
        m.size = host_get_asset_size(m.name);
        m.offset = 0;
        if (m.size == 0) return end_stream(s);
      } else {
        return end_stream(s);
      }
    }
    const uint64_t left = m.size - m.offset;
    const size_t want = left < RECMUSIC_CHUNK_BYTES ? static_cast<size_t>(left) : RECMUSIC_CHUNK_BYTES;
    const size_t n = host_read_asset(m.name, recmusic_chunk, want, m.offset);
    // Ending the stream here also keeps the loop finite, since without new data the queued time
    // might never reach its goal.
    if (n == 0 || !audio_queue_pcm(channel_of(s), recmusic_chunk, static_cast<int64_t>(n), 22050, 1, 8, 0))
      return end_stream(s);
    // Moves on by the bytes actually read, so a short read continues at the right place.
    m.offset += n;
  }
}

}  // namespace

void recmusic_set_hooks(const RecmusicHooks* replacement) { hooks = replacement ? *replacement : RecmusicHooks{}; }

int recmusic_parse_mode(const char* text, int* mode) {
  if (!text) return 0;
  int m = -1;
  if (!std::strcmp(text, "windows") || !std::strcmp(text, "recorded")) m = 1;
  if (!std::strcmp(text, "dos") || !std::strcmp(text, "xmidi")) m = 0;
  // An unknown word leaves the caller's mode untouched.
  if (m < 0) return 0;
  if (mode) *mode = m;
  return 1;
}

int32_t recmusic_files_present() { return exists("citypro0.raw"); }

void recmusic_note_bank_unusable(int32_t unusable) { bank_unusable = unusable ? 1 : 0; }

// In mode 0 recorded music is only the fallback: with cityprov.xmi present but neither pellax
// file, the answer depends on citypro0.raw.
int32_t recmusic_available() {
  if (music_mode == 1) return recmusic_files_present();
  const bool fm_possible = exists("cityprov.xmi") && (exists("pellax.opl") || exists("pellax.ad")) && !bank_unusable;
  return fm_possible ? 0 : recmusic_files_present();
}

int32_t recmusic_start(int32_t s, const char* file, int32_t loop) {
  if (s < 0 || s > 1 || !file) return 0;
  const uint64_t size = host_get_asset_size(file);
  // The old stream ends even when the new file turns out to be missing.
  end_stream(s);
  if (size == 0 || !audio_open(AUDIO_CHANNEL_COUNT)) return 0;
  MusicStream& m = music_streams[s];
  std::snprintf(m.name, sizeof m.name, "%s", file);
  m.size = size;
  m.offset = 0;
  m.active = 1;
  m.loop = loop;
  m.volume = 0.0f;
  m.target = full_volume();
  m.step = m.target / RECMUSIC_FADE_IN_CALLS;
  audio_set_gain(channel_of(s), 0.0f);
  recmusic_pump();
  return 1;
}

int32_t recmusic_play(const char* track, int32_t kind) {
  if (!track) return 0;
  char* remembered = kind == 1 ? recmusic_other_request : recmusic_city_request;
  // Stored before the availability check, so a later mode change can replay a request made while
  // FM music was in use.
  std::snprintf(remembered, 16, "%s", track);
  recmusic_other_active = kind == 1;
  if (!recmusic_available()) return 0;
  char file[16];
  if (kind == 1) {
    if (std::strncmp(track, "forum", 5) == 0 && track[5] >= '1' && track[5] <= '3') {
      // Track names count from 1 and files from 0, so "forum3" opens forum2.raw.
      std::snprintf(file, sizeof file, "forum%c.raw", track[5] - 1);
    } else if (std::strncmp(track, "batest", 6) == 0) {
      std::snprintf(file, sizeof file, "battle0.raw");
    } else {
      return 0;
    }
    pause_city();
    return recmusic_start(1, file, 1);
  }
  // The request's name does not choose the city file; the running track number does.
  city_file(file, recmusic_city_track);
  recmusic_stop(1);
  MusicStream& city = music_streams[0];
  if (!city.active) return recmusic_start(0, file, 0);
  if (city.paused) {
    audio_resume(channel_of(0));
    city.paused = 0;
    city.step = 0.0f;
    // A resumed city track returns at full volume at once, dropping any fade the pause
    // interrupted.
    city.volume = city.target = full_volume();
    audio_set_gain(channel_of(0), city.volume);
  }
  return 1;
}

void recmusic_pump() {
  pump_stream(0);
  pump_stream(1);
}

void recmusic_set_volume(int32_t s, int32_t volume, int32_t fade_ms) {
  if (s < 0 || s > 1 || !music_streams[s].active) return;
  MusicStream& m = music_streams[s];
  m.target = static_cast<float>(volume < 0 ? 0 : volume > 127 ? 127 : volume) / 127.0f;
  if (fade_ms > 0) {
    // A fade shorter than one pump period still takes one step, never a division by zero.
    const int32_t calls = fade_ms / RECMUSIC_PUMP_MS > 0 ? fade_ms / RECMUSIC_PUMP_MS : 1;
    m.step = (m.target - m.volume) / static_cast<float>(calls);
  } else {
    m.volume = m.target;
    m.step = 0.0f;
  }
  audio_set_gain(channel_of(s), m.volume);
}

void recmusic_stop(int32_t s) {
  if (s < 0 || s > 1) return;
  end_stream(s);
}

void recmusic_pause(int32_t end_other) {
  pause_city();
  if (end_other) {
    end_stream(1);
    recmusic_other_active = 0;
  }
}

void recmusic_stop_all() {
  end_stream(0);
  end_stream(1);
  recmusic_city_track = 0;
  recmusic_other_active = 0;
  // With both requests blank, recmusic_set_mode finds nothing to replay.
  recmusic_city_request[0] = 0;
  recmusic_other_request[0] = 0;
}

void recmusic_set_mode(int mode) {
  const int32_t before = recmusic_available();
  const int32_t other_active = recmusic_other_active;
  music_mode = mode ? 1 : 0;
  if (recmusic_available() == before || !music_enabled) return;
  char city[16], other[16];
  // Copied first because the hooks may lead back into this player, where recmusic_play and
  // recmusic_stop_all overwrite these buffers.
  std::memcpy(city, recmusic_city_request, sizeof city);
  std::memcpy(other, recmusic_other_request, sizeof other);
  if (!city[0] && !other[0]) return;
  if (hooks.stop_music) hooks.stop_music();
  end_stream(0);
  end_stream(1);
  if (!hooks.play_music_file) return;
  // The city goes first, because a forum or battle request pauses it and a city request would stop
  // the other stream.
  if (city[0]) hooks.play_music_file(city, 0);
  if (other_active && other[0]) hooks.play_music_file(other, 1);
}

void reset_recorded_music() {
  std::memset(music_streams, 0, sizeof music_streams);
  music_mode = 0;
  recmusic_city_track = 0;
  recmusic_city_request[0] = recmusic_other_request[0] = 0;
  recmusic_other_active = 0;
  hooks = RecmusicHooks{};
  bank_unusable = 0;
}
