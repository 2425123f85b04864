// SPDX-License-Identifier: MIT
// The app callbacks around a running host: F11 and F10 with launcher.ini, events before the
// host starts, the exit code read by iterate, and the callback runner itself.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/app.h"
#include "host/display.h"
#include "host/input.h"
#include "host/sdl/events.h"
#include "tests/support/host_harness.h"

namespace {

// Builds a key press from a zeroed event, so modifiers or other fields a handler might look at are
// 0 unless set here.
AppEvent key_down(int32_t key, bool repeat = false) {
  AppEvent e = {};
  e.type = APP_EVENT_KEY_DOWN;
  e.key.key = key;
  e.key.down = 1;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

// Points the app at the harness's own user folder, so launcher.ini is written there, and marks the
// host as started, without which events are dropped.
void started_app(AppState* app, HostHarness& host) {
  std::snprintf(app->user_dir, sizeof app->user_dir, "%s", host.user().path().c_str());
  app->host_started = 1;
}

TEST(AppEventsTest, F11AndF10ToggleTheWindowAndRewriteTheSettings) {
  // This has to come before the harness is constructed, since the video driver is chosen when SDL
  // starts its video part. The last argument replaces a value already in the environment.
  setenv("SDL_VIDEODRIVER", "dummy", 1);  // never a real window here: others read the X screen
  HostHarnessOptions options;
  options.window = true;
  HostHarness host(options);
  ASSERT_TRUE(host.started());
  AppState app;
  started_app(&app, host);
  const std::string ini = host.user().file("launcher.ini");

  EXPECT_EQ(app_handle_event(&app, key_down(APP_KEY_F11)), APP_CONTINUE);
  EXPECT_TRUE(host_is_fullscreen());
  EXPECT_EQ(app.fullscreen, 1);
  // The app was default-constructed, so language and music are written as "auto" and "dos". Each
  // toggle rewrites the complete file, not just the line that changed.
  EXPECT_EQ(read_file(ini), "fullscreen=1\nscaling=integer\nlanguage=auto\nmusic=dos\n");

  EXPECT_EQ(app_handle_event(&app, key_down(APP_KEY_F10)), APP_CONTINUE);
  EXPECT_TRUE(host_is_fractional());
  // F10 changes the scaling line and must leave the fullscreen state from the F11 before it alone.
  EXPECT_EQ(read_file(ini), "fullscreen=1\nscaling=fractional\nlanguage=auto\nmusic=dos\n");

  app_handle_event(&app, key_down(APP_KEY_F11, true));  // a repeat toggles nothing
  EXPECT_TRUE(host_is_fullscreen());
  // A fresh press toggles again. Had the repeat above counted, this press would switch fullscreen
  // on instead of off.
  app_handle_event(&app, key_down(APP_KEY_F11));
  EXPECT_FALSE(host_is_fullscreen());
  EXPECT_EQ(read_file(ini), "fullscreen=0\nscaling=fractional\nlanguage=auto\nmusic=dos\n");

  // A wait of 0 only polls, so the test does not hang on the empty queue it expects.
  HostEvent reached;
  EXPECT_FALSE(host_wait_event(&reached, 0)) << "the toggles do not reach the game";
}

TEST(AppEventsTest, FullscreenThatCannotBeAppliedIsNotRemembered) {
  HostHarness host;  // headless: there is no window to make fullscreen
  AppState app;
  started_app(&app, host);
  // The file is still written after the failed switch, but with the state the window really has:
  // fullscreen=0.
  app_handle_event(&app, key_down(APP_KEY_F11));
  EXPECT_EQ(app.fullscreen, 0);
  EXPECT_EQ(read_file(host.user().file("launcher.ini")), "fullscreen=0\nscaling=integer\nlanguage=auto\nmusic=dos\n");
}

TEST(AppEventsTest, EventsReachTheHostOnlyOnceItStarted) {
  HostHarness host;
  AppState app;
  std::snprintf(app.user_dir, sizeof app.user_dir, "%s", host.user().path().c_str());
  AppEvent quit = {};
  quit.type = APP_EVENT_QUIT;
  app_handle_event(&app, quit);  // dropped: the host has not started
  MouseState mouse;
  // The quit shows up as a flag in the mouse state, so that is where both halves of this test look
  // for it.
  host_get_mouse_state(&mouse);
  EXPECT_EQ(mouse.quit, 0);
  app.host_started = 1;
  app_handle_event(&app, quit);
  host_get_mouse_state(&mouse);
  EXPECT_EQ(mouse.quit, 1);
  // Whether the harness counts as active is not fixed here, so the expected rate is taken from the
  // host. The hint has to agree with it: 1 goes with "120" and 0 with "15".
  EXPECT_EQ(app.rate, host_is_active() ? 1 : 0);
  EXPECT_STREQ(sdl_get_hint(APP_HINT_MAIN_CALLBACK_RATE), app.rate ? "120" : "15");
}

TEST(AppEventsTest, IterateEndsOnTheEngineResult) {
  AppState app;
  // exit_code is not the process status itself: its default keeps the loop going, 1 ends it with
  // success and 2 with failure.
  EXPECT_EQ(app_iterate(&app), APP_CONTINUE);
  app.exit_code = 1;
  EXPECT_EQ(app_iterate(&app), APP_SUCCESS);
  app.exit_code = 2;
  EXPECT_EQ(app_iterate(&app), APP_FAILURE);
}

// ---- The runner ----

int iterations = 0;
// The runner takes plain function pointers, so the callbacks can report only through variables at
// this level. The test resets both counters for each row.
int quits = 0;
AppResult quit_result = APP_CONTINUE;

void count_quit(void*, AppResult result) {
  ++quits;
  quit_result = result;
}

TEST(AppRunnerTest, QuitIsAlwaysCalledAndTheStatusFollowsTheResult) {
  const struct {
    const char* name;
    AppInitFunc init;
    AppIterateFunc iterate;
    int status;
    AppResult result;
    int iterations;
  } cases[] = {
      {"failed init", [](void**, int, char**) { return APP_FAILURE; }, [](void*) { return APP_CONTINUE; }, 1,
       APP_FAILURE, 0},
      {"init ends at once", [](void**, int, char**) { return APP_SUCCESS; }, [](void*) { return APP_CONTINUE; }, 0,
       APP_SUCCESS, 0},
      {"iterate succeeds", [](void**, int, char**) { return APP_CONTINUE; },
       [](void*) { return ++iterations == 3 ? APP_SUCCESS : APP_CONTINUE; }, 0, APP_SUCCESS, 3},
      {"iterate fails", [](void**, int, char**) { return APP_CONTINUE; },
       [](void*) { return ++iterations == 2 ? APP_FAILURE : APP_CONTINUE; }, 1, APP_FAILURE, 2},
  };
  // The runner paces its loop by this hint. At 1000 a second the two or three iterations of a row
  // take next to no time.
  sdl_set_hint(APP_HINT_MAIN_CALLBACK_RATE, "1000");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    iterations = 0;
    quits = 0;
    // Built the way main() receives it: writable text and a null pointer after the last argument.
    char program[] = "pellax2";
    char* argv[] = {program, nullptr};
    EXPECT_EQ(app_run_callbacks(1, argv, c.init, c.iterate, [](void*, const AppEvent&) { return APP_CONTINUE; },
                                count_quit),
              c.status);
    // quit_result is not reset between rows. Exactly one quit call, counted from 0, shows that the
    // value compared next belongs to this row.
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(quit_result, c.result);
    EXPECT_EQ(iterations, c.iterations);
  }
}

// Null, empty, zero, negative and half-numeric values ("12x") all fall back to 60, while a number
// that is merely too large is brought down to 1000.
TEST(AppRunnerTest, RateOfTheHint) {
  const struct {
    const char* value;
    int32_t rate;
  } cases[] = {{"120", 120}, {"15", 15}, {"60", 60}, {nullptr, 60}, {"", 60}, {"0", 60}, {"-5", 60},
               {"12x", 60},  {"5000", 1000}};
  for (const auto& c : cases) EXPECT_EQ(app_callback_rate_of(c.value), c.rate) << (c.value ? c.value : "null");
}

}  // namespace
