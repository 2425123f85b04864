// SPDX-License-Identifier: MIT
// The text drawing: glyph blits through the blit registers, the running advance, '#'
// substitution, the caret position, word wrapping and numbers.
#include "game/gfx/text_draw.h"

#include <cstring>

#include "game/gfx/blitter.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_file.h"
#include "game/ui/line_editor.h"
#include "game/view/view_geometry.h"

namespace {

constexpr int32_t VIEW_TOP = 24;
constexpr int32_t VIEW_CLIP_RIGHT = 478;  // glyphs in the map view stop before the side panel
constexpr int32_t NUMBER_PLACES = 10;
constexpr int32_t SUFFIX_CHARS = 6;

// In the main font the lower-case accented letters sit one row higher than plain ones.
bool raised_in_main_font(uint8_t c) {
  return (c >= 129 && c <= 141) || (c >= 147 && c <= 151) || (c >= 160 && c <= 164);
}

// The pen of the string being drawn.
struct Pen {
  int32_t x, y;
  const SpriteSheet* font;
  uint8_t colour;
};

// One character processed: the caret check, the glyph or blank, the advance and the count.
void put_char(Pen& pen, uint8_t c) {
  if (c < 32) {
    ++text_char_count;
    return;
  }
  if (text_char_count == edit_caret && edit_caret_found == 0) {
    edit_caret_x = text_advance;
    edit_caret_found = 1;
  }
  int32_t advance = BLANK_ADVANCE;
  if (c != ' ' && c != '_' && c != '#' && glyph_record(*pen.font, c) != nullptr) {
    advance = draw_glyph(*pen.font, c, pen.x, pen.y, pen.colour);
  }
  pen.x += advance;
  text_advance += advance;
  ++text_char_count;
}

}  // namespace

int32_t text_advance = 0;
int32_t text_char_count = 0;
char insert_text[INSERT_TEXT_BYTES] = {};
uint8_t text_insert_active = 0;
uint8_t clip_text_to_view = 0;

int32_t draw_glyph(const SpriteSheet& font, uint8_t character, int32_t x, int32_t y, uint8_t colour) {
  const uint8_t* record = glyph_record(font, character);
  if (record == nullptr) return 0;
  load_blit_record(font, glyph_map[character] - 1);
  const int32_t advance = blit_width + 1;
  int32_t top = y + record[13];
  if (font.data == main_font.data && raised_in_main_font(character)) --top;
  blit_x = x;
  blit_y = top;
  blit_dst_skip = screen_width - blit_width;
  blit_colour = colour;
  blit_opaque = colour == 0 ? 1 : 0;
  if (clip_text_to_view != 0) {
    clip_blit_horizontal(view_origin_x, VIEW_CLIP_RIGHT);
    clip_blit_vertical(VIEW_TOP, view_bottom);
  } else {
    clip_blit_horizontal(0, screen_width);
    clip_blit_vertical(0, screen_height);
  }
  if (clip_vertical_result == CLIP_NOTHING) return advance;
  if (clip_horizontal_result == CLIP_LEFT || clip_horizontal_result == CLIP_RIGHT) {
    // deliberate: a glyph cut at the side is a silhouette in the paint colour, even when
    // colour 0 asked for the glyph's own colours.
    blit_glyph_clipped(font);
  } else {
    blit_glyph_unclipped(font);
  }
  return advance;
}

void draw_string(const char* string, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour) {
  Pen pen{x, y, &font, colour};
  for (const char* s = string; s != nullptr && *s != '\0'; ++s) {
    const uint8_t c = static_cast<uint8_t>(*s);
    if (c == '#' && text_insert_active != 0) {
      // The inserted text, then a blank in place of its NUL.
      for (int32_t i = 0; i < INSERT_TEXT_BYTES && insert_text[i] != '\0'; ++i) {
        put_char(pen, static_cast<uint8_t>(insert_text[i]));
      }
      put_char(pen, ' ');
    } else {
      put_char(pen, c);
    }
  }
  text_advance += BLANK_ADVANCE;
  text_insert_active = 0;
  clip_text_to_view = 0;
}

void draw_text_key(int32_t group, int32_t index, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour) {
  find_text_key(group, index);
  draw_string(text_string, x, y, font, colour);
}

void draw_text_key_centred(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width,
                           const SpriteSheet& font, uint8_t colour) {
  find_text_key(group, index);
  const int32_t w = measure_string_width(text_string, font);
  draw_string(text_string, w > width ? x : x + (width - w) / 2, y, font, colour);
}

void draw_text_key_wrapped(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width, int32_t lines,
                           int32_t x2, int32_t width2, const SpriteSheet& font, uint8_t colour) {
  find_text_key(group, index);
  const char* p = text_string;
  const uint8_t clip = clip_text_to_view;
  int32_t line_x = x;
  int32_t line_width = width;
  for (int32_t line = 0;; ++line) {
    if (line == lines) line_x = x2, line_width = width2;
    std::memset(line_buffer, 0, sizeof line_buffer);
    int32_t used = 0;   // characters in the line buffer
    int32_t w = 0;      // pixels of the line so far
    bool taken = false; // a word was taken into this line
    bool last = false;
    for (;;) {
      const int32_t word_width = measure_word_width(p, font);
      const int32_t n = word_length;
      if (n == 0) {
        last = true;
        break;
      }
      // A word fits only while the line stays below its width; a word wider than a whole
      // line goes alone on its own line, so the text always moves on.
      const bool fits = w + word_width < line_width;
      if (!fits && taken) break;
      if (used + n >= LINE_BUFFER_BYTES && taken) break;
      for (int32_t i = 0; i < n && used < LINE_BUFFER_BYTES - 1; ++i) {
        if (p[i] == ' ' && used == 0) continue;
        line_buffer[used++] = p[i];
      }
      p += n;
      w += word_width;
      taken = true;
      if (!fits) break;
    }
    text_insert_active = 1;
    text_advance = 0;
    clip_text_to_view = clip;
    draw_string(line_buffer, line_x, y, font, colour);
    y += WRAPPED_LINE_PITCH;
    if (last) break;
  }
  clip_text_to_view = 0;
}

void draw_number(int32_t value, char prefix, const char* suffix, int32_t x, int32_t y,
                 const SpriteSheet& font, uint8_t colour) {
  char text[NUMBER_PLACES + SUFFIX_CHARS + 1];
  std::memset(text, ' ', NUMBER_PLACES);
  // Callers pass counts and amounts of 0 or more; anything else is drawn as 0.
  int32_t v = value > 0 ? value : 0;
  int32_t place = NUMBER_PLACES - 1;
  do {
    text[place--] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0 && place >= 0);
  if (place >= 0 && prefix != 0) text[place] = prefix;
  int32_t end = NUMBER_PLACES;
  for (int32_t i = 0; suffix != nullptr && i < SUFFIX_CHARS && suffix[i] != '\0'; ++i) text[end++] = suffix[i];
  text[end] = '\0';
  const char* start = text;
  while (*start == ' ') ++start;
  draw_string(start, x, y, font, colour);
}

void reset_text_state() {
  text_advance = 0;
  text_char_count = 0;
  std::memset(insert_text, 0, sizeof insert_text);
  text_insert_active = 0;
  clip_text_to_view = 0;
  reset_fonts();
  reset_text_file();
}
