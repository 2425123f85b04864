// SPDX-License-Identifier: MIT
// The forum's member frames on the shell fixture: how each is left, what it shows and handles,
// and the pointer over a forum button.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/gfx/cursor.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/advisor_pages.h"
#include "game/screens/forum.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/screens/help_viewer.h"
#include "game/sim/legions.h"
#include "game/ui/forum_commands.h"
#include "game/ui/modal_frames.h"
#include "tests/screens/forum_fixture.h"

namespace {

using ForumFramesTest = ForumTest;

using Frame = void (*)();

// Runs a page's frames as its loop would, until its result is set (at most limit passes).
int32_t run_until_done(Frame frame, int32_t limit = 30) {
  int32_t passes = 0;
  // Clearing modal_done first keeps a result left by an earlier page from ending the loop at once.
  // A return equal to limit counts as not ended, so callers compare with a less-than.
  for (modal_done = 0; modal_done == 0 && passes < limit; ++passes) frame();
  return passes;
}

// Unlike run_until_done this neither clears modal_done nor stops when it is set, so a caller that
// checks the result must start from a known value.
void run_frames(Frame frame, int32_t passes) {
  for (int32_t i = 0; i < passes; ++i) frame();
}

struct PageFrame {
  const char* name;
  Frame frame;
  int32_t done;      // modal_done after a right click
  int32_t previous;  // forum_previous_page after it (when done is 2)
};

TEST_F(ForumFramesTest, ARightClickGoesBackToTheForumFromThePagesOwnNumber) {
  static constexpr PageFrame FRAMES[] = {
      {"treasurer", run_treasurer_frame, 2, 1}, {"personal", run_personal_frame, 2, 2},
      {"scribe", run_scribe_frame, 2, 3},       {"rome", run_rome_frame, 2, 4},
      {"forum wait", run_forum_wait_frame, 2, 5}, {"centurion", run_centurion_frame, 2, 6},
      {"merchant", run_merchant_frame, 2, 7},   {"plebs", run_plebs_frame, 2, 8},
      {"oracle", run_oracle_frame, 2, 10},      {"forum", run_forum_frame, 1, 0},
      {"donation", run_donation_frame, 1, 0},
  };
  run_forum([] {
    for (const PageFrame& f : FRAMES) {
      SCOPED_TRACE(f.name);
      // A page number other than 0, so that finding 0 afterwards proves the frame wrote it. The
      // previous page starts at 0, which matches no row whose result is 2.
      forum_page = 9;
      forum_previous_page = 0;
      click_after(2, 320, 300, RIGHT);
      EXPECT_LT(run_until_done(f.frame), 30);
      EXPECT_EQ(modal_done, f.done);
      // The forum and the donation dialog end with 1 and name no page to go back to, so the page
      // numbers are checked for result 2 alone.
      if (f.done == 2) {
        EXPECT_EQ(forum_page, 0);
        EXPECT_EQ(forum_previous_page, f.previous);
      }
    }
  });
}

TEST_F(ForumFramesTest, TheCityOnlyCenturionIsABarePageThatOnlyARightClickLeaves) {
  run_forum([] {
    settings.city_only_mode = 1;
    show_legion();
    // The wages button's place, the help button's, and the auxiliaries' are nothing here.
    click_after(2, 24 + 120 + 4, 48 + 6 + 4);
    // Presents 2, 6 and 10 keep the three clicks apart, and the 16 passes below are there to
    // outlast them.
    click_after(6, 24 + 190 + 4, 48 + 126 + 4);
    click_after(10, 24 + 160 + 4, 48 + 98 + 4);
    run_frames(run_centurion_frame, 16);
    EXPECT_EQ(modal_done, 0);
    EXPECT_EQ(legion_wages, 10) << "no handler ran";
    EXPECT_EQ(auxiliaries_hired, 100);
    EXPECT_EQ(current_help_topic, 0);
    EXPECT_FALSE(shows_sprite(system_sheet, 35, 24 + 120, 48 + 6));
    click_after(2, 320, 300, RIGHT);
    run_until_done(run_centurion_frame);
    EXPECT_EQ(modal_done, 2);
    EXPECT_EQ(forum_previous_page, 5) << "the notice's 11 rows are page 5's";
  });
}

TEST_F(ForumFramesTest, TheOraclesDirtyCountFallsByOneAFrame) {
  run_forum([] {
    show_forum_ratings();
    advisor_values_dirty = 3;
    // A count of 3 gives 2, 1, 0; the fourth entry checks that it rests at 0 instead of going
    // below.
    const uint8_t expected[] = {2, 1, 0, 0};
    for (uint8_t left : expected) {
      run_oracle_frame();
      EXPECT_EQ(advisor_values_dirty, left);
    }
  });
}

TEST_F(ForumFramesTest, AClickInARatingsBoxAsksTheOracleAboutThatRating) {
  run_forum([] {
    show_forum_ratings();
    for (int32_t rating = 0; rating < 4; ++rating) {
      SCOPED_TRACE(rating);
      reset_call_log();
      // Boxes are 160 pixels apart: rating 2 is clicked at x 10 + 320 + 70 = 400, y 372.
      click_after(2, 10 + 160 * rating + 70, 356 + 16);
      // 0 lies outside all four ranges, so a click that asked nothing fails the lower bound even
      // for rating 0.
      advice_index = 0;
      run_frames(run_oracle_frame, 4);
      // Each rating's statements: 1..4 the empire, 5..8 peace, 9..12 prosperity, 13..16 culture.
      EXPECT_GE(advice_index, 1 + 4 * rating);
      EXPECT_LE(advice_index, 4 + 4 * rating);
      EXPECT_EQ(advisor_values_dirty, 0) << "the advice was redrawn";
    }
    advice_index = 0;
    click_after(2, 155, 370);  // between two boxes
    run_frames(run_oracle_frame, 4);
    EXPECT_EQ(advice_index, 0);
  });
}

TEST_F(ForumFramesTest, ThePointerIsTheForumsOverAForumButtonOnTheForumsFrames) {
  struct Case {
    const char* name;
    Frame frame;
    bool forum_pointer;
  };
  static constexpr Case CASES[] = {
      {"forum", run_forum_frame, true},         {"treasurer", run_treasurer_frame, true},
      {"personal", run_personal_frame, true},   {"scribe", run_scribe_frame, true},
      {"rome", run_rome_frame, true},           {"centurion", run_centurion_frame, true},
      {"merchant", run_merchant_frame, true},   {"plebs", run_plebs_frame, true},
      {"oracle", run_oracle_frame, false},      {"forum wait", run_forum_wait_frame, false},
      {"donation", run_donation_frame, false},
  };
  run_forum([] {
    harness().set_pointer(300, 300, 0);
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.name);
      for (uint8_t hovered : {uint8_t(0), uint8_t(4)}) {
        forum_button_hovered = hovered;
        c.frame();
        // Hover 0 stands for no button. The frames listed as false keep the ordinary shape even
        // with button 4 hovered.
        const bool forum_shape = c.forum_pointer && hovered != 0;
        EXPECT_EQ(shows_shape(cursor_sheet, 21, cursor_x, cursor_y), forum_shape) << "hovered " << int(hovered);
        // Checking the opposite for the state's own shape makes a frame that draws no pointer, or
        // both, fail.
        EXPECT_EQ(shows_shape(cursor_sheet, state_cursor_shapes[0], cursor_x, cursor_y), !forum_shape);
      }
    }
  });
}

