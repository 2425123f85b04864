// SPDX-License-Identifier: MIT
// The forum's open flag.
#include "game/ui/career_commands.h"

uint8_t forum_open = 0;

void reset_career_commands() { forum_open = 0; }
