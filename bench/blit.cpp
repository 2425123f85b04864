// SPDX-License-Identifier: MIT
// One frame's worth of sprite drawing: a frame clear and 2,000 clipped transparent sprites of mixed
// sizes, against a plain memset and memcpy of the same byte count, the physical limit of the work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "game/game_state.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/gfx/sprites.h"

namespace {

constexpr int BLITS = 2000;

struct Scene {
  std::vector<uint8_t> sheet_bytes;
  SpriteSheet sheet;
  struct Blit {
    int32_t index, x, y;
  };
  std::vector<Blit> blits;
  int64_t sprite_bytes = 0;  // bytes the blits actually write or test, after clipping
  std::vector<uint8_t> source;

  Scene() {
    reset_game_state();
    graphics_init();
    // Sizes from small figures to large buildings; about a quarter of each sprite is colour 0.
    const int32_t sizes[][2] = {{8, 8}, {16, 16}, {24, 30}, {32, 32}, {58, 30}, {58, 80}, {12, 20}, {64, 64}};
    const int count = sizeof sizes / sizeof sizes[0];
    sheet_bytes.assign(8 + 16 * count, 0);
    for (int i = 0; i < count; ++i) {
      const int32_t w = sizes[i][0], h = sizes[i][1];
      const uint32_t at = static_cast<uint32_t>(sheet_bytes.size());
      uint8_t* r = sheet_bytes.data() + 8 + 16 * i;
      r[0] = static_cast<uint8_t>(w);
      r[2] = static_cast<uint8_t>(h);
      r[4] = at & 0xFF;
      r[5] = (at >> 8) & 0xFF;
      r[6] = (at >> 16) & 0xFF;
      for (int32_t y = 0; y < h; ++y) {
        for (int32_t x = 0; x < w; ++x) {
          const bool hole = (x + y * 3) % 4 == 0 || x < (h - y) / 4;
          sheet_bytes.push_back(hole ? 0 : static_cast<uint8_t>(1 + (x ^ y) % 200));
        }
      }
    }
    sheet = SpriteSheet{sheet_bytes.data(), static_cast<int32_t>(sheet_bytes.size()),
                        static_cast<int32_t>(sheet_bytes.size())};
    uint32_t seed = 12345;
    auto next = [&seed] {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int32_t>((seed >> 8) & 0xFFFF);
    };
    for (int i = 0; i < BLITS; ++i) {
      const int32_t index = next() % count;
      // Spread a little beyond the screen so that about one in ten is clipped.
      const int32_t x = next() % 700 - 40;
      const int32_t y = next() % 540 - 40;
      blits.push_back({index, x, y});
      const int32_t w = sizes[index][0], h = sizes[index][1];
      const int64_t vw = std::max(0, std::min(x + w, 640) - std::max(x, 0));
      const int64_t vh = std::max(0, std::min(y + h, 480) - std::max(y, 0));
      sprite_bytes += vw * vh;
    }
    source.assign(sheet_bytes.size(), 7);  // fits the frame, as the sheet does
  }

  void draw_frame() const {
    clear_frame();
    for (const Blit& b : blits) draw_sprite(sheet, b.index, b.x, b.y);
  }

  // The same bytes moved by the C library into the same frame: the clear, then as many bytes
  // as the sprites show, copied in frame-sized pieces from a source as small as the sheet.
  void copy_frame() const {
    std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
    int64_t left = sprite_bytes;
    while (left > 0) {
      const size_t n = static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(source.size())));
      std::memcpy(frame_buffer + (left % 4096), source.data(), n);
      left -= static_cast<int64_t>(n);
    }
  }
};

Scene& scene() {
  static Scene s;
  return s;
}

void BM_ClearAnd2000Sprites(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.draw_frame();
    benchmark::DoNotOptimize(frame_buffer[state.iterations() % FRAME_BUFFER_BYTES]);
    benchmark::ClobberMemory();
  }
  state.counters["blits_per_s"] = benchmark::Counter(static_cast<double>(BLITS) * state.iterations(),
                                                     benchmark::Counter::kIsRate);
  state.SetBytesProcessed(state.iterations() * (FRAME_BUFFER_BYTES + s.sprite_bytes));
}
BENCHMARK(BM_ClearAnd2000Sprites);

void BM_MemcpySameBytes(benchmark::State& state) {
  Scene& s = scene();
  for (auto _ : state) {
    s.copy_frame();
    benchmark::DoNotOptimize(frame_buffer);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * (FRAME_BUFFER_BYTES + s.sprite_bytes));
}
BENCHMARK(BM_MemcpySameBytes);

// Both in one loop, so the ratio compares the same machine state.
void BM_BlitToMemcpyRatio(benchmark::State& state) {
  Scene& s = scene();
  double blit_s = 0, copy_s = 0;
  using clock = std::chrono::steady_clock;
  for (auto _ : state) {
    const auto t0 = clock::now();
    s.draw_frame();
    benchmark::ClobberMemory();
    const auto t1 = clock::now();
    s.copy_frame();
    benchmark::DoNotOptimize(frame_buffer);
    benchmark::ClobberMemory();
    const auto t2 = clock::now();
    blit_s += std::chrono::duration<double>(t1 - t0).count();
    copy_s += std::chrono::duration<double>(t2 - t1).count();
  }
  state.counters["blit_over_memcpy"] = copy_s > 0 ? blit_s / copy_s : 0;
  state.counters["frames_per_s"] = blit_s > 0 ? static_cast<double>(state.iterations()) / blit_s : 0;
  state.counters["sprite_bytes"] = static_cast<double>(s.sprite_bytes);
}
BENCHMARK(BM_BlitToMemcpyRatio);

}  // namespace
