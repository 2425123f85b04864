// SPDX-License-Identifier: MIT
// Fixtures of the launcher's tests: temporary folders, files, the mkdata tool, and a launcher
// opened on SDL's dummy video driver and driven by synthetic events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "host/launcher/launcher.h"
#include "host/launcher/launcher_state.h"
#include "host/sdl/events.h"

namespace lfix {

// A fresh folder under the system's temporary folder, removed with everything in it.
struct TempDir {
  std::string path;
  TempDir();
  ~TempDir();
  std::string operator/(const std::string& name) const { return path + "/" + name; }
};

void write_file(const std::string& path, const std::string& bytes);  // makes the folders along it
int run(const std::string& command);                                // a shell command, quietly
std::string quote(const std::string& text);
// mkdata's synthetic game data (layout plain, dos, win95 or objectmap) written into folder.
void make_data(const std::string& folder, const std::string& layout = "plain");
// A text image with the given strings of group 11 (for the version lines).
std::string text_image(const std::vector<std::string>& group11);

AppEvent key(int32_t code, uint16_t mod = 0);
AppEvent motion(float x, float y);
AppEvent click(float x, float y);
AppEvent of_type(uint32_t type);

// A launcher on the dummy video driver, closed after each test.
class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Opens with this source (and notice); false when SDL cannot make even a dummy window.
  bool open(const std::string& source, const char* notice = nullptr, const char* profile = nullptr);
  // Runs frames until the launcher is idle or has a result; the last frame's answer.
  int settle(int max_frames = 2000);
  int row_of(int32_t action) const;  // index of the first row with that action, -1 when none
  TempDir dir;
};

}  // namespace lfix