TEST_F(ForumFramesTest, TheTreasurersButtonsRedrawTheRatesBeforeThePresent) {
  run_forum([] {
    show_treasury();
    click_after(2, 376 + 4, 18 + 4);
    int32_t passes = 0;
    // Stops in the very pass in which the rate changes. Further passes could bring the dirty count
    // to 0 by themselves and would hide a late redraw.
    while (tax_rate == 5 && passes < 10) {
      run_treasurer_frame();
      ++passes;
    }
    EXPECT_EQ(tax_rate, 6);
    EXPECT_EQ(advisor_values_dirty, 0) << "redrawn in the pass the handler ran";
  });
}

// The legion mode of the fixture's legion, its auxiliaries, and the labour of army duty and idle.
int32_t legion_mode() { return armies[FIXTURE_LEGION_ARMY].legion_mode; }

TEST_F(ForumFramesTest, EachPagesButtonsReachTheirHandlers) {
  struct Case {
    const char* name;
    Frame frame;
    int32_t x, y;  // the button's top-left on the screen
    // Scheduled before the frames run, since the dialog waits for its answer inside the handler
    // and the frame does not return until it has one. Null for buttons that open no dialog.
    std::function<void()> answer;  // the dialog the button opens, answered
    std::function<void()> check;
  };
  const Case cases[] = {
      {"decrease_industry_tax", run_treasurer_frame, 400, 42, nullptr, [] { EXPECT_EQ(industry_tax_rate, 5); }},
      {"open_donation_dialog", run_personal_frame, 224, 116, [] { click_after(8, 320, 300, RIGHT); },
       [] { EXPECT_EQ(donation_amount, 1375) << "capped at the savings"; }},
      {"decrease_donation", run_donation_frame, 376, 56, nullptr, [] { EXPECT_EQ(donation_amount, 4990); }},
      {"increase_records_year", run_scribe_frame, 88, 108, nullptr, [] { EXPECT_EQ(scribe_period, 1); }},
      // The gift dialog: one denarius more, then accepted.
      {"open_gift_dialog", run_rome_frame, 336, 120,
       [] {
         // The button's own click comes at present 2, so 8 and 14 are left for the dialog, with
         // the amount raised before the accept.
         click_after(8, 352 + 4, 56 + 4);
         click_after(14, 352 + 4, 80 + 4);
       },
       [] {
         // The one denarius leaves the savings: 1375 - 1 = 1374.
         EXPECT_EQ(personal_savings, 1374);
         EXPECT_NE(gift_reply_month, 0);
       }},
      {"cycle_legion_mode", run_centurion_frame, 24 + 568, 48 + 134, nullptr, [] { EXPECT_EQ(legion_mode(), 1); }},
      {"decrease_assigned_plebs", run_centurion_frame, 24 + 184, 48 + 98, nullptr,
       [] { EXPECT_EQ(auxiliaries_hired, 50); }},
      {"decrease_welfare", run_plebs_frame, 88, 114, nullptr, [] { EXPECT_EQ(pleb_welfare, 8); }},
      {"add_army_labour", run_plebs_frame, 430, 38 + 24 * 5, nullptr, [] {
         EXPECT_EQ(job_slots.slot[Job::ARMY], 31);
         EXPECT_EQ(job_slots.slot[Job::IDLE], 45);
       }},
  };
  run_forum([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      // Handlers change the game, so each case starts from the fixture again. The values set by
      // hand come after this call so that it cannot replace them.
      set_up_fixture_game();
      // More than the savings of 1375, which shows the cap when the dialog opens; the donation
      // frame's own case steps it by 10 to 4990.
      donation_amount = 5000;
      modal_done = 0;
      click_after(2, c.x + 4, c.y + 4);
      if (c.answer) c.answer();
      run_frames(c.frame, 6);
      c.check();
    }
  });
}

