// SPDX-License-Identifier: MIT
// The tutorial on the real host and mkdata's pictures: the pages walked with their buttons, the
// practice after a page and its countdown, the buttons it unlocks, and the question at its end.
#include "game/screens/tutorial.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/screens/help_viewer.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/ratings.h"
#include "game/ui/hot_regions.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/golden.h"
#include "tests/support/input_script.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using TutorialTest = ShellTest;

constexpr int32_t BUTTON_Y = 430;
constexpr int32_t BACK_X = 30, FIRST_SECTION_X = 70, FORWARD_X = 110;
constexpr int32_t CLOSE_X = 600, CLOSE_Y = 440;  // the page's close icon and the practice's close square
constexpr int32_t YES_X = 200, NO_X = 248, ANSWER_Y = 215;
constexpr int32_t NO_PRACTICE = -100;  // a countdown no practice ever leaves

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * 640 + x]; }



// The hot rectangle of a panel button: its record's size at its home + 238 across.
struct Rect {
  int32_t x = 0, y = 0, w = 0, h = 0;
};
Rect button_rect(const SpriteSheet& panel_index, int32_t region) {
  const uint8_t* r = sprite_record(panel_index, region);
  if (r == nullptr) return {};
  return {record_home_x(r) + 238, record_home_y(r), record_width(r), record_height(r)};
}
bool all_shaded(const Rect& r) { return r.w > 0 && count_colour(r.x, r.y, r.w, r.h, 26) == r.w * r.h; }

// The page's own picture and text are on screen and its buttons are being waited for.
bool page_shown(int32_t page) { return tutorial_page == page && current_help_topic == page + 60; }
bool practising() { return tutorial_countdown >= 0; }

// Forward from page into the practice before the next page, its own steps, and its close square.
void practise_after(InputScript& s, int32_t page, int32_t stage, const std::function<void(InputScript&)>& steps = nullptr) {
  s.wait_until([page] { return page_shown(page); })
      .run([] { tutorial_countdown = NO_PRACTICE; })
      .click(FORWARD_X, BUTTON_Y)
      .wait_until(practising)
      .run([page, stage] {
        EXPECT_EQ(tutorial_page, page + 1);
        EXPECT_EQ(tutorial_stage, stage);
        EXPECT_EQ(view_kind, 0);
      });
  if (steps) steps(s);
  s.click(CLOSE_X, CLOSE_Y);
}

// The countdown in the panel stands while the game is paused and goes on after.
void pause_and_resume(InputScript& s) {
  auto held = std::make_shared<int32_t>(0);
  s.run([held] {
     EXPECT_GT(tutorial_countdown, TUTORIAL_PRACTICE_FRAMES - 50);  // shown as 100
     EXPECT_TRUE(shows_sprite(system_sheet, 4, 500, 435));
     EXPECT_GT(count_colour(518, 440, 48, 24, 16), 0);
     settings.game_paused = 1;
     *held = tutorial_countdown;
   })
      .wait_presents(5)
      .run([held] {
        EXPECT_EQ(tutorial_countdown, *held);
        settings.game_paused = 0;
      })
      .wait_presents(3)
      .run([held] { EXPECT_LT(tutorial_countdown, *held); });
}

// The hot region under the pointer at the centre of a panel button.
int32_t region_at_centre(const Rect& r) {
  cursor_x = r.x + r.w / 2;
  cursor_y = r.y + r.h / 2;
  find_hot_region();
  return hot_region;
}

// Stage 2: the water button (region 19) works, the road button (16, stage 3) is shaded and is no
// hot region, so a click on it falls through.
void check_stage_2_buttons(InputScript& s) {
  s.run([] {
    EXPECT_EQ(is_city_button_unlocked(19 - 4), 1);
    EXPECT_EQ(is_city_button_unlocked(16 - 4), 0);
    const Rect road = button_rect(city_panel_index, 16), water = button_rect(city_panel_index, 19);
    EXPECT_TRUE(all_shaded(road));  // as the practice's panel drew it
    EXPECT_FALSE(all_shaded(water));
    const int32_t x = cursor_x, y = cursor_y;
    EXPECT_EQ(region_at_centre(water), 19);
    EXPECT_NE(region_at_centre(road), 16);
    cursor_x = x;
    cursor_y = y;
  });
}

// The pages from first to last with Forward, practising where the tutorial does.
void forward_through(InputScript& s, int32_t first, int32_t last) {
  for (int32_t page = first; page <= last; ++page) {
    const int32_t stage = tutorial_page_stage[page + 1];
    if (stage != 0) {
      practise_after(s, page, stage);
    } else {
      s.wait_until([page] { return page_shown(page); }).click(FORWARD_X, BUTTON_Y);
    }
  }
}

