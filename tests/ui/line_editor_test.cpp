// SPDX-License-Identifier: MIT
// The line editor: typing, caret moves, the file-name rules around the '.', the text's width
// and the blinking caret, drawn pixel for pixel with a synthetic font.
#include "game/ui/line_editor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/game_state.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_draw.h"
#include "game/services.h"
#include "tests/support/golden.h"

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

// ---- Width and caret, on a synthetic font ----

// Glyph g is 6 + g % 4 wide (so 'a' advances 8) and painted in colour 100 + g.
int32_t glyph_width(int32_t g) { return 6 + g % 4; }

TestSheet synthetic_font() {
  SheetBuilder b;
  for (int32_t g = 1; g <= 106; ++g) {
    const int32_t i = b.add_solid(glyph_width(g), 9, static_cast<uint8_t>(100 + g));
    b.sprite(i).byte13 = 2;
  }
  return TestSheet{b.build()};
}

int32_t advance(char c) { return glyph_width(glyph_map[static_cast<uint8_t>(c)]) + 1; }

class LineEditorDrawTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    font_bytes = synthetic_font();
    font = font_bytes.sheet();
  }
  void begin(const char* text, int32_t caret, uint8_t insert_mode) {
    edit_caret = caret;
    edit_insert_mode = insert_mode;
    edit_begin(text, 24, 160, EDIT_GOVERNOR_NAME);
  }
  // The whole frame is colour 0 except art ('X' = the caret colour 3) with its top-left at (x, y);
  // art outside the screen is cut off.
  ::testing::AssertionResult frame_is(const std::vector<std::string>& art, int32_t x, int32_t y) {
    std::vector<uint8_t> expected(FRAME_BUFFER_BYTES, 0);
    for (int32_t row = 0; row < static_cast<int32_t>(art.size()); ++row) {
      for (int32_t col = 0; col < static_cast<int32_t>(art[row].size()); ++col) {
        const int32_t fx = x + col, fy = y + row;
        if (art[row][col] == 'X' && fx >= 0 && fx < screen_width && fy >= 0 && fy < screen_height) {
          expected[static_cast<size_t>(fy * screen_width + fx)] = 3;
        }
      }
    }
    for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) {
      if (frame_buffer[i] != expected[static_cast<size_t>(i)]) {
        return ::testing::AssertionFailure() << "first difference at (" << i % screen_width << ", "
                                             << i / screen_width << "): " << int{frame_buffer[i]} << " for "
                                             << int{expected[static_cast<size_t>(i)]};
      }
    }
    return ::testing::AssertionSuccess();
  }
  TestSheet font_bytes;
  SpriteSheet font;
};

// The I-beam's 5 x 18 box from (cx - 4, fy - 3): serifs above and below, the bar in between
// ending a row above the lower serifs.
std::vector<std::string> i_beam() {
  std::vector<std::string> art{"XX.XX"};
  for (int32_t i = 0; i < 15; ++i) art.push_back("..X..");
  art.push_back(".....");
  art.push_back("XX.XX");
  return art;
}

std::vector<std::string> underline(int32_t width) { return {std::string(width, 'X'), std::string(width, 'X')}; }

TEST_F(LineEditorDrawTest, MeasuredWidthOfTheText) {
  struct Case {
    const char* text;
    int32_t width;
  };
  const Case cases[] = {
      {"", 0},
      {"a", advance('a')},
      {"Ab 9", advance('A') + advance('b') + 4 + advance('9')},
      {"a$b", advance('a') + advance('b')},  // no glyph: measured 0 although drawn 4 wide
      {"\x82", advance('\x82')},            // an accented letter has a glyph of its own
  };
  for (const Case& c : cases) {
    edit_begin(c.text, 24, 160, EDIT_GOVERNOR_NAME);
    EXPECT_EQ(edit_measure_width(font), c.width) << c.text;
  }
}

// Typing appends until the frame finds the text wider than the field: 'a' advances 8, so 20
// letters make exactly 160 pixels and the 21st makes the field full.
TEST_F(LineEditorDrawTest, GovernorNameStopsOnceWiderThanTheField) {
  begin("", 0, 0);
  for (int32_t i = 0; i < 30; ++i) {
    key_ready = 1;
    key_ascii = 'a';
    key_scan = 0;
    edit_handle_key();
    edit_measure_length();
    edit_field_full = edit_measure_width(font) > edit_max_width ? 1 : 0;
  }
  EXPECT_EQ(std::string(line_buffer), std::string(21, 'a'));
  EXPECT_EQ(edit_field_full, 1);
}

