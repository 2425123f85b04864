// SPDX-License-Identifier: MIT
// Checks of what the frame shows, for the screen tests.
#include "tests/support/scripted_input.h"

#include <cstring>

#include "game/gfx/graphics.h"

bool shows_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t first, int32_t rows) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr) return false;
  const int32_t w = record_width(record), h = record_height(record);
  const uint8_t* pixels = sheet.data + record_data_offset(record);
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
