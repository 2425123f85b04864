// SPDX-License-Identifier: MIT
// The audio callback's mixing step: eleven channels of one 1024-frame stereo device buffer,
// the most the callback ever mixes at once.
#include <benchmark/benchmark.h>

#include <vector>

#include "host/audio/mixer.h"

namespace {

void BM_MixElevenChannels(benchmark::State& state) {
  constexpr int SAMPLES = 1024 * 2;
  std::vector<float> out(SAMPLES);
  std::vector<std::vector<float>> channels(11, std::vector<float>(SAMPLES));
  for (size_t c = 0; c < channels.size(); ++c)
    for (int i = 0; i < SAMPLES; ++i) channels[c][i] = static_cast<float>((i * (c + 3)) % 200) / 400.0f - 0.25f;
  for (auto _ : state) {
    std::fill(out.begin(), out.end(), 0.0f);
    for (const auto& channel : channels) audio_mix_into(out.data(), channel.data(), SAMPLES, 0.7f);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * SAMPLES * 11);
}
BENCHMARK(BM_MixElevenChannels);

}  // namespace