TEST_F(LineEditorDrawTest, CaretShapes) {
  struct Case {
    const char* name;
    const char* text;
    int32_t caret;
    uint8_t insert_mode;
    int32_t cx, fy;  // caret x and field y
    std::vector<std::string> art;
    int32_t art_x, art_y;
  };
  const Case cases[] = {
      {"insert", "ab", 1, 1, 20, 10, i_beam(), 16, 7},
      {"insert at the end", "ab", 2, 1, 300, 200, i_beam(), 296, 197},
      {"overwrite on a letter", "ab", 1, 0, 20, 10, underline(advance('b') + 2), 19, 24},
      {"overwrite on a blank", "a b", 1, 0, 20, 10, underline(4 + 2), 19, 24},
      {"overwrite at the end", "ab", 2, 0, 20, 10, underline(2), 19, 24},
      {"top-left corner", "ab", 0, 1, 1, 1, i_beam(), -3, -2},
      {"bottom edge", "ab", 0, 0, 630, 470, underline(advance('a') + 2), 629, 484},
      {"right edge", "ab", 0, 1, 641, 100, i_beam(), 637, 97},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clear_frame();
    begin(c.text, c.caret, c.insert_mode);
    edit_caret_x = c.cx;
    edit_field_y = c.fy;
    caret_blink_count = 8;  // the next count, 9, shows the caret
    draw_text_cursor(font);
    EXPECT_EQ(caret_blink_count, 9);
    EXPECT_TRUE(frame_is(c.art, c.art_x, c.art_y));
  }
}

TEST_F(LineEditorDrawTest, CaretBlinksInCountsNineToSixteen) {
  begin("ab", 0, 1);
  edit_caret_x = 20;
  edit_field_y = 10;
  for (int32_t call = 1; call <= 40; ++call) {
    clear_frame();
    draw_text_cursor(font);
    const int32_t count = call % 17;  // 1..16, then back to 0
    ASSERT_EQ(caret_blink_count, count) << call;
    EXPECT_EQ(count_pixels(3) != 0, count >= 9) << call;
  }
}

TEST_F(LineEditorDrawTest, NoCaretWithoutAField) {
  begin("ab", 0, 1);
  edit_caret_x = 20;
  edit_field_y = 0;
  caret_blink_count = 12;
  draw_text_cursor(font);
  EXPECT_EQ(caret_blink_count, 13);  // the blink runs on
  EXPECT_EQ(count_pixels(3), 0);
}

// One frame of the editing loop as its callers run it: the text is drawn, the caret x found
// while drawing becomes a screen x, and the caret underlines the character under it.
TEST_F(LineEditorDrawTest, CaretFollowsTheDrawnText) {
  constexpr int32_t FIELD_X = 100, FIELD_Y = 50;
  struct Case {
    int32_t caret;
    int32_t x;      // the underline's left column
    int32_t width;  // and its width
  };
  const Case cases[] = {
      {0, FIELD_X - 1, advance('a') + 2},
      {3, FIELD_X + advance('a') + advance('b') + 4 - 1, advance('c') + 2},
      // Past the last character the caret sits after the string's closing advance of 4.
      {5, FIELD_X + advance('a') + advance('b') + 4 + advance('c') + advance('d') + 4 - 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caret);
    clear_frame();
    begin("ab cd", c.caret, 0);
    edit_field_y = FIELD_Y;
    edit_caret_found = 0;
    edit_caret_x = text_char_count = text_advance = 0;
    draw_string(line_buffer, FIELD_X, FIELD_Y, font, 0);
    edit_caret_x = FIELD_X + (edit_caret_found != 0 ? edit_caret_x : text_advance);
    caret_blink_count = 15;
    draw_text_cursor(font);
    EXPECT_EQ(count_pixels(3), c.width * 2);
    for (int32_t col = 0; col < c.width; ++col) {
      EXPECT_EQ(pixel(c.x + col, FIELD_Y + 14), 3) << col;
      EXPECT_EQ(pixel(c.x + col, FIELD_Y + 15), 3) << col;
    }
  }
}

}  // namespace
