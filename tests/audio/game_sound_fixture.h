// SPDX-License-Identifier: MIT
// The game's sound control started on the fake device over a copy of mkdata's sounds and
// music, with the settings at their defaults; files can be taken away or replaced per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/audio/fake_audio.h"

class GameSound : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Starts the sound control over this test's folder (SetUp does it once).
  void start_sound();
  void stop_sound();
  void remove_file(const std::string& name) const;
  void write_file(const std::string& name, const std::vector<uint8_t>& bytes) const { folder_.write(name, bytes); }
  // The PCM a file of mkdata's sounds plays, as the fake device receives it.
  static std::vector<uint8_t> pcm_of(const std::string& name);
  // The name of the cache entry playing on effect channel c, or "" when none plays there.
  static std::string effect_on(int32_t channel);
  AudioTempDir folder_;
};
