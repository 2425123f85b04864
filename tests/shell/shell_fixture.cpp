// SPDX-License-Identifier: MIT
// The shell tests' fixture.
#include "tests/shell/shell_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "tests/shell/fake_host.h"

namespace fs = std::filesystem;

namespace {
// The first suite to be set up fills this folder with mkdata's output, later suites and their fake
// hosts share it, and a static destructor deletes it at exit.
std::string folder;
}

void ShellTest::SetUpTestSuite() {
  // gtest calls this once for each suite using the fixture; a path already set means the data
  // exists.
  if (!folder.empty()) return;
  std::string pattern = (fs::temp_directory_path() / "shell-test-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  // mkdtemp has replaced the X's in place. Storing the path before mkdata runs lets the exit
  // clean-up find the folder even if that command fails.
  folder = pattern;
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + folder + " >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

void ShellTest::TearDownTestSuite() {}

void ShellTest::SetUp() {
  reset_game_state();
  fake_host_reset(folder);
  reset_call_log();
}

void ShellTest::TearDown() {
  graphics_shutdown();
  reset_game_state();
}

const std::string& ShellTest::data_dir() { return folder; }

std::string ShellTest::data_file(const std::string& name) {
  std::ifstream in(folder + "/" + name, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void ShellTest::start_graphics() {
  // A failed ASSERT returns from this helper only, not from the calling test.
  ASSERT_EQ(load_fixed_data(), 0);
  ASSERT_TRUE(graphics_init());
}

int32_t run_until_exit(void (*body)(), std::string* out) {
  if (out) testing::internal::CaptureStdout();
  int32_t code = INT32_MIN;
  try {
    body();
  } catch (const FakeEngineExit& e) {
    code = e.code;
  }
  // Reached after a return or a caught exit, so the capture ends either way.
  if (out) *out = testing::internal::GetCapturedStdout();
  return code;
}

// The folder goes with the program.
namespace {
// Defined after folder, so destroyed before it, while the path is still readable.
struct RemoveFolder {
  ~RemoveFolder() {
    std::error_code ec;
    // The error_code overload reports failures without throwing filesystem errors out of the
    // destructor.
    if (!folder.empty()) fs::remove_all(folder, ec);
  }
} remove_folder;
}  // namespace
