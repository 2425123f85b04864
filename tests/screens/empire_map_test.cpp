// SPDX-License-Identifier: MIT
// The empire map's screens on the forum fixture: the provinces and their marks, the texts and
// ornaments, the information panel's status lines, the career panels and the year's text.
#include "game/screens/empire_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>
#include <string>

#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/monthly_plan.h"
#include "game/ui/dialogs.h"
#include "game/ui/hot_regions.h"
#include "game/ui/modal_frames.h"
#include "tests/screens/forum_fixture.h"
#include "tests/support/golden.h"

namespace {

using EmpireMapTest = ForumTest;

constexpr uint8_t LIGHT = 63;
// Sprite numbers in misc_sheet. Where a province gets both 5 and 6, the 5 is drawn last and is the
// one a test can find.
constexpr int32_t MARK_CONQUERED = 5, MARK_ROMAN = 6, MARK_SELECTABLE = 7, MARK_RIVAL = 8;

// Home Roman, 3 conquered in 12 years, 5 Roman undated (the current one), 13 the rival's, 10
// and 14 on offer; the rest foreign.
void set_up_empire() {
  // Both tables are cleared in full first, so a province missing from the list below is foreign
  // with date 0 whatever ran before.
  std::memset(province_states, 0, sizeof province_states);
  std::memset(province_conquest_dates, 0, sizeof province_conquest_dates);
  const struct {
    int32_t p;
    // 6 is Roman and 2 is on offer; 0, left by the clearing, is foreign.
    uint8_t state;
    int32_t date;
  } provinces[] = {{0, 6, HOME_PROVINCE_DATE}, {3, 6, 12}, {5, 6, 0}, {13, 6, TAKEN_BY_RIVAL}, {10, 2, 0}, {14, 2, 0}};
  for (const auto& p : provinces) {
    province_states[p.p] = p.state;
    province_conquest_dates[p.p] = p.date;
  }
  current_province = 5;
}

// A mark's corner lies 5 pixels left of the province's mark point and 32 above it. The 10 by 24
// area counted further down therefore ends 8 rows above the point, which leaves the point itself
// free for shows_province_picture.
int32_t mark_x(int32_t p) { return empire_province_marks[p][0] - 5; }
int32_t mark_y(int32_t p) { return empire_province_marks[p][1] - 32; }
bool shows_mark(int32_t p, int32_t mark) { return shows_shape(misc_sheet, mark, mark_x(p), mark_y(p)); }

// The pixel at a province's mark point: its picture's when it is drawn, else the map's.
bool shows_province_picture(int32_t p) {
  // buffer_sheet holds the sprites of whichever page was loaded last, so this works only once an
  // empire map screen has loaded its own; sprite p is then province p's picture.
  const uint8_t* r = sprite_record(buffer_sheet, p);
  if (r == nullptr) return false;
  // The mark point is turned from a frame position into a position within the picture, and must
  // lie inside it.
  const int32_t dx = empire_province_marks[p][0] - empire_province_origins[p][0];
  const int32_t dy = empire_province_marks[p][1] - empire_province_origins[p][1];
  const uint8_t want = buffer_sheet.data[record_data_offset(r) + dy * record_width(r) + dx];
  // A 0 in the picture is transparent and would prove nothing, so it counts as not shown.
  return want != 0 && at(empire_province_marks[p][0], empire_province_marks[p][1]) == want;
}

// Checks the four corner tiles only, numbered clockwise from the top left. Tiles are 16 pixels
// wide, so 22 columns and 12 rows from (144, 144) put the far corner tile at (480, 320).
bool shows_panel(int32_t x, int32_t y, int32_t columns, int32_t rows) {
  const int32_t right = x + (columns - 1) * 16, bottom = y + (rows - 1) * 16;
  return shows_sprite(panel_tiles_sheet, 0, x, y) && shows_sprite(panel_tiles_sheet, 1, right, y) &&
         shows_sprite(panel_tiles_sheet, 3, x, bottom) && shows_sprite(panel_tiles_sheet, 2, right, bottom);
}

// The left edge (4 columns, 5 rows) of buffer sprite index at (x, y): each ornament's left part
// stays in view under the next one, and the texts at y 414 leave the footer's first rows clear.
bool shows_left_edge(int32_t index, int32_t x, int32_t y) {
  const uint8_t* r = sprite_record(buffer_sheet, index);
  if (r == nullptr) return false;
  const uint8_t* pixels = buffer_sheet.data + record_data_offset(r);
  for (int32_t row = 0; row < 5; ++row) {
    for (int32_t col = 0; col < 4; ++col) {
      const uint8_t p = pixels[row * record_width(r) + col];
      // Transparent pixels are passed over, since the map shows through them.
      if (p != 0 && at(x + col, y + row) != p) return false;
    }
  }
  return true;
}

bool shows_ornaments() {
  // Pairs of sprite number and x. The header row is at y 26; the footer row is at y 409, where the
  // five rows checked end at 413, just above the text at 414.
  const int32_t header[4][2] = {{44, 210}, {46, 274}, {44, 306}, {45, 364}};
  const int32_t footer[5][2] = {{45, 184}, {44, 248}, {46, 292}, {44, 324}, {45, 388}};
  for (const auto& o : header) {
    if (!shows_left_edge(o[0], o[1], 26)) return false;
  }
  for (const auto& o : footer) {
    if (!shows_left_edge(o[0], o[1], 409)) return false;
  }
  return true;
}

// When there is no space, find returns npos and substr gives back the whole text.
std::string first_word(const std::string& text) { return text.substr(0, text.find(' ')); }
std::string first_word(int32_t group, int32_t index) { return first_word(key_text(group, index)); }
// The first word of the help topic loaded last, past its title.
std::string first_body_word() { return first_word(help_text + std::strlen(help_text) + 1); }

TEST_F(EmpireMapTest, TheForumPageShowsTheRomanProvincesTheirMarksAndItsTwoTexts) {
  run_forum([] {
    set_up_empire();
    show_forum_empire();
    for (int32_t p : {0, 3, 5, 13}) EXPECT_TRUE(shows_province_picture(p)) << p;
    for (int32_t p : {10, 14, 20}) EXPECT_FALSE(shows_province_picture(p)) << p;
    EXPECT_TRUE(shows_mark(3, MARK_CONQUERED));
    EXPECT_TRUE(shows_mark(5, MARK_CONQUERED)) << "mark 5 over mark 6";
    EXPECT_TRUE(shows_mark(13, MARK_RIVAL));
    EXPECT_TRUE(shows_mark(10, MARK_SELECTABLE));
    EXPECT_TRUE(shows_mark(14, MARK_SELECTABLE));
    // The home province is Roman too, so it is its date that keeps the marks away.
    for (int32_t mark = 5; mark <= 8; ++mark) EXPECT_FALSE(shows_mark(0, mark)) << "the home province has none";
    EXPECT_TRUE(shows_ornaments());
    EXPECT_TRUE(shows_text(key_text(0x22, 1), 190, 414, LIGHT));
    EXPECT_TRUE(shows_text(key_text(0x22, 3), 208, 462, 32));
    EXPECT_TRUE(frame_matches_golden("empire_forum_page", {}, true));
  });
}

TEST_F(EmpireMapTest, MarksFollowTheStateAndTheDate) {
  struct Case {
    const char* name;
    uint8_t state;
    int32_t date;
    int32_t shown;  // the mark on top, 0 none
  };
  const Case cases[] = {
      {"foreign", 0, 0, 0},
      {"selectable", 2, 0, MARK_SELECTABLE},
      {"Roman, dated 0: mark 5 over mark 6", 6, 0, MARK_CONQUERED},
      {"conquered in 7 years", 6, 7, MARK_CONQUERED},
      {"the rival's", 6, TAKEN_BY_RIVAL, MARK_RIVAL},
      {"home", 6, HOME_PROVINCE_DATE, 0},
      {"selectable with a date", 2, TAKEN_BY_RIVAL, MARK_SELECTABLE},
  };
  run_forum([&cases] {
    // A single province is enough: the states are cleared for each case, and only the area around
    // this one is looked at.
    constexpr int32_t P = 20;
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::memset(province_states, 0, sizeof province_states);
      province_states[P] = c.state;
      province_conquest_dates[P] = c.date;
      // Leaves colour 0 everywhere, which the count below takes to mean untouched.
      clear_frame();
      draw_empire_province_marks();
      if (c.shown != 0) {
        EXPECT_TRUE(shows_mark(P, c.shown));
      }
      const int32_t drawn = count_colour(mark_x(P), mark_y(P), 10, 24, 0);
      // Compares two conditions, so it fails both when a mark is missing and when an unexpected
      // one appears: all 240 pixels are still 0 exactly when no mark is due.
      EXPECT_EQ(drawn == 10 * 24, c.shown == 0) << "nothing drawn without a mark";
    }
  });
}