TEST_F(TutorialTest, AScriptedRunThroughEveryPageAndItsPractice) {
  const GameRun run = run_game([] {
    start_graphics();
    settings.skill_level = 3;
    settings.city_only_mode = 0;
    InputScript s;
    forward_through(s, 0, 7);
    // Forward on page 8 practises stage 1 before page 9 is shown.
    practise_after(s, 8, 1, pause_and_resume);
    forward_through(s, 9, 9);
    // Back from 10 shows 9 without its practice and waits there for a button.
    s.wait_until([] { return page_shown(10); })
        .run([] { tutorial_countdown = NO_PRACTICE; })
        .click(BACK_X, BUTTON_Y)
        .wait_until([] { return page_shown(9); })
        .run([] { frame_buffer[300 * 640 + 300] = 77; })
        .wait_presents(8)
        .run([] {
          EXPECT_EQ(tutorial_countdown, NO_PRACTICE);
          EXPECT_TRUE(page_shown(9));
          EXPECT_EQ(at(300, 300), 77);  // the page was not drawn again
        })
        .click(BACK_X, BUTTON_Y);
    // Forward from 8 practises again.
    practise_after(s, 8, 1);
    forward_through(s, 9, 12);
    practise_after(s, 13, 2, check_stage_2_buttons);
    // The first-section button shows page 7, with no practice.
    s.wait_until([] { return page_shown(14); })
        .run([] { tutorial_countdown = NO_PRACTICE; })
        .click(FIRST_SECTION_X, BUTTON_Y)
        .wait_until([] { return page_shown(7); })
        .run([] { EXPECT_EQ(tutorial_countdown, NO_PRACTICE); });
    forward_through(s, 7, 31);
    // Forward on the last page ends the tutorial with the question; Yes keeps the city.
    s.wait_until([] { return tutorial_mode == 0; }).click(YES_X, ANSWER_Y);
    s.start();
    run_tutorial();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(tutorial_started, 1);
    EXPECT_EQ(tutorial_mode, 0);
    EXPECT_EQ(tutorial_page, 32);
    EXPECT_EQ(settings.skill_level, 3);
    EXPECT_EQ(settings.city_only_mode, 0);
    EXPECT_EQ(career_start_year, -200);
    EXPECT_EQ(current_province, 0);
    EXPECT_EQ(count_colour(0, 0, 640, 480, 0), 640 * 480);  // cleared for the game to come
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(TutorialTest, ClosingFromAnyPageAsksAndAMissingPictureIsPassedOver) {
  hide("tut_03a.pl8");  // page 4
  const GameRun run = run_game([] {
    start_graphics();
    InputScript s;
    forward_through(s, 0, 3);
    s.wait_until([] { return page_shown(5); })
        .click(BACK_X, BUTTON_Y)
        .wait_until([] { return page_shown(3); })
        .click(CLOSE_X, CLOSE_Y)
        .wait_until([] { return tutorial_mode == 0; })
        .click(NO_X, ANSWER_Y);
    s.start();
    run_tutorial();
    EXPECT_TRUE(s.finished());
    EXPECT_EQ(tutorial_started, 0);
    EXPECT_EQ(tutorial_page, 32);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(TutorialTest, APageShowsItsPictureTitleTextAndButtons) {
  const GameRun run = run_game([] {
    start_graphics();
    InputScript s;
    forward_through(s, 0, 0);
    s.wait_until([] { return page_shown(1); }).run([] {
      // Topic 61's record places the title at (16, 16) and the text 30 rows lower, 602 wide.
      EXPECT_EQ(help_topic_record.a, 16);
      EXPECT_EQ(help_topic_record.b, 16);
      EXPECT_EQ(help_topic_record.c, 602);
      EXPECT_GT(count_colour(16, 16, 300, 24, 16), 30);
      EXPECT_EQ(count_colour(1, 16, 15, 60, 16), 0);  // nothing left of the title but the picture's rim
      EXPECT_GT(count_colour(16, 46, 602, 16, 16), 30);
      for (int32_t y : {416, 432, 448}) EXPECT_GT(count_colour(160, y, 200, 12, 16), 20) << y;
      EXPECT_GT(count_colour(432, 436, 150, 12, 16), 20);
      EXPECT_TRUE(shows_sprite(system_sheet, 51, 592, 432));
      // Elsewhere the frame is the picture: rows 300..309 as tut_01b.pl8 holds them.
      const std::string picture = ShellTest::data_file("tut_01b.pl8");
      ASSERT_GE(picture.size(), 24u + 640u * 480u);
      EXPECT_EQ(std::memcmp(frame_buffer + 300 * 640, picture.data() + 24 + 300 * 640, 10 * 640), 0);
      EXPECT_EQ(std::memcmp(current_palette + 3, ShellTest::data_file("tut_01b.256").data() + 3, 765), 0);
      EXPECT_TRUE(frame_matches_golden("tutorial_page_1"));
    });
    s.click(CLOSE_X, CLOSE_Y).wait_until([] { return tutorial_mode == 0; }).click(NO_X, ANSWER_Y);
    s.start();
    run_tutorial();
    EXPECT_TRUE(s.finished());
  });
  EXPECT_EQ(run.result, 1);
}

// A side panel's pictures and every button on it, for the shading to cover.
void draw_city_panel() {
  for (int32_t i = 0; i < 28; ++i) draw_city_panel_piece(i);
}
void draw_province_panel() {
  for (int32_t i = 0; i < 23; ++i) draw_province_panel_piece(i);
}

TEST_F(TutorialTest, LockedButtonsAreShadedByStage) {
  const GameRun run = run_game([] {
    start_graphics();
    set_palette(city_palette);
    tutorial_mode = 1;
    for (int32_t stage : {0, 1, 2, 3, 5, 6, 7, 8, 9}) {
      tutorial_stage = stage;
      draw_city_panel();
      shade_locked_city_buttons();
      for (int32_t i = 0; i < CITY_LOCKABLE_BUTTONS; ++i) {
        const bool locked = city_button_min_stage[i] > stage;
        EXPECT_EQ(is_city_button_unlocked(i), locked ? 0 : 1) << stage << " " << i;
        EXPECT_EQ(all_shaded(button_rect(city_panel_index, i + 4)), locked) << stage << " city " << i + 4;
      }
      draw_province_panel();
      shade_locked_province_buttons();
      for (int32_t i = 0; i < PROVINCE_LOCKABLE_BUTTONS; ++i) {
        const bool locked = province_button_min_stage[i] > stage;
        EXPECT_EQ(is_province_button_unlocked(i), locked ? 0 : 1) << stage << " " << i;
        EXPECT_EQ(all_shaded(button_rect(province_panel_index, i + 4)), locked) << stage << " province " << i + 4;
      }
    }
    // Out of range nothing is unlocked; out of tutorial mode nothing is drawn.
    for (int32_t i : {-1, 24, 1000}) EXPECT_EQ(is_city_button_unlocked(i), 0) << i;
    for (int32_t i : {-1, 19}) EXPECT_EQ(is_province_button_unlocked(i), 0) << i;
    tutorial_mode = 0;
    tutorial_stage = 0;
    draw_city_panel();
    shade_locked_city_buttons();
    draw_tutorial_countdown();
    EXPECT_FALSE(all_shaded(button_rect(city_panel_index, 10)));
    EXPECT_FALSE(shows_sprite(system_sheet, 4, 500, 435));
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(TutorialTest, ThePracticePanelShowsShadedButtonsAndTheCountdown) {
  const GameRun run = run_game([] {
    start_graphics();
    reset_view_state();
    tutorial_mode = 1;
    tutorial_stage = 2;
    tutorial_countdown = TUTORIAL_PRACTICE_FRAMES;
    enter_view_mode();          // the city's whole screen, its panel redrawn for the tutorial
    draw_tutorial_countdown();  // as every frame of the practice adds it
    // 6 x 2 plain tiles at (500, 435) and 5049 / 50 = 100 in the big font at (518, 444).
    for (int32_t r = 0; r < 2; ++r) {
      for (int32_t c : {0, 5}) EXPECT_TRUE(shows_sprite(system_sheet, 4, 500 + 16 * c, 435 + 16 * r)) << r << c;
    }
    EXPECT_GT(count_colour(518, 440, 60, 24, 16), 30);
    EXPECT_EQ(count_colour(500, 435, 18, 32, 16), 0);  // nothing left of the number
    // The locked buttons are shaded, except where the "Tutorial" box from (479, 368) covers them.
    for (int32_t i = 0; i < CITY_LOCKABLE_BUTTONS; ++i) {
      const Rect r = button_rect(city_panel_index, i + 4);
      if (r.y + r.h > 368) continue;
      EXPECT_EQ(all_shaded(r), city_button_min_stage[i] > 2) << i + 4;
    }
    EXPECT_TRUE(frame_matches_golden("tutorial_mode_panel", GoldenRect{480, 0, 160, 480}));
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(TutorialTest, AConfirmedQuitLeavesTheTutorialFromAPageOrAPractice) {
  const std::function<void(InputScript&)> quits[] = {
      [](InputScript& s) { s.wait_until([] { return page_shown(2); }); },
      [](InputScript& s) {
        forward_through(s, 2, 7);
        s.wait_until([] { return page_shown(8); })
            .run([] { tutorial_countdown = NO_PRACTICE; })
            .click(FORWARD_X, BUTTON_Y)
            .wait_until(practising);
      },
  };
  for (const auto& quit_at : quits) {
    game_quit = 0;
    const GameRun run = run_game([&quit_at] {
      start_graphics();
      InputScript s;
      forward_through(s, 0, 1);
      quit_at(s);
      s.run([] { game_quit = 1; });  // as a confirmed quit leaves it
      s.start();
      run_tutorial();
      EXPECT_TRUE(s.finished());
      EXPECT_EQ(tutorial_mode, 0);
      EXPECT_EQ(tutorial_started, 0);
      EXPECT_LT(tutorial_page, 32);  // nothing more was shown or asked
    });
    EXPECT_EQ(run.result, 1);
  }
}

}  // namespace
