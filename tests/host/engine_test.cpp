// SPDX-License-Identifier: MIT
// The engine thread's exit contract on a headless host, and the two shared small routines.
#include "host/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "game/gfx/graphics.h"
#include "game/services.h"
#include "host/input.h"
#include "host/png_writer.h"
#include "tests/support/host_harness.h"

namespace {

const char* screenshot_name = nullptr;
int unwound = 0;
int armed_inside = 0;

struct Witness {
  ~Witness() { ++unwound; }
};

// Runs engine_run with a routine on the harness's engine thread; its result.
int run_engine(HostHarness& host, void (*routine)(), const char* screenshot = nullptr) {
  screenshot_name = screenshot;
  unwound = 0;
  engine_set_game_routine(routine);
  host.start_engine([] { return engine_run(&screenshot_name); });
  const int result = host.join_engine();
  engine_set_game_routine(nullptr);
  return result;
}

TEST(EngineTest, ResultsOfEveryWayOut) {
  const struct {
    const char* name;
    void (*routine)();
    int result;
    int unwound;
  } cases[] = {
      {"returns", [] {}, 1, 0},
      {"engine_exit", [] { Witness w; armed_inside = engine_exit_is_armed(); engine_exit(); }, 1, 1},
      {"code 0 counts as a failure", [] { Witness w; engine_exit_with_code(0); }, 2, 1},
      {"code 100", [] { Witness w; engine_exit_with_code(100); }, 2, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HostHarness host;
    ASSERT_TRUE(host.started());
    EXPECT_EQ(run_engine(host, c.routine), c.result);
    EXPECT_EQ(unwound, c.unwound);
    EXPECT_EQ(engine_exit_is_armed(), 0);
  }
  EXPECT_EQ(armed_inside, 1);
}

TEST(EngineTest, ExitOutsideTheGameOnlyAsksToQuit) {
  // Each way out on a fresh host, so each one's own quit request is what is seen.
  for (void (*exit_now)() : {+[] { engine_exit(); }, +[] { engine_exit_with_code(5); }}) {
    HostHarness host;
    ASSERT_FALSE(host_is_quitting());
    exit_now();  // returns: nothing to unwind to
    EXPECT_TRUE(host_is_quitting());
    EXPECT_EQ(engine_exit_is_armed(), 0);
  }
}

// Draws a recognisable frame, then waits for the window to close as the game does.
void draw_and_wait() {
  ASSERT_TRUE(graphics_init());
  uint8_t palette[768] = {};
  palette[7 * 3] = 63;
  svc_set_palette(palette);
  std::memset(frame_buffer, 7, FRAME_BUFFER_BYTES);
  frame_buffer[0] = 3;
  for (;;) {
    svc_read_mouse();
    svc_present_frame();
  }
}

TEST(EngineTest, WindowCloseUnwindsThroughTheMouseAndWritesTheScreenshot) {
  HostHarness host;
  screenshot_name = "last.png";
  engine_set_game_routine(draw_and_wait);
  host.start_engine([] { return engine_run(&screenshot_name); });
  ASSERT_TRUE(host.wait_presents(3));
  host.push_quit();  // SDL's quit: MouseState.quit, no host quit flag
  EXPECT_EQ(host.join_engine(), 1);
  engine_set_game_routine(nullptr);
  EXPECT_EQ(frame_buffer, nullptr);  // graphics_shutdown ran
  std::vector<uint8_t> pixels, palette;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(png_read_indexed(host.user().file("last.png").c_str(), &pixels, &palette, &w, &h));
  ASSERT_EQ(pixels.size(), 640u * 480u);
  EXPECT_EQ(pixels[0], 3);
  EXPECT_EQ(pixels[1], 7);
  EXPECT_EQ(palette[7 * 3], 255);
}

TEST(EngineTest, QuitEventUnwindsThroughTheKeyPoll) {
  HostHarness host;
  engine_set_game_routine([] {
    ASSERT_TRUE(graphics_init());
    for (;;) {
      svc_poll_key();
      svc_present_frame();
    }
  });
  host.start_engine([] { return engine_run(nullptr); });
  ASSERT_TRUE(host.wait_presents(2));
  HostEvent quit = {};
  quit.type = HOST_EVENT_QUIT;
  host.push(quit);
  EXPECT_EQ(host.join_engine(), 1);
  engine_set_game_routine(nullptr);
}

TEST(EngineTest, ScreenshotFailureFailsTheRun) {
  HostHarness host;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_engine(host, [] { ASSERT_TRUE(graphics_init()); }, "no/such/folder/x.png"), 2);
  // The harness's data folder has no timbre bank, which the sound start-up reports first.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "could not load the Miles OPL bank (PELLAX.OPL or PELLAX.AD)\n"
            "could not write screenshot to no/such/folder/x.png\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_engine(host, [] {}, "nothing-drawn.png"), 2);  // no frame buffer
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "could not write screenshot to nothing-drawn.png\n");
  // After a fatal error the game's own message is the only one: no screenshot complaint follows.
  testing::internal::CaptureStderr();
  EXPECT_EQ(run_engine(host, [] { engine_exit_with_code(100); }, "nothing-drawn.png"), 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST(TrimTrailingBlanksTest, Table) {
  const struct {
    std::string text;  // the buffer's bytes
    int32_t length;
    int32_t result;
    std::string after;
  } cases[] = {
      {std::string("ab  ") + std::string(21, '\0'), 25, 2, std::string("ab\0 ", 4) + std::string(21, '\0')},
      {"abcdefgh", 8, 8, "abcdefgh"},
      {"abc   ", 6, 3, std::string("abc\0  ", 6)},
      {"    ", 4, 0, std::string("\0   ", 4)},
      {std::string("a b \0zz  ", 9), 9, 3, std::string("a b\0\0zz  ", 9)},
      {"abc", 0, 0, "abc"},
      {"abc", -4, 0, "abc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string buffer = c.text;
    EXPECT_EQ(trim_trailing_blanks(buffer.data(), c.length), c.result);
    EXPECT_EQ(buffer, c.after);
  }
  EXPECT_EQ(trim_trailing_blanks(nullptr, 5), 0);
}

TEST(ReadWholeAssetTest, WholeFilesOnly) {
  HostHarness host;
  host.data().write("SONG.XMI", "FORM-music");
  host.data().write("EMPTY.XMI", "");
  size_t size = 0;
  uint8_t* bytes = read_whole_asset("song.xmi", &size);
  ASSERT_NE(bytes, nullptr);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), size), "FORM-music");
  std::free(bytes);
  size = 99;
  EXPECT_EQ(read_whole_asset("EMPTY.XMI", &size), nullptr);
  EXPECT_EQ(read_whole_asset("MISSING.XMI", &size), nullptr);
  EXPECT_EQ(read_whole_asset(nullptr, &size), nullptr);
  EXPECT_EQ(read_whole_asset("SONG.XMI", nullptr), nullptr);
  EXPECT_EQ(size, 99u);
}

}  // namespace
