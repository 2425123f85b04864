// SPDX-License-Identifier: MIT
// The launcher's single state record and the operations its frame, menu, drawing and source
// description share; the tests drive the launcher through them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

#include "host/sdl/launcher_window.h"

// What a menu row does.
enum LauncherAction : int32_t {
  LAUNCHER_PLAY = 0,
  LAUNCHER_TEXT_LANGUAGE = 1,
  LAUNCHER_MUSIC = 2,
  LAUNCHER_SPEECH = 3,
  LAUNCHER_FULLSCREEN = 4,
  LAUNCHER_SCALING = 5,
  LAUNCHER_CHOOSE_DATA = 6,
  LAUNCHER_USE_DISC = 7,
  LAUNCHER_QUIT = 8,
};

constexpr int32_t LAUNCHER_MAX_ITEMS = 12;
constexpr int32_t LAUNCHER_MAX_DRIVES = 2;
constexpr int32_t LAUNCHER_MAX_PROFILES = 8;
constexpr size_t LAUNCHER_PATH_MAX = 4096;

// Menu geometry in logical pixels; rows move closer together only when a long menu would
// reach the key help's rule.
constexpr float LAUNCHER_ROW_X = 16, LAUNCHER_ROW_Y = 136, LAUNCHER_ROW_W = 448, LAUNCHER_ROW_H = 22;
constexpr float LAUNCHER_ROW_PITCH = 28;
constexpr float LAUNCHER_KEY_HELP_Y = 360;

enum LauncherMode : int32_t { LAUNCHER_IDLE = 0, LAUNCHER_FILE_DIALOG = 1, LAUNCHER_IMPORT = 2 };

// One menu row.
struct LauncherItem {
  int32_t action;    // LauncherAction
  char label[64];
  char hint[32];     // shown right-aligned
  char extra[128];   // the drive path of a disc row
  int32_t enabled;
  float x, y, w, h;  // logical pixels
};

struct LauncherState {
  bool open;
  std::mutex* mutex;  // made on the first open, kept for all later ones
  int32_t state;      // LauncherMode
  int32_t result;     // 0 stay, 1 play, 2 quit
  bool quit_after_import;
  char version[64];
  char source[LAUNCHER_PATH_MAX];
  char source_line[64];
  bool disc_source;
  char version_line[128], version_line2[128];
  char missing_note[96];
  bool has_xmi_music, has_recorded_music;
  bool auto_check;
  char user_dir[LAUNCHER_PATH_MAX];
  char profile[128];
  char profiles[LAUNCHER_MAX_PROFILES][32];
  int32_t profile_count;
  char language[16], music[16];
  char detected_language[16];
  bool fullscreen, fractional;
  char status[256];
  LauncherColour status_colour;
  bool recognised;
  LauncherItem items[LAUNCHER_MAX_ITEMS];
  int32_t item_count, selected, hovered;
  char drives[LAUNCHER_MAX_DRIVES][128];
  int32_t drive_count;
  // The drive scan runs on a thread of its own, so a slow drive never stalls the window.
  char scanned[LAUNCHER_MAX_DRIVES][128];  // locked: the newest scan's drives with a disc
  int32_t scanned_count;                   // locked
  uint32_t scan_serial;                    // locked: counts finished scans
  uint32_t seen_serial;                    // the last scan the menu took
  // The open-file dialog, and the path entry that stands in when the desktop has no chooser.
  bool dialog_done;                  // locked
  char dialog_path[LAUNCHER_PATH_MAX];  // locked
  bool path_entry;
  char entry_text[LAUNCHER_PATH_MAX];
  // The import.
  std::thread* import_thread;
  bool import_play;
  char progress_title[64];                                    // locked
  uint64_t bytes_done, bytes_total, files_done, files_total;  // locked
  bool import_done, import_ok;                                // locked
  char import_error[512];                                     // locked
  char import_folder[LAUNCHER_PATH_MAX];                      // locked
  uint64_t progress_start;  // when the import began, for the moving block
};

