// SPDX-License-Identifier: MIT
// The legion, industry, plebs and ratings pages on the real host, drawn from the fixture game:
// geometry, golden images and the pages' cases.
#include "game/screens/advisor_pages.h"

#include <gtest/gtest.h>

#include <string>

#include "game/gfx/graphics.h"
#include "game/gfx/sprite_sheet.h"
#include "game/settings_files.h"
#include "game/screens/forum.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/ui/forum_commands.h"
#include "tests/screens/forum_fixture.h"
#include "tests/support/golden.h"

namespace {

using AdvisorPagesTest = ForumTest;

// Each value is the first argument of key_text for one page's texts, with COHORTS for the cohort
// report. The second argument picks a text within that set, so most expected strings come from the
// game's own tables and are not spelled out here.
constexpr int32_t LEGION = 0x23, INDUSTRY = 0x24, TRIBUNE = 0x25, RATINGS = 0x20, COHORTS = 0x2d;

// The buttons of the legion list the page shows, at their places from (24, 48).
int32_t legion_buttons_shown() {
  // Each shows_sprite result adds 0 or 1, so this gives how many buttons stand at their places,
  // not which ones.
  int32_t n = 0;
  for (const DialogButton& b : legion_buttons) n += shows_sprite(system_sheet, b.sprite, 24 + b.x, 48 + b.y);
  return n;
}

// ---- Legion ----

TEST_F(AdvisorPagesTest, TheLegionPageReportsOnTheCurrentLegion) {
  run_forum([] {
    show_legion();
    EXPECT_TRUE(shows_page_panel(14));
    EXPECT_TRUE(shows_text(key_text(LEGION, 0), 24, 20, DARK, true));
    EXPECT_TRUE(shows_text("10Dn", 204, 60));
    EXPECT_TRUE(shows_text("8%", 204, 84));
    EXPECT_TRUE(shows_text("400", after(24, key_text(LEGION, 4)), 108));
    EXPECT_TRUE(shows_text("220", 24, 124));
    // Texts on a line follow each other by width, so the place of this number is chained through
    // after(): past "220", past text 6, then 4 back and 16 on. The two numbers make up the 400
    // above: 220 + 180.
    const int32_t training = after(after(24, "220"), key_text(LEGION, 6)) - 4 + 16;
    EXPECT_TRUE(shows_text("180", training, 124));
    EXPECT_TRUE(shows_text("5", after(256, key_text(LEGION, 10)), 186));
    EXPECT_TRUE(shows_text(key_text(LEGION, 30), 488, 188)) << "legion mode 0";
    // The cohort report: the province in a 62 x 62 bevel, the cohorts heavy first.
    EXPECT_TRUE(shows_text(key_text(COHORTS, 7), 264, 34));
    EXPECT_EQ(at(270, 50), 31) << "the bevel's top edge";
    EXPECT_EQ(at(270, 111), 18) << "its bottom edge";
    const int32_t icons[5] = {11, 11, 10, 16, 20};  // full heavy, full heavy, part heavy, full light, part slingers
    // The icons stand 34 pixels apart from x = 332: 332, 366, 400, 434 and 468, 20 rows below the
    // report's origin at y = 34.
    for (int32_t k = 0; k < 5; ++k) EXPECT_TRUE(shows_shape(buffer_sheet, icons[k], 264 + 68 + 34 * k, 54)) << k;
    EXPECT_TRUE(shows_text("220", after(264, key_text(COHORTS, 8)), 116));
    EXPECT_TRUE(shows_text("130", 264, 132));
    EXPECT_TRUE(shows_text(key_text(COHORTS, 11 + 3), 264, 148));
    EXPECT_TRUE(shows_text(key_text(COHORTS, 16 + 2), 264, 164));
    EXPECT_TRUE(shows_shape(buffer_sheet, FIXTURE_LEGION, 576, 32)) << "the legion's banner";
    EXPECT_TRUE(shows_shape(buffer_sheet, 25, 576, 50)) << "its icon";
    EXPECT_TRUE(shows_text(key_text(0x5, FIXTURE_LEGION), 448, 34));
    // Auxiliaries on offer: 100 hired, their people and kind, their cost.
    EXPECT_TRUE(shows_text("100", 24, 158));
    EXPECT_TRUE(shows_text(key_text(0x7, 5), 24, 174));
    // The 100 hired men are two steps of 50, so 60Dn means 30 for each step.
    EXPECT_TRUE(shows_text("60Dn", after(24, key_text(LEGION, 32)), 190));
    EXPECT_EQ(legion_buttons_shown(), 8);
    EXPECT_TRUE(shows_sprite(system_sheet, 35, 24 + 160, 48 + 98)) << "the auxiliaries' buttons";
    // The golden image compares the whole frame and so covers what the single checks above leave
    // out; those checks tell which part moved when it differs.
    EXPECT_TRUE(frame_matches_golden("forum_legion_report"));
  });
}

TEST_F(AdvisorPagesTest, WithoutACurrentLegionThePageSumsUpEveryClass) {
  run_forum([] {
    // Both values must be set before show_legion, which picks its layout from them while it draws.
    current_legion = NO_LEGION;
    auxiliaries_offered = 0;
    show_legion();
    EXPECT_TRUE(shows_text(key_text(LEGION, 12), 272, 34));
    EXPECT_TRUE(shows_text(key_text(LEGION, 13), 448, 34));
    struct Line {
      const char* target;
      const char* ready;
      const char* training;
    };
    // In each row the first number is the sum of the other two: 190 = 130 + 60, 80 = 60 + 20, 30 =
    // 30 + 0. The last row makes sure that a zero is still printed.
    const Line lines[3] = {{"190", "130", "60"}, {"80", "60", "20"}, {"30", "30", "0"}};
    for (int32_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(k);
      const int32_t y = 60 + 16 * k;
      EXPECT_TRUE(shows_text(lines[k].target, 272, y));
      EXPECT_TRUE(shows_text(lines[k].ready, 400, y));
      // The third number has no fixed column. It starts after the second number and text 17, so
      // its x is worked out for each row.
      EXPECT_TRUE(shows_text(lines[k].training, after(after(400, lines[k].ready), key_text(LEGION, 17)) - 4 + 16, y));
    }
    EXPECT_TRUE(shows_text(key_text(LEGION, 19 + 3), 272, 140));
    EXPECT_TRUE(shows_text(key_text(LEGION, 24 + 2), 272, 156));
    // With nothing on offer, texts 34 and 36 take the rows (158 and 190) where the hired number
    // and the cost stand otherwise.
    EXPECT_TRUE(shows_text(key_text(LEGION, 34), 24, 158)) << "no auxiliaries for hire";
    EXPECT_TRUE(shows_text(key_text(LEGION, 36), 24, 190));
    // One button fewer than with a current legion, since there are still cohorts.
    EXPECT_EQ(legion_buttons_shown(), 7);
    EXPECT_FALSE(shows_sprite(system_sheet, 35, 24 + 160, 48 + 98));
    EXPECT_TRUE(frame_matches_golden("forum_legion_no_current"));
  });
}

TEST_F(AdvisorPagesTest, TheLegionButtonsFollowTheCohortsAndTheCurrentLegion) {
  struct Case {
    int32_t cohorts, legion, buttons;
  };
  // Without cohorts there are 5 buttons, whatever the current legion; with cohorts 7, and a
  // current legion adds the eighth. The last case shows that legion 0 is a real legion: only
  // NO_LEGION stands for none.
  static constexpr Case CASES[] = {{0, NO_LEGION, 5}, {0, 3, 5}, {1, NO_LEGION, 7}, {1, 3, 8}, {14, 0, 8}};
  for (const Case& c : CASES) {
    cohort_count = c.cohorts;
    current_legion = c.legion;
    EXPECT_EQ(legion_button_count(), c.buttons) << c.cohorts << " cohorts, legion " << c.legion;
  }
  auxiliaries_offered = 0;
  EXPECT_EQ(auxiliary_button_count(), 0);
  auxiliaries_offered = 150;
  EXPECT_EQ(auxiliary_button_count(), 2);
}

TEST_F(AdvisorPagesTest, AuxiliariesCostTheirPricePerFiftyMen) {
  struct Case {
    int32_t hired, cost;
    const char* shown;
  };
  // Eight steps of 50 at 30 Dn cost 240 Dn a month; a broken step of 50 costs nothing more.
  static constexpr Case CASES[] = {{400, 30, "240Dn"}, {0, 30, "0Dn"}, {149, 30, "60Dn"}, {50, 45, "45Dn"}};
  run_forum([] {
    // CASES is static, so the lambda can use it without a capture.
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.shown);
      // The offer stays at 400, the largest number hired in the cases, so no case hires more than
      // is offered. It also keeps the cost line on the page when nobody is hired, as "0Dn".
      auxiliaries_offered = 400;
      auxiliaries_hired = c.hired;
      auxiliary_cost = c.cost;
      show_legion();
      EXPECT_TRUE(shows_text(c.shown, after(24, key_text(LEGION, 32)), 190));
    }
  });
}

