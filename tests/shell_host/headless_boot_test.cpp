// SPDX-License-Identifier: MIT
// The whole game booted on the real host, headless, on virtual time and mkdata's data: frames
// captured at every present, input pushed per present, a quit to end, and the watchdog.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/gfx/panels.h"
#include "game/gfx/sprite_sheet.h"
#include "game/services.h"
#include "game/sound/music_control.h"
#include "host/audio/sound_driver.h"
#include "host/engine.h"
#include "tests/support/city_river.h"
#include "tests/support/film_script.h"
#include "tests/support/host_harness.h"
#include "tests/support/scripted_input.h"
#include "tests/support/start_menu_script.h"

namespace {

uint64_t frame_hash(const std::vector<uint8_t>& pixels, const std::vector<uint8_t>& palette) {
  uint64_t h = 1469598103934665603ull;
  for (uint8_t b : pixels) h = (h ^ b) * 1099511628211ull;
  for (uint8_t b : palette) h = (h ^ b) * 1099511628211ull;
  return h;
}

// A data folder made by mkdata, with some files taken away.
std::string make_data(TempDir& dir, std::initializer_list<const char*> missing = {}) {
  const std::string command = std::string(PELLAX_BUILD_DIR "/tools/mkdata ") + dir.path() + " >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0);
  for (const char* name : missing) std::remove(dir.file(name).c_str());
  return dir.path();
}

struct BootRun {
  std::vector<uint64_t> hashes;  // the frame at each present the engine waited after
  int result = -1;               // engine_run's: 1 normal end, 2 failure
  std::string out;               // what the game printed
  uint32_t city_music = 0;       // the status of the map views' music when the window closed
  bool hailed = false;           // the province's "Hail" page showed after the city's first frame
};

constexpr int32_t WATCHDOG_MS = 5000;  // real time the engine may go without presenting

// Boots the game: the start logos and the opening film play out, a click lets the version box
// go, New Game and Start this Game lead into the province, and the window is closed once
// `frames` more frames were presented (0: the game is expected to end by itself before any
// screen). The frame at the end is written to png when given.
BootRun boot(const std::string& data, uint64_t frames, const std::string& png = {}) {
  BootRun run;
  HostHarnessOptions options;
  options.data_dir = data;
  HostHarness host(options);
  EXPECT_TRUE(host.started());
  if (!host.started()) return run;
  auto deliver = host.clock().on_wait;
  std::atomic<bool> closed{false};
  host.clock().on_wait = [&](uint64_t deadline) {
    if (deliver) deliver(deadline);
    std::vector<uint8_t> pixels, palette;
    if (!closed && run.hashes.size() < host.presents() && host.read_frame(&pixels, &palette)) {
      run.hashes.push_back(frame_hash(pixels, palette));
    }
  };
  if (frames > 0) {
    pass_the_start(host, [&host, &closed, &run, frames] {
      start_a_new_game(host, [&host, &closed, &run, frames] {
        // After the city's first frame the message window takes the "Hail" from the ring.
        for (uint64_t k = 1; k <= frames; ++k) {
          host.at_present(host.presents() + k, [&run] {
            run.hailed = run.hailed || (shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 80, 64) &&
                                        shows_sprite(system_sheet, 51, 384, 384));
          });
        }
        host.at_present(host.presents() + frames, [&host, &closed, &run] {
          run.city_music = sequence_status(music_sequence_handles[0]);
          closed = true;
          host.push_quit();
        });
      });
    });
  }
  // The same keys at the same presents on every run.
  for (uint64_t present : {3u, 6u}) {
    HostEvent key = {};
    key.type = HOST_EVENT_KEY;
    key.key = HOST_KEY_LEFT;
    host.push_at_present(present, key);
  }
  reset_game_state();
  std::memset(current_palette, 0, sizeof current_palette);  // the palette of a fresh start
  testing::internal::CaptureStdout();
  host.start_engine([] { return engine_run(nullptr); });
  // The engine closes its own window once it has shown enough; the watchdog covers a hang.
  uint64_t seen = host.presents();
  auto last_progress = std::chrono::steady_clock::now();
  while (frames > 0 && !closed.load()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (host.presents() != seen) {
      seen = host.presents();
      last_progress = std::chrono::steady_clock::now();
    } else if (std::chrono::steady_clock::now() - last_progress > std::chrono::milliseconds(WATCHDOG_MS)) {
      ADD_FAILURE() << "watchdog: the engine stopped presenting after " << seen << " frames";
      break;
    }
  }
  if (!png.empty()) host.write_frame_png(png);
  run.result = host.join_engine();
  run.out = testing::internal::GetCapturedStdout();
  host.clock().on_wait = deliver;
  return run;
}

TEST(HeadlessBootTest, ReachesTheCityViewAndRepeatsFrameForFrame) {
  TempDir data;
  const std::string folder = make_data(data);
  const char* shot = std::getenv("SHELL_TEST_SCREENSHOT");
  const BootRun first = boot(folder, 12, shot ? shot : "");
  EXPECT_EQ(first.result, 1);  // the window close is a normal end
  ASSERT_GT(first.hashes.size(), 12u);  // the logos and the film, then the city
  EXPECT_TRUE(first.hailed);
  // The new province's city: mixed ground and a river from row 0 to another edge.
  bool all_ground = false;
  EXPECT_GE(distinct_ground_codes(&all_ground), 12);
  EXPECT_TRUE(all_ground);
  const CityRiver river = read_city_river();
  EXPECT_EQ(river.fault, "");
  EXPECT_GT(river.cells.size(), 1u);
  const BootRun second = boot(folder, 12);
  EXPECT_EQ(second.result, 1);
  EXPECT_EQ(second.hashes, first.hashes);
  // The city view started its music in slot 0 (the sound runs on SDL's dummy device here).
  EXPECT_EQ(first.city_music, HANDLE_PLAYING);
  EXPECT_EQ(second.city_music, HANDLE_PLAYING);
}

TEST(HeadlessBootTest, MissingFixedFileFailsBeforeAnyScreen) {
  TempDir data;
  const BootRun run = boot(make_data(data, {"misc.pl8"}), 0);
  EXPECT_EQ(run.result, 2);
  EXPECT_EQ(run.out, "File not found - code9.\n");
  EXPECT_TRUE(run.hashes.empty());
}

TEST(HeadlessBootTest, MissingViewSheetFailsWithItsMessage) {
  TempDir data;
  const BootRun run = boot(make_data(data, {"build1a.pl8"}), 0);
  EXPECT_EQ(run.result, 2);  // exit code 100
  EXPECT_EQ(run.out, "\nError loading graphics data - code 3 - file not found.\n");
}

}  // namespace


