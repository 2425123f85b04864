// SPDX-License-Identifier: MIT
// The side-panel command state the map views read: the overlay switch and the placement footprint.
#pragma once

#include <cstdint>

extern uint8_t overlay_mode;       // 1 while a report map is shown over the city view
extern uint8_t cursor_footprint;   // footprint class 0..5 of the placement cursor

void reset_side_panel_commands();  // called by reset_view_core