TEST_F(EmpireMapTest, TheSelectionAndItsPanels) {
  struct Case {
    const char* golden;
    void (*panel)();
  };
  // A null panel means the selection map by itself; the other two are drawn over that map.
  const Case cases[] = {{"empire_province_selection", nullptr},
                        {"empire_first_province", show_first_province},
                        {"empire_world_conquered", show_world_conquered}};
  run_forum([&cases] {
    set_up_empire();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.golden);
      // Drawn again for each case, so that the panel of the case before is not left in the frame.
      show_province_selection();
      EXPECT_TRUE(shows_text(key_text(0x30, 0), 210, 414, LIGHT));
      EXPECT_TRUE(shows_mark(10, MARK_SELECTABLE));
      if (c.panel != nullptr) {
        c.panel();
        // The two panels share one layout and differ in their text group; in both groups text 1 is
        // the title and text 2 the body.
        const int32_t group = c.panel == show_first_province ? 0x30 : 0x4e;
        EXPECT_TRUE(shows_panel(144, 144, 22, 12));
        EXPECT_TRUE(shows_text(key_text(group, 1), 192, 176, DARK, true));
        // Only the first word is looked for, because shows_text follows a single line and knows
        // nothing of wrapping.
        EXPECT_TRUE(shows_text(first_word(group, 2), 176, 208));
        EXPECT_TRUE(shows_text(key_text(0x9, 1), 256, 304));
      }
      EXPECT_TRUE(frame_matches_golden(c.golden));
    }
  });
}

