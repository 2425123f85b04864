// SPDX-License-Identifier: MIT
// The forum's loop on the shell fixture: the page it opens on, the buttons and advisors that
// open pages, the rows that open none, the ways out; the donation and gift dialogs and the
// final appeal.
#include <gtest/gtest.h>

#include <vector>

#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/screens/messages.h"
#include "game/sim/finance.h"
#include "game/sim/ratings.h"
#include "game/ui/career_commands.h"
#include "game/ui/forum_commands.h"
#include "game/ui/modal_frames.h"
#include "tests/screens/forum_fixture.h"

namespace {

using ForumLoopTest = ForumTest;

constexpr int32_t BUTTON_AT[12][2] = {
    {160, 432}, {480, 408}, {480, 432}, {0, 432},   {160, 456}, {320, 456},
    {160, 408}, {0, 456},   {320, 432}, {480, 456}, {0, 408},   {320, 408},
};

// Input and records of forum_page at chosen presents, one step after another.
class Script {
 public:
  void click(int32_t x, int32_t y, int32_t button = LEFT) { click_after(t_ += 2, x, y, button); }
  void button(int32_t page) { click(BUTTON_AT[page][0] + 40, BUTTON_AT[page][1] + 10); }
  void right() { click(320, 300, RIGHT); }
  void record() {
    check_after(t_ += 8, [this] { pages.push_back(forum_page); });
  }
  std::vector<int32_t> pages;

 private:
  uint64_t t_ = 2;
};

TEST_F(ForumLoopTest, ButtonsAndAdvisorsOpenTheirPagesAndARightClickComesBack) {
  Script script;
  run_forum([&script] {
    staffing_shortfalls = 0;
    // What lies past the hot map's 4000 bytes would send row 404 to page 3.
    for (int32_t col = 0; col < 80; ++col) work_buffer[FORUM_HOT_MAP_OFFSET + 4000 + col] = 3;
    for (int32_t page : {1, 2, 3, 4, 6, 7, 8, 10, 11}) {
      script.button(page);
      script.record();
      script.right();
      script.record();
    }
    script.click(8 * 10 + 20, 250);  // the second advisor: the personal page
    script.record();
    script.right();
    script.record();
    script.click(300, 404);  // between the advisors and the buttons
    script.record();
    script.button(5);  // help topic 4 first, then the forum lit; its right click leaves
    script.right();
    script.record();
    script.right();
    enter_forum();
    EXPECT_EQ(current_help_topic, 4);
    EXPECT_EQ(forum_open, 0);
    EXPECT_EQ(forum_page, 0);
  });
  const std::vector<int32_t> expected = {1, 0, 2, 0, 3, 0, 4, 0, 6, 0, 7, 0, 8, 0, 10, 0, 11, 0, 2, 0, 0, 5};
  EXPECT_EQ(script.pages, expected);
}

TEST_F(ForumLoopTest, UnderstaffedJobsOpenTheTribunesPageAndPage9Leaves) {
  Script script;
  run_forum([&script] {
    staffing_shortfalls = 2;
    script.record();
    script.button(9);
    script.record();  // not reached: the loop ended
    enter_forum();
    EXPECT_EQ(forum_previous_page, 8) << "left from the tribune's page";
    EXPECT_EQ(modal_done, 1);
  });
  ASSERT_FALSE(script.pages.empty());
  EXPECT_EQ(script.pages.front(), 8);
}

TEST_F(ForumLoopTest, TheDonationIsCappedAtTheSavingsAndNeverBelowNothing) {
  struct Case {
    int32_t savings, amount, capped;
  };
  const Case cases[] = {{1375, 5000, 1375}, {1375, 300, 300}, {-50, 100, 0}};
  run_forum([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.savings);
      personal_savings = c.savings;
      donation_amount = c.amount;
      treasury = 1000;
      show_personal();
      click_after(3, 352 + 4, 56 + 28 + 4);  // the donation dialog's accept
      open_donation_dialog();
      EXPECT_EQ(personal_savings, c.savings - c.capped);
      EXPECT_EQ(treasury, 1000 + c.capped);
      EXPECT_EQ(modal_done, 0);
    }
  });
}

TEST_F(ForumLoopTest, ARefusedFinalAppealLosesTheProvince) {
  struct Case {
    const char* name;
    int32_t savings;
    int32_t raise;  // presses of the amount's up button before the answer
    int32_t game_mode;
  };
  const Case cases[] = {{"nothing offered", 500, 0, 1}, {"no savings", 0, 3, 1}, {"a gift", 500, 2, 0}};
  run_forum([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      game_mode = 0;
      personal_savings = c.savings;
      gift_amount = 0;
      uint64_t t = 3;
      for (int32_t i = 0; i < c.raise; ++i) click_after(t += 3, 352 + 4, 16 * 16 - 8 + 4);
      click_after(t + 3, 352 + 4, 16 * 16 + 16 + 4);  // accept
      ask_final_appeal();
      EXPECT_EQ(game_mode, c.game_mode);
      EXPECT_EQ(final_appeal_state != 0, true);
      EXPECT_EQ(modal_done, 1);
    }
  });
}

}  // namespace
