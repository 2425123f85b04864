// SPDX-License-Identifier: MIT
// The launcher's state machine: opening, one frame, events, the menu, the choice of a source,
// the drive scan and the import thread.
#include "host/launcher/launcher.h"

#include <pthread.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "host/import/cdrom.h"
#include "host/import/game_data.h"
#include "host/launcher/file_dialog.h"
#include "host/launcher/launcher_state.h"
#include "host/sdl/app_callbacks.h"
#include "host/sdl/events.h"
#include "host/sdl/launcher_window.h"
#include "host/sdl/video.h"
#include "host/text/game_text.h"

// Runs the launcher from its opening to a result, where 0 means carry on, 1 play and 2 quit.
// Events and menu rows change one global state, which is idle, importing or choosing a file, and
// menu rows act only when it is idle. The import thread, the file dialog's worker and the drive
// scanner leave their results in fields guarded by the launcher's mutex. The frame call polls
// those fields, finishes the work on its own thread and then draws. Closing stops or waits for
// these threads before the window goes.
LauncherState launcher;

namespace {

constexpr auto SCAN_PERIOD = std::chrono::milliseconds(2000);

// The scanner's own wake-up, so closing does not wait out its 2 seconds.
std::condition_variable scan_wake;
std::thread scanner;
bool scan_stop = false;  // guarded by the launcher's mutex

// Copies as much as fits, always terminated.
template <size_t N>
void copy_text(char (&out)[N], const char* text) {
  // Null gives an empty string. For a 64-byte array at most 63 bytes are copied, which leaves room
  // for the terminator.
  const size_t n = text ? strnlen(text, N - 1) : 0;
  if (n) std::memmove(out, text, n);
  out[n] = '\0';
}

bool equal_nocase(const char* a, const char* b) { return strcasecmp(a, b) == 0; }

bool is_folder(const char* path) {
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// The lock guards only the fields shared with the import thread and the dialog's worker.
std::unique_lock<std::mutex> lock_shared() { return std::unique_lock<std::mutex>(*launcher.mutex); }

// Waits for the import thread and frees its object; without one it does nothing. The caller must
// not hold the launcher's mutex, because the thread takes it to post its result.
void join_import() {
  if (launcher.import_thread) {
    if (launcher.import_thread->joinable()) launcher.import_thread->join();
    delete launcher.import_thread;
    launcher.import_thread = nullptr;
  }
}

// Body of the import thread. It prepares the source without the lock and posts the outcome in one
// locked step, which launcher_iterate notices through import_done.
void import_thread_main() {
  pthread_setname_np(pthread_self(), "pellax2-import");
  char folder[LAUNCHER_PATH_MAX] = {};
  char error[512] = {};
  const ImportProgress progress{launcher_on_progress, nullptr};
  // Source, user folder and profile stay put while the state is import.
  int ok = gamedata_prepare(launcher.source, launcher.user_dir, launcher.profile[0] ? launcher.profile : nullptr,
                            &progress, folder, sizeof folder, error, sizeof error);
  // A preparation that reports success still fails here when its folder is not recognised as game
  // data.
  if (ok && !launcher_is_recognized(folder)) {
    ok = 0;
    copy_text(error, "the imported data does not contain Q7.ENG and HELP.ENG");
  }
  auto lock = lock_shared();
  launcher.import_ok = ok != 0;
  copy_text(launcher.import_folder, ok ? folder : "");
  copy_text(launcher.import_error, ok ? "" : error);
  // Set under the same lock as the result, so a reader that sees it true also finds the folder and
  // the error complete.
  launcher.import_done = true;
}

void stop_path_entry() {
  if (launcher.path_entry) sdl_stop_text_input();
  launcher.path_entry = false;
  launcher.entry_text[0] = '\0';
}

void open_file_dialog() {
  {
    // The old answer is cleared before the chooser starts, since its worker may post a new one at
    // once.
    auto lock = lock_shared();
    launcher.dialog_done = false;
    launcher.dialog_path[0] = '\0';
  }
  launcher.state = LAUNCHER_FILE_DIALOG;
  launcher_set_status("", launcher_colour::DIM);
  char title[96];
  std::snprintf(title, sizeof title, "Pellax II %s: choose the game data", launcher.version);
  if (file_dialog_start(title, launcher_on_file_chosen)) return;
  // No chooser on this desktop: the player types the path into the launcher itself.
  launcher.path_entry = true;
  launcher.entry_text[0] = '\0';
  sdl_start_text_input();
}

// Enter and Escape answer through the same function as the chooser's worker, so the next frame
// ends both kinds of dialog in finish_dialog.
void path_entry_key(const AppKeyEvent& key) {
  if (key.key == APP_KEY_RETURN || key.key == APP_KEY_KP_ENTER) {
    launcher_on_file_chosen(launcher.entry_text);
  } else if (key.key == APP_KEY_ESCAPE) {
    launcher_on_file_chosen(nullptr);
  } else if (key.key == APP_KEY_BACKSPACE) {
    size_t n = std::strlen(launcher.entry_text);
    // One whole UTF-8 character goes.
    while (n > 0 && (static_cast<uint8_t>(launcher.entry_text[n - 1]) & 0xC0) == 0x80) --n;
    // The loop has stepped over the continuation bytes, and this removes the lead byte or a plain
    // ASCII character. For the bytes 61 C3 A9 the length goes from 3 to 2 in the loop and to 1
    // here.
    if (n > 0) --n;
    launcher.entry_text[n] = '\0';
  }
}

void path_entry_text(const char* text) {
  const size_t have = std::strlen(launcher.entry_text);
  const size_t add = std::strlen(text);
  // Text that does not fit is refused whole, so no character is cut in half. The extra byte copied
  // is the terminator.
  if (have + add < sizeof launcher.entry_text) std::memcpy(launcher.entry_text + have, text, add + 1);
}

// Ends the import state on the frame's thread once import_done was seen. It must be entered
// without the lock, as both the join and the copying below need the mutex to be free.
void finish_import() {
  join_import();
  bool ok;
  char error[512];
  char folder[LAUNCHER_PATH_MAX];
  {
    auto lock = lock_shared();
    ok = launcher.import_ok;
    copy_text(error, launcher.import_error);
    copy_text(folder, launcher.import_folder);
  }
  launcher.state = LAUNCHER_IDLE;
  // A close request made during the import wins over its outcome, even over a successful import
  // that was to start the game.
  if (launcher.quit_after_import) {
    launcher.result = 2;
  } else if (ok) {
    launcher.recognised = true;
    if (launcher.import_play) {
      launcher.result = 1;
    } else {
      launcher_detect_version(folder);
      launcher_check_missing(folder);
      launcher_load_profiles(folder);
      // An automatic check that succeeds does not announce itself; the ready message is kept for
      // imports the player asked for.
      if (launcher.auto_check) {
        launcher.auto_check = false;
      } else {
        launcher_set_status("Game data is ready. Press Play to start.", launcher_colour::READY);
      }
      launcher.selected = 0;
    }
  } else {
    launcher.auto_check = false;
    char status[256];
    // The prefix takes 15 bytes and the error at most 230, so with the terminator 246 of the 256
    // bytes are used.
    std::snprintf(status, sizeof status, "Import failed: %.230s", error);
    launcher_set_status(status, launcher_colour::ERROR);
    // Choosing a disc marks the source as recognised without a test, so after a failure the
    // question is asked again and Play is enabled to match.
    launcher.recognised = launcher_is_recognized(launcher.source) != 0;
  }
  if (!launcher.result) launcher_build_menu();
}

void finish_dialog() {
  char path[LAUNCHER_PATH_MAX];
  {
    auto lock = lock_shared();
    copy_text(path, launcher.dialog_path);
  }
  stop_path_entry();
  // Idle has to be set before the source is chosen, because that call may start an import and set
  // the import state, which a later assignment would overwrite.
  launcher.state = LAUNCHER_IDLE;
  if (path[0]) launcher_choose_source(path);
  else launcher_build_menu();
}

// Body of the scanner thread: it lists the discs at once and then again after each wait, until
// scan_stop is set.
void scanner_main() {
  pthread_setname_np(pthread_self(), "pellax2-drives");
  std::mutex& mutex = *launcher.mutex;
  for (;;) {
    char found[LAUNCHER_MAX_DRIVES][128] = {};
    // Listing runs without the lock, so a slow drive does not hold up the threads that need the
    // mutex.
    const int32_t n = launcher_list_discs(found);
    std::unique_lock<std::mutex> lock(mutex);
    if (scan_stop) return;
    std::memcpy(launcher.scanned, found, sizeof found);
    launcher.scanned_count = n;
    // The serial tells launcher_scan_drives that a new result is there, even when the list is the
    // same as before.
    ++launcher.scan_serial;
    // The wait gives up the mutex while it sleeps and holds it again on return. It ends early with
    // true when a stop was requested, and with false after the period.
    if (scan_wake.wait_for(lock, SCAN_PERIOD, [] { return scan_stop; })) return;
  }
}

}  // namespace

// ---- Opening and closing ----

int launcher_open(const LauncherConfig* config) {
  if (launcher.open) return 1;
  // The mutex is made once and carried over the reset below, so opening the launcher again reuses
  // it.
  std::mutex* mutex = launcher.mutex;
  launcher = LauncherState{};
  launcher.mutex = mutex ? mutex : new std::mutex;
  launcher.selected = -1;
  launcher.hovered = -1;
  const LauncherConfig empty{};
  const LauncherConfig& c = config ? *config : empty;
  copy_text(launcher.version, c.version);
  copy_text(launcher.source, c.source);
  copy_text(launcher.user_dir, c.user_dir ? c.user_dir : ".");
  copy_text(launcher.profile, c.profile);
  copy_text(launcher.language, c.language);
  copy_text(launcher.music, c.music);
  launcher.fullscreen = c.fullscreen != 0;
  launcher.fractional = c.fractional != 0;

  if (!launcher_window_init_video()) {
    std::fprintf(stderr, "launcher: SDL video initialization failed: %s\n", sdl_last_error());
    return 0;
  }
  // The window is 480 by 440 times a scale from 1 to 2, with 16 pixels of width and 48 of height
  // left free. A usable area of 1280 by 720 gives min(672 / 440, 1264 / 480, 2), about 1.53, so a
  // window about 733 wide and 672 high. Without known bounds the scale stays 2.
  double scale = 2;
  int32_t usable_w, usable_h;
  if (launcher_window_usable_bounds(&usable_w, &usable_h)) {
    scale = std::max(1.0, std::min((usable_h - 48) / 440.0, std::min((usable_w - 16) / 480.0, 2.0)));
  }
  char title[96];
  std::snprintf(title, sizeof title, "Pellax II %s", launcher.version);
  const int32_t failed =
      launcher_window_open(title, static_cast<int32_t>(scale * 480), static_cast<int32_t>(scale * 440));
  if (failed) {
    std::fprintf(stderr, failed == 1 ? "launcher: window creation failed: %s\n" : "launcher: setup failed: %s\n",
                 sdl_last_error());
    launcher_window_quit_video();
    return 0;
  }
  if (!sdl_set_hint(APP_HINT_MAIN_CALLBACK_RATE, "60")) {
    std::fprintf(stderr, "warning: could not set SDL callback rate to 60 Hz\n");
  }
  launcher.open = true;
  launcher.status_colour = launcher_colour::DIM;
  launcher.state = LAUNCHER_IDLE;
  launcher.result = 0;
  launcher_start_scanner();
  launcher_refresh_source();
  launcher_build_menu();
  // With a notice to show, no automatic import starts, since starting one would blank the status
  // line. A source that is a folder has its details read directly instead.
  if (c.notice && c.notice[0]) {
    launcher_set_status(c.notice, launcher_colour::ERROR);
    if (is_folder(launcher.source)) {
      launcher_detect_version(launcher.source);
      launcher_check_missing(launcher.source);
      launcher_build_menu();
    }
  } else if (launcher.recognised) {
    // The check runs the same import as Play does, but play is false, so it ends back in the menu.
    launcher.auto_check = true;
    launcher_start_import(false);
  }
  launcher_draw(true);
  return 1;
}

// Each thread is joined before the window closes, so an import in progress is waited for to its
// end. The settings are not cleared here, and the getters go on returning them until the next
// open.
void launcher_close() {
  if (!launcher.open) return;
  launcher_stop_scanner();
  file_dialog_stop();
  join_import();
  stop_path_entry();
  launcher_window_close();
  launcher.open = false;
}

// ---- One frame ----

int launcher_iterate() {
  // A launcher that is not open answers like one that was quit.
  if (!launcher.open) return 2;
  // Files dropped while an import or the file dialog runs are dropped here, before this frame
  // can end the busy state, so a drop made during an import is never taken as a new source.
  if (launcher.state != LAUNCHER_IDLE) {
    char discard[LAUNCHER_PATH_MAX];
    while (launcher_window_take_drop(discard, sizeof discard)) {
    }
  }
  if (launcher.state == LAUNCHER_IMPORT) {
    bool done;
    {
      // The lock covers just the read of the flag. It must be released before finish_import, which
      // locks the same non-recursive mutex.
      auto lock = lock_shared();
      done = launcher.import_done;
    }
    if (done) finish_import();
  } else if (launcher.state == LAUNCHER_FILE_DIALOG) {
    bool done;
    {
      auto lock = lock_shared();
      done = launcher.dialog_done;
    }
    if (done) finish_dialog();
  } else {
    // Drops are taken every frame so none waits for a later idle moment; they count only now.
    char dropped[LAUNCHER_PATH_MAX];
    // The loop stops at the first drop that starts an import. If a bad file and then a good one
    // are dropped, the bad one leaves an error and the idle state, and the good one is still
    // tried. Files after it are discarded on the next frame.
    while (launcher.state == LAUNCHER_IDLE && !launcher.result && launcher_window_take_drop(dropped, sizeof dropped)) {
      launcher_choose_source(dropped);
    }
    // When a drop has just started an import the scan result is left unread, and its serial keeps
    // it pending for the next idle frame.
    if (launcher.state == LAUNCHER_IDLE) launcher_scan_drives();
  }
  if (launcher.result) return launcher.result;

  // The set-up screenshot is read from the drawn frame before it is presented: after a
  // present the back buffer's contents are undefined.
  const char* shot = std::getenv("Q7_SETUP_SCREENSHOT");
  // Waiting for the idle state lets the automatic check finish first, so the picture shows the
  // menu and not the progress.
  const bool take_shot = shot && shot[0] && launcher.state == LAUNCHER_IDLE;
  launcher_draw(!take_shot);
  if (launcher.result) return launcher.result;
  if (launcher.state != LAUNCHER_IDLE) return 0;
  if (take_shot) {
    if (!launcher_window_save_png(shot)) std::fprintf(stderr, "could not write %s: %s\n", shot, sdl_last_error());
    launcher_window_present();
    // Taking the screenshot ends the launcher as a quit, whether or not the file could be written.
    launcher.result = 2;
    return 2;
  }
  return 0;
}

// ---- Events ----

void launcher_handle_event(const AppEvent& event) {
  if (!launcher.open) return;
  switch (event.type) {
    case APP_EVENT_QUIT:
    case APP_EVENT_WINDOW_CLOSE_REQUESTED:
      // An import is not broken off. The request is noted, and finish_import turns it into the
      // quit result.
      if (launcher.state == LAUNCHER_IMPORT) {
        launcher.quit_after_import = true;
      } else {
        launcher.result = 2;
      }
      break;
    case APP_EVENT_KEY_DOWN:
      // While a path is being typed the keys belong to the entry, so Escape cancels the entry
      // instead of quitting the launcher.
      if (launcher.state == LAUNCHER_FILE_DIALOG && launcher.path_entry) {
        path_entry_key(event.key);
        break;
      }
      if (launcher.state != LAUNCHER_IDLE) break;
      switch (event.key.key) {
        case APP_KEY_TAB: launcher_move_focus(event.key.mod & APP_KMOD_SHIFT ? -1 : 1); break;
        case APP_KEY_UP: launcher_move_focus(-1); break;
        case APP_KEY_DOWN: launcher_move_focus(1); break;
        case APP_KEY_RETURN:
        case APP_KEY_SPACE:
        case APP_KEY_KP_ENTER: launcher_activate(launcher.selected); break;
        case APP_KEY_ESCAPE: launcher.result = 2; break;
        default: break;
      }
      break;
    case APP_EVENT_TEXT_INPUT:
      if (launcher.state == LAUNCHER_FILE_DIALOG && launcher.path_entry) path_entry_text(event.text.text);
      break;
    case APP_EVENT_MOUSE_MOTION: {
      launcher.hovered = launcher_hit_test(event.motion.x, event.motion.y);
      // The pointer moves the selection only to enabled rows. Off the rows hovered is -1 and the
      // last selection stays.
      if (launcher.hovered >= 0 && launcher.items[launcher.hovered].enabled) launcher.selected = launcher.hovered;
      break;
    }
    case APP_EVENT_MOUSE_BUTTON_DOWN:
      // A click beside the rows passes -1, which launcher_activate ignores.
      if (event.button.button == APP_BUTTON_LEFT) launcher_activate(launcher_hit_test(event.button.x, event.button.y));
      break;
    default:
      break;
  }
}

// ---- The menu ----

void launcher_move_focus(int32_t step) {
  // Moves by step until an enabled row is found, trying each row at most once. With 7 rows, going
  // up from row 0 gives (-1 % 7 + 7) % 7 = 6, the last row. An empty menu never enters the loop,
  // so nothing is divided by zero.
  const int32_t n = launcher.item_count;
  for (int32_t i = 0; i < n; ++i) {
    // In 64 bits and wrapped by a positive count, so any start and step stay in range.
    const int64_t next = ((static_cast<int64_t>(launcher.selected) + step) % n + n) % n;
    launcher.selected = static_cast<int32_t>(next);
    if (launcher.items[launcher.selected].enabled) return;
  }
}

// The right and bottom edges are excluded, so a point on the border of two touching rows hits just
// one.
int32_t launcher_hit_test(float x, float y) {
  for (int32_t i = 0; i < launcher.item_count; ++i) {
    const LauncherItem& it = launcher.items[i];
    if (x >= it.x && x < it.x + it.w && y >= it.y && y < it.y + it.h) return i;
  }
  return -1;
}

// Every condition is tested here, so callers may pass a raw hit-test result or the current
// selection without looking at the state first.
void launcher_activate(int32_t index) {
  if (index < 0 || index >= launcher.item_count || launcher.state != LAUNCHER_IDLE) return;
  const LauncherItem& item = launcher.items[index];
  if (!item.enabled) return;
  switch (item.action) {
    case LAUNCHER_PLAY:
      launcher_start_import(true);
      break;
    case LAUNCHER_TEXT_LANGUAGE: {
      const int32_t count = gametext_count_languages();
      // The choice cycles from automatic, stored as an empty tag, through the languages and back.
      // With three languages, index 2 is followed by automatic, and both automatic and an unknown
      // tag lead to index 0.
      int32_t found = -1;
      for (int32_t i = 0; i < count; ++i) {
        const LanguageEntry* e = gametext_get_language(i);
        if (e && launcher.language[0] && std::strcmp(e->tag, launcher.language) == 0) found = i;
      }
      const LanguageEntry* next = found + 1 < count ? gametext_get_language(found + 1) : nullptr;
      copy_text(launcher.language, next ? next->tag : "");
      launcher_build_menu();
      break;
    }
    case LAUNCHER_MUSIC:
      // Any value other than "windows" or "recorded" counts as the DOS music, so an empty setting
      // changes to "windows" first.
      copy_text(launcher.music, equal_nocase(launcher.music, "windows") || equal_nocase(launcher.music, "recorded")
                                    ? "dos" : "windows");
      launcher_build_menu();
      break;
    case LAUNCHER_SPEECH: {
      if (launcher.profile_count <= 0) break;
      int32_t found = -1;
      for (int32_t i = 0; i < launcher.profile_count; ++i) {
        if (equal_nocase(launcher.profiles[i], launcher.profile)) found = i;
      }
      // Wraps to the first profile after the last: with 3 profiles, index 2 gives 3 % 3 = 0. A
      // profile that is not in the list leaves found at -1 and also gives index 0.
      copy_text(launcher.profile, launcher.profiles[(found + 1) % launcher.profile_count]);
      // The import runs again because it takes the profile as an input. Marking it as a check
      // keeps the ready message away.
      launcher.auto_check = true;
      launcher_start_import(false);
      break;
    }
    case LAUNCHER_FULLSCREEN:
      launcher.fullscreen = !launcher.fullscreen;
      launcher_build_menu();
      break;
    case LAUNCHER_SCALING:
      launcher.fractional = !launcher.fractional;
      launcher_build_menu();
      break;
    case LAUNCHER_CHOOSE_DATA:
      open_file_dialog();
      break;
    case LAUNCHER_USE_DISC:
      // The path comes from the row's extra text, since the label shows at most 46 bytes of it. It
      // is copied before anything can rebuild the rows that item refers to.
      copy_text(launcher.source, item.extra);
      launcher.recognised = true;
      launcher_start_import(false);
      break;
    case LAUNCHER_QUIT:
      launcher.result = 2;
      break;
    default:
      break;
  }
}

// Appends a row at the normal spacing; launcher_build_menu may move the rows closer afterwards.
// When the table is full the row is left out without a message.
void launcher_add_item(int32_t action, const char* label, const char* hint, const char* extra, bool enabled) {
  if (launcher.item_count >= LAUNCHER_MAX_ITEMS) return;
  LauncherItem& it = launcher.items[launcher.item_count];
  it = LauncherItem{};
  it.action = action;
  copy_text(it.label, label);
  copy_text(it.hint, hint);
  copy_text(it.extra, extra);
  it.enabled = enabled ? 1 : 0;
  it.x = LAUNCHER_ROW_X;
  it.y = LAUNCHER_ROW_Y + LAUNCHER_ROW_PITCH * static_cast<float>(launcher.item_count);
  it.w = LAUNCHER_ROW_W;
  it.h = LAUNCHER_ROW_H;
  ++launcher.item_count;
}

// Shortens the name so that prefix and suffix stay whole. For a 64-byte label with "Text:
// Automatic (" and ")" the fixed part is 18 bytes, leaving 45 for the name; a longer name keeps 42
// bytes and gets three dots.
void launcher_format_label(char* out, size_t size, const char* prefix, const char* name, const char* suffix) {
  if (!size) return;
  const size_t fixed = std::strlen(prefix) + std::strlen(suffix);
  const size_t room = size - 1 > fixed ? size - 1 - fixed : 0;
  const size_t name_len = std::strlen(name);
  if (name_len <= room) {
    std::snprintf(out, size, "%s%s%s", prefix, name, suffix);
  } else {
    const int keep = room > 3 ? static_cast<int>(room - 3) : 0;
    std::snprintf(out, size, "%s%.*s...%s", prefix, keep, name, suffix);
  }
}

// Rebuilds all rows from the current state, so it has to be called after a change to anything the
// rows show.
void launcher_build_menu() {
  // The selection is remembered by its action and not by its index, because rows come and go. When
  // a disc row appears above Quit, a selected Quit stays selected although its index has grown.
  const int32_t remembered =
      launcher.selected >= 0 && launcher.selected < launcher.item_count ? launcher.items[launcher.selected].action
                                                                         : LAUNCHER_PLAY;
  launcher.item_count = 0;
  char label[64];
  launcher_add_item(LAUNCHER_PLAY, "Play", "Enter", "", launcher.recognised);

  char name[64];
  if (launcher.language[0]) {
    launcher_transliterate_language(launcher.language, name, sizeof name);
    launcher_format_label(label, sizeof label, "Text: ", name, "");
  } else if (launcher.detected_language[0]) {
    launcher_transliterate_language(launcher.detected_language, name, sizeof name);
    launcher_format_label(label, sizeof label, "Text: Automatic (", name, ")");
  } else {
    copy_text(label, "Text: Automatic");
  }
  launcher_add_item(LAUNCHER_TEXT_LANGUAGE, label, "Enter to change", "", true);

  const bool windows = equal_nocase(launcher.music, "windows") || equal_nocase(launcher.music, "recorded");
  // The row can be changed only when both kinds of music are present. With one kind it is shown
  // disabled, and with neither there is no row.
  if (launcher.has_xmi_music && launcher.has_recorded_music) {
    launcher_add_item(LAUNCHER_MUSIC, windows ? "Music: Windows version (1996)" : "Music: DOS version (1995)",
                      "Enter to change", "", true);
  } else if (launcher.has_xmi_music) {
    launcher_add_item(LAUNCHER_MUSIC, "Music: DOS version (1995)", "", "", false);
  } else if (launcher.has_recorded_music) {
    launcher_add_item(LAUNCHER_MUSIC, "Music: Windows version (1996)", "", "", false);
  }

  if (launcher.profile_count > 1) {
    const char* shown = launcher_profile_name(launcher.profile);
    launcher_format_label(label, sizeof label, "Speech: ", shown ? shown : launcher.profile, "");
    launcher_add_item(LAUNCHER_SPEECH, label, "Enter to change", "", true);
  }
  launcher_add_item(LAUNCHER_FULLSCREEN, launcher.fullscreen ? "Display: Fullscreen" : "Display: Windowed",
                    "F11 to toggle", "", true);
  launcher_add_item(LAUNCHER_SCALING, launcher.fractional ? "Scaling: Fractional" : "Scaling: Integer",
                    "F10 to toggle", "", true);
  launcher_add_item(LAUNCHER_CHOOSE_DATA, launcher.recognised ? "Replace game data..." : "Choose game data...",
                    "or drop a file here", "", true);
  for (int32_t i = 0; i < launcher.drive_count; ++i) {
    // The fixed text has 16 bytes and the path is cut at 46, so the label needs at most 63 of its
    // 64 bytes.
    std::snprintf(label, sizeof label, "Use the disc at %.*s", 46, launcher.drives[i]);
    launcher_add_item(LAUNCHER_USE_DISC, label, "", launcher.drives[i], true);
  }
  launcher_add_item(LAUNCHER_QUIT, "Quit", "Esc", "", true);

  // A long menu (a disc row or two) would run into the key help at its rule: its rows close
  // up by the least that keeps the last one 2 pixels above the rule.
  if (launcher.item_count > 1) {
    const float room = LAUNCHER_KEY_HELP_Y - 2 - LAUNCHER_ROW_H - LAUNCHER_ROW_Y;
    // The rows share one gap fewer than their number, so 9 rows divide the room by 8. Rounding
    // down keeps the spacing whole, and the minimum leaves short menus at their normal spacing.
    // The test for more than one row keeps the divisor above zero.
    const float pitch = std::min(LAUNCHER_ROW_PITCH, std::floor(room / static_cast<float>(launcher.item_count - 1)));
    for (int32_t i = 0; i < launcher.item_count; ++i) {
      launcher.items[i].y = LAUNCHER_ROW_Y + pitch * static_cast<float>(i);
    }
  }

  launcher.selected = -1;
  for (int32_t i = 0; i < launcher.item_count; ++i) {
    if (launcher.items[i].enabled && launcher.items[i].action == remembered) {
      launcher.selected = i;
      break;
    }
  }
  // If the remembered row is gone or disabled, the selection falls to Play, or to the text
  // language in row 1 while Play is disabled.
  if (launcher.selected < 0) launcher.selected = launcher.recognised ? 0 : 1;
  // The rows may have moved under the pointer, so the old index no longer holds; the next mouse
  // motion sets it again.
  launcher.hovered = -1;
}

// ---- Sources, drives and the import ----

void launcher_set_status(const char* text, LauncherColour colour) {
  copy_text(launcher.status, text);
  launcher.status_colour = colour;
}

// Takes a path from the dialog or a drop. A usable source is stored and imported at once, while an
// unusable one leaves the launcher idle with the classifier's error in the status line.
void launcher_choose_source(const char* path) {
  SourceKind kind = SOURCE_NONE;
  char chosen[LAUNCHER_PATH_MAX];
  char error[256] = {};
  if (gamedata_classify_source(path, &kind, chosen, sizeof chosen, error, sizeof error)) {
    // For these two kinds the path reported by the classifier replaces the given one; the other
    // kinds keep the path as it was given.
    const bool rooted = kind == SOURCE_INSTALL_FOLDER || kind == SOURCE_STORE_IMAGE;
    copy_text(launcher.source, rooted ? chosen : path);
    launcher_refresh_source();
    launcher_start_import(false);
    return;
  }
  // The refused path is stored too, so the source description matches the error shown with it.
  copy_text(launcher.source, path);
  launcher.recognised = false;
  launcher.version_line[0] = '\0';
  launcher_describe_source();
  launcher_set_status(error, launcher_colour::ERROR);
  launcher_build_menu();
}

// Drops what was known about the previous source, so its music and speech rows do not carry over
// to the new one. An empty source is no error and leaves the status line alone.
void launcher_refresh_source() {
  launcher.recognised = launcher_is_recognized(launcher.source) != 0;
  launcher.version_line[0] = launcher.version_line2[0] = '\0';
  launcher.missing_note[0] = '\0';
  launcher.has_xmi_music = launcher.has_recorded_music = false;
  launcher.profile_count = 0;
  launcher_describe_source();
  if (launcher.source[0] && !launcher.recognised) {
    launcher_set_status("No Pellax II game data was found at this location.", launcher_colour::ERROR);
  }
}

// Fills out from the front and returns the count. The caller passes LAUNCHER_MAX_DRIVES zeroed
// entries, and unused ones stay zero, which the comparison in launcher_scan_drives relies on.
int32_t launcher_list_discs(char (*out)[128]) {
  char slots[LAUNCHER_MAX_DRIVES][128] = {};
  const int n = cdrom_list_drives(slots, LAUNCHER_MAX_DRIVES);
  int32_t count = 0;
  for (int i = 0; i < n && i < LAUNCHER_MAX_DRIVES; ++i) {
    slots[i][127] = '\0';
    if (!cdrom_media_present(slots[i])) continue;
    // A drive path needs nothing more than a medium in it, while any other path must already be
    // recognised as game data.
    if (!cdrom_is_drive_path(slots[i]) && !launcher_is_recognized(slots[i])) continue;
    std::memcpy(out[count++], slots[i], 128);
  }
  return count;
}

void launcher_scan_drives() {
  char found[LAUNCHER_MAX_DRIVES][128];
  int32_t count;
  {
    auto lock = lock_shared();
    // Equal serials mean that the scanner has posted nothing since the last look.
    if (launcher.scan_serial == launcher.seen_serial) return;
    launcher.seen_serial = launcher.scan_serial;
    std::memcpy(found, launcher.scanned, sizeof found);
    count = launcher.scanned_count;
  }
  // An unchanged list leaves the menu alone, since a rebuild would reset the hovered row every
  // scan.
  if (count == launcher.drive_count && std::memcmp(found, launcher.drives, sizeof found) == 0) return;
  std::memcpy(launcher.drives, found, sizeof found);
  launcher.drive_count = count;
  launcher_build_menu();
}

void launcher_start_scanner() {
  // Any earlier scanner must be joined first: assigning to a std::thread that is still joinable
  // ends the program.
  launcher_stop_scanner();
  {
    auto lock = lock_shared();
    scan_stop = false;
  }
  // Without the scanner the launcher still works; no disc rows appear.
  try {
    scanner = std::thread(scanner_main);
  } catch (...) {
    std::fprintf(stderr, "warning: could not start the drive scan\n");
  }
}

// Does nothing before the first open, when there is no mutex yet. Otherwise it may have to wait
// for a listing already in progress.
void launcher_stop_scanner() {
  if (!launcher.mutex) return;
  {
    auto lock = lock_shared();
    // Changed under the mutex so that the scanner cannot test the flag, miss the notification and
    // then sleep for the whole period.
    scan_stop = true;
  }
  scan_wake.notify_all();
  if (scanner.joinable()) scanner.join();
}

void launcher_start_import(bool play) {
  {
    // The old outcome is wiped before the new thread exists, so the next frame cannot take a
    // previous import_done for this one.
    auto lock = lock_shared();
    launcher.import_done = launcher.import_ok = false;
    launcher.import_error[0] = '\0';
    launcher.import_folder[0] = '\0';
    copy_text(launcher.progress_title, "Checking game data");
    launcher.bytes_done = launcher.bytes_total = launcher.files_done = launcher.files_total = 0;
  }
  join_import();
  launcher.import_play = play;
  launcher.state = LAUNCHER_IMPORT;
  launcher.progress_start = launcher_window_ticks();
  launcher_set_status("", launcher_colour::DIM);
  try {
    // The source, user folder and profile are read by the thread without the lock. They are
    // written before this point, and creating a thread orders those writes before its first read.
    launcher.import_thread = new std::thread(import_thread_main);
  } catch (...) {
    launcher.import_thread = nullptr;
    // Back to idle, or the launcher would wait for an import_done that no thread will set.
    launcher.state = LAUNCHER_IDLE;
    launcher_set_status("Could not start the import thread.", launcher_colour::ERROR);
  }
}

void launcher_on_progress(void*, const char* title, uint64_t bytes_done, uint64_t bytes_total, uint64_t files_done,
                          uint64_t files_total) {
  // Called on the import thread. All values change under one lock, so a reader that holds it never
  // sees figures from two different reports.
  auto lock = lock_shared();
  std::snprintf(launcher.progress_title, sizeof launcher.progress_title, "%.63s", title ? title : "Importing");
  launcher.bytes_done = bytes_done;
  launcher.bytes_total = bytes_total;
  launcher.files_done = files_done;
  launcher.files_total = files_total;
}

// Runs on the dialog's worker, or on the event thread for a typed path. It takes the mutex itself,
// so the caller must not hold it. An empty dialog_path stands for no answer.
void launcher_on_file_chosen(const char* path) {
  auto lock = lock_shared();
  // A path that does not fit is treated as no answer rather than cut to another path.
  if (path && std::strlen(path) < sizeof launcher.dialog_path) copy_text(launcher.dialog_path, path);
  else launcher.dialog_path[0] = '\0';
  launcher.dialog_done = true;
}

// ---- What the host reads ----

const char* launcher_get_source() { return launcher.source; }
// The text getters return pointers into the launcher's own buffers, so the text behind them
// changes with the next menu choice or open.
const char* launcher_get_profile() { return launcher.profile; }
const char* launcher_get_language() { return launcher.language; }
const char* launcher_get_music() { return launcher.music; }
bool launcher_get_fullscreen() { return launcher.fullscreen; }
bool launcher_get_fractional() { return launcher.fractional; }

// A folder in which .q7-object-map is found counts at once; anything else is left to the
// classifier, whose path is not used. Null and empty give 0. It uses local buffers and takes no
// lock, as the import thread and the scanner call it too.
int launcher_is_recognized(const char* source) {
  if (!source || !*source) return 0;
  char map[LAUNCHER_PATH_MAX];
  if (is_folder(source) && launcher_find_child(map, sizeof map, source, ".q7-object-map", 1)) return 1;
  SourceKind kind = SOURCE_NONE;
  char path[LAUNCHER_PATH_MAX];
  return gamedata_classify_source(source, &kind, path, sizeof path, nullptr, 0) ? 1 : 0;
}
