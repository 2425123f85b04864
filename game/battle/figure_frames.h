// SPDX-License-Identifier: MIT
// The sprite frame each figure shows (byte 2) and the sheet it comes from (byte 3), chosen from
// its facing, the view orientation and its animation counter.
#pragma once

#include <cstdint>

// Screen direction of a map direction in the current view orientation.
int32_t screen_direction(int32_t direction);

// On current_soldier; called by the state handlers (and the stand-ins of the type handlers).
void soldier_frame_stand();   // standing; foot figures in formation in a square brace outward
void soldier_frame_walk();    // walking cycle, the counter advancing
void soldier_frame_melee();   // fighting toward the melee direction
void soldier_frame_shoot();   // shooting, by the reload counter
void soldier_frame_facing();  // the braced stance of a square: faces outward from the formation
// Every figure in use gets its stand frame for the current orientation. The rotate commands
// while the battle is paused.
void refresh_soldier_facings();
