// SPDX-License-Identifier: MIT
// Text drawing pixel for pixel with a synthetic font: advances, '#', the caret, clipping,
// centring, wrapping and numbers, checked against a frame painted from the font's own model.
#include "game/gfx/text_draw.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_file.h"
#include "game/ui/line_editor.h"
#include "game/view/view_geometry.h"
#include "tests/support/golden.h"

namespace {

constexpr int32_t GLYPHS = 106;
constexpr int32_t GLYPH_HEIGHT = 7;
constexpr int32_t GLYPH_TOP = 2;  // byte 13: rows from the pen down to the glyph's top

// Glyph g is 2 + g % 4 wide, in colour 100 + g, with its top-left pixel transparent.
int32_t glyph_width(int32_t g) { return 2 + g % 4; }
uint8_t glyph_colour(int32_t g) { return static_cast<uint8_t>(100 + g); }

std::vector<uint8_t> synthetic_font() {
  SheetBuilder b;
  for (int32_t g = 1; g <= GLYPHS; ++g) {
    const int32_t i = b.add(glyph_width(g), GLYPH_HEIGHT, [g](int32_t x, int32_t y) -> uint8_t {
      return x == 0 && y == 0 ? 0 : glyph_colour(g);
    });
    b.sprite(i).byte13 = GLYPH_TOP;
  }
  return b.build();
}

void install_font(SpriteSheet& font, const std::vector<uint8_t>& bytes) {
  ASSERT_LE(static_cast<int32_t>(bytes.size()), font.capacity);
  std::memcpy(font.data, bytes.data(), bytes.size());
  font.size = static_cast<int32_t>(bytes.size());
}

// The font's model: what one character advances and paints.
int32_t model_advance(uint8_t c) {
  if (c < 32) return 0;
  const int32_t g = glyph_map[c];
  return g != 0 ? glyph_width(g) + 1 : 4;
}

class TextDrawTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    const std::vector<uint8_t> font = synthetic_font();
    install_font(main_font, font);
    install_font(big_font, font);
    expected.assign(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
  }

  // Paints what a string must look like at pen (x, y); returns the pen's advance.
  int32_t paint(const std::string& s, int32_t x, int32_t y, uint8_t colour = 0, int32_t raise = 0) {
    int32_t pen = x;
    for (unsigned char c : s) {
      const int32_t g = glyph_map[c];
      if (c >= 32 && g != 0 && c != '#' && c != '_') {
        for (int32_t row = 0; row < GLYPH_HEIGHT; ++row) {
          for (int32_t col = 0; col < glyph_width(g); ++col) {
            if (row == 0 && col == 0) continue;
            const int32_t fx = pen + col, fy = y + GLYPH_TOP - raise + row;
            if (fx >= 0 && fx < 640 && fy >= 0 && fy < 480) {
              expected[static_cast<size_t>(fy * 640 + fx)] = colour != 0 ? colour : glyph_colour(g);
            }
          }
        }
      }
      pen += c == '#' || c == '_' ? 4 : model_advance(c);
    }
    return pen - x;
  }

  ::testing::AssertionResult frame_is_expected() {
    int32_t differences = 0, first = -1;
    for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) {
      if (frame_buffer[i] != expected[static_cast<size_t>(i)]) {
        if (first < 0) first = i;
        ++differences;
      }
    }
    if (differences == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differences << " pixels differ, the first at (" << first % 640
                                         << ", " << first / 640 << "): " << int{frame_buffer[first]} << " for "
                                         << int{expected[static_cast<size_t>(first)]};
  }

  // A text image with the given strings in group 1 (and "G2" in group 2), as the lookup reads it.
  void use_text_image(const std::vector<std::string>& group1) {
    image.assign(596, 0);
    std::memcpy(image.data(), "Textfile", 8);
    const auto set_offset = [this](int g, size_t at) {
      for (int k = 0; k < 4; ++k) image[8 + 4 * g + k] = static_cast<uint8_t>(at >> (8 * k));
    };
    set_offset(1, image.size());
    for (const std::string& s : group1) {
      image.insert(image.end(), s.begin(), s.end());
      image.push_back(0);
    }
    set_offset(2, image.size());
    for (char c : std::string("G2")) image.push_back(static_cast<uint8_t>(c));
    image.push_back(0);
    for (int g = 3; g < 147; ++g) set_offset(g, image.size() - 1);
    text_file_size = static_cast<int32_t>(image.size());
    image.push_back(0);
    text_file = image.data();
  }
  void TearDown() override {
    reset_text_file();
    FrameTest::TearDown();
  }

