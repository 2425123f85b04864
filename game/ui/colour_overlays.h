// SPDX-License-Identifier: MIT
// The colour map of the chosen city report, read by the city renderer and the minimap.
#pragma once

#include <cstdint>

extern uint8_t overlay_map[6400];  // one colour per city cell, row x 80 + column; 150 unsuitable
extern uint8_t overlay_report;     // OverlayReport 0..9 (saved)

void reset_colour_overlays();  // called by reset_view_core
