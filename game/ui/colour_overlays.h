// SPDX-License-Identifier: MIT
// The colour map of the chosen city report.
#pragma once

#include <cstdint>

extern uint8_t overlay_report;  // OverlayReport 0..9 (saved)

void clear_overlay();           // a new game: no report shown
void reset_colour_overlays();   // called by reset_game_state
