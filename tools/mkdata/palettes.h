// SPDX-License-Identifier: MIT
// The 768-byte palettes (256 colours of 6-bit red, green, blue) of the synthetic data.
#pragma once

#include "tools/mkdata/file_set.h"

namespace mkdata {

// Palette flavours: the city, the province, the battle and full-screen pictures.
enum class PaletteKind : int { CITY = 0, PROVINCE = 1, BATTLE = 2, PICTURE = 3 };

// One palette; called by make_palettes and the picture makers.
Bytes make_palette(PaletteKind kind);

// cityfixt.256, provfixt.256, batlfix2.256 (and its zoom-2 twin); called by main.
void make_palettes(FileSet& files);

}  // namespace mkdata