  std::vector<uint8_t> expected;
  std::vector<uint8_t> image;
};

TEST(GlyphMap, CodesToGlyphs) {
  const struct {
    int code, glyph;
  } cases[] = {{'a', 1},   {'z', 26},  {'A', 27},  {'Z', 52},  {'1', 53},  {'9', 61},  {'0', 62},  {'!', 63},
               {'"', 64},  {'%', 65},  {'*', 66},  {'(', 67},  {')', 68},  {'-', 69},  {'+', 70},  {'=', 71},
               {':', 72},  {';', 73},  {'\'', 74}, {'?', 75},  {'/', 77},  {',', 78},  {'.', 79},  {'\\', 99},
               {128, 103}, {130, 88},  {134, 1},   {141, 93},  {142, 27},  {154, 47},  {160, 84},  {165, 104},
               {167, 15},  {225, 106}, {' ', 0},   {'#', 0},   {'$', 0},   {'&', 0},   {'<', 0},   {'@', 0},
               {'[', 0},   {'_', 0},   {'{', 0},   {127, 0},   {155, 0},   {168, 0},   {224, 0},   {255, 0},
               {0, 0},     {31, 0}};
  for (const auto& c : cases) EXPECT_EQ(glyph_map[c.code], c.glyph) << c.code;
  int with_glyph = 0;
  for (uint8_t g : glyph_map) with_glyph += g != 0;
  EXPECT_EQ(with_glyph, 26 + 26 + 10 + 17 + 27 + 8 + 1);
}

TEST_F(TextDrawTest, StringAdvancesAndPaints) {
  text_advance = 0;
  draw_string("a_b", 100, 50, main_font, 0);
  EXPECT_EQ(text_advance, (glyph_width(1) + 1) + 4 + (glyph_width(2) + 1) + 4);
  paint("a_b", 100, 50);
  EXPECT_TRUE(frame_is_expected());

  // Blanks, '#' without an insert and characters without a glyph advance 4; control
  // characters are skipped but counted.
  text_advance = 0;
  text_char_count = 0;
  draw_string("x &#@\x01y", 200, 100, main_font, 0);
  EXPECT_EQ(text_advance, model_advance('x') + 4 * 4 + model_advance('y') + 4);
  EXPECT_EQ(text_char_count, 7);
  paint("x &#@\x01y", 200, 100);
  EXPECT_TRUE(frame_is_expected());

  // A paint colour replaces every set pixel; transparent ones stay.
  draw_string("Hi!", 300, 200, big_font, 9);
  paint("Hi!", 300, 200, 9);
  EXPECT_TRUE(frame_is_expected());
}

TEST_F(TextDrawTest, HashDrawsTheInsertTextOnce) {
  std::strcpy(insert_text, "abc");
  text_insert_active = 1;
  text_advance = 0;
  text_char_count = 0;
  draw_string("x#y", 10, 10, main_font, 0);
  EXPECT_EQ(text_char_count, 6);  // x, a, b, c, the blank for its end, y
  EXPECT_EQ(text_advance, paint("xabc y", 10, 10) + 4);
  EXPECT_TRUE(frame_is_expected());
  EXPECT_EQ(text_insert_active, 0);  // for one string only
  draw_string("x#y", 10, 40, main_font, 0);
  paint("x y", 10, 40);
  EXPECT_TRUE(frame_is_expected());

  insert_text[0] = '\0';
  text_insert_active = 1;
  text_advance = 0;
  draw_string("#", 10, 70, main_font, 0);
  EXPECT_EQ(text_advance, 8);  // an empty insert is just the blank
}

TEST_F(TextDrawTest, CaretXIsTheAdvanceBeforeTheCaretsCharacter) {
  const struct {
    int32_t caret;
    uint8_t found;
    int32_t x;
  } cases[] = {{0, 1, 0},
               {2, 1, model_advance('a') + model_advance('b')},
               {3, 1, model_advance('a') + model_advance('b') + 4},
               {5, 0, 0}};  // past the last character: the caller takes text_advance
  for (const auto& c : cases) {
    edit_caret = c.caret;
    edit_caret_found = 0;
    edit_caret_x = 0;
    text_char_count = 0;
    text_advance = 0;
    draw_string("ab d", 0, 0, main_font, 0);
    EXPECT_EQ(edit_caret_found, c.found) << c.caret;
    EXPECT_EQ(edit_caret_x, c.x) << c.caret;
  }
  // Found once: a second string does not move it.
  edit_caret = 1;
  edit_caret_found = 0;
  text_char_count = 0;
  text_advance = 0;
  draw_string("ab", 0, 0, main_font, 0);
  text_char_count = 1;
  draw_string("zz", 0, 0, main_font, 0);
  EXPECT_EQ(edit_caret_x, model_advance('a'));
}

