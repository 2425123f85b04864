// SPDX-License-Identifier: MIT
// Checks of what the frame shows, for the screen tests.
#include "tests/support/scripted_input.h"

#include <cstring>
#include <functional>
#include <vector>

#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_draw.h"
#include "game/gfx/text_file.h"

// Checks frame_buffer, 640 bytes a row and one byte a pixel, against what should be on it. Sprites
// are compared with the sheet's pixels row by row, and colours are counted directly. Text is drawn
// again over the frame, which must come out unchanged. The sprite and colour checks do no
// clipping, so their rectangles must lie inside the frame.
bool shows_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t first, int32_t rows) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr) return false;
  const int32_t w = record_width(record), h = record_height(record);
  const uint8_t* pixels = sheet.data + record_data_offset(record);
  // With the default rows of -1, first 4 and a height of 24 compare rows 4 to 23.
  const int32_t last = rows < 0 ? h : first + rows;
  for (int32_t r = first; r < last; ++r) {
    if (std::memcmp(frame_buffer + (y + r) * 640 + x, pixels + r * w, static_cast<size_t>(w)) != 0) return false;
  }
  return true;
}

int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) n += frame_buffer[r * 640 + c] == colour;
  }
  return n;
}

namespace {

// Draws on a copy's behalf: true when drawing changed nothing and the text has ink.
bool redraw_changes_nothing(const std::function<void()>& draw, const char* text, const SpriteSheet& font) {
  // Text without width would change nothing when drawn and so would pass anywhere.
  if (text == nullptr || measure_string_width(text, font) == 0) return false;
  const std::vector<uint8_t> before(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
  const int32_t advance = text_advance, count = text_char_count;
  draw();
  text_advance = advance;
  text_char_count = count;
  const bool same = std::memcmp(before.data(), frame_buffer, before.size()) == 0;
  // Restored after the comparison, so a failed check leaves no stray text on the frame.
  std::memcpy(frame_buffer, before.data(), before.size());
  return same;
}

}  // namespace

bool shows_text_key(int32_t group, int32_t index, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour) {
  // Looked up first because text_string is measured before the draw runs.
  find_text_key(group, index);
  return redraw_changes_nothing([&] { draw_text_key(group, index, x, y, font, colour); }, text_string, font);
}

bool shows_string(const char* text, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour) {
  return redraw_changes_nothing([&] { draw_string(text, x, y, font, colour); }, text, font);
}