TEST_F(EmpireMapTest, TheInformationPanelOfferingAProvince) {
  run_forum([] {
    set_up_empire();
    show_province_selection();
    // The hovered number is the province plus 1, so that 0 can mean none. The same 11 picks the
    // name in group 6 and the help topic, 11 + 1148 = 1159.
    hovered_empire_province = 11;  // province 10: on offer, not yet conquered
    // Argument 0 makes the offer, with Yes and No and 16 rows of tiles; argument 1, used in the
    // next test, gives the plain information in 14 rows.
    show_province_info(0);
    EXPECT_TRUE(shows_panel(112, 128, 26, 16));
    EXPECT_TRUE(shows_text(key_text(0x6, 11), 144, 156, DARK, true));
    EXPECT_TRUE(shows_text(key_text(0x30, 9), 144, 192));
    EXPECT_TRUE(shows_text(first_body_word(), 144, 224)) << "the province's help topic 1159";
    EXPECT_TRUE(shows_text(key_text(0x30, 3), 224, 332));
    // The buttons come out at (400, 320) and (448, 320), the corners from which the career tests
    // work out their clicks.
    EXPECT_TRUE(shows_sprite(system_sheet, yes_no_buttons[0].sprite, 368 + 32, 272 + 48));
    EXPECT_TRUE(shows_sprite(system_sheet, yes_no_buttons[1].sprite, 368 + 80, 272 + 48));
    EXPECT_EQ(current_help_topic, 11 + 1148);
    EXPECT_TRUE(frame_matches_golden("empire_province_info"));
  });
}

