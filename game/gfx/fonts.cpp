// SPDX-License-Identifier: MIT
// The fonts' buffers and the game text.
#include "game/gfx/fonts.h"

namespace {
uint8_t main_font_bytes[9460];
uint8_t big_font_bytes[28248];
}  // namespace

SpriteSheet main_font{main_font_bytes, sizeof main_font_bytes, 0};
SpriteSheet big_font{big_font_bytes, sizeof big_font_bytes, 0};
uint8_t text_file[TEXT_FILE_BYTES];

void reset_fonts() {
  main_font.size = 0;
  big_font.size = 0;
}
