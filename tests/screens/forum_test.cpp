// SPDX-License-Identifier: MIT
// The forum and the treasurer's, personal, scribe's and Rome pages on the real host, drawn from
// the fixture game and a history file the test writes: geometry, golden images and cases.
#include "game/screens/forum.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/gfx/cursor.h"
#include "game/gfx/graphics.h"
#include "game/gfx/sprite_sheet.h"
#include "game/settings_files.h"
#include "game/sim/finance.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/ui/controls.h"
#include "game/ui/forum_commands.h"
#include "game/ui/modal_frames.h"
#include "tests/screens/forum_fixture.h"
#include "tests/support/golden.h"

namespace {

using ForumPagesTest = ForumTest;

// Text groups for key_text: each page takes its labels from its own group, and era() takes BC or
// AD from ERA.
constexpr int32_t TREASURY = 0x1e, PERSONAL = 0x1f, SCRIBE = 0x21, ROME = 0x26, ERA = 0x1a;

// Year 0 counts as not negative and so gets the AD text.
std::string era(int32_t year_value) { return key_text(ERA, year_value < 0 ? 0 : 1); }

// ---- The forum ----

TEST_F(ForumPagesTest, TheForumIsItsPictureWithTwelveButtonsTheHoveredOneLit) {
  run_forum([] {
    forum_button_hovered = 6;
    show_forum();
    EXPECT_TRUE(shows_forum_rows(0, 408));
    // Button i: a strip of 9 tiles at (x + 8, y + 5) and its label at (x + 12, y + 7).
    constexpr int32_t PLACES[12][2] = {{160, 432}, {480, 408}, {480, 432}, {0, 432},   {160, 456}, {320, 456},
                                       {160, 408}, {0, 456},   {320, 432}, {480, 456}, {0, 408},   {320, 408}};
    // i is the button's number and the index of its label, not its order on the screen: button 6,
    // the lit one, has its label at (160 + 12, 408 + 7) = (172, 415).
    for (int32_t i = 0; i < 12; ++i) {
      SCOPED_TRACE(i);
      EXPECT_TRUE(shows_text(key_text(0x1d, i), PLACES[i][0] + 12, PLACES[i][1] + 7, i == 6 ? WARNING : DARK));
    }
    EXPECT_EQ(skip_cursor_restore, 1);
    EXPECT_TRUE(frame_matches_golden("forum_main"));
  });
}

// ---- Treasurer ----

TEST_F(ForumPagesTest, TheTreasurerShowsATreasuryInDebtInTheWarningColour) {
  run_forum([] {
    show_treasury();
    EXPECT_TRUE(shows_page_panel(12));
    EXPECT_TRUE(shows_forum_rows(192, 408)) << "below the panel the forum stays";
    const std::string title = key_text(TREASURY, 0);
    EXPECT_TRUE(shows_text(title, 24, 18, DARK, true));
    EXPECT_TRUE(shows_text("-250 Dn", after(24, title, true), 18, WARNING));
    EXPECT_TRUE(shows_text("1000", 24, 50));
    EXPECT_TRUE(shows_text(key_text(TREASURY, 3), 264, 26));
    EXPECT_TRUE(shows_text(key_text(TREASURY, 4), 264, 50));
    EXPECT_TRUE(shows_text("5%", 432, 26));
    EXPECT_TRUE(shows_text("6%", 432, 50));
    // The two dotted rules: every second pixel.
    EXPECT_EQ(count_colour(20, 70, 599, 1, DARK), 300);
    // Both rules begin and end on a drawn pixel, so an odd length gives one more than half: 599
    // wide gives 300, 101 high gives 51.
    EXPECT_EQ(count_colour(319, 72, 1, 101, DARK), 51);
    // Two pairs of buttons, one pair a row: i = 3 is sprite 37 at (376 + 24, 18 + 24) = (400, 42).
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_TRUE(shows_sprite(system_sheet, i % 2 ? 37 : 35, 376 + 24 * (i % 2), 18 + 24 * (i / 2))) << i;
    }
    // Each column of books: the sign at x 38 (342), the label at x 140 (442), 17 rows apart.
    for (int32_t k = 0; k < 5; ++k) {
      SCOPED_TRACE(k);
      const std::string sign = key_text(TREASURY, k < 2 ? 10 : 11);
      EXPECT_TRUE(shows_text(sign, 38, 94 + 17 * k));
      EXPECT_TRUE(shows_text(sign, 340, 94 + 17 * k));
      EXPECT_TRUE(shows_text(key_text(TREASURY, 12 + k), 140, 94 + 17 * k));
      EXPECT_TRUE(shows_text(key_text(TREASURY, 12 + k), 442, 94 + 17 * k));
    }
    EXPECT_TRUE(shows_text("3050 Dn", after(38, key_text(TREASURY, 10)), 94));
    EXPECT_TRUE(frame_matches_golden("forum_treasurer"));
  });
}

