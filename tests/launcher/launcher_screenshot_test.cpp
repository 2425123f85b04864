// SPDX-License-Identifier: MIT
// The set-up screenshot of the real program on an X display (xvfb-run): the first idle frame,
// without game data and with a synthetic data folder.
#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/launcher/launcher_fixtures.h"

namespace {

using lfix::quote;
using lfix::TempDir;

struct Picture {
  SDL_Surface* surface = nullptr;
  explicit Picture(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (loaded) surface = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ABGR8888, 0);
    SDL_FreeSurface(loaded);
  }
  ~Picture() { SDL_FreeSurface(surface); }
  // The colour at a logical launcher pixel (the window is twice the canvas).
  LauncherColour at(int x, int y) const {
    const auto* p = static_cast<const uint8_t*>(surface->pixels) + (y * 2) * surface->pitch + (x * 2) * 4;
    return LauncherColour{p[0], p[1], p[2]};
  }
  // Whether any pixel of the logical rectangle has the colour.
  bool has(int x0, int y0, int x1, int y1, LauncherColour c) const {
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) {
        const LauncherColour p = at(x, y);
        if (p.r == c.r && p.g == c.g && p.b == c.b) return true;
      }
    }
    return false;
  }
};

bool same(LauncherColour a, LauncherColour b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

int run_launcher(const TempDir& dir, const std::string& shot, const std::string& extra) {
  // A display of its own: other window tests read the shared display's pixels. The search for a
  // free display starts at a number of this process's own, so that two xvfb-runs starting at
  // once elsewhere on the machine do not pick the same one (the loser would draw on the other's
  // screen, of another size).
  const std::string first = std::to_string(100 + getpid() % 30000);
  const std::string command = "env -u SDL_VIDEODRIVER SDL_RENDER_DRIVER=software Q7_SETUP_SCREENSHOT=" + quote(shot) +
                              " timeout 60 xvfb-run -a -n " + first + " -s '-screen 0 1280x1024x24' " +
                              quote(PELLAX_BUILD_DIR "/pellax2") + " --user-data-dir " + quote(dir / "user") + extra;
  return lfix::run(command);
}

TEST(LauncherScreenshot, FirstIdleFrameWithAndWithoutData) {
  if (!std::getenv("DISPLAY") || !*std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (run under xvfb-run)";
  TempDir dir;
  using namespace launcher_colour;

  const std::string empty_shot = dir / "empty.png";
  ASSERT_EQ(run_launcher(dir, empty_shot, ""), 0);
  {
    Picture pic(empty_shot);
    ASSERT_NE(pic.surface, nullptr) << IMG_GetError();
    EXPECT_EQ(pic.surface->w, 960);
    EXPECT_EQ(pic.surface->h, 880);
    EXPECT_TRUE(same(pic.at(2, 2), BACKGROUND));
    EXPECT_TRUE(pic.has(16, 14, 160, 30, BANNER));                // "PELLAX II"
    EXPECT_TRUE(same(pic.at(200, 137), ROW_DISABLED));            // the Play row
    EXPECT_TRUE(pic.has(26, 143, 60, 151, DIM));                  // its dim label
    EXPECT_FALSE(pic.has(16, 84, 464, 92, TEXT));                 // no version line
    EXPECT_TRUE(same(pic.at(20, 360), RULE));                     // the key help's rule
  }

  lfix::make_data(dir / "data");
  lfix::write_file(dir / "data/XMI/ROME1.XMI", "x");
  const std::string data_shot = dir / "data.png";
  ASSERT_EQ(run_launcher(dir, data_shot, " --game-data " + quote(dir / "data")), 0);
  {
    Picture pic(data_shot);
    ASSERT_NE(pic.surface, nullptr) << IMG_GetError();
    EXPECT_EQ(pic.surface->w, 960);
    EXPECT_EQ(pic.surface->h, 880);
    EXPECT_TRUE(pic.has(16, 84, 464, 92, TEXT));  // the version line
    const LauncherColour play = pic.at(200, 140);
    EXPECT_TRUE(same(play, ROW) || same(play, ROW_HOVERED));
    EXPECT_TRUE(pic.has(16, 136, 464, 137, BANNER) || pic.has(16, 137, 464, 138, BANNER));  // selected
    // The music row, enabled or not by which sets the data holds.
    const LauncherColour music = pic.at(200, 193);
    EXPECT_TRUE(same(music, ROW) || same(music, ROW_HOVERED) || same(music, ROW_DISABLED));
    EXPECT_TRUE(pic.has(26, 199, 250, 207, same(music, ROW_DISABLED) ? DIM : TEXT));
  }
}

}  // namespace
