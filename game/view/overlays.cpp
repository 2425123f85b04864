// SPDX-License-Identifier: MIT
// The report colour map and the chosen report.
#include "game/view/overlays.h"

#include <cstring>

uint8_t overlay_map[6400] = {};
uint8_t overlay_report = 0;

void reset_overlays() {
  std::memset(overlay_map, 0, sizeof overlay_map);
  overlay_report = 0;
}