TEST_F(ForumPagesTest, TheAccountsShowLastYearAndTheEstimateThisYear) {
  struct Case {
    int32_t year;
    const char* accounts;
    const char* estimate;
  };
  // Year -5 is 5 BC: its accounts are those of 6 BC; the year before 1 AD is shown as 0 AD.
  static constexpr Case CASES[] = {{-5, "6", "5"}, {1, "0", "1"}, {12, "11", "12"}, {0, "1", "0"}};
  run_forum([] {
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.year);
      year = c.year;
      show_treasury();
      EXPECT_TRUE(shows_text(c.accounts, 24, 76));
      // The era is chosen from the year shown and not from the current one: in year 0 the accounts
      // are those of 1 BC while the estimate is for 0 AD.
      EXPECT_TRUE(shows_text(era(c.year - 1), after(24, c.accounts), 76));
      EXPECT_TRUE(shows_text(c.estimate, 328, 76));
      EXPECT_TRUE(shows_text(era(c.year), after(328, c.estimate), 76));
    }
  });
}

TEST_F(ForumPagesTest, TheAverageBillsKeepTheirHundredthsPaddedToTwoDigits) {
  struct Case {
    int32_t tax_base_factor;
    const char* head;      // 1000 people at 5 %, 10000 taxpayers
    const char* business;  // 20 businesses at 6 %, 7000 base
  };
  // With the people and rates fixed, the head bill is the factor times 0.005 and the business bill
  // the factor times 0.21. 601 gives 3.005, shown as 3.00, and 126.21, so the hundredths are cut
  // and not rounded up. 600 checks that both zeros are kept.
  static constexpr Case CASES[] = {{610, "3.05", "128.10"}, {600, "3.00", "126.00"}, {601, "3.00", "126.21"}};
  run_forum([] {
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.head);
      tax_base_factor = c.tax_base_factor;
      show_treasury();
      const int32_t x = after(472, key_text(TREASURY, 5));
      // The closing text is matched together with the number, so a lost leading zero, as in 3.5
      // for 3.05, fails.
      EXPECT_TRUE(shows_text(std::string(c.head) + "Dn )", x, 26));
      EXPECT_TRUE(shows_text(c.business, x, 50));
    }
  });
}

// ---- Personal and the donation ----

