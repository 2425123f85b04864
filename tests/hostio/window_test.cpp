// SPDX-License-Identifier: MIT
// A real window on an X display (scripts/test runs the suite under xvfb-run): the frame shown
// at twice its size is read back from the X screen and compared pixel for pixel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "host/display.h"
#include "host/input.h"
#include "host/sdl/events.h"
#include "host/sdl/video.h"
#include "tests/support/host_harness.h"

namespace {

class RealWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display (run under xvfb-run)";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    HostHarnessOptions options;
    options.window = true;
    host_ = std::make_unique<HostHarness>(options);
    if (!host_->started()) GTEST_SKIP() << "no window on this display";
  }
  void TearDown() override {
    host_.reset();
    unsetenv("SDL_VIDEODRIVER");
  }
  // What the app's callbacks do for a while: take events, present.
  static void run_frames(int count) {
    for (int i = 0; i < count; ++i) {
      AppEvent e;
      while (sdl_next_event(&e, 0)) {
        if (e.type != APP_EVENT_NONE) host_handle_event(e);
      }
      host_present();
      SDL_Delay(10);
    }
  }
  // The X screen's pixels under the window, as RGB bytes.
  static std::string grab_window(const TempDir& dir, int32_t* width, int32_t* height) {
    int x = 0, y = 0;
    SDL_GetWindowPosition(sdl_window(), &x, &y);
    SDL_GetWindowSize(sdl_window(), width, height);
    const std::string out = dir.file("screen.rgb");
    const std::string command = "import -window root -crop " + std::to_string(*width) + "x" +
                                std::to_string(*height) + "+" + std::to_string(x) + "+" +
                                std::to_string(y) + " -depth 8 rgb:" + out + " 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    return read_file(out);
  }
  std::unique_ptr<HostHarness> host_;
};

TEST_F(RealWindow, ShowsTheFrameScaledTwiceAndSwitchesModes) {
  int32_t usable_w = 0, usable_h = 0;
  ASSERT_TRUE(sdl_usable_bounds(SDL_PRIMARY_DISPLAY, &usable_w, &usable_h));
  if (display_initial_scale(2, 640, 480, usable_w, usable_h) < 2) GTEST_SKIP() << "screen too small for 2x";
  std::vector<uint8_t> frame(640 * 480), palette(768);
  for (int i = 0; i < 256; ++i) {
    palette[i * 3] = static_cast<uint8_t>(i & 63);
    palette[i * 3 + 1] = static_cast<uint8_t>((i >> 2) & 63);
    palette[i * 3 + 2] = static_cast<uint8_t>((i * 5) & 63);
  }
  // Single-pixel detail shows a scaling that is not exactly 2x.
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) frame[y * 640 + x] = static_cast<uint8_t>((x ^ (y * 3)) + (x == y ? 77 : 0));
  }
  ASSERT_TRUE(host_publish_frame(frame.data(), 640, 480, 640, palette.data(), 768));
  run_frames(40);
  int32_t w = 0, h = 0;
  const std::string screen = grab_window(host_->user(), &w, &h);
  ASSERT_EQ(w, 1280);
  ASSERT_EQ(h, 960);
  ASSERT_EQ(screen.size(), static_cast<size_t>(w) * h * 3) << "import could not read the screen";
  int mismatches = 0;
  for (int y = 0; y < h && mismatches < 5; ++y) {
    for (int x = 0; x < w && mismatches < 5; ++x) {
      const uint8_t* want = &palette[frame[(y / 2) * 640 + x / 2] * 3];
      const auto* got = reinterpret_cast<const uint8_t*>(screen.data()) + (static_cast<size_t>(y) * w + x) * 3;
      for (int c = 0; c < 3; ++c) {
        if (got[c] != widen_component(want[c])) {
          ADD_FAILURE() << "pixel " << x << "," << y << " channel " << c << " is " << int(got[c])
                        << ", want " << int(widen_component(want[c]));
          ++mismatches;
          break;
        }
      }
    }
  }
  // The mode switches come after the capture; they are in this one test so that no other
  // window of this suite covers the one being read.
  EXPECT_FALSE(host_is_fullscreen());
  host_set_fullscreen(true);
  run_frames(5);
  EXPECT_TRUE(host_is_fullscreen());
  host_set_fullscreen(false);
  run_frames(5);
  EXPECT_FALSE(host_is_fullscreen());
  host_set_fractional(true);
  EXPECT_TRUE(host_is_fractional());
  host_set_fractional(false);
  EXPECT_FALSE(host_is_fractional());
}

}  // namespace
