// SPDX-License-Identifier: MIT
// The chosen city report.
#include "game/ui/colour_overlays.h"

uint8_t overlay_report = 0;

void reset_colour_overlays() { overlay_report = 0; }
