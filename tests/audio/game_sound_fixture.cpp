// SPDX-License-Identifier: MIT
// The game sound fixture: fake device, a folder of mkdata's sound files, defaults, start-up.
#include "tests/audio/game_sound_fixture.h"

#include <cstdio>
#include <filesystem>

#include "game/game_state.h"
#include "game/settings_files.h"
#include "game/sound/sound_control.h"
#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/audio/sound_driver.h"
#include "host/audio/sound_flags.h"
#include "host/audio/wav_image.h"
#include "host/music/recorded_music.h"

// Starts the game's sound control on the fake device for each test and takes it down again. SetUp
// installs the device and resets the shared state before it copies the sound files, points the
// host at the copy, loads the settings and starts the sound. Tests change files in their own
// folder_, while the helpers translate between files, PCM and the cache entry on a channel.
void GameSound::SetUp() {
  namespace fs = std::filesystem;
  install_fake_audio();
  reset_sound_flags();
  reset_recorded_music();
  reset_game_state();
  for (SampleSlot& slot : sample_slots) slot = SampleSlot{};  // each test sees handles never used
  for (const auto& entry : fs::directory_iterator(mkdata_audio_folder())) {
    // Raw files pass only with a three-character stem, so longer names such as citypro0.raw stay
    // out.
    const std::string ext = entry.path().extension().string();
    if (ext == ".wav" || ext == ".xmi" || ext == ".opl" || (ext == ".raw" && entry.path().stem().string().size() == 3))
      folder_.write(entry.path().filename().string(), read_file_bytes(entry.path().string()));
  }
  ASSERT_TRUE(host_setup_roots(folder_.path.c_str()));
  load_settings();  // no settings file: the defaults
  start_sound();
}

void GameSound::TearDown() {
  // The sound control stops while the fake device is still installed.
  stop_sound();
  remove_fake_audio();
  host_setup_roots(nullptr);
}

void GameSound::start_sound() {
  sound_startup();
  sync_sound_flags();
  ASSERT_TRUE(alloc_sample_cache(SAMPLE_CACHE_ENTRIES));
}

void GameSound::stop_sound() {
  free_sample_cache();
  sound_shutdown();
}

void GameSound::remove_file(const std::string& name) const { std::remove((folder_.path + "/" + name).c_str()); }

std::vector<uint8_t> GameSound::pcm_of(const std::string& name) {
  // Read from mkdata's folder, not folder_, so a file the test removed or replaced still gives its
  // original PCM.
  const std::vector<uint8_t> image = read_file_bytes(mkdata_audio_folder() + "/" + name);
  WavPcm pcm{};
  if (!wav_read_pcm(image.data(), static_cast<int64_t>(image.size()), &pcm)) return {};
  return std::vector<uint8_t>(pcm.data, pcm.data + pcm.bytes);
}

std::string GameSound::effect_on(int32_t channel) {
  if (channel < 0 || channel >= EFFECT_HANDLES || !audio_is_playing(channel)) return "";
  const uint8_t* image = sample_slots[channel].image;
  for (int32_t i = 0; i < sample_cache_count; ++i) {
    // Entry i starts i * SAMPLE_CACHE_ENTRY_BYTES into the cache, so the image address alone
    // identifies the entry.
    if (image == sample_cache + static_cast<size_t>(i) * SAMPLE_CACHE_ENTRY_BYTES) return sample_cache_entries[i].name;
  }
  return "";
}
