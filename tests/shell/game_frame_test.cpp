// SPDX-License-Identifier: MIT
// The main game frame on the real host: step timing by speed, fast mode, the province-ending
// step, palette cycling.
#include <cstring>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/input_poll.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/city_map.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/map_flags.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "host/display.h"
#include "host/sdl/events.h"
#include "tests/support/host_harness.h"
#include "tests/support/shell_fixture.h"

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

// Time for a step at speed 100 (50 ms) in every frame: two ticks of the game clock.
constexpr uint64_t STEP_GAP_MS = 110;

// Each step runs one step of the monthly plan, whatever the month does.
int32_t plan_steps_since(int32_t before) { return (plan_step - before + PLAN_STEPS) % PLAN_STEPS; }

TEST_F(GameFrameTest, FastModeRunsFourStepsAFrameAndReplacesTheMap) {
  const GameRun run = run_game([] {
    start_graphics();
    settings.game_speed = 100;
    struct Case {
      int32_t fast, steps, next_fast;
    };
    const int64_t before = presents();
    for (const Case& c : {Case{0, 1, 0}, Case{1, 4, 2}, Case{2, 4, 3}}) {
      const int32_t before = plan_step;
      army_count = -1;  // every step's army pass sets it
      fast_forward = c.fast;
      advance_clock(STEP_GAP_MS);
      run_game_frame();
      EXPECT_EQ(plan_steps_since(before), c.steps) << c.fast;
      EXPECT_EQ(army_count, 0) << c.fast;
      EXPECT_EQ(fast_forward, c.next_fast);
    }
    EXPECT_EQ(presents() - before, 3);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(GameFrameTest, AProvinceEndingStepDrawsAndPresentsNothing) {
  for (int32_t mode : {1, 2, 3}) {
    bool went_on = false;
    const GameRun run = run_game([mode, &went_on] {
      start_graphics();
      settings.game_speed = 100;
      const int32_t before = plan_step;
      army_count = -1;
      game_mode = mode;  // the step's month end decided the province's fate
      fast_forward = 2;
      const uint64_t published = host_publish_count();
      close_window();  // an input poll would end the run here
      advance_clock(STEP_GAP_MS);
      run_game_frame();
      went_on = true;
      EXPECT_EQ(host_publish_count(), published) << mode;  // no frame, no palette
      EXPECT_EQ(plan_steps_since(before), 1) << mode;      // the first step stopped the frame
      EXPECT_EQ(army_count, -1) << mode;                   // before its walkers and armies ran
      EXPECT_EQ(fast_forward, 2);                          // nothing after the steps ran
    });
    EXPECT_TRUE(went_on) << mode;
    EXPECT_EQ(run.result, 1);
    EXPECT_EQ(run.presents, 0);
  }
}

// Runs one frame once the game clock has reached ms; the palette is cycled after the present,
// which still falls in that tick of the clock.
void run_frame_at(uint64_t ms) {
  while (ShellTest::game_clock_ms() < ms) ShellTest::advance_clock(1);
  run_game_frame();
}

TEST_F(GameFrameTest, PaletteCyclesOnTheClocksTimersUnlessPausedOrJumped) {
  const GameRun run = run_game([] {
    start_graphics();
    auto entry = [](int32_t i) { return current_palette[i * 3]; };
    auto seed = [] {
      for (int32_t i = 0; i < 256; ++i) current_palette[i * 3] = static_cast<uint8_t>(i & 63);
    };
    // The city: 64..71 every 60 ms, 80..85 every 150 ms; the clock reads 0, 50, 100, 160.
    seed();
    run_frame_at(0);
    run_frame_at(50);
    EXPECT_EQ(entry(64), 64 & 63);  // 50 ms: not yet
    run_frame_at(100);
    EXPECT_EQ(entry(64), 71 & 63);
    EXPECT_EQ(entry(80), 80 & 63);
    run_frame_at(160);
    EXPECT_EQ(entry(80), 85 & 63);
    EXPECT_EQ(entry(64), 70 & 63);  // rotated again 60 ms later
    EXPECT_EQ(ShellTest::game_clock_ms(), 160u);

    // Paused or jumped: nothing turns.
    for (void (*hold)() : {+[] { settings.game_paused = 1; }, +[] { view_jumped = 1; }}) {
      settings.game_paused = 0;
      view_jumped = 0;
      seed();
      for (int i = 0; i < 10; ++i) {
        hold();  // the map input clears view_jumped each frame; a scroll sets it again
        advance_clock(100);
        run_game_frame();
      }
      EXPECT_EQ(entry(64), 64 & 63);
      EXPECT_EQ(entry(80), 80 & 63);
    }

    // The province: 65..67, and 80..85 stay.
    settings.game_paused = 0;
    view_jumped = 0;
    view_kind = 1;
    seed();
    for (int i = 0; i < 10; ++i) {
      advance_clock(100);
      run_game_frame();
    }
    EXPECT_NE(entry(65), 65 & 63);
    EXPECT_EQ(entry(64), 64 & 63);
    EXPECT_EQ(entry(80), 80 & 63);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(GameFrameTest, HeldButtonStopsStepsButTheFrameGoesOn) {
  const GameRun run = run_game([] {
    start_graphics();
    settings.game_speed = 100;
    // The left button goes down on the map and stays down; the poll reads it from the host.
    AppEvent press = {};
    press.type = APP_EVENT_MOUSE_BUTTON_DOWN;
    press.button = {APP_BUTTON_LEFT, 1, 1, 240.0f, 240.0f};
    host().send(press);
    const int64_t before = presents();
    const int32_t plan_before = plan_step;
    for (int i = 0; i < 3; ++i) {
      advance_clock(STEP_GAP_MS);
      run_game_frame();
      EXPECT_EQ(left_held, 1);  // the poll saw the button down
    }
    EXPECT_EQ(presents() - before, 3);
    EXPECT_LE(plan_steps_since(plan_before), 1);  // at most the frame before the press was seen
  });
  EXPECT_EQ(run.result, 1);
}

// The placement outline: drawn over the map whenever no click mode is set and no drag is
// under way, with a build tool chosen too; drawing it marks its cells for redraw. Short of
// construction plebs, a drag's held frame marks only the cell under the pointer. A button held
// since a press that started no drag (in a click mode) leaves the outline on.
TEST_F(GameFrameTest, FootprintOutlineShowsUnlessAClickModeOrADrag) {
  const GameRun run = run_game([] {
    start_graphics();
    reset_view_state();
    settings.game_speed = 0;
    job_slots.slot[Job::CONSTRUCTION] = 0;
    job_slots.slot[Job::CONSTRUCTION + 1] = 1;
    const struct {
      uint8_t mode;
      int32_t tool;
      bool held;
      int32_t outlined;
    } cases[] = {{0, 0, false, 9},   {0, 13, false, 9}, {0, 13, true, 1}, {1, 0, false, 0},
                 {2, 13, true, 0},   {0, 13, true, 9},  {4, 13, false, 0}};
    bool was_held = false;
    for (const auto& c : cases) {
      AppEvent motion = {};
      motion.type = APP_EVENT_MOUSE_MOTION;
      motion.motion.x = 240.0f;
      motion.motion.y = 240.0f;
      host().send(motion);
      if (c.held != was_held) {
        AppEvent button = {};
        button.type = c.held ? APP_EVENT_MOUSE_BUTTON_DOWN : APP_EVENT_MOUSE_BUTTON_UP;
        button.button = {APP_BUTTON_LEFT, uint8_t(c.held ? 1 : 0), 1, 240.0f, 240.0f};
        host().send(button);
        was_held = c.held;
      }
      ui_mode = c.mode;
      city_tool = c.tool;
      cursor_footprint = 2;  // a 3 x 3 building
      for (int frame = 0; frame < 2; ++frame) {  // the first frame takes the queued pointer
        for (CityCell& cell : city_map) cell.draw &= uint8_t(~DRAW_REDRAW);
        advance_clock(20);
        run_game_frame();
      }
      ASSERT_EQ(left_held, c.held ? 1 : 0);
      ASSERT_EQ(cursor_on_map, 1);
      int32_t outlined = 0;
      for (const CityCell& cell : city_map) outlined += (cell.draw & DRAW_REDRAW) != 0;
      EXPECT_EQ(outlined, c.outlined) << "ui_mode " << int(c.mode) << " tool " << c.tool << " held " << c.held;
    }
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
