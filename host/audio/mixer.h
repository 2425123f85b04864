// SPDX-License-Identifier: MIT
// The mixing step of the audio callback: adds a stream's converted samples into the output.
#pragma once

#include <cstdint>

// Called by the SDL adapter's audio callback for every bound stream: out[i] += in[i] x gain,
// clamped to -1..1 after each addition so that loud mixes saturate instead of wrapping.
void audio_mix_into(float* out, const float* in, int32_t samples, float gain);
