// SPDX-License-Identifier: MIT
// Palette operations: set and restore, rotation, the fire glow, fades and greying the frame.
#pragma once

#include <cstdint>

constexpr int32_t PALETTE_BYTES = 768;  // 256 colours of three 6-bit components
extern uint8_t game_palette[PALETTE_BYTES];  // the palette restore and fade-to-game return to
// The palette of the picture on screen: still pictures, full-screen pages and the battle.
extern uint8_t picture_palette[PALETTE_BYTES];

void set_palette(const uint8_t* palette);  // whole palette, colour 0 forced black; every screen
void restore_game_palette();               // set_palette(game_palette)
void rotate_palette(int32_t first, int32_t last);       // water and lava cycling of the main frame
void fire_glow_palette(int32_t first, int32_t step);    // the fire-glow ramp of the main frame
// Steps current_palette toward target one unit a tick (at most 300 steps; a click ends the
// waiting), then sets the target exactly. Returns the steps taken. Screens and titles.
int32_t fade_palette_to(const uint8_t* target);
int32_t fade_to_game_palette();
void grey_out_frame();  // maps every pixel onto the grey ramp 32..63 by its colour's red

void reset_palette();  // called by reset_game_state