extern LauncherState launcher;  // the one launcher, owned by the main thread

// The launcher's colours.
namespace launcher_colour {
constexpr LauncherColour BACKGROUND{22, 20, 28};
constexpr LauncherColour RULE{70, 60, 48};
constexpr LauncherColour BANNER{226, 190, 96};
constexpr LauncherColour TEXT{224, 220, 210};
constexpr LauncherColour DIM{140, 134, 124};
constexpr LauncherColour ERROR{232, 96, 80};
constexpr LauncherColour READY{128, 208, 120};
constexpr LauncherColour ROW{56, 50, 62};
constexpr LauncherColour ROW_HOVERED{84, 74, 92};
constexpr LauncherColour ROW_DISABLED{36, 34, 40};
constexpr LauncherColour TROUGH{44, 40, 50};
}  // namespace launcher_colour

// ---- State machine, menu and import (launcher.cpp) ----
void launcher_activate(int32_t index);  // a key or a click on a row
void launcher_add_item(int32_t action, const char* label, const char* hint, const char* extra, bool enabled);
void launcher_build_menu();  // after every change of a choice
void launcher_move_focus(int32_t step);  // Tab and the arrows
int32_t launcher_hit_test(float x, float y);  // -1 when no row is there
void launcher_choose_source(const char* path);  // a dropped file, the dialog's answer
void launcher_refresh_source();
// Called by the drive scanner every 2 seconds: the drives holding a disc, at most 2.
int32_t launcher_list_discs(char (*out)[128]);
// Called by the idle frame: takes the newest scan, rebuilding the menu when the drives changed.
void launcher_scan_drives();
// Called by launcher_open and launcher_close: the scanner thread.
void launcher_start_scanner();
void launcher_stop_scanner();
void launcher_start_import(bool play);
void launcher_on_progress(void* user, const char* title, uint64_t bytes_done, uint64_t bytes_total,
                          uint64_t files_done, uint64_t files_total);  // the import's progress
void launcher_on_file_chosen(const char* path);  // the file dialog's answer, any thread; null = cancelled
void launcher_set_status(const char* text, LauncherColour colour);
// Called by the menu: label = prefix, name and suffix, the name cut with "..." so it fits.
void launcher_format_label(char* out, size_t size, const char* prefix, const char* name, const char* suffix);

// ---- Drawing (launcher_draw.cpp) ----
void launcher_draw_text(float x, float y, int32_t scale, LauncherColour colour, const char* text);
// Called by the frame: the line as drawn, shortened to 56 characters ("%.53s..." or "...%s").
void launcher_fit_line(char* out, size_t size, const char* text, bool keep_end);
// Called by the progress panel: "%.0f KB" below 10 MiB, "%.1f MB" from there on.
void launcher_format_bytes(char* out, size_t size, uint64_t count);
void launcher_draw(bool present);  // one frame; present = false leaves it for a screenshot
void launcher_draw();  // one frame, presented
void launcher_draw_progress();
void launcher_draw_menu();
void launcher_draw_key_help();

// ---- Source description (launcher_source.cpp) ----
void launcher_describe_source();
void launcher_check_missing(const char* folder);
void launcher_load_profiles(const char* folder);
void launcher_detect_version(const char* folder);
int launcher_find_textfile(const char* folder, char* out_path, size_t path_size);
int textfile_read_string(const uint8_t* image, size_t size, int32_t group, int32_t index, char* out, size_t out_size);
int launcher_has_files(const char* folder, const char* kind, const char* pattern);
int launcher_find_child(char* out_path, size_t path_size, const char* folder, const char* name, int type);
void launcher_transliterate_language(const char* tag, char* out, size_t out_size);
// Called by the menu: the display name of a speech profile ("de" -> "Deutsch"), else null.
const char* launcher_profile_name(const char* profile);
