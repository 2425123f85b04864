// SPDX-License-Identifier: MIT
// A fake playback device on virtual time for the audio tests: streams keep what was put into
// them, and advancing the clock plays bound streams at their own byte rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/audio/audio_backend.h"

struct FakeStream {
  AudioSpec spec{};
  std::vector<uint8_t> queued;   // not yet played
  std::vector<uint8_t> history;  // every byte ever put
  int32_t puts = 0;
  int32_t flushes = 0;
  bool bound = false;
  float gain = 1.0f;
  double played_fraction = 0;
};

struct FakeAudio {
  uint64_t now = 1000;
  bool fail_init = false, fail_open = false, fail_create = false, fail_put = false;
  int32_t opens = 0, closes = 0;
  std::vector<FakeStream*> live;   // streams not yet destroyed
  // The last stream ever made for a channel's spec is found by what it holds, so tests keep
  // every stream's history even after it is destroyed.
  std::vector<std::vector<uint8_t>> destroyed_history;
  uint64_t delayed_ms = 0;          // virtual time the host's waits took (the tone player's)

  void advance(uint64_t ms);  // plays every bound stream for ms
};

extern FakeAudio fake_audio;

// Installs the fake (fresh state) on the audio channels and its clock as the host's time
// source; closes any open device first.
void install_fake_audio();
// Closes the device and puts the SDL adapter and the machine's clock back.
void remove_fake_audio();
FakeStream* fake_stream_of(int32_t channel);  // the stream behind a channel, or null

// A WAV image of 8-bit mono PCM (riff_length overrides the RIFF length field when >= 0).
std::vector<uint8_t> make_wav_u8(const std::vector<uint8_t>& pcm, int32_t rate, int64_t riff_length = -1);

// A whole file's bytes; empty when it cannot be read.
std::vector<uint8_t> read_file_bytes(const std::string& path);
// The synthetic data folder mkdata writes, made once per test program.
const std::string& mkdata_audio_folder();

// A fresh temporary folder, removed with its files at the end of scope.
struct AudioTempDir {
  std::string path;
  AudioTempDir();
  ~AudioTempDir();
  AudioTempDir(const AudioTempDir&) = delete;
  AudioTempDir& operator=(const AudioTempDir&) = delete;
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
};
