// SPDX-License-Identifier: MIT
// The career's steps through the real frames: the choice of the next province (the first
// province's panel, a click on an offered province, the confirmation), a city-only posting, a
// world with nothing left to govern; and the year-end review with its report and autosave.
#include "game/ui/career_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/screens/empire_map.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/ratings.h"
#include "game/ui/forum_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "tests/screens/forum_fixture.h"
#include "tests/support/film_script.h"

namespace {

using CareerTest = ForumTest;

constexpr int32_t WINGAME_FILM = 9;  // mkdata's film numbers
constexpr int32_t VIEW_FILM_TOP = 57;
// lastyear.sav must have exactly this size, so a change to the saved format means changing the
// number here too.
constexpr size_t SAVED_GAME_BYTES = 225745;

// The campaign's first posting: only the home province is Roman.
void set_up_first_posting() {
  settings.city_only_mode = 0;
  // Rank 0 is what brings up the first province's panel; the test that answers No sets rank 1 to
  // do without it.
  governor_rank = 0;
  current_province = 0;
  province_difficulty = 0;
  // The dates are cleared before mark_home_province runs, so what it records for the home province
  // is not wiped.
  std::memset(province_conquest_dates, 0, sizeof province_conquest_dates);
  mark_home_province();
}

TEST_F(CareerTest, AProvinceIsChosenThroughTheFirstPanelAClickAndTheConfirmation) {
  bool first_panel = false;
  run_forum([&first_panel] {
    // Runs inside the body because run_forum sets up the fixture game first, with rank 2 and
    // province 5, and these values must replace it.
    set_up_first_posting();
    // choose_next_province runs its own frames until a choice is made, so the checks and clicks
    // are queued before the call. This check falls due at 3, just before the right click at 4
    // closes the panel.
    check_after(3, [&first_panel] { first_panel = shows_text(key_text(0x30, 1), 192, 176, DARK, true); });
    click_after(4, 320, 300, RIGHT);  // the first province's panel
    click_after(10, 490, 347);        // province 20: not on offer, nothing
    click_after(16, 291, 319);        // province 3, beside the home province
    // Yes has its corner at (400, 320); the added 10 puts the click inside the button.
    click_after(24, 400 + 10, 320 + 10);  // Yes
    choose_next_province();
    EXPECT_EQ(current_province, 3);
    EXPECT_EQ(province_states[3], EmpireProvinceState::ROMAN);
    EXPECT_EQ(province_difficulty, 2) << "one step from the home province";
    EXPECT_EQ(province_states[20], EmpireProvinceState::FOREIGN);
    EXPECT_EQ(inner_modal_done, 1);
    EXPECT_EQ(main_loop_break, 0);
  });
  EXPECT_TRUE(first_panel);
}

TEST_F(CareerTest, ANoLeavesTheOfferAndTheMapIsDrawnAgain) {
  // Starts true so that the test also fails if the queued check never runs.
  bool panel_after_no = true;
  run_forum([&panel_after_no] {
    set_up_first_posting();
    governor_rank = 1;  // no first province's panel
    click_after(4, 291, 319);             // province 3
    click_after(10, 448 + 10, 320 + 10);  // No
    // Falls between the No at 10 and the next click at 30. Text 4 of group 6 names province 3, as
    // the names are numbered from 1.
    check_after(26, [&panel_after_no] { panel_after_no = shows_text(key_text(0x6, 4), 144, 156, DARK, true); });
    click_after(30, 175, 215);            // province 10
    click_after(36, 400 + 10, 320 + 10);  // Yes
    choose_next_province();
    EXPECT_EQ(current_province, 10);
    EXPECT_EQ(province_difficulty, 2);
    EXPECT_EQ(province_states[3], EmpireProvinceState::SELECTABLE) << "still on offer";
    EXPECT_EQ(province_states[10], EmpireProvinceState::ROMAN);
  });
  EXPECT_FALSE(panel_after_no);
}

TEST_F(CareerTest, ACityOnlyPostingIsProvince0AtTwiceTheSkillPlusOneUpTo7) {
  reset_game_state();
  settings.city_only_mode = 1;
  // The rule is 2 x skill + 1: skill 3 gives 7, and skill 4 would give 9 but is held at 7.
  const int32_t expected[5] = {1, 3, 5, 7, 7};
  for (uint8_t skill = 0; skill < 5; ++skill) {
    // Set again for each skill, so that the 0 found afterwards must come from this call.
    current_province = 9;
    settings.skill_level = skill;
    choose_next_province();
    EXPECT_EQ(current_province, 0);
    EXPECT_EQ(province_difficulty, expected[skill]) << int(skill);
  }
}

TEST_F(CareerTest, TheTutorialChoosesNothing) {
  reset_game_state();
  tutorial_mode = 1;
  current_province = 9;
  choose_next_province();
  EXPECT_EQ(current_province, 9);
}

TEST_F(CareerTest, AWorldWithNothingLeftShowsTheVictoryAndEndsTheLoop) {
  FilmWatch films;
  films.y = VIEW_FILM_TOP;
  bool conquered = false;
  run_forum([&films, &conquered] {
    settings.city_only_mode = 0;
    settings.animations_enabled = 1;
    governor_rank = 4;
    for (int32_t p = 0; p < PROVINCE_COUNT; ++p) province_states[p] = EmpireProvinceState::ROMAN;
    watch_films(harness(), films);
    // Queued from the film's callback rather than up front, so that the right click is left for
    // the conquest panel and not spent on the film.
    after_film(harness(), [] { click_after(4, 320, 300, RIGHT); });
    choose_next_province();
    conquered = shows_text(key_text(0x4e, 1), 192, 176, DARK, true);
    EXPECT_EQ(main_loop_break, 1);
  });
  EXPECT_EQ(films.films, std::vector<int32_t>{WINGAME_FILM});
  EXPECT_TRUE(conquered);
}

struct ReviewCase {
  const char* name;
  uint8_t report, autosave;
  int32_t tutorial, game_mode;
  bool saved, frames;  // the save written; frames run until the right click
};

TEST_F(CareerTest, TheYearEndReviewReportsAndSaves) {
  const ReviewCase cases[] = {
      {"report and save", 1, 1, 0, 0, true, true},
      {"report alone", 1, 0, 0, 0, false, true},
      {"save alone", 0, 1, 0, 0, true, false},
      {"the province just ended", 1, 1, 0, 1, false, false},
      {"the tutorial", 1, 1, 1, 0, false, false},
  };
  // Cases that expect no save come after ones that wrote it, so each run has to start with user
  // files of its own.
  for (const ReviewCase& c : cases) {
    SCOPED_TRACE(c.name);
    int64_t frames = 0;
    uint8_t mode_after = 0;
    const GameRun run = run_forum([&c, &frames, &mode_after] {
      write_fixture_history(true);  // a saved game carries the history file
      settings.annual_report_enabled = c.report;
      settings.year_end_autosave_enabled = c.autosave;
      tutorial_mode = c.tutorial;
      game_mode = c.game_mode;
      ui_mode = 3;
      click_after(6, 320, 300, RIGHT);
      // Taken just before the call, so that frames shown during the set-up are not counted.
      const int64_t before = ShellTest::presents();
      run_year_end_review();
      frames = ShellTest::presents() - before;
      mode_after = ui_mode;
    });
    const auto saved = run.user_files.find("lastyear.sav");
    EXPECT_EQ(saved != run.user_files.end(), c.saved);
    if (saved != run.user_files.end()) {
      EXPECT_EQ(saved->second.size(), SAVED_GAME_BYTES);
    }
    if (c.frames) {
      EXPECT_GE(frames, 6) << "plain frames until the right click";
    } else {
      // Without a report nothing waits for the click queued at 6; a single frame is still allowed.
      EXPECT_LE(frames, 1);
    }
    EXPECT_EQ(mode_after, 3) << "the pointer's mode comes back";
  }
}

}  // namespace
