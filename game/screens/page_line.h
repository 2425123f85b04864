// SPDX-License-Identifier: MIT
// One line of an advisor's page: texts and numbers drawn one after another, each placed by the
// x advance of what came before it (4 pixels after it unless a gap says otherwise).
#pragma once

#include <cstdint>

#include "game/gfx/font.h"
#include "game/gfx/text_draw.h"

constexpr uint8_t DARK_TEXT = 16;     // every page text unless said
constexpr uint8_t WARNING_TEXT = 11;  // negative amounts
constexpr int32_t YEAR_ERA_TEXTS = 0x1a;  // 0 "BC", 1 "AD"

// |value| that an int32 can hold: the pages draw magnitudes after their own sign.
inline int32_t magnitude(int32_t value) { return value >= 0 ? value : value == INT32_MIN ? INT32_MAX : -value; }

class PageLine {
 public:
  PageLine(int32_t x, int32_t y, uint8_t colour = DARK_TEXT) : x_(x), y_(y), colour_(colour) { text_advance = 0; }

  PageLine& font(const SpriteSheet& font) {
    font_ = &font;
    return *this;
  }
  PageLine& text(int32_t group, int32_t index) {
    draw_text_key(group, index, at(), y_, *font_, colour_);
    return *this;
  }
  PageLine& string(const char* s) {
    draw_string(s, at(), y_, *font_, colour_);
    return *this;
  }
  // A value of 0 or more after the prefix character and before the suffix.
  PageLine& number(int32_t value, const char* suffix = nullptr, char prefix = ' ') {
    draw_number(value, prefix, suffix, at(), y_, *font_, colour_);
    return *this;
  }
  // An amount that may be negative: then '-', its magnitude, in the warning colour.
  PageLine& amount(int32_t value, const char* suffix) {
    if (value >= 0) return number(value, suffix);
    draw_number(magnitude(value), '-', suffix, at(), y_, *font_, WARNING_TEXT);
    return *this;
  }
  // A year as its magnitude with "BC" when it is negative, else "AD".
  PageLine& year(int32_t value) { return number(magnitude(value)).text(YEAR_ERA_TEXTS, value < 0 ? 0 : 1); }
  // The next item starts this many pixels after the last one's end (instead of 4).
  PageLine& gap(int32_t pixels) {
    text_advance += pixels - BLANK_ADVANCE;
    return *this;
  }
  PageLine& join() { return gap(0); }  // the next item right at the last one's end
  int32_t at() const { return x_ + text_advance; }

 private:
  int32_t x_, y_;
  uint8_t colour_;
  const SpriteSheet* font_ = &main_font;
};