TEST_F(ForumPagesTest, ThePersonalPageShowsTheCareerSavingsAndSalary) {
  run_forum([] {
    show_personal();
    EXPECT_TRUE(shows_page_panel(11));
    const std::string title = key_text(PERSONAL, 0);
    EXPECT_TRUE(shows_text(title, 24, 28, DARK, true));
    // Title, name and the text after it stand in one line, each beginning where the one before
    // ends, so one wrong width moves all that follows.
    const int32_t name_x = after(24, title, true);
    EXPECT_TRUE(shows_text("Tarvinus", name_x, 28, DARK, true));
    EXPECT_TRUE(shows_text(key_text(0x8, 2), after(name_x, "Tarvinus", true), 28, DARK, true));
    // Skill level 1 wins the game after 7 promotions; one is won.
    EXPECT_TRUE(shows_text(key_text(0x4d, 17), 24, 66));
    EXPECT_TRUE(shows_text("6", after(24, key_text(0x4d, 17)), 66));
    EXPECT_TRUE(shows_text("1375 Dn", after(300, key_text(PERSONAL, 1)), 94));
    EXPECT_TRUE(shows_text("12 Dn", after(20, key_text(PERSONAL, 2)), 94));
    EXPECT_TRUE(shows_text(key_text(PERSONAL, 3), 20, 122));
    EXPECT_TRUE(shows_sprite(system_sheet, 35, 224, 88));
    EXPECT_TRUE(shows_sprite(system_sheet, 37, 248, 88));
    EXPECT_TRUE(shows_sprite(system_sheet, 33, 224, 116));
    EXPECT_TRUE(frame_matches_golden("forum_personal"));
  });
}

TEST_F(ForumPagesTest, APersonalPageInDebtOrAtTheTopRankSaysSo) {
  run_forum([] {
    personal_savings = -40;
    governor_rank = 10;
    show_personal();
    EXPECT_TRUE(shows_text("-40 Dn", after(300, key_text(PERSONAL, 1)), 94, WARNING));
    EXPECT_EQ(count_colour(24, 66, 400, 16, DARK), 0) << "no promotions line at rank 10";
  });
}

TEST_F(ForumPagesTest, TheDonationDialogStandsOverThePersonalPage) {
  run_forum([] {
    show_personal();
    donation_amount = 250;
    // Cleared because drawing the personal page may have set it; only then does the 1 below come
    // from the dialog.
    skip_cursor_restore = 0;
    show_donation_dialog();
    EXPECT_EQ(skip_cursor_restore, 1) << "the next frame must not paint the personal page back";
    EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, 160, 32));
    // The far corner is 16 tiles right and 8 down, at (416, 160), which makes the frame 17 by 9
    // tiles.
    EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, 160 + 16 * 16, 32 + 8 * 16));
    const std::string donate = key_text(PERSONAL, 4);
    EXPECT_TRUE(shows_text(donate, 192, 64));
    EXPECT_TRUE(shows_text("250 Dn", after(192, donate), 64));
    EXPECT_TRUE(shows_text(key_text(PERSONAL, 5), 192, 92));
    EXPECT_TRUE(shows_text(key_text(0x9, 1), 192, 136));
    EXPECT_TRUE(shows_sprite(system_sheet, 51, 384, 128));
    draw_buttons(352, 56, donation_buttons, 3);  // as the donation frame's first pass does
    EXPECT_TRUE(frame_matches_golden("forum_donation"));
  });
}

// ---- Scribe ----

// The bar heights of a graph of `slots` slots from x + 1, height rows above its bottom.
std::vector<int32_t> bar_heights(int32_t x, int32_t y, int32_t height, int32_t slots) {
  std::vector<int32_t> h;
  // The 200 pixels are shared among the slots: 50 slots are 4 pixels wide each, 10 would be 20.
  const int32_t w = 200 / slots;
  for (int32_t i = 0; i < slots; ++i) {
    // Climbs from the bottom row y + height until it meets the ground colour 32, so the count is
    // the rows filled without a gap. It stops at height, so a full bar does not run into what lies
    // above.
    int32_t n = 0;
    while (n < height && at(x + 1 + i * w, y + height - n) != 32) ++n;
    h.push_back(n);
  }
  return h;
}

