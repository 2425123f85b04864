// SPDX-License-Identifier: MIT
// The SDL adapter's application side in SDL3's shape: the four app callbacks driven by our own
// loop at the rate the callback-rate hint asks for, hints, the per-user folder, directory
// globbing and the message box, all on SDL2 with results normalised to bool.
#pragma once

#include <cstdint>

struct AppEvent;

// What an app callback asks of the runner; the values are SDL3's.
enum AppResult : int32_t {
  APP_CONTINUE = 0,  // keep iterating
  APP_SUCCESS = 1,   // end; the process exits with 0
  APP_FAILURE = 2,   // end; the process exits with 1
};

using AppInitFunc = AppResult (*)(void** appstate, int argc, char** argv);
using AppIterateFunc = AppResult (*)(void* appstate);
using AppEventFunc = AppResult (*)(void* appstate, const AppEvent& event);
using AppQuitFunc = void (*)(void* appstate, AppResult result);

// The hint the runner reads before every iterate: iterations per second ("120", "15", "60").
constexpr const char* APP_HINT_MAIN_CALLBACK_RATE = "SDL_MAIN_CALLBACK_RATE";
constexpr int32_t APP_DEFAULT_CALLBACK_RATE = 60;

// Called by main: init, then events and iterates at the hinted rate until a callback ends the
// run; quit is always called, also after a failed init. Returns the process's exit status.
int app_run_callbacks(int argc, char** argv, AppInitFunc init, AppIterateFunc iterate,
                      AppEventFunc event, AppQuitFunc quit);
// Called by the runner and the tests: the rate a hint value asks for (the default for a
// missing, empty or unreadable value; at most 1000).
int32_t app_callback_rate_of(const char* value);

// Called by start-up and the rate switching: false when SDL refuses the hint.
bool sdl_set_hint(const char* name, const char* value);
const char* sdl_get_hint(const char* name);  // null when unset
// Called by the command-line parse: SDL's per-user folder (ends with '/'), freed with
// sdl_free; null with SDL's error set when it cannot be had.
char* sdl_get_pref_path(const char* organisation, const char* application);
void sdl_free(void* memory);
// Called by app_find_crash_notice: calls found(user, name) for each entry of dir whose name
// matches pattern (* and ? only); false when the folder cannot be read.
bool sdl_glob_directory(const char* dir, const char* pattern, void (*found)(void* user, const char* name),
                        void* user);
// Called by the crash reporter: an error box over the window (or alone); false when none shows.
bool sdl_show_error_box(const char* title, const char* text);
const char* sdl_last_error();  // SDL's error text, for start-up messages