TEST_F(ForumFramesTest, ButtonsAPageDoesNotShowAreNotHandled) {
  struct Case {
    const char* name;
    // Puts the game in the state in which the page leaves the button out; the click then lands
    // where the button would be.
    std::function<void()> set_up;
    Frame frame;
    int32_t x, y;
    std::function<void()> check;
  };
  // The mode button's and the gift button's places are those clicked with effect in the test
  // above, so a miss by position is ruled out for these two.
  const Case cases[] = {
      {"no current legion: no mode button", [] { current_legion = NO_LEGION; }, run_centurion_frame, 24 + 568,
       48 + 134, [] { EXPECT_EQ(legion_mode(), 0); }},
      {"no cohorts: no legion steps", [] { cohort_count = 0; }, run_centurion_frame, 24 + 416, 48 + 134,
       [] { EXPECT_EQ(current_legion, FIXTURE_LEGION); }},
      {"no auxiliaries offered", [] { auxiliaries_offered = 0; }, run_centurion_frame, 24 + 160, 48 + 98,
       [] { EXPECT_EQ(auxiliaries_hired, 100); }},
      // The dialog would wait for its answer: the frames would not come back.
      {"a gift on its way", [] { gift_reply_month = 3; }, run_rome_frame, 336, 120,
       [] { EXPECT_EQ(personal_savings, 1375); }},
  };
  run_forum([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      set_up_fixture_game();
      // Runs after the fixture is set up, so that the fixture's values cannot replace the case's.
      c.set_up();
      click_after(2, c.x + 4, c.y + 4);
      run_frames(c.frame, 6);
      c.check();
    }
  });
}

TEST_F(ForumFramesTest, APressInALabourBoxRebalancesThatJob) {
  run_forum([] {
    show_tribune();
    // Rows 0 and 7 lie just outside the six jobs and must change nothing. Row 3 is pressed at y 18
    // + 72 + 10 = 100.
    for (int32_t row = 0; row <= 7; ++row) {
      SCOPED_TRACE(row);
      set_up_fixture_game();
      const JobSlots before = job_slots;
      pointer_after(2, 534 + 40, 18 + 24 * row + 10, LEFT);
      pointer_after(3, 534 + 40, 18 + 24 * row + 10, 0);
      run_frames(run_plebs_frame, 5);
      if (row >= 1 && row <= 6) {
        // Slots come in pairs: row 3 compares slot 6, the labour the job has, with slot 7, the
        // labour it needs.
        EXPECT_EQ(job_slots.slot[2 * row], job_slots.slot[2 * row + 1]) << "the job has what it needs";
      } else {
        // The whole table is compared, so labour moved into or out of another job would also fail.
        EXPECT_TRUE(std::equal(std::begin(before.slot), std::end(before.slot), std::begin(job_slots.slot)));
      }
    }
  });
}

TEST_F(ForumFramesTest, TheDonationDialogClosesOnItsCloseIcon) {
  run_forum([] {
    show_personal();
    show_donation_dialog();
    click_after(2, 384 + 6, 128 + 6);
    EXPECT_LT(run_until_done(run_donation_frame), 30);
    EXPECT_EQ(modal_done, 1);
    EXPECT_EQ(personal_savings, 1375) << "nothing given";
    EXPECT_EQ(treasury, -250);
  });
}

}  // namespace
