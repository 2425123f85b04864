// SPDX-License-Identifier: MIT
// Stand-ins for the launcher until it is written: it never opens, so start-up goes on to the game.
#include "host/launcher/launcher.h"

#include "host/import/game_data.h"

int launcher_open(const LauncherConfig*) { return 0; }  // pending
int launcher_iterate() { return 2; }  // pending
void launcher_handle_event(const AppEvent&) {}  // pending
void launcher_close() {}  // pending
const char* launcher_get_source() { return ""; }  // pending
const char* launcher_get_profile() { return ""; }  // pending
const char* launcher_get_language() { return ""; }  // pending
const char* launcher_get_music() { return ""; }  // pending
bool launcher_get_fullscreen() { return false; }  // pending
bool launcher_get_fractional() { return false; }  // pending
int launcher_is_recognized(const char* source) {  // pending
  if (!source || !*source) return 0;
  SourceKind kind;
  char path[4096];
  char error[512];
  return gamedata_classify_source(source, &kind, path, sizeof path, error, sizeof error);
}
