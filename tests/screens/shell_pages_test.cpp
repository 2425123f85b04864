// SPDX-License-Identifier: MIT
// The shell's pages on the real host, headless, on mkdata's data: the title background with its
// palette, the start menu, the new-game options and their lines, the name entry, the exit
// dialog, the about box, the option panels and the file dialog with its list.
#include "game/screens/shell_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/controls.h"
#include "game/ui/line_editor.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using ShellPagesTest = ShellTest;

constexpr int32_t NORMAL_END = 1;

// The game on mkdata's data over a plain dark frame with the city palette.
void open_screen() {
  // Starting afresh and filling with 40 also wipes an earlier page, so sprites left from it cannot
  // satisfy the next page's checks.
  ShellTest::start_graphics();
  set_palette(city_palette);
  fill_rect(0, 0, 640, 480, 40);
}

// The four corners of a nine-patch box of cols x rows cells.
void expect_box(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  EXPECT_TRUE(shows_sprite(system_sheet, 0, x, y)) << x << "," << y;
  EXPECT_TRUE(shows_sprite(system_sheet, 2, x + 16 * (cols - 1), y));
  EXPECT_TRUE(shows_sprite(system_sheet, 6, x, y + 16 * (rows - 1)));
  // Box sprites are numbered row by row, three to a row, which puts the corners at 0, 2, 6 and 8.
  // A box of 30 x 20 cells at (80, 80) has its last corner at (544, 384).
  EXPECT_TRUE(shows_sprite(system_sheet, 8, x + 16 * (cols - 1), y + 16 * (rows - 1)));
}

// The four corners of a textured panel of cols x rows cells.
void expect_panel(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  // Panel corners are numbered clockwise from the top left, unlike the box's, so the bottom left
  // is 3 and the bottom right 2.
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, x, y)) << x << "," << y;
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 1, x + 16 * (cols - 1), y));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 3, x, y + 16 * (rows - 1)));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, x + 16 * (cols - 1), y + 16 * (rows - 1)));
}

// A one-pixel outline of colour 16 with its top-left at (x, y).
void expect_outline(int32_t x, int32_t y, int32_t w, int32_t h) {
  // Each side is counted over its full length, corners included, so one missing pixel fails. The
  // far sides lie at x + w - 1 and y + h - 1.
  EXPECT_EQ(count_colour(x, y, w, 1, 16), w) << x << "," << y;
  EXPECT_EQ(count_colour(x, y + h - 1, w, 1, 16), w) << x << "," << y;
  EXPECT_EQ(count_colour(x, y, 1, h, 16), h) << x << "," << y;
  EXPECT_EQ(count_colour(x + w - 1, y, 1, h, 16), h) << x << "," << y;
}

// An independent copy, which later drawing does not change, so it can serve as the before picture.
std::vector<uint8_t> frame_copy() { return {frame_buffer, frame_buffer + FRAME_BUFFER_BYTES}; }

// True when the frame equals before outside the rectangle.
bool same_outside(const std::vector<uint8_t>& before, int32_t x, int32_t y, int32_t w, int32_t h) {
  for (int32_t yy = 0; yy < 480; ++yy) {
    for (int32_t xx = 0; xx < 640; ++xx) {
      // The rectangle is half open: x + w and y + h already count as outside and must be
      // unchanged.
      const bool inside = xx >= x && xx < x + w && yy >= y && yy < y + h;
      if (!inside && before[yy * 640 + xx] != frame_buffer[yy * 640 + xx]) return false;
    }
  }
  return true;
}

// Cells of the refresh grid with a mark, as a rectangle of cells; empty when none.
struct MarkedCells {
  // The bounds start inside out, so the first marked cell sets all four. With nothing marked, left
  // stays greater than right and count is 0.
  int32_t left = REFRESH_COLUMNS, top = REFRESH_ROWS, right = -1, bottom = -1, count = 0;
};
// The rectangle alone would hide gaps; a caller that needs a solid block also compares count with
// its width times its height.
MarkedCells marked_cells() {
  MarkedCells m;
  for (int32_t r = 0; r < REFRESH_ROWS; ++r) {
    for (int32_t c = 0; c < REFRESH_COLUMNS; ++c) {
      if (refresh_grid[r * REFRESH_COLUMNS + c] == 0) continue;
      ++m.count;
      m.left = std::min(m.left, c), m.right = std::max(m.right, c);
      m.top = std::min(m.top, r), m.bottom = std::max(m.bottom, r);
    }
  }
  return m;
}