TEST_F(AdvisorPagesTest, InACityOnlyGameTheLegionPageIsTheNotice) {
  run_forum([] {
    // The mode must be set before the page is drawn, because the notice then replaces the whole
    // page.
    settings.city_only_mode = 1;
    show_legion();
    EXPECT_TRUE(frame_matches_golden("forum_city_only_notice"));
  });
}

TEST_F(AdvisorPagesTest, TheCohortPanelsReportUsesItsOwnSprites) {
  run_forum([] {
    armies[FIXTURE_LEGION_ARMY].holds_position = 1;
    armies[FIXTURE_LEGION_ARMY].readiness = 0;
    draw_cohort_report(FIXTURE_LEGION_ARMY, 48, 134, 0);
    // This is the legion page's sequence 11, 11, 10, 16, 20 with 33 added to each: the last
    // argument 0 of draw_cohort_report selects the second set of sprites.
    const int32_t icons[5] = {44, 44, 43, 49, 53};
    for (int32_t k = 0; k < 5; ++k) EXPECT_TRUE(shows_shape(buffer_sheet, icons[k], 48 + 68 + 34 * k, 154)) << k;
    // Readiness 0 gives text 16 itself, the first of the run from which the legion page shows 16 +
    // 2. The line stands 130 rows below the report's origin in both places: 134 + 130 = 264 here,
    // 34 + 130 = 164 there.
    const std::string ready = key_text(COHORTS, 16);
    EXPECT_TRUE(shows_text(ready, 48, 264));
    // holds_position adds this second text to the same line, starting exactly the first text's
    // width further on.
    EXPECT_TRUE(shows_text(key_text(COHORTS, 10), 48 + text_width(ready), 264)) << "confined to its fort";
    draw_cohort_report(0, 48, 134, 0);  // no army: nothing, and nothing read
    draw_cohort_report(ARMY_SLOTS, 48, 134, 0);
  });
}

