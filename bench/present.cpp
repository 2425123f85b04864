// SPDX-License-Identifier: MIT
// The cost of showing one new frame: widening 640x480 palette pixels into RGBA.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "host/display.h"

static void convert_frame(benchmark::State& state) {
  std::vector<uint8_t> pixels(640 * 480), palette(768), rgba(640 * 480 * 4);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 31 + i / 640);
  for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i & 63);
  for (auto _ : state) {
    display_convert_frame(pixels.data(), palette.data(), rgba.data(), 640 * 480);
    benchmark::DoNotOptimize(rgba.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 640 * 480);
}
BENCHMARK(convert_frame);
