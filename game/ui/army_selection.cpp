// SPDX-License-Identifier: MIT
// The map input's army choices.
#include "game/ui/army_selection.h"

int32_t selected_army = 0;
int32_t hovered_army = 0;
int32_t nearest_enemy = 0;

void reset_army_selection() {
  selected_army = 0;
  hovered_army = 0;
  nearest_enemy = 0;
}