TEST_F(AdvisorPagesTest, TheLegionsIconAnimatesUnlessItMarchesToTheFort) {
  run_forum([] {
    current_legion_army = FIXTURE_LEGION_ARMY;
    cohort_icon_frame = 0;
    // The counter runs from 0 to 63 and wraps, and the picture changes every eighth step. Step 7
    // still shows shape 25, step 8 shows 26, step 63 shows 32, and step 64 is back at 0 and 25.
    for (int32_t k = 1; k <= 64; ++k) {
      animate_cohort_icon(1);
      EXPECT_EQ(cohort_icon_frame, k & 63);
      EXPECT_TRUE(shows_shape(buffer_sheet, 25 + (k & 63) / 8, 576, 50)) << k;
    }
    // Argument 0 draws at the cohort panel's place, from the sprites 33 further on: 25 + 33 = 58.
    animate_cohort_icon(0);
    EXPECT_TRUE(shows_shape(buffer_sheet, 58, 400, 86));
    armies[FIXTURE_LEGION_ARMY].state = 10;
    // Starting from 40 makes the reset visible: in state 10 the counter goes back to 0 and not on
    // to 41.
    cohort_icon_frame = 40;
    animate_cohort_icon(0);
    EXPECT_EQ(cohort_icon_frame, 0);
  });
}