TEST_F(TextDrawTest, AccentedLettersSitHigherInTheMainFontOnly) {
  const std::string e_acute(1, '\x82');
  draw_string(e_acute.c_str(), 10, 100, main_font, 0);
  draw_string("e", 30, 100, main_font, 0);
  draw_string(e_acute.c_str(), 50, 100, big_font, 0);
  paint(e_acute, 10, 100, 0, 1);
  paint("e", 30, 100);
  paint(e_acute, 50, 100);
  EXPECT_TRUE(frame_is_expected());
}

TEST_F(TextDrawTest, GlyphsCutAtTheSidesAreSilhouettes) {
  const int32_t g = glyph_map['d'];
  const int32_t w = glyph_width(g);
  std::memset(frame_buffer, 9, FRAME_BUFFER_BYTES);
  // Cut at the left: the visible columns in the paint colour, here colour 0.
  EXPECT_EQ(draw_glyph(main_font, 'd', -1, 10, 0), w + 1);
  for (int32_t col = 0; col < w - 1; ++col) EXPECT_EQ(pixel(col, 10 + GLYPH_TOP + 1), 0) << col;
  EXPECT_EQ(pixel(w - 1, 10 + GLYPH_TOP + 1), 9);
  // Cut at the right in a colour.
  draw_glyph(main_font, 'd', 638, 10, 5);
  EXPECT_EQ(pixel(638, 10 + GLYPH_TOP), 9);  // the transparent corner
  EXPECT_EQ(pixel(639, 10 + GLYPH_TOP), 5);
  // Cut only at the bottom: still the glyph's own colours.
  draw_glyph(main_font, 'd', 100, 480 - GLYPH_TOP - 3, 0);
  EXPECT_EQ(pixel(101, 477), glyph_colour(g));
  EXPECT_EQ(pixel(101, 479), glyph_colour(g));
  // Wholly outside: nothing, but the advance all the same.
  EXPECT_EQ(draw_glyph(main_font, 'd', 640, 10, 0), w + 1);
  EXPECT_EQ(draw_glyph(main_font, '@', 10, 10, 0), 0);
}

TEST_F(TextDrawTest, ViewClippingLastsOneCall) {
  set_map_view_geometry(0);
  const int32_t w = glyph_width(glyph_map['c']);
  ASSERT_EQ(w, 5);
  std::memset(frame_buffer, 9, FRAME_BUFFER_BYTES);
  clip_text_to_view = 1;
  draw_string("c", 476, 100, main_font, 0);  // crosses column 477, the view's last
  EXPECT_EQ(clip_text_to_view, 0);
  EXPECT_EQ(pixel(477, 100 + GLYPH_TOP + 1), 0);  // a silhouette in the paint colour
  EXPECT_EQ(pixel(478, 100 + GLYPH_TOP + 1), 9);
  clip_text_to_view = 1;
  draw_string("c", 100, 22 - GLYPH_TOP, main_font, 0);  // rows 22 and 23 lie above the view
  EXPECT_EQ(pixel(101, 23), 9);
  EXPECT_EQ(pixel(101, 24), glyph_colour(glyph_map['c']));  // cut at the top: own colours
  draw_string("c", 476, 200, main_font, 0);  // the flag is gone: the screen clips
  EXPECT_EQ(pixel(476 + w - 1, 200 + GLYPH_TOP + 1), glyph_colour(glyph_map['c']));
}

TEST_F(TextDrawTest, TextKeysFollowTheImagesStrings) {
  use_text_image({"Zero", "", "\x05" "Two", "Th\x03", "Four"});
  const struct {
    int32_t group, index;
    const char* text;
  } cases[] = {{1, 0, "Zero"}, {1, 1, "Two"},  // an empty string yields the next one's text
               {1, 2, "Two"},  {1, 3, "Th\x03"},
               {1, 4, "G2"},  // the NUL after byte 3 did not end string 3; beyond the group: the next one
               {1, 5, ""},
               {2, 0, "G2"},   {2, 9, ""},   {147, 0, ""}, {-1, 0, ""}};
  for (const auto& c : cases) {
    find_text_key(c.group, c.index);
    EXPECT_STREQ(text_string, c.text) << c.group << "/" << c.index;
  }
  reset_text_file();
  find_text_key(1, 0);
  EXPECT_STREQ(text_string, "");
}

