// SPDX-License-Identifier: MIT
// libFuzzer target: an arbitrary film is opened from memory, every frame decoded with its
// sound, and played through the cutscene player at natural size and at full width.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "host/cutscene.h"
#include "host/smacker_decoder.h"

namespace {

// Virtual time: a wait moves the clock to its deadline, so pacing never sleeps.
uint64_t now_ms = 1000;
const HostTimeSource virtual_time = {
    [](void*) { return now_ms; },
    [](void*) { return int64_t{1700000000}; },
    [](void*, uint64_t deadline) { now_ms = deadline > now_ms ? deadline : now_ms; },
    nullptr,
};

// A playback device that takes every stream and every byte, so the film's sound goes through
// the audio channels as it would in the game.
uint8_t stream_token;
const AudioBackend null_device = {
    [] { return 1; },
    [] {},
    []() -> uint32_t { return 1; },
    [](uint32_t) {},
    [](uint32_t) { return 1; },
    [](const AudioSpec*) { return reinterpret_cast<AudioStream*>(&stream_token); },
    [](AudioStream*) {},
    [](uint32_t, AudioStream*) { return 1; },
    [](AudioStream*) {},
    [](AudioStream*, const void*, int32_t) { return 1; },
    [](AudioStream*) { return 1; },
    [](AudioStream*) { return int64_t{0}; },
    [](AudioStream*, float) { return 1; },
};

bool set_up() {
  host_set_time_source(&virtual_time);
  audio_set_backend(&null_device);
  reset_game_state();
  graphics_init();
  sound_enabled = 1;
  return frame_buffer != nullptr;
}

void decode_all(const uint8_t* data, size_t size) {
  std::unique_ptr<uint8_t[]> copy(new uint8_t[size ? size : 1]);
  if (size) std::memcpy(copy.get(), data, size);
  SmackerFilm* film = smacker_open_memory(copy.get(), size);
  if (!film) return;
  const SmackerInfo info = *smacker_info(film);
  smacker_enable_audio(film, true);
  uint32_t sum = 0;
  for (int32_t r = smacker_first(film); r != SMACKER_ERROR; r = smacker_next(film)) {
    // Every byte handed out is read, so a short buffer shows at once.
    const uint8_t* pixels = smacker_video(film);
    const size_t area = size_t{info.width} * info.height;
    for (size_t i = 0; i < area; i += 61) sum += pixels[i];
    if (area) sum += pixels[area - 1];
    for (int i = 0; i < 768; ++i) sum += smacker_palette(film)[i];
    const uint8_t* sound = smacker_audio(film);
    const size_t bytes = smacker_audio_size(film);
    if (bytes) sum += sound[0] + sound[bytes - 1];
    if (r == SMACKER_LAST) break;
  }
  smacker_close(film);
  if (sum == 0xFFFFFFFF) std::abort();  // keeps the reads
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = set_up();
  if (!ready) return 0;
  decode_all(data, size);
  struct Place {
    int32_t x, y, mode;
  };
  for (const Place& p : {Place{96, 80, 1}, Place{-37, -11, 1}, Place{600, 460, 1}, Place{7, -30, 2}}) {
    auto* bytes = static_cast<uint8_t*>(std::malloc(size ? size : 1));
    if (!bytes) return 0;
    if (size) std::memcpy(bytes, data, size);
    if (!video_start(bytes, size, p.x, p.y, p.mode)) continue;
    while (video_is_open()) {
      now_ms = cutscene.next_due_ms;  // every step shows the next frame
      video_step(p.x, p.y, p.mode);
    }
  }
  return 0;
}
