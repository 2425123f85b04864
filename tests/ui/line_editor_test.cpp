// SPDX-License-Identifier: MIT
// The line editor: typing, caret moves and the file-name rules around the '.'.
#include "game/ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/game_state.h"
#include "game/services.h"

namespace {

class LineEditorTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
  void begin(const char* text, int32_t caret, uint8_t kind, int32_t max_length) {
    edit_caret = caret;
    edit_insert_mode = 0;
    edit_begin(text, max_length, 160, kind);
  }
  // One frame of an editing loop with one key.
  int32_t type(uint8_t ascii, uint8_t scan = 0) {
    key_ready = 1;
    key_ascii = ascii;
    key_scan = scan;
    const int32_t r = edit_handle_key();
    edit_measure_length();
    return r;
  }
  void type_text(const std::string& s) {
    for (char c : s) type(static_cast<uint8_t>(c));
  }
  std::string text() const { return line_buffer; }
};

constexpr uint8_t SCAN_LEFT = 0x4B, SCAN_RIGHT = 0x4D, SCAN_DELETE = 0x53, SCAN_INSERT = 0x52,
                  SCAN_HOME = 0x47, SCAN_END = 0x4F, SCAN_UP = 0x48, SCAN_DOWN = 0x50;

TEST_F(LineEditorTest, EnterAndEscape) {
  begin("abc", 0, EDIT_GOVERNOR_NAME, 24);
  EXPECT_EQ(type(13), 1);
  EXPECT_EQ(type(27), 0);
  key_ready = 0;
  EXPECT_EQ(edit_handle_key(), 0);
  EXPECT_EQ(text(), "abc");
}

TEST_F(LineEditorTest, TypedLetterOnTheDotIsInsertedBeforeIt) {
  begin("GAME.SAV", 4, EDIT_FILE_NAME, 12);
  type('S');
  EXPECT_EQ(text(), "GAMES.SAV");
  EXPECT_EQ(edit_caret, 5);
}

TEST_F(LineEditorTest, EightLetterNameIgnoresTypingOnTheDot) {
  begin("ABCDEFGH.SAV", 8, EDIT_FILE_NAME, 12);
  type('X');
  EXPECT_EQ(text(), "ABCDEFGH.SAV");
  type(0, SCAN_RIGHT);
  EXPECT_EQ(edit_caret, 8);
}

TEST_F(LineEditorTest, FileNameCaretNeverPassesTheDot) {
  begin("GAME.SAV", 3, EDIT_FILE_NAME, 12);
  type(0, SCAN_RIGHT);
  EXPECT_EQ(edit_caret, 4);
  type(0, SCAN_RIGHT);
  EXPECT_EQ(edit_caret, 4);
  type(0, SCAN_DELETE);  // Delete on the '.' does nothing
  EXPECT_EQ(text(), "GAME.SAV");
  type(8);  // Backspace on the '.' deletes the last letter of the name
  EXPECT_EQ(text(), "GAM.SAV");
  EXPECT_EQ(edit_caret, 3);
  type(0, SCAN_END);  // not for file names
  EXPECT_EQ(edit_caret, 3);
}

TEST_F(LineEditorTest, OverwriteOnAFileNameStopsBeforeTheDot) {
  begin("GAME.SAV", 0, EDIT_FILE_NAME, 12);
  type_text("SAVE");
  EXPECT_EQ(text(), "SAVE.SAV");
  EXPECT_EQ(edit_caret, 4);
  type('.');  // not a typeable character
  EXPECT_EQ(text(), "SAVE.SAV");
}

TEST_F(LineEditorTest, GovernorNameAppendsUntilItsLimits) {
  begin("", 0, EDIT_GOVERNOR_NAME, 24);
  type_text("Marcus Aurelius Antoninus Pius");
  EXPECT_EQ(text(), "Marcus Aurelius Antoninu");  // 24 characters
  begin("Gaius", 5, EDIT_GOVERNOR_NAME, 24);
  edit_field_full = 1;  // the frame found the text wider than the field
  type('x');
  EXPECT_EQ(text(), "Gaius");
}

TEST_F(LineEditorTest, InsertModeAndDeletes) {
  begin("Tius", 1, EDIT_GOVERNOR_NAME, 24);
  type(0, SCAN_INSERT);
  EXPECT_EQ(edit_insert_mode, 1);
  type('i');
  EXPECT_EQ(text(), "Tiius");
  type(0, SCAN_LEFT);
  type(0, SCAN_DELETE);
  EXPECT_EQ(text(), "Tius");
  type(0, SCAN_HOME);
  EXPECT_EQ(edit_caret, 0);
  type(8);  // Backspace at the start: nothing
  EXPECT_EQ(text(), "Tius");
}

TEST_F(LineEditorTest, CaretJumps) {
  begin("abcdefghijklmnopqrstuvwxy", 3, EDIT_GOVERNOR_NAME, 24);
  type(0, SCAN_UP);
  EXPECT_EQ(edit_caret, 0);
  type(0, SCAN_DOWN);
  EXPECT_EQ(edit_caret, 10);
  type(0, SCAN_END);
  EXPECT_EQ(edit_caret, 25);
  type(0, SCAN_DOWN);  // at the end the caret is not on a character
  EXPECT_EQ(edit_caret, 25);
}

TEST_F(LineEditorTest, CopyOutNeverExceedsTheField) {
  std::string long_name(40, 'a');
  begin(long_name.c_str(), 0, EDIT_GOVERNOR_NAME, 24);
  char field[25];
  std::memset(field, 'z', sizeof field);
  edit_copy_out(field);
  EXPECT_EQ(std::string(field), std::string(24, 'a'));
}

}  // namespace
