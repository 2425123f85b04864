// SPDX-License-Identifier: MIT
// The fake playback device of the audio tests.
#include "tests/audio/fake_audio.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "host/audio/audio_channels.h"
#include "host/clock.h"

// Plays audio on a virtual clock, with the state of device and clock held in one global,
// fake_audio. The callbacks in fake_backend create streams, collect the bytes put into them and
// fail on demand, while fake_time gives the host the same clock. Time moves only through advance,
// which a test calls directly or a host wait reaches, and which drains the bound streams. Tests
// bracket their work with install_fake_audio and remove_fake_audio; the remaining functions build
// WAV images and handle temporary folders.
FakeAudio fake_audio;

namespace {

FakeStream* fake(AudioStream* s) { return reinterpret_cast<FakeStream*>(s); }

const AudioBackend fake_backend = {
    [] { return fake_audio.fail_init ? 0 : 1; },
    [] {},
    []() -> uint32_t {
      if (fake_audio.fail_open) return 0;
      ++fake_audio.opens;
      return 7;
    },
    [](uint32_t) { ++fake_audio.closes; },
    [](uint32_t) { return 1; },
    [](const AudioSpec* spec) -> AudioStream* {
      // A refused create leaves nothing in live, so there is no stream to clean up.
      if (fake_audio.fail_create) return nullptr;
      auto* s = new FakeStream;
      s->spec = *spec;
      fake_audio.live.push_back(s);
      return reinterpret_cast<AudioStream*>(s);
    },
    [](AudioStream* stream) {
      if (!stream) return;
      FakeStream* s = fake(stream);
      // The history must be saved before the delete, and the pointer must leave live, or the next
      // advance would touch a freed stream.
      fake_audio.destroyed_history.push_back(s->history);
      fake_audio.live.erase(std::remove(fake_audio.live.begin(), fake_audio.live.end(), s), fake_audio.live.end());
      delete s;
    },
    [](uint32_t device, AudioStream* stream) {
      // 7 is the id the open callback returns, so binding to any other device is refused.
      if (device != 7) return 0;
      fake(stream)->bound = true;
      return 1;
    },
    [](AudioStream* stream) { fake(stream)->bound = false; },
    [](AudioStream* stream, const void* data, int32_t bytes) {
      // A failing put returns before either buffer changes, so history holds accepted bytes only.
      if (fake_audio.fail_put) return 0;
      FakeStream* s = fake(stream);
      const auto* p = static_cast<const uint8_t*>(data);
      s->queued.insert(s->queued.end(), p, p + bytes);
      s->history.insert(s->history.end(), p, p + bytes);
      ++s->puts;
      return 1;
    },
    [](AudioStream* stream) {
      ++fake(stream)->flushes;
      return 1;
    },
    [](AudioStream* stream) { return static_cast<int64_t>(fake(stream)->queued.size()); },
    [](AudioStream* stream, float gain) {
      fake(stream)->gain = gain;
      return 1;
    },
};

// The host's clock reads the fake device's, and a host wait plays the device up to its deadline.
const HostTimeSource fake_time = {
    [](void*) { return fake_audio.now; },
    [](void*) { return int64_t{1700000000}; },
    [](void*, uint64_t deadline) {
      if (deadline <= fake_audio.now) return;
      const uint64_t ms = deadline - fake_audio.now;
      // Counted apart from now, so a test can tell time spent in host waits from time it advanced
      // itself.
      fake_audio.delayed_ms += ms;
      fake_audio.advance(ms);
    },
    nullptr,
};

}  // namespace

void FakeAudio::advance(uint64_t ms) {
  now += ms;
  for (FakeStream* s : live) {
    if (!s->bound) continue;
    const int64_t bps = audio_spec_bytes_per_second(s->spec);
    // The fraction of a byte carries over between calls. At 11025 bytes a second, 20 ms is 220.5
    // bytes: the first call plays 220 and keeps 0.5, the second plays 221.
    s->played_fraction += static_cast<double>(bps) * ms / 1000.0;
    const auto n = std::min<size_t>(s->queued.size(), static_cast<size_t>(s->played_fraction));
    s->played_fraction -= n;
    s->queued.erase(s->queued.begin(), s->queued.begin() + n);
  }
}

void install_fake_audio() {
  audio_close();
  // The close comes first, while the previous backend is still set. Streams left over are deleted
  // before the reset below, which drops the list of them.
  for (FakeStream* s : fake_audio.live) delete s;
  fake_audio = FakeAudio{};
  audio_set_backend(&fake_backend);
  host_set_time_source(&fake_time);
  audio_master_gain = 1.0f;
}

void remove_fake_audio() {
  audio_close();
  for (FakeStream* s : fake_audio.live) delete s;
  // Without the clear, a later install would delete these streams a second time.
  fake_audio.live.clear();
  audio_set_backend(nullptr);
  host_set_time_source(nullptr);
}

FakeStream* fake_stream_of(int32_t channel) {
  if (channel < 0 || channel >= audio_slot_count) return nullptr;
  // A slot with no stream yields null too, as the cast keeps a null pointer null.
  return fake(audio_slots[channel].stream);
}

std::vector<uint8_t> make_wav_u8(const std::vector<uint8_t>& pcm, int32_t rate, int64_t riff_length) {
  std::vector<uint8_t> w(44 + pcm.size());
  auto u32 = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) w[at + i] = static_cast<uint8_t>(v >> (8 * i));
  };
  std::memcpy(&w[0], "RIFF", 4);
  // The RIFF length leaves out the first 8 bytes of the file: 44 + 4 bytes of PCM give 40.
  u32(4, static_cast<uint32_t>(riff_length >= 0 ? riff_length : 36 + pcm.size()));
  std::memcpy(&w[8], "WAVEfmt ", 8);
  u32(16, 16);
  u32(20, 1 | 1 << 16);  // PCM, mono
  u32(24, static_cast<uint32_t>(rate));
  // Bytes per second equal the sample rate, since a mono 8-bit frame is one byte.
  u32(28, static_cast<uint32_t>(rate));
  u32(32, 1 | 8 << 16);  // block 1, 8 bits
  std::memcpy(&w[36], "data", 4);
  u32(40, static_cast<uint32_t>(pcm.size()));
  // With no PCM, w ends at byte 44 and w[44] would be out of range.
  if (!pcm.empty()) std::memcpy(&w[44], pcm.data(), pcm.size());
  return w;
}

std::vector<uint8_t> read_file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const std::string& mkdata_audio_folder() {
  static AudioTempDir dir;
  // Initialised after dir, whose path it needs, and once only, so later calls reuse the folder. A
  // failure is reported but the path is still returned.
  static const bool made =
      std::system((std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + dir.path + " >/dev/null").c_str()) == 0;
  if (!made) std::fprintf(stderr, "mkdata could not write %s\n", dir.path.c_str());
  return dir.path;
}

AudioTempDir::AudioTempDir() {
  char tmpl[] = "/tmp/audio_test_XXXXXX";
  // mkdtemp fills in the X's in place, so the template must be a writable array; on failure path
  // stays empty and the destructor removes nothing.
  const char* made = mkdtemp(tmpl);
  path = made ? made : "";
}

AudioTempDir::~AudioTempDir() {
  std::error_code ignored;
  if (!path.empty()) std::filesystem::remove_all(path, ignored);
}

void AudioTempDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::FILE* f = std::fopen((path + "/" + name).c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);  // an empty vector's data may be null
  std::fclose(f);
}