// ---- Industry ----

TEST_F(AdvisorPagesTest, TheIndustryPageShowsEachTradeSlotsGood) {
  run_forum([] {
    show_industry();
    EXPECT_TRUE(shows_page_panel(14));
    EXPECT_TRUE(shows_text(key_text(INDUSTRY, 0), 24, 20, DARK, true));
    // Row 0: grapes (good 1) grown in the province: 7 units a month, 3 in storage, 1 factory.
    EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 59 + 1, 32, 55));
    // The sprite is 59 + good but the name is text good + 1, so good 1 has sprite 60 and text 2.
    // Rows are 19 pixels apart from y = 57, with the sprites 2 pixels higher than the text.
    EXPECT_TRUE(shows_text(key_text(0x10, 2), 56, 57));
    EXPECT_TRUE(shows_text("7", 124, 57));
    EXPECT_TRUE(shows_text("3", 320, 57));
    EXPECT_TRUE(shows_text(key_text(INDUSTRY, 2), 340, 57));
    EXPECT_TRUE(shows_text("1", 430, 57));
    EXPECT_TRUE(shows_text(key_text(INDUSTRY, 4), after(430, "1"), 57));
    // Row 1: cattle (good 3), no factories.
    EXPECT_TRUE(shows_text(key_text(INDUSTRY, 3), 430, 76));
    // Row 6: silk by sea.
    EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 76, 124, 57 + 19 * 6 - 2));
    EXPECT_TRUE(frame_matches_golden("forum_industry"));
  });
}

TEST_F(AdvisorPagesTest, AGoodFromTheEastComesFromTheSecondNeighbour) {
  run_forum([] {
    // A province whose eastern neighbour is none of its others.
    int32_t province = -1;
    for (int32_t p = 0; p < PROVINCE_COUNT && province < 0; ++p) {
      const uint8_t* n = province_neighbours[p];
      // If the second neighbour were also one of the others, both would give the same name and a
      // mixed-up index would go unnoticed.
      if (n[1] != n[0] && n[1] != n[2] && n[1] != n[3]) province = p;
    }
    // A failed ASSERT leaves the lambda here, before -1 could be used as an index into the
    // neighbour table.
    ASSERT_GE(province, 0);
    current_province = province;
    // Route 1 gives the land sprite 75; silk by sea on the ordinary page has 76.
    for (int32_t i = 4; i < 8; ++i) trade_slots[i].route = 1;
    show_industry();
    for (int32_t side = 0; side < 4; ++side) {
      SCOPED_TRACE(side);
      // Slots 4 to 7 stand for neighbours 0 to 3, on the rows y = 133, 152, 171 and 190. Names are
      // one further on than province numbers, so province 18 has text 19.
      const int32_t y = 57 + 19 * (4 + side);
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 75, 124, y - 2)) << "over land";
      EXPECT_TRUE(shows_text(key_text(0x6, province_neighbours[province][side] + 1), 144, y));
    }
    // Slot 5 must not name the first neighbour. This check relies on the province chosen above.
    EXPECT_FALSE(shows_text(key_text(0x6, province_neighbours[province][0] + 1), 144, 57 + 19 * 5));
  });
}

