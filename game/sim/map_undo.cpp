// SPDX-License-Identifier: MIT
// The undo snapshots' stale flags.
#include "game/sim/map_undo.h"

uint8_t city_undo_disabled = 1;
uint8_t province_undo_disabled = 1;

void reset_map_undo() { city_undo_disabled = province_undo_disabled = 1; }
