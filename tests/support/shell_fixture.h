// SPDX-License-Identifier: MIT
// The fixture of the tests that run game routines: a synthetic data folder made once, and per
// test a clean game that runs inside engine_run on the real host, headless and on virtual time.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/host_harness.h"


// What one run of the game routine left behind.
struct GameRun {
  int32_t result = -1;                    // engine_run's: 1 normal end, 2 failure; -1 no host
  int32_t exit_code = -1;                 // the game's own exit code behind that result
  std::string out;                        // what the game printed on the standard output
  int64_t presents = 0;                   // frames presented (published, then paced)
  std::vector<uint64_t> hashes;           // FNV-1a of frame and palette at each present
  std::vector<uint8_t> frame, palette;    // what the host showed last
  std::map<std::string, std::string> user_files;  // the user folder's files (by name) at the end
};

// Every test starts from reset_game_state and its own copy of the mkdata folder (links to the
// suite's files), from which files can be taken away.
class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  void TearDown() override;

  static const std::string& data_dir();
  // The bytes of a data file; empty when missing.
  static std::string data_file(const std::string& name);
  // Takes a file (any case) out of this test's data folder, also while the game runs.
  void hide(const std::string& name);
  // Puts every file back.
  void restore_data();
  // Puts bytes in place of a data file (any case) of this test's folder, also while the game runs.
  void replace(const std::string& name, const std::string& bytes);

  // Starts a headless host on this test's data, runs body as the game routine of engine_run
  // on the engine thread and ends the host. With quit_after_presents >= 0 the window is closed
  // once that many frames were presented.
  GameRun run_game(std::function<void()> body, int64_t quit_after_presents = -1);


 public:
  // ---- Inside run_game's body ----
  static HostHarness& host();
  static int64_t presents();               // frames presented so far in this run
  static void close_window();              // the next input poll ends the run (engine_exit)
  static void advance_clock(uint64_t ms);  // the host's virtual clock
  static uint64_t game_clock_ms();         // the game clock since the run began
  // load_fixed_data and graphics_init, as game_main's start-up does them.
  static void start_graphics();

 private:
  std::unique_ptr<TempDir> data_;
};
