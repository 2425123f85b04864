// SPDX-License-Identifier: MIT
// The eight view slots: the sheets of the current view and zoom, loaded by the data loader.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- View slots 0..7 ----
extern SpriteSheet figure_sheet;      // 0: walkers (city), armies (province); the overlay sheet in overlay mode
extern SpriteSheet ground_sheet;      // 1: border codes 0..10 and ground tiles from 16
extern SpriteSheet house_sheet;       // 2: houses (city), features (province)
extern SpriteSheet building_sheet_a;  // 3
extern SpriteSheet building_sheet_b;  // 4
extern SpriteSheet building_sheet_c;  // 5
extern SpriteSheet building_sheet_d;  // 6
extern SpriteSheet top_sheet;         // 7: animated and extra parts

void reset_view_slots();  // called by reset_view_core: nothing loaded in any slot (buffers kept)
