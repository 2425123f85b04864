// SPDX-License-Identifier: MIT
// A stand-in host for the shell tests: game files from a synthetic data folder through the
// host's asset view, a virtual frame clock, counted presents with frame hashes, and an exit
// point that throws.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

// Thrown by engine_exit and engine_exit_with_code; the tests catch it where engine_run would.
struct FakeEngineExit {
  int32_t code;  // -1 for a normal end, else the code given
};

struct FakeHost {
  std::string data_dir;                  // the game-data folder
  std::set<std::string> hidden;          // lower-case names that read as missing
  int32_t frame_step_ms = 20;            // what clock_take_elapsed_ms gives each frame
  uint64_t now_ms = 0;                   // the virtual clock, moved by clock_take_elapsed_ms
  uint64_t interval_a_last = 0, interval_b_last = 0;
  int64_t quit_after_presents = -1;      // a key poll at or after this many presents quits
  int64_t presents = 0;
  std::vector<uint64_t> frame_hashes;    // FNV-1a of frame and palette at each present
};

extern FakeHost fake_host;

void fake_host_reset(const std::string& data_dir);  // per test: everything back, files from data_dir
uint64_t fake_frame_hash();                          // of the current frame buffer and palette
