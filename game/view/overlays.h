// SPDX-License-Identifier: MIT
// The city view's colour overlays (map reports): the colour map the renderer and minimap draw from.
#pragma once

#include <cstdint>

extern uint8_t overlay_map[6400];  // one colour per city cell, row x 80 + column; 150 unsuitable
extern uint8_t overlay_report;     // OverlayReport 0..9 (saved)

void clear_overlay();   // a new game: no report shown
void reset_overlays();  // called by reset_view_core: no report, no colours

void compute_overlay(int32_t rerun);  // city_tick step 211 (0); the overlay tool (1 recomputes the maps first)