TEST_F(EmpireMapTest, TheStatusLineByTheDateAndTheDescriptionOnlyBesideIt) {
  struct Case {
    const char* name;
    int32_t n;     // the hovered province, 1..44
    int32_t date;
    int32_t group, index;  // the status line's first text
    bool description;
  };
  // The status line follows the date, except that the current province has a line of its own
  // although its date is 0 like the unconquered one's. The description does not follow the date:
  // hovered numbers 21 and 8, the two that show it, are provinces 20 and 7, which set_up_empire
  // leaves foreign.
  const Case cases[] = {
      {"the current province", 6, 0, 0x4d, 6, false},
      {"unconquered", 21, 0, 0x30, 9, true},
      {"the home province", 1, HOME_PROVINCE_DATE, 0x30, 5, false},
      {"another home date", 8, HOME_PROVINCE_DATE, 0x30, 5, true},
      {"the rival's", 14, TAKEN_BY_RIVAL, 0x30, 6, false},
      {"conquered", 4, 12, 0x30, 7, false},
  };
  run_forum([&cases] {
    set_up_empire();
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      province_conquest_dates[c.n - 1] = c.date;
      // The map is drawn afresh, so that texts from the panel before cannot satisfy or spoil the
      // checks.
      show_empire_map();
      hovered_empire_province = c.n;
      show_province_info(1);
      const std::string status = key_text(c.group, c.index);
      EXPECT_TRUE(shows_text(status, 144, 192));
      // Only the conquered case has this date. Its line is made of three pieces, the status, the
      // number of years and a closing text, and each starts where after() puts the pen behind the
      // last one.
      if (c.date == 12) {
        const int32_t x = after(144, status);
        EXPECT_TRUE(shows_text("12", x, 192));
        EXPECT_TRUE(shows_text(key_text(0x30, 8), after(x, "12"), 192));
      }
      // Compared with the expected flag rather than just required, so a description that should be
      // absent fails as well.
      EXPECT_EQ(shows_text(first_body_word(), 144, 224), c.description);
      EXPECT_TRUE(shows_text(key_text(0x9, 1), 256, 316));
      EXPECT_TRUE(shows_panel(112, 128, 26, 14));
    }
  });
}

TEST_F(EmpireMapTest, TheYearIsItsMagnitudeWithBCOrAD) {
  struct Case {
    int32_t year, style;
    const char* number;
    int32_t era;  // 0 BC, 1 AD, -1 nothing drawn
    uint8_t colour;
  };
  // Year 0 counts as AD, and a negative year loses its sign and gets BC. Styles 0 and 1 draw dark,
  // style 2 light and style 3 nothing at all.
  const Case cases[] = {{0, 0, "0 ", 1, DARK}, {-300, 1, "300 ", 0, DARK}, {44, 2, "44 ", 1, LIGHT},
                        {-5, 3, "", -1, 0}};
  run_forum([&cases] {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.year);
      clear_frame();
      draw_year(c.year, 100, 200, c.style);
      if (c.era < 0) {
        EXPECT_EQ(count_colour(0, 0, 640, 480, 0), 640 * 480);
        continue;
      }
      EXPECT_TRUE(shows_text(c.number, 100, 200, c.colour));
      EXPECT_TRUE(shows_text(key_text(0x1a, c.era), after(100, c.number), 200, c.colour));
    }
  });
}

TEST_F(EmpireMapTest, ACityOnlyGameShowsTheNoticeAndLoadsNothing) {
  run_forum([] {
    // Has to be set inside the body, because the fixture game switches the mode off.
    settings.city_only_mode = 1;
    // A copy of the sheet's fields as they were before the page is shown, to compare the size with
    // afterwards.
    const SpriteSheet before = buffer_sheet;
    uint8_t palette[sizeof picture_palette];
    std::memcpy(palette, picture_palette, sizeof palette);
    show_forum_empire();
    EXPECT_TRUE(shows_page_panel(11));
    EXPECT_TRUE(shows_text(key_text(0x27, 0), 100, 56, DARK, true));
    EXPECT_EQ(buffer_sheet.size, before.size) << "the forum's sprites stay";
    EXPECT_EQ(std::memcmp(palette, picture_palette, sizeof palette), 0);
  });
}

