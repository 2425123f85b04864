// SPDX-License-Identifier: MIT
// The mixing step of the audio callback.
#include "host/audio/mixer.h"

#include <algorithm>

void audio_mix_into(float* out, const float* in, int32_t samples, float gain) {
  if (!out || !in || samples <= 0 || gain == 0.0f) return;
  for (int32_t i = 0; i < samples; ++i) out[i] = std::clamp(out[i] + in[i] * gain, -1.0f, 1.0f);
}
