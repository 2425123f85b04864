// SPDX-License-Identifier: MIT
// The recorded-music player: the edition's recorded tracks in place of FM music, streamed in
// quarter-second chunks onto audio channels 9 (city) and 10 (forum and battle).
#pragma once

#include <cstdint>

constexpr int32_t RECMUSIC_CHUNK_BYTES = 5512;  // 250 ms of 8-bit mono at 22050 Hz
constexpr uint32_t RECMUSIC_AHEAD_MS = 500;     // each stream keeps this much queued
constexpr int32_t RECMUSIC_FADE_IN_CALLS = 50;  // pump calls of a track's fade-in
constexpr int32_t RECMUSIC_PUMP_MS = 20;        // how often the pump is taken to run

struct MusicStream {
  char name[16];   // the file being streamed
  uint64_t size;   // its size in bytes
  uint64_t offset; // the next byte to queue
  int32_t active;  // 1 while the stream exists
  int32_t paused;  // 1 while paused
  int32_t loop;    // at the end: 1 again; 0 the city stream moves on, the other stops
  float volume;    // the gain applied now, 0..1
  float target;    // the gain the fade moves to
  float step;      // gain added per pump call, 0 = no fade
};

extern MusicStream music_streams[2];
extern int32_t music_mode;             // 0 FM music preferred, 1 recorded music preferred
extern int32_t recmusic_city_track;    // 0..2
extern char recmusic_city_request[16];
extern char recmusic_other_request[16];
extern int32_t recmusic_other_active;  // 1 when the last request was a forum or battle one
extern uint8_t recmusic_chunk[RECMUSIC_CHUNK_BYTES];

// The game's music control, which a mode change replays through; installed by it.
struct RecmusicHooks {
  void (*stop_music)();
  void (*play_music_file)(const char* name, int32_t slot);
};
void recmusic_set_hooks(const RecmusicHooks* hooks);  // the music control's start-up; null removes them

int recmusic_parse_mode(const char* text, int* mode);  // command line, launcher: 1 when the word is known
void recmusic_set_mode(int mode);                      // 1 recorded tracks, 0 FM music
int32_t recmusic_files_present();   // the driver's fallback: "citypro0.raw" is there
int32_t recmusic_available();       // the music control: 1 while recorded music is in use
// The sound driver: the timbre bank was found but could not be loaded, so FM music cannot
// play whatever the files say (1), or the bank loaded (0).
void recmusic_note_bank_unusable(int32_t unusable);
int32_t recmusic_play(const char* track, int32_t kind);  // the music control: 1 when taken (kind 0 city)
void recmusic_pump();                                      // audio_service, every game-loop pass
void recmusic_set_volume(int32_t stream, int32_t volume, int32_t fade_ms);  // sequence volume changes
int32_t recmusic_start(int32_t stream, const char* file, int32_t loop);
void recmusic_stop(int32_t stream);
void recmusic_pause(int32_t end_other);  // the music stop
void recmusic_stop_all();                // the sound shutdown
void reset_recorded_music();             // the tests: every record cleared, mode 0, no hooks
