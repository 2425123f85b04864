// SPDX-License-Identifier: MIT
// The load and save dialogs on the real host, headless, with names typed and the list and the
// buttons clicked at chosen presents: what each dialog loads or writes, and what it refuses.
#include "game/ui/file_dialogs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/lines.h"
#include "game/screens/message_ring.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/line_editor.h"
#include "game/ui/modal_frames.h"
#include "host/save_state.h"
#include "tests/support/shell_fixture.h"

namespace {

using FileDialogsTest = ShellTest;
constexpr uint8_t DARK_INK = 16;

HostHarness& harness() { return ShellTest::host(); }
uint64_t now() { return harness().presents(); }
TempDir& user() { return harness().user(); }

// A press and its release, seen by two polls from the frame after the k-th present from now.
void click_after(uint64_t k, int32_t x, int32_t y) {
  harness().at_present(now() + k, [x, y] {
    harness().set_pointer(x, y, 1);
    harness().set_pointer(x, y, 0);
  });
}
void key_after(uint64_t k, HostKey key) {
  HostEvent e{};
  e.type = HOST_EVENT_KEY;
  e.key = key;
  harness().push_at_present(now() + k, e);
}
void type_after(uint64_t k, const char* text) {
  for (const char* c = text; *c != '\0'; ++c) {
    HostEvent e{};
    e.type = HOST_EVENT_TEXT;
    e.code_point = static_cast<unsigned char>(*c);
    harness().push_at_present(now() + k, e);
  }
}

// The dialog's buttons on the screen (origin (32, 80)) and the list's entries.
constexpr int32_t OK_X = 300, OK_Y = 156;          // (256, 64), 32 pixels
constexpr int32_t CANCEL_X = 348, CANCEL_Y = 156;  // (304, 64)
constexpr int32_t UP_X = 390, UP_Y = 262;          // (352, 176): the list moves on by two
constexpr int32_t YES_X = 200, YES_Y = 218;        // the overwrite question at (160, 160)
constexpr int32_t NO_X = 250, NO_Y = 218;
int32_t entry_x(int32_t column) { return column == 0 ? 70 : 230; }
int32_t entry_y(int32_t row) { return 188 + 16 * row + 4; }

// The dialog's title line is drawn only when the dialog is shown whole: wiped at the k-th
// present, it shows again only after the dialog was drawn anew.
constexpr int32_t TITLE_AREA_X = 40, TITLE_AREA_Y = 90, TITLE_AREA_W = 400, TITLE_AREA_H = 34;
void wipe_title_after(uint64_t k) {
  harness().at_present(now() + k, [] { fill_rect(TITLE_AREA_X, TITLE_AREA_Y, TITLE_AREA_W, TITLE_AREA_H, 40); });
}
bool title_shown() {
  for (int32_t y = TITLE_AREA_Y; y < TITLE_AREA_Y + TITLE_AREA_H; ++y) {
    for (int32_t x = TITLE_AREA_X; x < TITLE_AREA_X + TITLE_AREA_W; ++x) {
      if (frame_buffer[y * 640 + x] == DARK_INK) return true;
    }
  }
  return false;
}
void expect_title_after(uint64_t k, bool* shown) {
  harness().at_present(now() + k, [shown] { *shown = title_shown(); });
}

void open_screen() {
  ShellTest::start_graphics();
  set_palette(city_palette);
  fill_rect(0, 0, 640, 480, 40);
}

std::string history_of(char c) { return std::string(HISTORY_FILE_BYTES, c); }

// A saved game of soldier 5 holding mark, with history h; then the live game moves on.
void save_a_game(const char* name, uint8_t mark, char h) {
  user().write("history.dat", history_of(h));
  soldier_bytes(5)[SoldierField::TYPE] = mark;
  set_sheet_ref(soldier_bytes(5), SoldierField::SHEET, &battle_roman_sheet_a);
  ASSERT_TRUE(save_game_as(name));
  soldier_bytes(5)[SoldierField::TYPE] = 0;
  set_sheet_ref(soldier_bytes(5), SoldierField::SHEET, nullptr);
}

void name_the_save(const char* name) { std::memcpy(save_file_name, name, std::strlen(name) + 1); }

TEST_F(FileDialogsTest, AListedGameLoadsAndTheMainLoopTakesItOver) {
  const GameRun run = run_game([] {
    open_screen();
    welcome_letter_sent = 1;
    save_a_game("CITY.SAV", 7, 'a');
    user().write("history.dat", history_of('b'));
    message_ring[3] = {82, 1600};
    message_write_index = 4;
    welcome_letter_sent = 0;
    name_the_save("OTHER.SAV");
    click_after(2, entry_x(0), entry_y(0));
    click_after(5, OK_X, OK_Y);
    run_load_dialog();
    EXPECT_EQ(load_succeeded, 1);
    EXPECT_EQ(game_loaded, 2);
    EXPECT_EQ(main_loop_break, 1);
    EXPECT_STREQ(save_file_name, "CITY.SAV");
    EXPECT_EQ(soldier_bytes(5)[SoldierField::TYPE], 7);
    EXPECT_EQ(sheet_ref_bits(soldier_bytes(5), SoldierField::SHEET), 1u);
    // No message survives the load; the welcome letter's flag is the saved game's.
    EXPECT_EQ(message_ring[3].kind, 0);
    EXPECT_EQ(message_write_index, 0);
    EXPECT_EQ(welcome_letter_sent, 1);
    EXPECT_EQ(minimap_redraw_count, 1);
    EXPECT_EQ(read_file(user().file("history.dat")), history_of('a'));
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, RefusedLoadsLeaveTheGameTheHistoryAndTheRingAsTheyWere) {
  const GameRun run = run_game([] {
    open_screen();
    save_a_game("CITY.SAV", 7, 'a');
    const std::string good = read_file(user().file("CITY.SAV"));
    user().write("NOTES.TXT", good);  // a whole save, but not named as one
    user().write("BAD.SAV", good.substr(0, good.size() - 1));
    user().write("history.dat", history_of('b'));
    message_ring[3] = {82, 1600};
    message_write_index = 4;
    name_the_save("NOTES.TXT");
    key_after(2, HOST_KEY_ENTER);                 // refused by its name
    click_after(4, entry_x(0), entry_y(0));       // BAD.SAV, listed first
    wipe_title_after(5);
    click_after(6, OK_X, OK_Y);                   // refused by its size
    bool shown_again = false;
    expect_title_after(11, &shown_again);
    click_after(12, CANCEL_X, CANCEL_Y);
    run_load_dialog();
    EXPECT_EQ(load_succeeded, 0);
    EXPECT_EQ(game_loaded, 0);
    EXPECT_EQ(main_loop_break, 0);
    EXPECT_EQ(soldier_bytes(5)[SoldierField::TYPE], 0);
    EXPECT_EQ(message_ring[3].kind, 82);
    EXPECT_EQ(message_write_index, 4);
    EXPECT_EQ(read_file(user().file("history.dat")), history_of('b'));
    EXPECT_TRUE(shown_again);  // the dialog drawn again after the failed load
    EXPECT_EQ(minimap_redraw_count, 1);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, TheListTakesAClickedNameAndNothingPastItsEnd) {
  const GameRun run = run_game([] {
    open_screen();
    for (const char* n : {"A.SAV", "B.SAV", "C.SAV", "D.SAV", "E.SAV"}) user().write(n, "x");
    svc_list_user_files("*.sav");
    name_the_save("X.SAV");
    edit_begin(save_file_name, 12, 160, EDIT_FILE_NAME);
    click_after(2, entry_x(0), entry_y(7));  // below the fifth name
    click_after(4, entry_x(1), entry_y(0));  // the right column is empty
    harness().at_present(now() + 6, [] { EXPECT_STREQ(save_file_name, "X.SAV"); });
    click_after(7, entry_x(0), entry_y(1));
    harness().at_present(now() + 9, [] { EXPECT_STREQ(save_file_name, "B.SAV"); });
    click_after(10, UP_X, UP_Y);
    harness().at_present(now() + 13, [] { EXPECT_EQ(file_list_top, 2); });
    click_after(14, UP_X, UP_Y);
    click_after(18, UP_X, UP_Y);  // the list stops once two names or fewer are left below the top
    harness().at_present(now() + 21, [] { EXPECT_EQ(file_list_top, 4); });
    click_after(22, entry_x(0), entry_y(0));
    click_after(25, CANCEL_X, CANCEL_Y);
    EXPECT_FALSE(run_file_dialog(LOAD_TITLE));
    EXPECT_EQ(file_list_top, 4);
    EXPECT_STREQ(save_file_name, "E.SAV");
    EXPECT_EQ(dialog_answer, 0);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, TypedNamesDropBlanksAndEnterAccepts) {
  const GameRun run = run_game([] {
    open_screen();
    svc_list_user_files("*.sav");
    name_the_save("AB.SAV");
    edit_begin(save_file_name, 12, 160, EDIT_FILE_NAME);
    type_after(2, " C");
    key_after(4, HOST_KEY_ENTER);
    EXPECT_TRUE(run_file_dialog(SAVE_TITLE));
    EXPECT_STREQ(save_file_name, "CAB.SAV");  // inserted at the caret, the blank dropped
    EXPECT_EQ(dialog_answer, 1);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, ANameNotEndingInSavIsNeverWritten) {
  const GameRun run = run_game([] {
    open_screen();
    user().write("history.dat", history_of('h'));
    for (const char* name : {"HISTORY.DAT", "PELLAX2.INF", "NODOT"}) {
      name_the_save(name);
      key_after(2, HOST_KEY_ENTER);
      click_after(6, CANCEL_X, CANCEL_Y);
      run_save_dialog();
      EXPECT_EQ(dialog_answer, 0) << name;
    }
    EXPECT_EQ(read_file(user().file("history.dat")), history_of('h'));
    EXPECT_EQ(svc_user_file_exists("PELLAX2.INF"), false);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, AnExistingSaveIsOverwrittenOnlyOnYes) {
  const GameRun run = run_game([] {
    open_screen();
    user().write("history.dat", history_of('h'));
    user().write("CITY.SAV", "old");
    soldier_bytes(9)[SoldierField::TYPE] = 3;
    name_the_save("CITY.SAV");
    key_after(2, HOST_KEY_ENTER);
    click_after(8, NO_X, NO_Y);  // "Overwrite File?" no: choose another name
    harness().at_present(now() + 24, [] { EXPECT_EQ(read_file(user().file("CITY.SAV")), "old"); });
    key_after(26, HOST_KEY_ENTER);
    click_after(32, YES_X, YES_Y);
    run_save_dialog();
    EXPECT_EQ(dialog_answer, 1);
    EXPECT_EQ(minimap_redraw_count, 1);
    const std::string file = read_file(user().file("CITY.SAV"));
    ASSERT_EQ(file.size(), 225745u);
    EXPECT_EQ(file.substr(SAVE_STATE_BYTES), history_of('h'));
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(FileDialogsTest, AFailedSaveShowsTheDialogAgainAndWritesNothing) {
  const GameRun run = run_game([] {
    open_screen();  // no history file: the save cannot be made
    name_the_save("CITY.SAV");
    wipe_title_after(1);
    key_after(2, HOST_KEY_ENTER);
    bool shown_again = false;
    expect_title_after(5, &shown_again);
    click_after(6, CANCEL_X, CANCEL_Y);
    run_save_dialog();
    EXPECT_EQ(dialog_answer, 0);
    EXPECT_FALSE(svc_user_file_exists("CITY.SAV"));
    EXPECT_TRUE(shown_again);  // the dialog drawn again after the failed save
    EXPECT_FALSE(save_game_as("LASTYEAR.SAV"));
    minimap_redraw_count = 0;
    user().write("history.dat", history_of('y'));
    EXPECT_TRUE(save_game_as("LASTYEAR.SAV"));
    EXPECT_EQ(minimap_redraw_count, 1);
    EXPECT_EQ(read_file(user().file("LASTYEAR.SAV")).size(), 225745u);
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
