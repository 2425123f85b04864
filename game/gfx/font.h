// SPDX-License-Identifier: MIT
// The two resident fonts, the character-to-glyph map and the text measures built on glyph widths.
#pragma once

#include <array>
#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Fonts: sprite sheets whose record g - 1 is glyph g ----
extern SpriteSheet main_font;  // font_q7.pl8: every ordinary text
extern SpriteSheet big_font;   // font3q7.pl8: titles and headings
constexpr int32_t MAIN_FONT_BYTES = 9460;
constexpr int32_t BIG_FONT_BYTES = 28248;

// Character code (CP437) to glyph number, 0 = no glyph; codes below 32 have none.
constexpr std::array<uint8_t, 256> make_glyph_map() {
  std::array<uint8_t, 256> m{};
  for (int c = 'a'; c <= 'z'; ++c) m[c] = static_cast<uint8_t>(1 + c - 'a');
  for (int c = 'A'; c <= 'Z'; ++c) m[c] = static_cast<uint8_t>(27 + c - 'A');
  for (int c = '1'; c <= '9'; ++c) m[c] = static_cast<uint8_t>(53 + c - '1');
  m['0'] = 62;
  const char punctuation[] = "!\"%*()-+=:;'?";
  for (int i = 0; punctuation[i] != '\0'; ++i) m[static_cast<uint8_t>(punctuation[i])] = static_cast<uint8_t>(63 + i);
  m['/'] = 77;
  m[','] = 78;
  m['.'] = 79;
  m['\\'] = 99;
  // The accented letters reuse the plain ones where the font has no glyph of their own.
  const uint8_t upper_half[] = {103, 99, 88, 86, 83, 85, 1, 103, 90, 87, 89, 91, 94, 93,
                                27, 27, 31, 105, 105, 98, 95, 97, 102, 101, 25, 41, 47};
  for (int i = 0; i < 27; ++i) m[128 + i] = upper_half[i];
  const uint8_t latin[] = {84, 92, 96, 100, 104, 104, 1, 15};
  for (int i = 0; i < 8; ++i) m[160 + i] = latin[i];
  m[225] = 106;
  return m;
}

// Read by the text drawing and the measures.
inline constexpr std::array<uint8_t, 256> glyph_map = make_glyph_map();

constexpr int32_t BLANK_ADVANCE = 4;  // a blank, an underscore and a character without a glyph

extern int32_t word_length;  // characters taken by the last measure_word_width

// The glyph record of a character in a font, or null when it has none (or the record lies
// beyond the loaded sheet). Called by the drawing and the measures.
const uint8_t* glyph_record(const SpriteSheet& font, uint8_t character);

// 0 for NUL, 4 for a blank, else glyph width + 1 (0 without a glyph). Text layout callers.
int32_t measure_char_width(uint8_t character, const SpriteSheet& font);
// The sum over at most the first 10000 characters: 4 per blank, glyph width + 1 per other
// character (0 without a glyph). Centred keys, panels, the line editor.
int32_t measure_string_width(const char* string, const SpriteSheet& font);
// The width of the text up to the end of its first word (leading blanks 4 each, '$' and control
// characters 0); sets word_length. Text wrapping and the help layout.
int32_t measure_word_width(const char* string, const SpriteSheet& font);

void reset_fonts();  // called by reset_text_state: both fonts hold nothing