TEST_F(ForumPagesTest, TheScribeShowsFiftyYearsOfWhichTwentyWereRecorded) {
  run_forum([] {
    write_fixture_history(true);
    scribe_period = 2;
    show_scribe();
    EXPECT_TRUE(shows_page_panel(15));
    EXPECT_TRUE(shows_text(key_text(SCRIBE, 0), 24, 28, DARK, true));
    // Population: the last 50 slots are 170..199 (empty) and 0..19; 1060 people at most
    // take the scale of 2500, a bar of v / 25 rows.
    const std::vector<int32_t> bars = bar_heights(176, 24, 100, 50);
    for (int32_t i = 0; i < 50; ++i) {
      SCOPED_TRACE(i);
      // Integer division, so 1060 people give 42 rows and not 42.4.
      EXPECT_EQ(bars[i], i < 30 ? 0 : fixture_history_record(i - 30).population / 25);
      // Looks at the last column of each slot on the bottom row, so the bars must touch with no
      // gap between them. Even slots are 13, odd ones 10, and a slot without a record keeps the
      // ground's 32.
      EXPECT_EQ(at(177 + 4 * i + 3, 124), i < 30 ? 32 : i % 2 ? 10 : 13) << "bars of 4 pixels, colour by slot";
    }
    const std::string label = key_text(SCRIBE, 1);
    EXPECT_TRUE(shows_text(label, 192, 131));
    EXPECT_TRUE(shows_text("2500", after(192, label), 131));
    // Funds: negative years leave gaps.
    const std::vector<int32_t> funds = bar_heights(404, 24, 100, 50);
    EXPECT_EQ(funds[30], 100);  // 500 on the scale of 500
    EXPECT_EQ(funds[31], 90);
    EXPECT_EQ(funds[40], 0);   // 0
    EXPECT_EQ(funds[49], 0);   // -450
    // Each graph picks its own scale: 77 needs 100, while 24 fits in 25.
    EXPECT_TRUE(shows_text("100", after(184, key_text(SCRIBE, 3)), 206));  // population taxes up to 77
    EXPECT_TRUE(shows_text("25", after(416, key_text(SCRIBE, 4)), 206));   // industry taxes up to 24
    // The period: 50 years, from 38 AD (year 12 less 50 is 38 BC) to 12 AD.
    EXPECT_TRUE(shows_text("50", 56, 144));
    EXPECT_TRUE(shows_text("38", 18, 176));
    EXPECT_TRUE(shows_text(era(-38), after(18, "38"), 176));
    // Every piece of this line starts from the measured end of the one before, shifted by the
    // page's spacing: 2 pixels back for the joining word, 18 pixels on for the last year.
    const int32_t to_x = after(after(18, "38"), era(-38)) - 4 + 2;
    EXPECT_TRUE(shows_text(key_text(SCRIBE, 8), to_x, 176));
    EXPECT_TRUE(shows_text("12", after(to_x, key_text(SCRIBE, 8)) - 4 + 22, 176));
    EXPECT_TRUE(shows_sprite(system_sheet, 41, 64, 108));
    EXPECT_TRUE(shows_sprite(system_sheet, 39, 88, 108));
    EXPECT_TRUE(frame_matches_golden("forum_scribe_50_years"));
  });
}

TEST_F(ForumPagesTest, AShortHistoryFileShowsItsMissingRecordsEmpty) {
  run_forum([] {
    write_fixture_history(false);  // the 20 records and nothing after them
    // Fills the history's place with a non-zero pattern after the file is written. If the short
    // read left the rest of the buffer as it was, this pattern would be drawn in place of the 180
    // missing records.
    std::memset(work_buffer + HISTORY_OFFSET, 0x7F, HISTORY_FILE_BYTES);
    scribe_period = 2;
    show_scribe();
    EXPECT_TRUE(frame_matches_golden("forum_scribe_50_years")) << "the old bytes of the work buffer show as records";
  });
}

// ---- Rome ----

