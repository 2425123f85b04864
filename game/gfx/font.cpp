// SPDX-License-Identifier: MIT
// The resident fonts' buffers, the glyph map and the width measures.
#include "game/gfx/font.h"

namespace {

// Holds the storage behind both font sheets and turns characters into pixel widths for layout. A
// character goes through glyph_map to a sheet record, and the record's width plus one pixel is its
// advance. The string and word measures add these advances up, each with an upper bound on the
// characters read.
uint8_t main_font_bytes[MAIN_FONT_BYTES];
uint8_t big_font_bytes[BIG_FONT_BYTES];


constexpr int32_t STRING_MEASURE_LIMIT = 10000;
constexpr int32_t WORD_MEASURE_LIMIT = 1999;

int32_t glyph_advance(const SpriteSheet& font, uint8_t character) {
  const uint8_t* record = glyph_record(font, character);
  return record != nullptr ? record_width(record) + 1 : 0;
}

}  // namespace

SpriteSheet main_font{main_font_bytes, MAIN_FONT_BYTES, 0};
SpriteSheet big_font{big_font_bytes, BIG_FONT_BYTES, 0};
int32_t word_length = 0;

const uint8_t* glyph_record(const SpriteSheet& font, uint8_t character) {
  const uint8_t g = glyph_map[character];
  // Glyph numbers start at 1 because 0 means none, while records start at 0: 'a' is glyph 1,
  // record 0.
  return g != 0 ? sprite_record(font, g - 1) : nullptr;
}

int32_t measure_char_width(uint8_t character, const SpriteSheet& font) {
  if (character == 0) return 0;
  if (character == ' ') return BLANK_ADVANCE;
  return glyph_advance(font, character);
}

// deliberate: characters without a glyph measure 0 although drawing advances them by 4; the
// layouts of the game's screens were made with these widths.
int32_t measure_string_width(const char* string, const SpriteSheet& font) {
  int32_t width = 0;
  for (int32_t i = 0; i < STRING_MEASURE_LIMIT && string[i] != '\0'; ++i) {
    width += measure_char_width(static_cast<uint8_t>(string[i]), font);
  }
  return width;
}

int32_t measure_word_width(const char* string, const SpriteSheet& font) {
  int32_t width = 0;
  int32_t i = 0;
  bool in_word = false;
  for (; i < WORD_MEASURE_LIMIT && string[i] != '\0'; ++i) {
    const uint8_t c = static_cast<uint8_t>(string[i]);
    const bool gap = c == ' ' || c == '$';
    // Only a gap after a counted character ends the word, so leading blanks stay in the width: "
    // ab c" stops at index 4, with 8 pixels of blanks before the letters.
    if (gap && in_word) break;
    if (c == ' ') {
      width += BLANK_ADVANCE;
    } else if (c != '$' && c >= 32) {
      width += glyph_advance(font, c);
      in_word = true;
    }
  }
  word_length = i;
  return width;
}

void reset_fonts() {
  main_font.size = 0;
  big_font.size = 0;
  word_length = 0;
}
