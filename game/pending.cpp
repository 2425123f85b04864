// SPDX-License-Identifier: MIT
// Stand-ins for game-shell functions whose real bodies are not written yet.
#include "game/game_main.h"

void invalidate_undo_snapshots() {}  // pending

#include "game/call_log.h"
#include "game/history_file.h"

void append_history() {  // pending
  log_call("append_history", history_entry.year, history_entry.population, history_entry.treasury);
}