TEST_F(AdvisorPagesTest, ACityOnlyIndustryPageShowsTheOddGoodsOfTheCity) {
  run_forum([] {
    settings.city_only_mode = 1;
    show_industry();
    for (int32_t i = 0; i < 8; ++i) {
      SCOPED_TRACE(i);
      // Slot i shows good 2i + 1, which gives the goods 1, 3, 5 and so on up to 15.
      const int32_t good = 2 * i + 1, y = 57 + 19 * i;
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 59 + good, 32, y - 2));
      EXPECT_TRUE(shows_text(key_text(0x10, good + 1), 56, y));
      // The numbers expected for the eight rows are 1, 0, 2, 1, 0, 2, 1, 0. A zero appears as text
      // 3, not as a digit.
      const int32_t businesses = good % 3;
      EXPECT_TRUE(shows_text(businesses == 0 ? key_text(INDUSTRY, 3) : std::to_string(businesses), 140, y));
    }
    EXPECT_TRUE(frame_matches_golden("forum_industry_city_only"));
  });
}

TEST_F(AdvisorPagesTest, ADamagedTradeSlotShowsNothing) {
  run_forum([] {
    // One good lies above the valid range and one below it, so both bounds are tested.
    trade_slots[2].good = 99;
    trade_slots[3].good = -1;
    show_industry();
    // The area covers rows 93 to 128, which are slots 2 and 3 together. It ends before slot 4,
    // whose sprite starts at y = 131, so any text ink found belongs to the damaged slots.
    EXPECT_EQ(count_colour(32, 55 + 19 * 2, 600, 36, DARK), 0);
  });
}

// ---- Plebs ----

TEST_F(AdvisorPagesTest, TheTribuneShowsThePlebsTheirForecastAndTheJobs) {
  run_forum([] {
    show_tribune();
    EXPECT_TRUE(shows_page_panel(14));
    EXPECT_TRUE(shows_text(key_text(TRIBUNE, 0), 24, 26, DARK, true));
    EXPECT_TRUE(shows_text("120", 24, 66));
    EXPECT_TRUE(shows_text(key_text(TRIBUNE, 2), 24, 83)) << "a fall of";
    EXPECT_TRUE(shows_text("4", after(24, key_text(TRIBUNE, 2)), 83));
    EXPECT_TRUE(shows_text("9 Dn", 120, 122));
    EXPECT_TRUE(shows_text(key_text(0x4d, 1), 24, 190));
    for (int32_t k = 0; k < 8; ++k) EXPECT_TRUE(shows_text(key_text(TRIBUNE, 12 + k), 280, 22 + 24 * k)) << k;
    const int32_t assigned[8] = {20, 12, 4, 4, 0, 0, 30, 46};
    for (int32_t k = 0; k < 8; ++k) EXPECT_TRUE(shows_text(std::to_string(assigned[k]), 490, 22 + 24 * k)) << k;
    // This is the need of row 1 (22 + 24 = 46), where only 12 are assigned.
    EXPECT_TRUE(shows_text("14", after(538, key_text(TRIBUNE, 20)), 46));
    // The boxes are expected on the first seven of the eight rows. Their top edge, in the same
    // colour 31 as the bevel on the legion page, lies 4 pixels above the text.
    for (int32_t k = 0; k < 7; ++k) EXPECT_EQ(at(540, 18 + 24 * k), 31) << "the need box of row " << k;
    for (int32_t j = 0; j < 6; ++j) EXPECT_TRUE(shows_sprite(system_sheet, 35, 430, 38 + 24 * j)) << j;
    EXPECT_TRUE(shows_sprite(system_sheet, 37, 88, 114));
    EXPECT_TRUE(frame_matches_golden("forum_plebs"));
  });
}

