// SPDX-License-Identifier: MIT
// Audio channels on one playback device: eleven numbered channels, each one stream with its own
// conversion, gain and pause state, and an estimate of when its queued audio runs out.
#pragma once

#include <cstdint>

#include "host/audio/audio_backend.h"

// The fixed channel map.
constexpr int32_t AUDIO_CHANNEL_COUNT = 11;
constexpr int32_t AUDIO_CHANNEL_CLICKS = 4;
constexpr int32_t AUDIO_CHANNEL_SPEECH = 5;
constexpr int32_t AUDIO_CHANNEL_TONES = 6;
constexpr int32_t AUDIO_CHANNEL_VIDEO = 7;
constexpr int32_t AUDIO_CHANNEL_FM_MUSIC = 8;
constexpr int32_t AUDIO_CHANNEL_CITY_MUSIC = 9;
constexpr int32_t AUDIO_CHANNEL_OTHER_MUSIC = 10;

struct AudioSlot {
  AudioStream* stream;  // null while the channel is idle
  AudioSpec spec;       // what the stream accepts; meaningful only with a stream
  uint64_t end_time;    // ms of host_get_ticks: when what was queued so far will have played
  uint64_t pause_time;  // ms: when the channel was paused, 0 when it is not
  float gain;           // >= 0; 1.0 when the slot is made, kept when the stream goes
  int32_t paused;       // 1 while paused
};

extern uint32_t audio_device;     // the playback device, 0 while not open
extern AudioSlot* audio_slots;    // audio_slot_count entries
extern int32_t audio_slot_count;
extern float audio_master_gain;   // multiplies every channel's gain (1.0)

// Called by the tests to run on a fake device; null restores the SDL adapter. Only while the
// device is closed.
void audio_set_backend(const AudioBackend* backend);

// Every call below with a channel outside 0 .. audio_slot_count - 1 does nothing and returns 0.
int32_t audio_open(int32_t count);  // the sound driver, films, recorded music: at least count channels
void audio_close();  // called by the sound shutdown and by host_shutdown: closes every channel and the device
// The sound driver (speech, tones): replaces the channel's sound with unsigned 8-bit PCM, repeat times.
int32_t audio_play_u8(int32_t channel, const void* data, int64_t bytes, int32_t rate, int32_t channels,
                      int32_t repeat);
// The sound driver's samples: replaces the channel's sound with a WAV file held in memory.
int32_t audio_play_wav(int32_t channel, const void* image, int64_t bytes, int32_t repeat);
// Music, films: appends PCM (bits 8 unsigned, 16 signed little-endian) to what the channel plays.
int32_t audio_queue_pcm(int32_t channel, const void* data, int64_t bytes, int32_t rate, int32_t channels,
                        int32_t bits, int32_t flush);
// The step under the three above.
int32_t audio_put(int32_t channel, const AudioSpec& spec, const void* data, int64_t bytes, int32_t repeat,
                  int32_t replace, int32_t flush);
void audio_pause(int32_t channel);   // recorded music, films
void audio_resume(int32_t channel);
void audio_stop(int32_t channel);    // the same as audio_release_slot
void audio_release_slot(int32_t channel);
void audio_set_gain(int32_t channel, float gain);  // volumes and fades; negative becomes 0
int32_t audio_is_playing(int32_t channel);         // a paused channel counts as playing
uint32_t audio_queued_ms(int32_t channel);         // ms still queued, from the stream's input side
