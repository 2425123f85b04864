// SPDX-License-Identifier: MIT
// Fixtures of the launcher's tests.
#include "tests/launcher/launcher_fixtures.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

namespace lfix {

// Gives the launcher's tests their scratch folders, shell-run tools, synthetic files and events,
// and the cycle of opening, driving and closing a launcher. mkdtemp rewrites the template in
// place, and when it fails the path stays empty, which SetUp turns into a failed test. SetUp puts
// SDL's driver names in the environment, so it has to come before open(). After that settle() runs
// frames until there is something to look at. TearDown closes the launcher while the fixture's
// folder still exists, as dir is destroyed only with the fixture.
TempDir::TempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "launcher-test-XXXXXX").string();
  path = mkdtemp(templ.data()) ? templ : "";
}

TempDir::~TempDir() {
  std::error_code ec;
  if (!path.empty()) std::filesystem::remove_all(path, ec);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

int run(const std::string& command) {
  // The redirection binds to the last command of an "a && b" chain only. A shell that ended by a
  // signal, or system() itself failing, gives -1, so it can't pass for an exit status.
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string quote(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    // A single quote can't be escaped inside single quotes, so the string is closed, an escaped
    // quote added, and the string reopened: it's becomes 'it'\''s'.
    if (c == '\'') out += "'\\''";
    else out += c;
  }
  return out + "'";
}

void make_data(const std::string& folder, const std::string& layout) {
  ASSERT_EQ(run(quote(PELLAX_BUILD_DIR "/tools/mkdata") + " --layout " + layout + " " + quote(folder)), 0);
}

std::string text_image(const std::vector<std::string>& group11) {
  std::string b(8 + 12 * 4, '\0');
  std::memcpy(b.data(), "Textfile", 8);
  const size_t start = b.size();
  for (int g = 1; g < 12; ++g) {
    // The header is 8 + 48 = 56 bytes, so slots 1 to 11, at offsets 12 to 52, all hold 56 in
    // little-endian order. Slot 0 stays zero.
    const size_t at = 8 + size_t(g) * 4;
    b[at] = char(start & 0xFF);
    b[at + 1] = char((start >> 8) & 0xFF);
    b[at + 2] = char((start >> 16) & 0xFF);
  }
  for (const std::string& s : group11) b += s + '\0';
  b += std::string(16, '\0');
  return b;
}

AppEvent key(int32_t code, uint16_t mod) {
  AppEvent e{};
  e.type = APP_EVENT_KEY_DOWN;
  e.key.key = code;
  e.key.mod = mod;
  e.key.down = 1;
  return e;
}

AppEvent motion(float x, float y) {
  AppEvent e{};
  e.type = APP_EVENT_MOUSE_MOTION;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

AppEvent click(float x, float y) {
  AppEvent e{};
  e.type = APP_EVENT_MOUSE_BUTTON_DOWN;
  e.button.button = APP_BUTTON_LEFT;
  e.button.down = 1;
  e.button.clicks = 1;
  e.button.x = x;
  e.button.y = y;
  return e;
}

AppEvent of_type(uint32_t type) {
  AppEvent e{};
  e.type = type;
  return e;
}

void LauncherTest::SetUp() {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_RENDER_DRIVER", "software", 1);
  unsetenv("Q7_SETUP_SCREENSHOT");
  ASSERT_FALSE(dir.path.empty());
}

void LauncherTest::TearDown() { launcher_close(); }

bool LauncherTest::open(const std::string& source, const char* notice, const char* profile) {
  const std::string user = dir / "user";
  const LauncherConfig config{"1.0.3", source.c_str(), user.c_str(), profile, "", "dos", notice, 0, 0};
  return launcher_open(&config) == 1;
}

int LauncherTest::settle(int max_frames) {
  int answer = 0;
  for (int i = 0; i < max_frames; ++i) {
    answer = launcher_iterate();
    if (answer || launcher.state == LAUNCHER_IDLE) return answer;
    // The pause lets background work get on; 2000 frames allow it at least four seconds.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return answer;
}

int LauncherTest::row_of(int32_t action) const {
  for (int i = 0; i < launcher.item_count; ++i) {
    if (launcher.items[i].action == action) return i;
  }
  return -1;
}

}  // namespace lfix
