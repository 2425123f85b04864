// SPDX-License-Identifier: MIT
// What the audio channels need of a playback device: streams that convert one format to the
// device's, bound to it and mixed with a gain; the SDL adapter supplies it, tests a fake one.
#pragma once

#include <cstdint>

constexpr uint32_t AUDIO_FORMAT_U8 = 0x0008;     // unsigned 8-bit
constexpr uint32_t AUDIO_FORMAT_S16LE = 0x8010;  // signed 16-bit little-endian

// The format of the data a stream accepts.
struct AudioSpec {
  uint32_t format;   // AUDIO_FORMAT_*
  int32_t channels;  // 1 mono, 2 stereo
  int32_t rate;      // frames per second
};

struct AudioStream;  // owned by the backend

// Every call returns 1/true on success and 0 on failure and never prints.
struct AudioBackend {
  int32_t (*init)();                                   // the audio subsystem
  void (*quit)();
  uint32_t (*open_device)();                           // the default playback device, 0 on failure
  void (*close_device)(uint32_t device);
  int32_t (*resume_device)(uint32_t device);
  AudioStream* (*create_stream)(const AudioSpec* source);  // converts source to the device's format
  void (*destroy_stream)(AudioStream* stream);             // unbinds first; null is allowed
  int32_t (*bind_stream)(uint32_t device, AudioStream* stream);
  void (*unbind_stream)(AudioStream* stream);
  int32_t (*put_data)(AudioStream* stream, const void* data, int32_t bytes);
  int32_t (*flush)(AudioStream* stream);
  int64_t (*queued_bytes)(AudioStream* stream);        // bytes not yet played, in the source format
  int32_t (*set_gain)(AudioStream* stream, float gain);
};

// Bytes per second of a spec: rate x bytes per sample x channels; 0 for a nonsense spec.
int64_t audio_spec_bytes_per_second(const AudioSpec& spec);
