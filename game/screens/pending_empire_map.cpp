// SPDX-License-Identifier: MIT
// Stand-ins for the empire-map screens whose real bodies are not written yet.
#include "game/screens/empire_map.h"

void show_province_info(int32_t) {}  // pending
