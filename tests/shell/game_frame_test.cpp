// SPDX-License-Identifier: MIT
// The main game frame: step timing by speed, fast mode, the province-ending step, palette cycling.
#include <cstring>

#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/input_poll.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/map_flags.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"
#include "tests/shell/fake_host.h"
#include "tests/shell/shell_fixture.h"

namespace {

using GameFrameTest = ShellTest;

TEST(StepIntervalTest, SpeedGivesTheIntervalInWholeTensOfSpeed) {
  const struct {
    int32_t speed, sim_ms, scroll_ms;
  } cases[] = {{100, 50, 20}, {91, 50, 20},  {90, 100, 70}, {81, 100, 70}, {50, 300, 270},
               {11, 450, 420}, {10, 500, 470}, {1, 500, 470},  {0, 0, 0}};
  for (const auto& c : cases) {
    EXPECT_EQ(sim_step_interval_ms(c.speed), c.sim_ms) << c.speed;
    EXPECT_EQ(scroll_step_interval_ms(c.speed), c.scroll_ms) << c.speed;
  }
}

TEST_F(GameFrameTest, StepIsDueOnceTheIntervalGatheredWithoutCatchUp) {
  settings.game_speed = 100;
  frame_ms = 20;
  EXPECT_FALSE(check_sim_step_due());  // 20
  EXPECT_FALSE(check_sim_step_due());  // 40
  EXPECT_TRUE(check_sim_step_due());   // 60: due, and the count restarts
  EXPECT_EQ(step_accumulator_ms, 0);
  frame_ms = 2000;                     // a long pause gives one step, not forty
  EXPECT_TRUE(check_sim_step_due());
  frame_ms = 20;
  EXPECT_FALSE(check_sim_step_due());

  settings.game_speed = 0;
  frame_ms = 100000;
  EXPECT_FALSE(check_sim_step_due());

  // Scrolling keeps its own count and ignores the pause and the holds.
  settings.scroll_speed = 85;  // 70 ms
  settings.game_paused = 1;
  left_held = 1;
  frame_ms = 40;
  EXPECT_FALSE(check_scroll_step_due());
  EXPECT_TRUE(check_scroll_step_due());
  EXPECT_EQ(scroll_accumulator_ms, 0);
  settings.scroll_speed = 0;
  EXPECT_FALSE(check_scroll_step_due());
}

TEST_F(GameFrameTest, StepsWaitWhilePausedJumpedFlaggedInAPanelOrHeld) {
  void (*const holds[])() = {
      [] { settings.game_paused = 1; }, [] { view_jumped = 1; }, [] { flags_shown = 1; },
      [] { ui_mode = 5; },              [] { left_held = 1; },
  };
  for (auto hold : holds) {
    reset_game_state();
    settings.game_speed = 100;
    hold();
    frame_ms = 1000;
    EXPECT_FALSE(check_sim_step_due());
    EXPECT_EQ(step_accumulator_ms, 1000);  // time still gathers
    fast_forward = 2;                      // fast mode runs whatever holds
    EXPECT_TRUE(check_sim_step_due());
    EXPECT_EQ(step_accumulator_ms, 2000);
  }
}

TEST_F(GameFrameTest, FastModeRunsFourStepsAFrameAndReplacesTheMap) {
  start_graphics();
  settings.game_speed = 100;
  fake_host.frame_step_ms = 50;
  struct Case {
    int32_t fast, steps, next_fast;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 4, 2}, Case{2, 4, 3}}) {
    reset_call_log();
    fast_forward = c.fast;
    run_game_frame();
    EXPECT_EQ(count_logged_calls("run_armies"), c.steps) << c.fast;
    EXPECT_EQ(fast_forward, c.next_fast);
  }
  EXPECT_EQ(fake_host.presents, 3);
}

TEST_F(GameFrameTest, AProvinceEndingStepDrawsAndPresentsNothing) {
  start_graphics();
  settings.game_speed = 100;
  fake_host.frame_step_ms = 50;
  for (int32_t mode : {1, 2, 3}) {
    reset_call_log();
    game_mode = mode;  // the step's month end decided the province's fate
    fast_forward = 2;
    const int64_t before = fake_host.presents;
    fake_host.quit_after_presents = 0;  // an input poll would end the run with an exit
    run_game_frame();
    EXPECT_EQ(fake_host.presents, before) << mode;
    EXPECT_EQ(count_logged_calls("run_armies"), 0);  // the first step stopped the frame
    EXPECT_EQ(fast_forward, 2);                       // nothing after the steps ran
  }
}

TEST_F(GameFrameTest, PaletteCyclesOnTheClocksTimersUnlessPausedOrJumped) {
  start_graphics();
  fake_host.frame_step_ms = 20;
  auto entry = [](int32_t i) { return current_palette[i * 3]; };
  auto seed = [] {
    for (int32_t i = 0; i < 256; ++i) current_palette[i * 3] = static_cast<uint8_t>(i & 63);
  };
  // The city: 64..71 every 60 ms, 80..85 every 150 ms.
  seed();
  for (int i = 0; i < 2; ++i) run_game_frame();
  EXPECT_EQ(entry(64), 64 & 63);  // 40 ms: not yet
  run_game_frame();               // 60 ms
  EXPECT_EQ(entry(64), 71 & 63);
  EXPECT_EQ(entry(80), 80 & 63);
  for (int i = 0; i < 5; ++i) run_game_frame();  // 160 ms
  EXPECT_EQ(entry(80), 85 & 63);
  EXPECT_EQ(entry(64), 70 & 63);  // rotated again at 120 ms

  // Paused or jumped: nothing turns.
  for (void (*hold)() : {+[] { settings.game_paused = 1; }, +[] { view_jumped = 1; }}) {
    settings.game_paused = 0;
    view_jumped = 0;
    seed();
    hold();
    for (int i = 0; i < 10; ++i) run_game_frame();
    EXPECT_EQ(entry(64), 64 & 63);
    EXPECT_EQ(entry(80), 80 & 63);
  }

  // The province: 65..67, and 80..85 stay.
  settings.game_paused = 0;
  view_jumped = 0;
  view_kind = 1;
  seed();
  for (int i = 0; i < 10; ++i) run_game_frame();
  EXPECT_NE(entry(65), 65 & 63);
  EXPECT_EQ(entry(64), 64 & 63);
  EXPECT_EQ(entry(80), 80 & 63);
}

TEST_F(GameFrameTest, HeldButtonStopsStepsButTheFrameGoesOn) {
  start_graphics();
  settings.game_speed = 100;
  fake_host.frame_step_ms = 100;
  mouse_buttons = 1;
  // The poll reads the button from the host each frame; hold it there.
  for (int i = 0; i < 3; ++i) {
    mouse_buttons = 1;
    run_game_frame();
  }
  EXPECT_EQ(fake_host.presents, 3);
  EXPECT_LE(count_logged_calls("run_armies"), 1);  // at most the frame before the press was seen
}

}  // namespace
