// SPDX-License-Identifier: MIT
// Writes 16-bit stereo PCM as a WAV file, for the music tools and tests.
#pragma once

#include <cstdint>
#include <string>

// oplrender, xmi2wav: 1 when written; on failure 0 and a one-line reason in *error.
int32_t write_wav_stereo16(const char* path, const int16_t* frames, int64_t frame_count, int32_t rate,
                           std::string* error);
