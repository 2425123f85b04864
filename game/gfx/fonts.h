// SPDX-License-Identifier: MIT
// The two game fonts and the game text they draw from.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

extern SpriteSheet main_font;  // font_q7.pl8
extern SpriteSheet big_font;   // font3q7.pl8
constexpr int32_t TEXT_FILE_BYTES = 40000;
extern uint8_t text_file[TEXT_FILE_BYTES];  // q7.eng: the game text

void reset_fonts();  // called by reset_game_state