TEST_F(ForumPagesTest, RomeShowsTheFavourTributeRequestAndTheGiftBox) {
  run_forum([] {
    show_rome();
    EXPECT_TRUE(shows_page_panel(11));
    EXPECT_TRUE(shows_text(key_text(ROME, 0), 24, 28, DARK, true));
    const std::string favour = key_text(ROME, 1);
    EXPECT_TRUE(shows_text(key_text(ROME, 9), 32 + text_width(favour) + 16, 64)) << "favour 110: verdict 9";
    EXPECT_TRUE(shows_text("45 Dn.", after(32, key_text(ROME, 2)), 80));
    const int32_t units_x = after(32, key_text(ROME, 21));
    EXPECT_TRUE(shows_text("3", units_x, 96));
    EXPECT_TRUE(shows_text(key_text(0x10, 3), after(after(units_x, "3"), key_text(ROME, 15)), 96));
    EXPECT_TRUE(shows_text(key_text(ROME, 22), 32, 124));
    EXPECT_TRUE(shows_sprite(system_sheet, 33, 336, 120));
    EXPECT_TRUE(shows_text("120 Dn)", after(384, key_text(ROME, 27)), 124));
    EXPECT_TRUE(shows_text("1375 Dn", after(32, key_text(PERSONAL, 1)), 142));
    EXPECT_TRUE(frame_matches_golden("forum_rome_request"));
  });
}

TEST_F(ForumPagesTest, RomeWithAGiftOnItsWayHasNoGiftButton) {
  run_forum([] {
    // No request and a gift under way are separate conditions: the first changes the line at y 96,
    // the second changes the line at y 124 and removes the button.
    requested_amount = 0;
    gift_reply_month = 7;
    show_rome();
    EXPECT_TRUE(shows_text(key_text(ROME, 20), 32, 96));
    EXPECT_TRUE(shows_text(key_text(ROME, 26), 32, 124));
    EXPECT_FALSE(shows_sprite(system_sheet, 33, 336, 120));
    EXPECT_TRUE(frame_matches_golden("forum_rome_gift_sent"));
  });
}

TEST_F(ForumPagesTest, TheFavourVerdictRunsFromDespisedToAFriend) {
  struct Case {
    int32_t favour, verdict;
  };
  // Above 0 the cases fit verdict 4 + favour / 20, capped at 14: 19 gives 4, 20 gives 5, 199 gives
  // 4 + 9 = 13, and 250 would give 16 but stays at 14. Zero and below share verdict 3.
  static constexpr Case CASES[] = {{0, 3}, {-5, 3}, {1, 4}, {19, 4}, {20, 5}, {199, 13}, {200, 14}, {250, 14}};
  run_forum([] {
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.favour);
      imperial_favor = c.favour;
      show_rome();
      EXPECT_TRUE(shows_text(key_text(ROME, c.verdict), 32 + text_width(key_text(ROME, 1)) + 16, 64));
    }
  });
}

// ---- The frame every page shares ----

TEST_F(ForumPagesTest, APageRestoresWhatThePreviousPageCovered) {
  run_forum([] {
    show_scribe();           // 15 rows of panel: down to row 240
    // 3 is the scribe's own number, which tells the next page how far to restore: the scribe's
    // panel reached row 240 and Rome's covers only 176, so the rows between must come back as the
    // forum's.
    forum_previous_page = 3;
    show_rome();             // 11 rows: 176
    EXPECT_TRUE(shows_forum_rows(176, 408));
    forum_previous_page = 0;  // nothing restored: the scribe's rows stay under the next page
    show_scribe();
    show_rome();
    // With 0 the same pair of pages leaves the scribe's panel visible below Rome's, which shows
    // that the restore depends on forum_previous_page.
    EXPECT_FALSE(shows_forum_rows(176, 240));
  });
}

TEST_F(ForumPagesTest, TheCityOnlyNoticeStandsInForTheCampaignsPages) {
  run_forum([] {
    show_city_only_notice();
    EXPECT_TRUE(shows_page_panel(11));
    EXPECT_TRUE(shows_text(key_text(0x27, 0), 100, 56, DARK, true));
    EXPECT_TRUE(shows_text(key_text(0x27, 1), 140, 106));
    EXPECT_TRUE(frame_matches_golden("forum_city_only_notice"));
  });
}

}  // namespace

