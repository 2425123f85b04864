// SPDX-License-Identifier: MIT
// Stand-ins for the menu state whose real definitions are not written yet.
#include "game/ui/menu_commands.h"

uint8_t census_open = 0;  // pending: defined with the fast-time commands
