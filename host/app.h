// SPDX-License-Identifier: MIT
// The application shell on the main thread: start-up from the command line, the environment and
// the two settings files; the choice between importing, the launcher and the engine; the
// iterate, event and quit callbacks; the callback rate; and the F10/F11 display toggles.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <thread>

#include "host/sdl/app_callbacks.h"

struct AppEvent;

constexpr const char* APP_VERSION = "1.0.3";
constexpr size_t APP_PATH_MAX = 4096;

// The one application record, owned by the main thread; the engine thread writes exit_code only.
struct AppState {
  std::thread engine_thread;            // the engine thread, not joinable when none
  std::atomic<int32_t> exit_code{0};    // 0 while the engine runs; 1 normal end; 2 failure
  const char* screenshot = nullptr;     // null, or screenshot_path when that is non-empty
  char* pref_path = nullptr;            // SDL's per-user folder when none was given; freed at quit
  char source[APP_PATH_MAX] = {};       // game-data source
  char user_dir[APP_PATH_MAX] = {};     // user-data folder
  char screenshot_path[APP_PATH_MAX] = {};  // screenshot to write at exit, empty for none
  char profile[128] = {};               // asset profile, empty for none
  char language[16] = {};               // text language tag, empty = automatic
  char music[16] = {};                  // music value as typed, empty = default
  int32_t headless = 0;                 // no window, no pointer warping
  int32_t mouse_lock = 0;               // confine or grab the pointer
  int32_t fractional = 0;               // letterboxed scaling instead of integer scaling
  int32_t fullscreen = 0;               // fullscreen window
  int32_t prepare_assets = 0;           // import the data and exit
  int32_t skip_launcher = 0;            // start the engine without the launcher
  int32_t launcher_active = 0;          // the launcher window is showing
  int32_t host_started = 0;             // the host display and input are up
  int32_t rate = -1;                    // last callback rate set: -1 not yet, 0 "15", 1 "120"
  char error[512] = {};                 // last start-up error, shown by the launcher
};

// What the command line and the environment ask for; strings are empty when not given.
struct AppCommandLine {
  std::string source = ".";   // game-data source
  bool source_explicit = false;  // given by option, argument or Q7_ASSET_ROOT
  std::string user_dir;       // empty: SDL's per-user folder
  std::string profile;
  std::string screenshot;
  std::string language;
  std::string music;
  int32_t headless = 0;
  int32_t mouse_lock = 0;
  int32_t prepare_assets = 0;
  int32_t skip_launcher = 0;
  int32_t fullscreen = -1;    // -1 not given
  int32_t fractional = -1;    // -1 not given
};

using AppEnvironment = std::map<std::string, std::string>;

// ---- The callbacks, called by the runner in main ----
AppResult app_init(void** appstate, int argc, char** argv);
AppResult app_iterate(void* appstate);
AppResult app_handle_event(void* appstate, const AppEvent& event);
void app_quit(void* appstate, AppResult result);

// ---- Start-up steps, called by the callbacks and the tests ----

// Called by app_init: true when argv holds "--version" anywhere after argument 0.
bool app_wants_version(int argc, const char* const* argv);
// Called by app_init: options and environment into out; false (usage line on stderr) on a
// usage error or a value too long for its field.
bool app_parse_command_line(int argc, const char* const* argv, const AppEnvironment& env, AppCommandLine* out);
// Called by app_init: the process's environment variables that start-up reads.
AppEnvironment app_environment();
// Called by app_init: reads asset-source.txt of user_dir into source / profile (profile only
// when empty); true when a non-empty source line was taken.
bool app_read_asset_source(const char* user_dir, char* source, size_t source_size, char* profile,
                           size_t profile_size);
// Called by app_start_engine: writes asset-source.txt whole; false when skipped.
bool app_write_asset_source(const AppState* app);
// Called by app_init: launcher.ini of user_dir; values not in the file are -1 and "".
void app_read_settings(const char* user_dir, int32_t* fullscreen, int32_t* fractional, char* language,
                       size_t language_size, char* music, size_t music_size);
// Called on the launcher's Play and by F10/F11: writes launcher.ini whole; false when skipped.
bool app_write_settings(const AppState* app);
// Called by app_init and app_reopen_launcher: the notice of the newest crash report, or null.
const char* app_find_crash_notice(const AppState* app);
// Called by app_init and app_iterate: prepares the data, starts the host and the engine thread.
bool app_start_engine(AppState* app);
// Called by app_iterate when a start from the launcher failed; message null = crash notice.
bool app_reopen_launcher(AppState* app, const char* message);
void app_update_rate(AppState* app);  // called after every event the host took
void run_engine_thread(AppState* app);  // the engine thread's body
// Strips trailing CR and LF; the new length.
size_t trim_line_end(char* text);