TEST_F(EmpireMapTest, TheMapsFrameNamesTheProvinceUnderThePointerAndShowsItsInformation) {
  run_forum([] {
    set_up_empire();
    show_forum_empire();
    // Nothing under the pointer: the year.
    harness().set_pointer(600, 120, 0);
    run_empire_map_frame();
    EXPECT_EQ(hovered_empire_province, 0);
    const std::string title = key_text(0x22, 2);
    EXPECT_TRUE(shows_text(title, 216, 30, LIGHT));
    EXPECT_TRUE(shows_text("12 ", after(216, title), 30, LIGHT));
    // Province 3, Roman: its name centred in the field from 216.
    harness().set_pointer(291, 319, 0);
    run_empire_map_frame();
    EXPECT_EQ(hovered_empire_province, 4);
    const std::string name = key_text(0x6, 4);
    // The field is 220 pixels wide, so a name 100 pixels wide would start at 216 + 60 = 276.
    EXPECT_TRUE(shows_text(name, 216 + (220 - text_width(name)) / 2, 30, LIGHT));
    // Province 20, beyond the neighbours of Rome.
    harness().set_pointer(490, 347, 0);
    run_empire_map_frame();
    EXPECT_EQ(hovered_empire_province, 21);
    const std::string beyond = key_text(0x30, 4);
    EXPECT_TRUE(shows_text(beyond, 216 + (220 - text_width(beyond)) / 2, 30, LIGHT));
    // A click there shows nothing; a click on province 3 its information until a right click.
    bool panel = false;
    // The clicks are due at 1, 3 and 8, yet four calls are enough: the information panel runs
    // frames of its own inside the call that opens it, until the right click.
    click_after(1, 490, 347);
    click_after(3, 291, 319);
    check_after(6, [&panel] { panel = shows_text(key_text(0x6, 4), 144, 156, DARK, true); });
    click_after(8, 320, 300, RIGHT);
    for (int32_t i = 0; i < 4; ++i) run_empire_map_frame();
    EXPECT_TRUE(panel);
    EXPECT_FALSE(shows_text(key_text(0x6, 4), 144, 156, DARK, true)) << "the map is drawn again";
    // The right click that closed the panel must not also leave the map.
    EXPECT_EQ(modal_done, 0);
    // A right click goes back to the forum with its sprites and hot map read again.
    click_after(1, 320, 300, RIGHT);
    for (int32_t i = 0; i < 4 && modal_done == 0; ++i) run_empire_map_frame();
    EXPECT_EQ(modal_done, 2);
    EXPECT_EQ(forum_previous_page, 11);
    // The size of forumbit.pl8 shows that the map's sprites have been replaced by the forum's.
    EXPECT_EQ(buffer_sheet.size, int32_t(data_file("forumbit.pl8").size()));
    EXPECT_EQ(work_buffer[FORUM_HOT_MAP_OFFSET + 30 * 80 + 2], 1) << "the first advisor's cells";
  });
}

// Each difficulty is 1 + the province's distance in neighbour steps from the home province,
// at most 7: a breadth-first walk over the neighbour table gives the same.
TEST(ProvinceDifficulties, AreOnePlusTheStepsFromTheHomeProvinceUpTo7) {
  int32_t steps[PROVINCE_COUNT];
  // -1 stands for not reached yet, which also keeps a province from being queued twice.
  std::fill(std::begin(steps), std::end(steps), -1);
  std::vector<int32_t> queue = {0};
  steps[0] = 0;
  // Goes by index because the queue grows inside the loop, and push_back may move its storage.
  for (size_t i = 0; i < queue.size(); ++i) {
    for (uint8_t n : province_neighbours[queue[i]]) {
      // Entries from PROVINCE_COUNT up are no provinces. That test must come first, or steps would
      // be read past its end.
      if (n >= PROVINCE_COUNT || steps[n] >= 0) continue;
      // Provinces leave the queue nearest first, so the first number written is the shortest
      // distance and is never replaced.
      steps[n] = steps[queue[i]] + 1;
      queue.push_back(n);
    }
  }
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    // Stops the test here, as an unreached province would otherwise be compared with 1 - 1 = 0.
    ASSERT_GE(steps[p], 0) << p << " is reachable";
    EXPECT_EQ(province_difficulties[p], std::min(1 + steps[p], 7)) << p;
  }
}

}  // namespace
