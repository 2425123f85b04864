// SPDX-License-Identifier: MIT
// Stand-ins for game-shell functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/history_file.h"

void append_history() {  // pending
  log_call("append_history", history_entry.year, history_entry.population, history_entry.treasury);
}

#include "game/settings_files.h"

void load_settings() {}  // pending
void save_settings() { log_call("save_settings"); }  // pending
void reset_history() {}  // pending
void load_region_map(int32_t) {}  // pending
