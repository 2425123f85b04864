// SPDX-License-Identifier: MIT
// The real mix through SDL's disk audio driver: an effect and FM music captured to a file,
// which must hold sound of the right length and the effect's tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "host/music/recorded_music.h"
#include "tests/audio/fake_audio.h"

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int OUT_RATE = 44100;  // the device's stereo float output
constexpr int TONE_HZ = 1000;
constexpr int TONE_MS = 300;

std::vector<float> read_floats(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<float> out(raw.size() / sizeof(float));
  std::memcpy(out.data(), raw.data(), out.size() * sizeof(float));
  return out;
}

// Power of one frequency over the left channel of frames [from, from + count) (Goertzel).
double power_at(const std::vector<float>& stereo, size_t from, size_t count, double hz) {
  const double k = 2 * std::cos(2 * PI * hz / OUT_RATE);
  double s1 = 0, s2 = 0;
  for (size_t i = from; i < from + count && 2 * i < stereo.size(); ++i) {
    const double s = stereo[2 * i] + k * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  return (s1 * s1 + s2 * s2 - k * s1 * s2) / static_cast<double>(count * count);
}

void sleep_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

TEST(DiskCapture, EffectAndFmMusicReachTheDevice) {
  AudioTempDir data;
  ASSERT_EQ(std::system((std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + data.path + " >/dev/null").c_str()), 0);
  const std::string capture = data.path + "/capture.raw";
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", capture.c_str(), 1);

  audio_close();
  audio_set_backend(nullptr);
  host_set_time_source(nullptr);  // the real device plays in real time
  reset_sound_flags();
  reset_recorded_music();
  ASSERT_TRUE(host_setup_roots(data.path.c_str()));
  sound_driver_startup();
  int32_t ready = 0;
  ASSERT_EQ(digital_output_open(&ready), 0) << "the disk audio driver did not open";
  ASSERT_EQ(music_output_open(&ready), 0);
  ASSERT_NE(music_player, nullptr);
  ASSERT_EQ(sequence_handle_alloc(), 1);

  static uint8_t xmi[65536];
  std::ifstream in(data.path + "/cityprov.xmi", std::ios::binary);
  in.read(reinterpret_cast<char*>(xmi), sizeof xmi);
  ASSERT_EQ(sequence_init(1, xmi, 0), 1);

  // The effect: a sine tone as an 8-bit WAV at 22050 Hz.
  std::vector<uint8_t> pcm(22050 * TONE_MS / 1000);
  for (size_t i = 0; i < pcm.size(); ++i)
    pcm[i] = static_cast<uint8_t>(128 + std::lround(100 * std::sin(2 * PI * TONE_HZ * i / 22050.0)));
  const std::vector<uint8_t> wav = make_wav_u8(pcm, 22050);

  const auto start = std::chrono::steady_clock::now();
  sequence_start(1);
  ASSERT_EQ(audio_play_wav(0, wav.data(), static_cast<int64_t>(wav.size()), 1), 1);
  uint32_t most_queued = 0, least_queued = 1000;
  while (std::chrono::steady_clock::now() - start < std::chrono::milliseconds(800)) {
    audio_service();
    most_queued = std::max(most_queued, audio_queued_ms(8));
    least_queued = std::min(least_queued, audio_queued_ms(8));
    sleep_ms(10);
  }
  // The pump tops the music up to 100 ms and the device drains it: the figure stays near there.
  EXPECT_GE(least_queued, 50u);  // the callback may take a block between the pump and the look
  EXPECT_LE(most_queued, 100u + 47u);
  EXPECT_EQ(audio_is_playing(0), 0);  // the effect's end time has passed
  sound_driver_shutdown();
  host_setup_roots(nullptr);
  unsetenv("SDL_AUDIODRIVER");

  const std::vector<float> out = read_floats(capture);
  const size_t frames = out.size() / 2;
  ASSERT_GT(frames, static_cast<size_t>(OUT_RATE / 2)) << "the device captured under half a second";

  // Where the tone sounds: 20 ms windows whose power at the tone stands out.
  const size_t window = OUT_RATE / 50;
  double loudest = 0;
  for (size_t w = 0; w + window <= frames; w += window) loudest = std::max(loudest, power_at(out, w, window, TONE_HZ));
  ASSERT_GT(loudest, 0.01);
  size_t first = 0, last = 0, windows = 0;
  for (size_t w = 0; w + window <= frames; w += window) {
    if (power_at(out, w, window, TONE_HZ) > loudest / 10) {
      if (!windows++) first = w;
      last = w;
    }
  }
  const double tone_ms = (last - first + window) * 1000.0 / OUT_RATE;
  EXPECT_NEAR(tone_ms, TONE_MS, 45);
  // The tone dominates its own band and is gone after its end.
  const size_t mid = first + (last - first) / 2;
  EXPECT_GT(power_at(out, mid, window, TONE_HZ), 20 * power_at(out, mid, window, TONE_HZ * 1.37));
  const size_t after = last + 4 * window;
  ASSERT_LT(after + window, frames);
  EXPECT_LT(power_at(out, after, window, TONE_HZ), loudest / 100);

  // The FM music keeps sounding after the effect.
  double music_energy = 0;
  for (size_t i = after; i < after + window; ++i) music_energy += out[2 * i] * out[2 * i];
  EXPECT_GT(music_energy / window, 1e-5) << "no music after the effect";
}

}  // namespace