TEST_F(AdvisorPagesTest, TheTribunesOutlookFollowsTheForecast) {
  run_forum([] {
    struct Case {
      int32_t welfare, change, text, words;
    };
    // With 120 plebs at difficulty 2 a welfare of 9 lets them fall, 30 swell them.
    const Case cases[] = {{9, 0, 9, 4}, {30, 5, 10, 3}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.welfare);
      pleb_welfare = c.welfare;
      // The change picks its own wording, apart from the forecast: text 3 for a rise of 5 and text
      // 4 for no change, where the fixture's fall has text 2.
      plebs_change = c.change;
      show_tribune();
      EXPECT_TRUE(shows_text(key_text(TRIBUNE, c.text), 24, 173));
      // plebs_next_month is read after the page is drawn. The case fixes the direction through the
      // text number, while the figure only has to agree with the game's own value.
      EXPECT_TRUE(shows_text(std::to_string(plebs_next_month), after(24, key_text(TRIBUNE, c.text)), 173));
      EXPECT_TRUE(shows_text(key_text(TRIBUNE, c.words), 24, 83));
    }
  });
}

TEST_F(AdvisorPagesTest, ACityOnlyTribuneHasNoProvincialWorkOrArmyDuty) {
  run_forum([] {
    settings.city_only_mode = 1;
    show_tribune();
    // Rows 5 and 6 show text 21 in both the assigned and the need column, in place of numbers.
    for (int32_t k : {5, 6}) {
      EXPECT_TRUE(shows_text(key_text(TRIBUNE, 21), 490, 22 + 24 * k)) << k;
      EXPECT_TRUE(shows_text(key_text(TRIBUNE, 21), 538, 22 + 24 * k)) << k;
    }
  });
}

// ---- Ratings ----

TEST_F(AdvisorPagesTest, TheRatingsPageStandsTheFourColumnsAgainstTheirNeed) {
  run_forum([] {
    show_forum_ratings();
    // Read back for the forum afterwards; the columns came from the ratings sheet.
    EXPECT_EQ(buffer_sheet.size, 60000);
    EXPECT_TRUE(shows_text(key_text(0x22, 3), 204, 464, 32));
    const int32_t ratings[4] = {45, 30, 62, 18};
    const int32_t label_x[4] = {28, 188, 352, 508}, need_x[4] = {32, 188, 348, 508};
    for (int32_t i = 0; i < 4; ++i) {
      SCOPED_TRACE(i);
      // A column loses 3 pixels for each point below 100, so the ratings 45, 30, 62 and 18 have
      // their tops at 165, 210, 114 and 246.
      const int32_t x = 32 + 160 * i, top = 3 * (100 - ratings[i]);
      EXPECT_EQ(at(x, top + 24 + 1), 16) << "the column's frame below its head";
      EXPECT_EQ(at(16 + 160 * i, 356), 31) << "the box";
      EXPECT_TRUE(shows_text(key_text(RATINGS, 1 + i), label_x[i], 359));
      EXPECT_TRUE(shows_text(key_text(RATINGS, 6), need_x[i], 375));
    }
    const std::string culture = key_text(RATINGS, 4);
    EXPECT_TRUE(shows_text("18 %", after(508, culture) + 9, 359)) << "the culture value stands 9 pixels further";
    EXPECT_TRUE(shows_text("20 %)", after(32, key_text(RATINGS, 6)), 375)) << "skill 1, one promotion won";
    const int32_t average_x = after(160, key_text(RATINGS, 5), false);
    // The average is cut down to a whole number: (45 + 30 + 62 + 18) / 4 = 38.75 is shown as 38.
    EXPECT_TRUE(shows_text("38 %", average_x, 394, 14));
    EXPECT_TRUE(shows_text("30 %)", after(after(average_x, "38 %") - 4 + 2, key_text(RATINGS, 6)), 394, 14));
    // Matching only the first word keeps the check independent of how the rest of the advice is
    // broken into lines.
    EXPECT_TRUE(shows_text("Click", 24, 414)) << "the advice of index 0";
    EXPECT_TRUE(frame_matches_golden("forum_ratings"));
  });
}

