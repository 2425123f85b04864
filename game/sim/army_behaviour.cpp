// SPDX-License-Identifier: MIT
// Province army behaviour: its shared globals.
#include "game/sim/army_behaviour.h"

int32_t current_army = 0;
int16_t followed_army = 0;

void reset_army_behaviour() {
  current_army = 0;
  army_count = 0;
  followed_army = 0;
}
