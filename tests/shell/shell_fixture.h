// SPDX-License-Identifier: MIT
// The shell tests' fixture: a synthetic data folder made once, a clean game and host per test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

// Every test starts from reset_game_state and a fresh fake host serving the mkdata folder.
class ShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;
  void TearDown() override;

  static const std::string& data_dir();
  // The bytes of a data file; empty when missing.
  static std::string data_file(const std::string& name);
  // load_fixed_data and graphics_init, as game_main's start-up does them.
  static void start_graphics();
};

// Runs body where engine_run would catch the exit; the exit's code, or INT32_MIN when body
// returned without leaving. out receives what the game printed on the standard output.
int32_t run_until_exit(void (*body)(), std::string* out = nullptr);