TEST_F(AdvisorPagesTest, AColumnRisesThreePixelsAPointWithItsHeadByTheNeed) {
  struct Case {
    int32_t rating, top, head;
  };
  // Skill level 1 with one promotion won needs 20 of each rating.
  static constexpr Case CASES[] = {{100, 0, 2}, {0, 300, 1}, {20, 240, 2}, {19, 243, 1}, {130, 0, 2}, {-7, 300, 1}};
  // The raw background file supplies the pixels expected above a column. It is static so that the
  // lambda can use it without a capture.
  static const std::string front = data_file("rat_fron.pl8");
  run_forum([] {
    // show_ratings is called directly here, so its sheet must be read first. The shape checks
    // below compare with that same buffer.
    read_work_sheet("rat_back.pl8", 50000);
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.rating);
      // Only the first column, at x = 32, changes. Ratings outside 0 to 100 are clamped: 130
      // stands like 100 with its top at 0, and -7 like 0 with its top at 300.
      empire_rating = c.rating;
      show_ratings();
      // Head 2 means that the need is met, and equality counts: with a need of 20, a rating of 20
      // has head 2 and 19 has head 1.
      EXPECT_TRUE(shows_shape(buffer_sheet, c.head, 32, c.top));
      // The column from row 24 + its top (at most 294), where its head does not cover it.
      const int32_t body = std::max(std::min(c.top, 294) + 24, c.top + 24);
      // The column's shape is placed at y = 12, so frame row body is its own row body - 12. For a
      // rating of 20 the top is 240, body is 264 and the comparison starts at row 252 of the
      // shape.
      EXPECT_TRUE(shows_shape(buffer_sheet, 0, 32, 12, body - 12)) << "the column from row " << body;
      // A column with its top at 0 has no row above it, and the index below would point before the
      // picture.
      if (c.top > 0) {
        // The picture starts at byte 24 of the file with 640 bytes a row: for a top of 240 the
        // pixel (40, 239) is byte 153024. The cast is needed because char may be signed, and a
        // colour above 127 would then never equal the frame's unsigned value.
        EXPECT_EQ(at(40, c.top - 1), uint8_t(front[24 + (c.top - 1) * 640 + 40])) << "nothing above its head";
      }
    }
  });
}

TEST_F(AdvisorPagesTest, ACityOnlyOracleAsksForProsperityOrCulture) {
  struct Case {
    int32_t advice, shown;
  };
  static constexpr Case CASES[] = {{0, 17}, {5, 17}, {8, 17}, {9, 9}, {12, 12}, {16, 16}};
  run_forum([] {
    settings.city_only_mode = 1;
    for (const Case& c : CASES) {
      SCOPED_TRACE(c.advice);
      advice_index = c.advice;
      draw_ratings_advice();
      // The function stores its choice back: an index below 9 becomes 17, while 9 to 16 stay as
      // they are.
      EXPECT_EQ(advice_index, c.shown);
      // Advice texts start at text 7, so index 17 is text 24.
      const std::string text = key_text(RATINGS, c.shown + 7);
      EXPECT_TRUE(shows_text(text.substr(0, text.find(' ')), 24, 414));
    }
    // Index 0 is set again to show that the whole page makes the same replacement, with text 24 in
    // the last check.
    advice_index = 0;
    show_ratings();
    EXPECT_TRUE(shows_text("0 %", after(28, key_text(RATINGS, 1)), 359)) << "no empire to rate";
    EXPECT_TRUE(shows_text("62 %", after(352, key_text(RATINGS, 3)), 359));
    // The need lines of the ordinary page stand at y = 375, so this strip across the full width
    // must hold no text ink.
    EXPECT_EQ(count_colour(0, 375, 640, 12, DARK), 0) << "no need lines";
    EXPECT_TRUE(shows_text("In", 24, 414)) << "text 0x20/24";
  });
}

}  // namespace