// ---- The scribe's scales, on a bare frame ----

class HistoryGraphTest : public FrameTest {};

TEST_F(HistoryGraphTest, TheScaleIsTheFirstThatHoldsTheLargestValue) {
  struct Case {
    int32_t series, largest, scale, bar;  // the bar of the largest value
  };
  // Bars are value * height / scale, rounded down: 2499 on 2500 gives 99 of 100 rows, and 150 on
  // 200 gives 37 of 50. A value equal to a scale fits it, as 50 does, while 51 moves on to 100.
  static constexpr Case CASES[] = {
      {0, 60, 100, 60},   {0, 40, 50, 80},    {0, 50, 50, 100},   {0, 51, 100, 51},      {1, 2499, 2500, 99},
      {1, 0, 50, 0},      {0, 2000000, 1000000, 0},  // beyond the last scale: no bar
      {2, 8, 10, 40},     {2, 25, 25, 50},    {2, 30, 50, 30},    {3, 150, 200, 37},     {3, 60000, 50000, 0},
  };
  for (const Case& c : CASES) {
    SCOPED_TRACE(::testing::Message() << "series " << c.series << " largest " << c.largest);
    std::memset(work_buffer + HISTORY_OFFSET, 0, HISTORY_FILE_BYTES);
    HistoryRecord r{};
    // Series 0 to 3 name these fields in this order; the one chosen is the only field of the
    // history that gets a value.
    int32_t* fields[4] = {&r.population, &r.treasury, &r.population_tax, &r.industry_tax};
    *fields[c.series] = c.largest;
    std::memcpy(work_buffer + HISTORY_OFFSET + 9 * sizeof r, &r, sizeof r);  // slot 9, the last of 10
    // The slots shown end just before the next free one, so 10 shows slots 0 to 9.
    history_next_slot = 10;
    scribe_period = 0;
    // Cleared so that a bar from the case before is not measured again. The ground's 32 therefore
    // comes from the graph itself.
    std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
    const int32_t height = c.series < 2 ? 100 : 50;
    EXPECT_EQ(draw_history_graph(100, 100, c.series), c.scale);
    // Ten slots of 20 pixels: the last holds the bar.
    int32_t bar = 0;
    while (bar < height && pixel(101 + 9 * 20, 100 + height - bar) != 32) ++bar;
    EXPECT_EQ(bar, c.bar);
    EXPECT_EQ(pixel(101, 100 + height), 32) << "empty slots leave the ground";
  }
}

TEST_F(HistoryGraphTest, TheRecordsShownAreTheLastOfTheRingWrappingAtItsStart) {
  std::memset(work_buffer + HISTORY_OFFSET, 0, HISTORY_FILE_BYTES);
  for (int32_t slot : {195, 199, 0, 4}) {
    const HistoryRecord r{100, 0, 0, 0, 0};
    std::memcpy(work_buffer + HISTORY_OFFSET + slot * sizeof r, &r, sizeof r);
  }
  history_next_slot = 5;  // the last ten are 195..199 and 0..4
  scribe_period = 0;
  draw_history_graph(100, 100, 0);
  for (int32_t i = 0; i < 10; ++i) {
    const bool filled = i == 0 || i == 4 || i == 5 || i == 9;
    // Slots 195, 199, 0 and 4 become bars 0, 4, 5 and 9, the two ends of each half, so an error of
    // one at the wrap shows. Row 199 is one above the graph's bottom row.
    EXPECT_EQ(pixel(101 + 20 * i, 199), filled ? (i % 2 ? 10 : 13) : 32) << i;
  }
  history_next_slot = 900;  // a damaged saved slot is taken as the last one
  draw_history_graph(100, 100, 0);
}