TEST_F(TextDrawTest, CentredKeys) {
  use_text_image({std::string(20, 'b')});  // 20 x 5 = 100 pixels
  ASSERT_EQ(measure_string_width(std::string(20, 'b').c_str(), main_font), 100);
  draw_text_key_centred(1, 0, 40, 10, 50, main_font, 0);
  draw_text_key_centred(1, 0, 40, 30, 151, main_font, 0);
  paint(std::string(20, 'b'), 40, 10);
  paint(std::string(20, 'b'), 65, 30);
  EXPECT_TRUE(frame_is_expected());
}

TEST_F(TextDrawTest, WrappingFillsLinesBelowTheirWidth) {
  // "bb" is 10 pixels, " bb" 14.
  use_text_image({"bb bb bb", "bb bbbbbbbbbb bb", "a$b  #c", "bb bb bb bb"});
  draw_text_key_wrapped(1, 0, 10, 10, 24, 9, 0, 0, main_font, 0);  // 10 + 14 = 24: not below 24
  paint("bb", 10, 10);
  paint("bb", 10, 26);
  paint("bb", 10, 42);
  EXPECT_TRUE(frame_is_expected());
  draw_text_key_wrapped(1, 0, 100, 10, 25, 9, 0, 0, main_font, 0);
  paint("bb bb", 100, 10);
  paint("bb", 100, 26);
  EXPECT_TRUE(frame_is_expected());
  // A word wider than the line goes alone on its line.
  draw_text_key_wrapped(1, 1, 200, 10, 30, 9, 0, 0, main_font, 0);
  paint("bb", 200, 10);
  paint("bbbbbbbbbb", 200, 26);
  paint("bb", 200, 42);
  EXPECT_TRUE(frame_is_expected());
  // '$' is kept (it draws as a blank) and '#' is the insert text on every line.
  std::strcpy(insert_text, "ab");
  draw_text_key_wrapped(1, 2, 300, 10, 200, 9, 0, 0, main_font, 0);
  paint("a$b  ab c", 300, 10);
  EXPECT_TRUE(frame_is_expected());
  // After the first lines, the second position and width.
  draw_text_key_wrapped(1, 3, 10, 100, 25, 1, 50, 40, main_font, 0);
  paint("bb bb", 10, 100);
  paint("bb bb", 50, 116);
  EXPECT_TRUE(frame_is_expected());
}

TEST_F(TextDrawTest, WordMeasure) {
  const struct {
    const char* text;
    int32_t width, length;
  } cases[] = {
      {"bb bb", 10, 2}, {"  bb bb", 18, 4}, {"$$bb$x", 10, 4}, {"b\x01" "b c", 10, 3}, {"", 0, 0}, {"   ", 12, 3},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(measure_word_width(c.text, main_font), c.width) << c.text;
    EXPECT_EQ(word_length, c.length) << c.text;
  }
  const std::string long_word(3000, 'b');
  measure_word_width(long_word.c_str(), main_font);
  EXPECT_EQ(word_length, 1999);
  EXPECT_EQ(measure_char_width(0, main_font), 0);
  EXPECT_EQ(measure_char_width(' ', main_font), 4);
  EXPECT_EQ(measure_char_width('@', main_font), 0);
  EXPECT_EQ(measure_char_width('b', main_font), 5);
  EXPECT_EQ(measure_string_width("b b@_", main_font), 14);
}

TEST_F(TextDrawTest, Numbers) {
  const struct {
    int32_t value;
    char prefix;
    const char* suffix;
    std::string shown;
  } cases[] = {
      {42, '+', "%", "+42%"},
      {0, '+', "", "+0"},
      {1234567, 0, "abcdefgh", "1234567abcdef"},
      {123456789, '-', nullptr, "-123456789"},
      {2147483647, '+', " Dn", "2147483647 Dn"},  // ten digits leave no place for the prefix
      {-5, 0, nullptr, "0"},
  };
  int32_t y = 10;
  for (const auto& c : cases) {
    text_advance = 0;
    draw_number(c.value, c.prefix, c.suffix, 20, y, main_font, 0);
    EXPECT_EQ(text_advance, paint(c.shown, 20, y) + 4) << c.shown;
    y += 20;
  }
  EXPECT_TRUE(frame_is_expected());
}

}  // namespace
