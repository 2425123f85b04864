// SPDX-License-Identifier: MIT
// The launcher's embedded 8x8 bitmap font and the pixels of its glyph texture.
#pragma once

#include <cstdint>

constexpr int32_t LAUNCHER_FONT_GLYPHS = 128;
constexpr int32_t LAUNCHER_FONT_TEXTURE_W = LAUNCHER_FONT_GLYPHS * 8;  // 1024
constexpr int32_t LAUNCHER_FONT_TEXTURE_H = 8;

// 128 glyphs of 8 rows; bit n of a row lights column n. Read by the texture and the tests.
extern const uint8_t launcher_font_glyphs[LAUNCHER_FONT_GLYPHS][8];

// Called by the launcher window when it makes the font texture: 1024 x 8 RGBA pixels (bytes
// R, G, B, A in memory), glyph c in columns 8c..8c+7, lit pixels opaque white, others clear.
void launcher_font_pixels(uint8_t* out_rgba);