// ---- Title background ----

TEST_F(ShellPagesTest, TitleBackgroundIsPublishedBeforeItsPalette) {
  // The picture's pixels start 24 bytes into the file and are one full frame of palette indices.
  const std::string picture = data_file("backgrnd.pl8").substr(24, FRAME_BUFFER_BYTES);
  const std::string palette = data_file("backgrnd.256");
  // The sizes are asserted before the run, because the comparisons inside it read that many bytes
  // from both strings.
  ASSERT_EQ(picture.size(), static_cast<size_t>(FRAME_BUFFER_BYTES));
  ASSERT_EQ(palette.size(), 768u);
  // Set inside the callback and tested after the run, so the test also fails if the present never
  // comes and the callback is never called.
  bool picture_then_old_palette = false;
  const GameRun run = run_game([&] {
    open_screen();
    // At the title's own present the host shows the picture on the game palette it restored.
    check_after(1, [&] {
      std::vector<uint8_t> frame, shown_palette;
      ASSERT_TRUE(harness().read_frame(&frame, &shown_palette));
      // Both halves must hold at the same present: the new picture is up while the palette is
      // still the game's. The palette comparison skips colour 0, leaving 768 - 3 = 765 bytes.
      picture_then_old_palette = std::memcmp(frame.data(), picture.data(), picture.size()) == 0 &&
                                 std::memcmp(shown_palette.data() + 3, game_palette + 3, 765) == 0;
    });
    show_title_background();
    EXPECT_EQ(skip_cursor_restore, 1);
    EXPECT_EQ(std::memcmp(frame_buffer, picture.data(), picture.size()), 0);
    // picture_palette takes the file's bytes whole, colour 0 included, whereas the current palette
    // has colour 0 forced to black.
    EXPECT_EQ(std::memcmp(picture_palette, palette.data(), 768), 0);
    EXPECT_EQ(std::memcmp(current_palette + 3, palette.data() + 3, 765), 0);
    EXPECT_EQ(current_palette[0] + current_palette[1] + current_palette[2], 0);  // colour 0 black
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_TRUE(picture_then_old_palette);
}

TEST_F(ShellPagesTest, AMissingOrShortTitlePaletteSetsNoneAndAMissingPictureKeepsTheFrame) {
  const struct {
    const char* name;
    const char* file;
    std::string bytes;  // in place of the file; empty: taken away
  } cases[] = {
      {"palette missing", "backgrnd.256", ""},
      {"palette short", "backgrnd.256", std::string(767, '\x3f')},
      {"picture missing", "backgrnd.pl8", ""},
  };
  for (const auto& c : cases) {
    // Each case starts from complete data; otherwise the file hidden or replaced by the case
    // before would still be affected.
    restore_data();
    if (c.bytes.empty()) {
      hide(c.file);
    } else {
      replace(c.file, c.bytes);
    }
    const GameRun run = run_game([&c] {
      open_screen();
      const std::vector<uint8_t> before = frame_copy();
      // Kept so that a palette file of 767 bytes, one short, can be shown to leave picture_palette
      // wholly untouched, not partly overwritten.
      std::vector<uint8_t> picture_palette_before(picture_palette, picture_palette + 768);
      show_title_background();
      // restore_game_palette is the only palette set when the title's own palette is missing.
      const bool palette_missing = std::strcmp(c.file, "backgrnd.256") == 0;
      if (palette_missing) {
        EXPECT_EQ(std::memcmp(current_palette + 3, game_palette + 3, 765), 0) << c.name;
        EXPECT_EQ(std::memcmp(picture_palette, picture_palette_before.data(), 768), 0) << c.name;
      } else {
        // Without the picture the frame must keep each byte it had, so nothing may be cleared
        // before the file is known to load.
        EXPECT_EQ(std::memcmp(frame_buffer, before.data(), before.size()), 0) << c.name;
      }
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
  }
}

// ---- Start menu and new-game options ----

TEST_F(ShellPagesTest, StartMenuStandsWhereItsLayoutSays) {
  const GameRun run = run_game([] {
    open_screen();
    show_main_menu();
    expect_box(80, 80, 30, 20);
    EXPECT_TRUE(shows_text_key(0x2b, 0, 112, 104, big_font));
    const struct {
      int32_t index, y;
    } lines[] = {{13, 190}, {12, 238}, {11, 286}, {15, 334}};
    // The lines stand 48 pixels apart, and their text indices do not follow the screen order, so
    // each index is paired with its own y.
    for (const auto& l : lines) EXPECT_TRUE(shows_text_key(0x2b, l.index, 154, l.y, main_font)) << l.index;
    EXPECT_EQ(skip_cursor_restore, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, NewGameOptionsShowTheSkillCampaignAndName) {
  const GameRun run = run_game([] {
    open_screen();
    settings.skill_level = 2;
    settings.city_only_mode = 0;
    // The name is padded with blanks to 24 characters; the 25th byte copied is the literal's NUL.
    std::memcpy(settings.governor_name, "Marcus Tullius          ", 25);
    show_new_game_options();
    expect_box(80, 80, 30, 22);
    EXPECT_TRUE(shows_text_key(0x2b, 16, 112, 104, big_font));
    EXPECT_TRUE(shows_text_key(0x2b, 17, 106, 342, main_font));
    EXPECT_TRUE(shows_text_key(0x2b, 18, 106, 390, main_font));
    // The skill line: its title, the level's name in the big font, its description, the outline.
    EXPECT_TRUE(shows_text_key(0x2b, 1, 106, 168, main_font));
    EXPECT_TRUE(shows_text_key(0x2c, 2, 352, 162, big_font));
    // The description's index is the skill level plus 2: level 2 shows text 4, and level 4 in the
    // next test shows text 6.
    EXPECT_TRUE(shows_text_key(0x2b, 4, 112, 200, main_font));
    expect_outline(104, 192, 436, 28);
    // The campaign line: "YES -- City, Province, Empire" for a campaign.
    EXPECT_TRUE(shows_text_key(0x2b, 7, 106, 246, main_font));
    EXPECT_TRUE(shows_text_key(0x2b, 8, 320, 246, main_font));
    EXPECT_TRUE(shows_text_key(0x2b, 10, 106, 294, main_font));
    EXPECT_TRUE(shows_string("Marcus Tullius", 320, 294, main_font));
    EXPECT_TRUE(shows_sprite(system_sheet, 4, 96, 272));  // the name's strip of plain tiles
    EXPECT_EQ(skip_cursor_restore, 1);
    EXPECT_TRUE(frame_matches_golden("menu_new_game_options", GoldenRect{80, 80, 480, 352}));

    settings.city_only_mode = 1;
    // Only the campaign line is drawn again, over the page already there, so the new text has to
    // replace the old one completely.
    draw_campaign_choice();
    EXPECT_TRUE(shows_text_key(0x2b, 9, 320, 246, main_font));  // "NO -- City-only Mode"
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, AChangedSkillRedrawsOnlyItsStripAndMarksOneRowMore) {
  const GameRun run = run_game([] {
    open_screen();
    settings.skill_level = 0;
    show_new_game_options();
    // The copy is taken with the whole page drawn at level 0, and the grid is cleared after that,
    // so only draw_skill_choice's own changes and marks are measured.
    const std::vector<uint8_t> before = frame_copy();
    std::memset(refresh_grid, 0, sizeof refresh_grid);
    settings.skill_level = 4;
    draw_skill_choice();
    EXPECT_TRUE(shows_text_key(0x2c, 4, 352, 162, big_font));  // "Impossible!"
    EXPECT_TRUE(shows_text_key(0x2b, 6, 112, 200, main_font));
    // The strip is 28 x 5 cells, from (96, 144) up to but not including (544, 224).
    EXPECT_TRUE(same_outside(before, 96, 144, 28 * 16, 5 * 16));
    const MarkedCells m = marked_cells();
    EXPECT_EQ(m.left, 96 / 16);
    EXPECT_EQ(m.right, 96 / 16 + 27);
    EXPECT_EQ(m.top, 144 / 16);
    EXPECT_EQ(m.bottom, 144 / 16 + 5);  // 6 rows marked over a strip of 5
    // 168 marks within bounds of 28 x 6 cells mean that the block is solid and no cell elsewhere
    // is marked.
    EXPECT_EQ(m.count, 28 * 6);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, AGovernorNameWithNoNulIsDrawnAsItsFirst24Characters) {
  const GameRun run = run_game([] {
    open_screen();
    // The fill reaches into the terminator's place, so the drawing code must stop by length; both
    // the options page and the name entry are held to 24 letters.
    std::memset(settings.governor_name, 'W', sizeof settings.governor_name);  // 25 letters, no NUL
    show_new_game_options();
    EXPECT_TRUE(shows_string(std::string(24, 'W').c_str(), 320, 294, main_font));
    show_name_entry();
    expect_box(208, 208, 17, 5);
    EXPECT_TRUE(shows_string(std::string(24, 'W').c_str(), 226, 224, main_font));
    EXPECT_TRUE(shows_text_key(0x2b, 14, 224, 256, main_font));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- Exit dialog and about box ----

TEST_F(ShellPagesTest, ExitDialogAndAboutBoxStandWhereTheirLayoutsSay) {
  const GameRun run = run_game([] {
    open_screen();
    show_exit_dialog();
    expect_box(128, 160, 14, 9);
    EXPECT_TRUE(shows_text_key(0x4d, 9, 144, 184, main_font));
    EXPECT_TRUE(shows_text_key(0x4d, 10, 144, 224, main_font));
    EXPECT_TRUE(shows_text_key(0x4d, 11, 144, 264, main_font));

    // The exit dialog overlaps the about panel's place, so the frame is wiped first.
    open_screen();
    // Cleared because an earlier page may have left it set; only then does the check for 1 show
    // that show_about sets it.
    skip_cursor_restore = 0;
    const int64_t presents_before = ShellTest::presents();
    show_about();
    EXPECT_EQ(ShellTest::presents(), presents_before + 1);  // presented at once
    EXPECT_EQ(skip_cursor_restore, 1);
    expect_panel(128, 64, 20, 10);
    EXPECT_TRUE(shows_string("Pellax II - Portable", 160, 88, main_font));
    EXPECT_TRUE(shows_string("Version: 1.0.3", 160, 104, main_font));
    EXPECT_TRUE(shows_sprite(video_frame_sheet, 0, 336, 120));
    EXPECT_TRUE(shows_text_key(0x9, 1, 192, 192, main_font));
    EXPECT_TRUE(shows_sprite(system_sheet, 51, 404, 180));
    // The stored position must match where the icon was drawn, or the two would part company.
    EXPECT_EQ(close_icon_x, 404);
    EXPECT_EQ(close_icon_y, 180);
    EXPECT_TRUE(frame_matches_golden("menu_about", GoldenRect{128, 64, 320, 160}));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- Option panels ----

TEST_F(ShellPagesTest, OptionPanelsHaveTheirHeightsRowsAndExitLines) {
  // The exit line stands 40 pixels above the panel's lower edge: 9 rows give 112 + 144 - 40 = 216,
  // and 15 rows give 112 + 240 - 40 = 312.
  const struct {
    int32_t panel, rows_high, exit_y;
    std::vector<int32_t> labels;  // group 0x39 indices, or 0x4e03 for "FX channels"
  } cases[] = {
      {MUSIC_PANEL, 9, 216, {0, 4}},
      {SOUND_PANEL, 15, 312, {1, 7, 8, 4, 0x4e03}},
      {ANIMATION_PANEL, 7, 184, {5}},
      {YEAR_END_PANEL, 9, 216, {6, 9}},
  };
  const GameRun run = run_game([&cases] {
    for (const auto& c : cases) {
      open_screen();
      skip_cursor_restore = 0;
      show_options_panel(c.panel);
      expect_panel(64, 112, 19, c.rows_high);
      EXPECT_TRUE(shows_text_key(0x9, 1, 144, c.exit_y, main_font)) << c.panel;
      for (size_t i = 0; i < c.labels.size(); ++i) {
        // A label above 0xff carries its own group: 0x4e03 splits into group 0x4e and index 3.
        // Plain labels belong to group 0x39.
        const int32_t group = c.labels[i] > 0xff ? 0x4e : 0x39, index = c.labels[i] & 0xff;
        EXPECT_TRUE(shows_text_key(group, index, 96, 152 + 32 * static_cast<int32_t>(i), main_font))
            << c.panel << " row " << i;
      }
      // The mark count equals the whole grid, so opening a panel refreshes the full screen and not
      // just the panel's cells.
      EXPECT_EQ(marked_cells().count, REFRESH_COLUMNS * REFRESH_ROWS);
      EXPECT_EQ(skip_cursor_restore, 1);
    }
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, SoundPanelShowsSwitchesVolumeAndChannels) {
  const GameRun run = run_game([] {
    open_screen();
    settings.sound_enabled = 1;
    // One switch is off between two that are on, so a row showing its neighbour's setting would be
    // noticed.
    settings.ambient_sounds_enabled = 0;
    settings.speech_enabled = 1;
    settings.sound_volume = 70;
    settings.effect_channel_count = 3;
    show_options_panel(SOUND_PANEL);
    EXPECT_TRUE(shows_text_key(0x39, 3, 240, 152, main_font));  // ON
    EXPECT_TRUE(shows_text_key(0x39, 2, 240, 184, main_font));  // OFF
    EXPECT_TRUE(shows_text_key(0x39, 3, 240, 216, main_font));
    EXPECT_TRUE(shows_string("70%", 240, 248, main_font));
    EXPECT_TRUE(shows_string("3 ", 240, 280, main_font));
    EXPECT_TRUE(frame_matches_golden("menu_sound_options", GoldenRect{64, 112, 304, 240}));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- File dialog ----

// 25 saved games, SAVE00.SAV .. SAVE24.SAV.
void list_saves(int32_t count) {
  file_list_count = count;
  // The remainder keeps the number to two digits, so a name is at most 10 characters and its NUL
  // whatever the count.
  for (int32_t i = 0; i < count; ++i) std::snprintf(file_list[i], FILE_LIST_SLOT, "SAVE%02d.SAV", i % 100);
}

// The frame shows exactly entry at the list position (column, row), hovered or not: the same
// cell drawn again alone over a cleared list matches it.
bool shows_entry(int32_t entry, int32_t column, int32_t row, bool hovered) {
  // The list has two columns, at x 64 and 224, with rows 16 pixels apart from y 188; row 9 is at y
  // 332.
  const int32_t x = column == 0 ? 64 : 224, y = 188 + 16 * row;
  // The reference cell is drawn into the real frame, so what was shown is saved here and put back
  // before returning; callers can check one entry after another.
  const std::vector<uint8_t> shown = frame_copy();
  fill_plain_tiles(62, 186, 19, 10);
  // The bar starts two pixels left of and above the text, and the text changes from colour 16 to
  // 32 to stand out on it.
  if (hovered) fill_rect(x - 2, y - 2, 144, 15, 16);
  draw_string(file_list[entry], x, y, main_font, hovered ? 32 : 16);
  bool same = true;
  // The compared area is 144 x 16, one line taller than the bar, so the plain line beneath it is
  // checked too.
  for (int32_t yy = y - 2; yy < y + 14; ++yy) {
    for (int32_t xx = x - 2; xx < x + 142; ++xx) same = same && frame_buffer[yy * 640 + xx] == shown[yy * 640 + xx];
  }
  std::memcpy(frame_buffer, shown.data(), shown.size());
  return same;
}

TEST_F(ShellPagesTest, FileDialogWith25SavesFromEntry4ShowsEntries4To23) {
  const GameRun run = run_game([] {
    open_screen();
    list_saves(25);
    file_list_top = 4;
    std::strcpy(save_file_name, "SAVE07.SAV");
    show_file_dialog(40);
    expect_box(32, 80, 25, 20);
    EXPECT_TRUE(shows_text_key(40, 0, 48, 96, big_font));
    expect_outline(48, 136, 368, 256);
    expect_outline(56, 144, 192, 32);
    expect_outline(56, 184, 320, 164);
    expect_outline(56, 356, 352, 28);
    EXPECT_TRUE(shows_string("SAVE07.SAV", 64, 152, main_font));
    // Entries run down the first column and then the second: i = 13 is entry 17, in column 1 at
    // row 3.
    for (int32_t i = 0; i < 20; ++i) EXPECT_TRUE(shows_entry(4 + i, i / 10, i % 10, false)) << "entry " << 4 + i;
    // Colour 32 is used only for hovered text, so a count of 0 means that no entry is lit.
    EXPECT_EQ(count_colour(62, 186, 19 * 16, 10 * 16, 32), 0);  // nothing hovered when it opens
    EXPECT_EQ(skip_cursor_restore, 1);
    EXPECT_TRUE(frame_matches_golden("menu_file_dialog_25_saves", GoldenRect{32, 80, 400, 320}));

    // Entry 24 would be the 21st: it has no place.
    file_list_top = 5;
    // An index of -1 hovers nothing. With the top at 5 the twenty places hold entries 5 to 24, so
    // entry 24 takes the last one.
    draw_file_list(-1);
    EXPECT_TRUE(shows_entry(24, 1, 9, false));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, TheHoveredEntryHasItsBarAndTheOthersStayPlain) {
  const GameRun run = run_game([] {
    open_screen();
    list_saves(25);
    file_list_top = 4;
    show_file_dialog(41);
    EXPECT_TRUE(shows_text_key(41, 0, 48, 96, big_font));
    // These are the first and last entries of both columns: less the top of 4 they give places 0,
    // 9, 10 and 19.
    for (int32_t hovered : {4, 13, 14, 23}) {
      draw_file_list(hovered);
      const int32_t i = hovered - 4;
      EXPECT_TRUE(shows_entry(hovered, i / 10, i % 10, true)) << hovered;
      // Looks at entry 4, or at 5 while 4 itself is hovered. Once 13 is hovered, this also proves
      // that the bar on 4 has been removed.
      EXPECT_TRUE(shows_entry(hovered == 4 ? 5 : 4, 0, hovered == 4 ? 1 : 0, false)) << hovered;
    }
    // A hovered index outside the shown entries lights nothing.
    draw_file_list(24);
    EXPECT_EQ(count_colour(62, 186, 19 * 16, 10 * 16, 32), 0);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(ShellPagesTest, TheNameFieldsCaretStandsAfterTheTextAtTheEnd) {
  const GameRun run = run_game([] {
    open_screen();
    list_saves(0);
    std::strcpy(save_file_name, "CITY.SAV");
    edit_insert_mode = 0;
    edit_caret = 0;
    edit_begin(save_file_name, 12, 160, EDIT_FILE_NAME);
    // Set after edit_begin, so the position under test does not depend on where beginning the edit
    // puts the caret.
    edit_caret = 8;  // past the last character
    draw_file_list(-1);
    EXPECT_EQ(edit_field_y, 152);
    // At the end of the text the caret stands 4 pixels beyond its width; inside the text it stands
    // exactly after the characters before it, so caret 2 measures just "CI".
    EXPECT_EQ(edit_caret_x, 64 + measure_string_width("CITY.SAV", main_font) + 4);
    edit_caret = 2;
    draw_file_list(-1);
    EXPECT_EQ(edit_caret_x, 64 + measure_string_width("CI", main_font));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

}  // namespace
