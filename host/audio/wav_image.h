// SPDX-License-Identifier: MIT
// Reads the PCM of a WAV file held in memory: its format and where its samples lie.
#pragma once

#include <cstdint>

#include "host/audio/audio_backend.h"

struct WavPcm {
  AudioSpec spec;
  const uint8_t* data;  // inside the image
  int64_t bytes;        // whole frames only
};

// Called by audio_play_wav: 1 for an uncompressed 8- or 16-bit WAV of 1 or 2 channels whose
// chunks lie inside the image's bytes; a data chunk longer than the image is cut to it.
int32_t wav_read_pcm(const uint8_t* image, int64_t bytes, WavPcm* out);
