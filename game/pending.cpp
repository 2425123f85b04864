// SPDX-License-Identifier: MIT
// Stand-ins for game-shell functions whose real bodies are not written yet.
#include "game/game_main.h"

void invalidate_undo_snapshots() {}  // pending
