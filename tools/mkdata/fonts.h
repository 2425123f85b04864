// SPDX-License-Identifier: MIT
// The two font sheets, converted from a console bitmap font at generation time.
#pragma once

#include <string>

#include "tools/mkdata/file_set.h"

namespace mkdata {

// Number of glyphs in each font sheet (glyph g is record g - 1).
constexpr int FONT_GLYPHS = 106;

// Unicode character drawn for glyph g (1-based); called by the font maker and its tests.
char32_t glyph_character(int glyph);

// font_q7.pl8 (9460 bytes) and font3q7.pl8 (28248 bytes) from the fonts in font_dir;
// false with a one-line reason in error when no usable font is found. Called by main.
bool make_fonts(FileSet& files, const std::string& font_dir, std::string& error);

}  // namespace mkdata
