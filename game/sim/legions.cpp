// SPDX-License-Identifier: MIT
// The governor's legion settings that the growth, census and finance formulas read.
#include "game/sim/legions.h"

int32_t conscription_rate = 0;
int32_t legion_wages = 0;

void reset_legion_settings() {
  conscription_rate = 0;
  legion_wages = 0;
}
