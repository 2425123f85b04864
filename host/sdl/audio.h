// SPDX-License-Identifier: MIT
// The SDL adapter's audio side: one playback device opened with a callback, and SDL3-style
// audio streams bound to it, each converted to the device's format and mixed with its own gain.
#pragma once

#include <cstdint>

#include "host/audio/audio_backend.h"

// The backend the audio channels use unless a test installs another; the calls below are
// its entries, called by the audio channels only (engine thread, or shutdown after it).
const AudioBackend* sdl_audio_backend();

int32_t sdl_init_audio();  // the audio subsystem
void sdl_quit_audio();
// The default playback device (stereo float at 44100 Hz, converted by SDL to the hardware);
// its id, or 0 with SDL's error set.
uint32_t sdl_open_audio_device();
void sdl_close_audio_device(uint32_t device);  // waits for the callback to finish
int32_t sdl_resume_audio_device(uint32_t device);
AudioStream* sdl_create_audio_stream(const AudioSpec* source);
void sdl_destroy_audio_stream(AudioStream* stream);
int32_t sdl_bind_audio_stream(uint32_t device, AudioStream* stream);
void sdl_unbind_audio_stream(AudioStream* stream);
int32_t sdl_put_audio_stream_data(AudioStream* stream, const void* data, int32_t bytes);
int32_t sdl_flush_audio_stream(AudioStream* stream);
// Bytes put and not yet mixed, counted in the stream's source format.
int64_t sdl_get_audio_stream_queued(AudioStream* stream);
int32_t sdl_set_audio_stream_gain(AudioStream* stream, float gain);
