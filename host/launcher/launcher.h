// SPDX-License-Identifier: MIT
// The launcher screen: its own window where the player chooses the game data, text, music and
// display before the game starts, and the import that prepares the data.
#pragma once

#include <cstddef>
#include <cstdint>

struct AppEvent;

// Characters one line of the launcher shows whole; a longer line is shortened when drawn.
constexpr size_t LAUNCHER_LINE_CHARS = 56;

// What start-up hands to launcher_open.
struct LauncherConfig {
  const char* version;   // "1.0.3", shown in the title and banner
  const char* source;    // game-data source chosen so far (may be empty)
  const char* user_dir;  // user-data folder; "." when null
  const char* profile;   // asset-pack profile; null = none
  const char* language;  // text-language tag; "" = automatic
  const char* music;     // music edition word
  const char* notice;    // a message to show at once (start error, crash notice); null = none
  int32_t fullscreen;    // start in fullscreen
  int32_t fractional;    // fractional (not integer) scaling
};

// Called by app_init and app_reopen_launcher: 1 when open (also when it already was), 0 on failure.
int launcher_open(const LauncherConfig* config);
int launcher_iterate();                         // app_iterate: 0 stay, 1 play, 2 quit (2 when not open)
void launcher_handle_event(const AppEvent& event);  // app_handle_event while the launcher shows
void launcher_close();                          // app_iterate after a choice, app_quit
// Called by app_iterate after a choice: what the player chose.
const char* launcher_get_source();
const char* launcher_get_profile();
const char* launcher_get_language();
const char* launcher_get_music();
bool launcher_get_fullscreen();
bool launcher_get_fractional();
// Called by app_init: 1 when the source is usable game data.
int launcher_is_recognized(const char* source);
