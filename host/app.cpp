// SPDX-License-Identifier: MIT
// Start-up, the settings files, the engine start and the app callbacks on the main thread.
#include "host/app.h"

#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "host/asset_view.h"
#include "host/crash.h"
#include "host/display.h"
#include "host/engine.h"
#include "host/file_io.h"
#include "host/import/game_data.h"
#include "host/input.h"
#include "host/launcher/launcher.h"
#include "host/music/recorded_music.h"
#include "host/sdl/events.h"
#include "host/sdl/video.h"
#include "host/text/game_text.h"


namespace {

// Takes the program from its command line to a running engine and back down again. app_init merges
// arguments, environment and settings files into one AppState, then opens the launcher or starts
// the engine directly. The launcher's answers flow into the same state in app_iterate, which then
// calls app_start_engine. The engine runs on its own thread and reports its end through exit_code,
// which the main thread polls while it presents frames and passes on events. app_quit asks the
// engine to stop, joins the thread and only then shuts the host down.
AppState app_state;

constexpr const char* USAGE =
    "usage: %s [--headless] [--game-data SOURCE] [--user-data-dir PATH] [--screenshot FILE] "
    "[--mouse-lock|--no-mouse-lock] [--prepare-assets] [--skip-launcher] [--fullscreen] "
    "[--fractional-scaling] [--language TAG] [--music dos|windows]\n";
constexpr const char* START_HINT =
    "Start with --game-data pointing at an installed Pellax II folder, a ZIP/ISO/CUE image, an asset "
    "pack, or a CD-ROM drive.\n";

// Copies text into a fixed field; false when it does not fit.
bool copy_field(char* out, size_t size, const std::string& text) {
  // size includes the terminating zero, so text of exactly size characters is refused and out
  // stays as it was.
  if (text.size() >= size) return false;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return true;
}

// Cuts text that is too long instead of refusing it; null gives an empty field.
void copy_cut(char* out, size_t size, const char* text) { std::snprintf(out, size, "%s", text ? text : ""); }

// dir/name into out; false when it does not fit in APP_PATH_MAX.
bool join_path(char* out, const char* dir, const char* name) {
  const int n = std::snprintf(out, APP_PATH_MAX, "%s/%s", dir, name);
  // snprintf returns the length the whole text needed, so APP_PATH_MAX or more means that the path
  // was cut.
  return n > 0 && static_cast<size_t>(n) < APP_PATH_MAX;
}

// Creates a folder and its parents; an existing folder is fine.
bool make_folders(const char* path) {
  if (!path || !*path) return false;
  std::string p(path);
  // Starts at 1 so that the leading slash of an absolute path is not taken for an empty name:
  // "/a/b" makes "/a" and then "/a/b".
  for (size_t i = 1; i <= p.size(); ++i) {
    if (i == p.size() || p[i] == '/') {
      const std::string part = p.substr(0, i);
      if (mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
  }
  // mkdir reports EEXIST for a plain file of that name too, so the result is checked to be a
  // folder.
  struct stat st;
  return stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

// Settings files are a few lines; anything far larger is not one of ours and is not read.
constexpr size_t SETTINGS_FILE_MAX = 65536;

// Reads a settings file whole; false when it is missing or ignored (with one line when too large).
bool read_settings_file(const char* path, std::string* text) {
  const SmallFile got = read_small_file(path, SETTINGS_FILE_MAX, text);
  if (got == SmallFile::too_large) {
    std::fprintf(stderr, "warning: ignoring %s: larger than %zu bytes\n", path, SETTINGS_FILE_MAX);
  }
  return got == SmallFile::read;
}

// Takes the next line of text from *pos (line end removed), at most max_length characters;
// false at the end. A longer line sets *too_long.
bool next_line(const std::string& text, size_t* pos, std::string* line, size_t max_length, bool* too_long) {
  // An overlong line is still returned and passed over, so callers have to test *too_long before
  // using the text. For "a\r\nb" the calls give "a", then "b", then false.
  if (*pos >= text.size()) return false;
  size_t end = text.find('\n', *pos);
  if (end == std::string::npos) end = text.size();
  line->assign(text, *pos, end - *pos);
  *pos = end + 1;
  while (!line->empty() && line->back() == '\r') line->pop_back();
  *too_long = line->size() > max_length;
  return true;
}

int64_t mtime_ns(const struct stat& st) {
  // Whole nanoseconds can tell apart two files written within the same second.
  return static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Running state of one folder search. While best is empty nothing has been found and best_time has
// no meaning.
struct CrashSearch {
  const char* dir;
  int64_t newer_than;
  int64_t best_time;
  std::string best;
};

// Judges one file name and keeps the newest regular file with content. A report exactly as old as
// newer_than is passed over as well.
void consider_crash_report(void* user, const char* name) {
  auto* search = static_cast<CrashSearch*>(user);
  char path[APP_PATH_MAX];
  if (!join_path(path, search->dir, name)) return;
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return;
  const int64_t t = mtime_ns(st);
  if (t <= search->newer_than) return;
  if (search->best.empty() || t > search->best_time) {
    search->best = name;
    search->best_time = t;
  }
}

// An empty profile is passed as null. The two flags become 1 only for positive values, so an unset
// -1 counts as off.
void fill_launcher_config(const AppState* app, LauncherConfig* config, const char* notice) {
  config->version = APP_VERSION;
  config->source = app->source;
  config->user_dir = app->user_dir;
  config->profile = app->profile[0] ? app->profile : nullptr;
  config->language = app->language;
  config->music = app->music;
  config->notice = notice;
  config->fullscreen = app->fullscreen > 0 ? 1 : 0;
  config->fractional = app->fractional > 0 ? 1 : 0;
}

void free_pref_path(AppState* app) {
  // Clearing the pointer lets the failure exits of app_init and a later app_quit both call this
  // without a double free.
  if (app->pref_path) sdl_free(app->pref_path);
  app->pref_path = nullptr;
}

void set_rate_hint(const char* value) {
  if (!sdl_set_hint(APP_HINT_MAIN_CALLBACK_RATE, value)) {
    std::fprintf(stderr, "warning: could not set SDL callback rate to %s Hz\n", value);
  }
}

// Applies a music value: the mode when it parses, else the value is forgotten.
void apply_music(AppState* app) {
  int mode = 0;
  if (app->music[0] && recmusic_parse_mode(app->music, &mode)) recmusic_set_mode(mode);
  else app->music[0] = '\0';
}

}  // namespace

// Removes the whole run of line-end characters and returns the new length: "a\r\n" becomes "a" and
// gives 1.
size_t trim_line_end(char* text) {
  size_t n = std::strlen(text);
  while (n > 0 && (text[n - 1] == '\r' || text[n - 1] == '\n')) text[--n] = '\0';
  return n;
}

bool app_wants_version(int argc, const char* const* argv) {
  // app_init asks this before it parses the command line, so --version works even next to a
  // mistaken argument.
  for (int i = 1; i < argc; ++i) {
    if (argv[i] && std::strcmp(argv[i], "--version") == 0) return true;
  }
  return false;
}

AppEnvironment app_environment() {
  AppEnvironment env;
  // A variable that is not set gets no entry, which app_parse_command_line treats the same as an
  // empty value.
  for (const char* name : {"Q7_ASSET_ROOT", "Q7_USER_DATA_DIR", "Q7_ASSET_PROFILE"}) {
    if (const char* value = std::getenv(name)) env[name] = value;
  }
  return env;
}

// Starts from the environment and lets arguments override it; when an option is repeated, the last
// one wins. Each way to return false has printed its reason first, so the caller adds no message.
bool app_parse_command_line(int argc, const char* const* argv, const AppEnvironment& env, AppCommandLine* out) {
  *out = AppCommandLine{};
  const char* program = argc > 0 && argv[0] ? argv[0] : "pellax2";
  auto env_value = [&](const char* name) -> std::string {
    const auto it = env.find(name);
    return it == env.end() ? std::string() : it->second;
  };
  // A source named here counts as explicit, which keeps app_init from looking up the remembered
  // one. An empty variable counts as unset.
  if (!env_value("Q7_ASSET_ROOT").empty()) {
    out->source = env_value("Q7_ASSET_ROOT");
    out->source_explicit = true;
  }
  out->user_dir = env_value("Q7_USER_DATA_DIR");
  out->profile = env_value("Q7_ASSET_PROFILE");

  auto usage = [&]() {
    std::fprintf(stderr, USAGE, program);
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i] ? argv[i] : "";
    const bool has_value = i + 1 < argc && argv[i + 1];
    // Options that need a value only set target; the block after the chain then takes the next
    // argument whatever it looks like. "--language --headless" therefore reads "--headless" as the
    // language.
    std::string* target = nullptr;
    if (arg == "--headless") out->headless = 1;
    else if (arg == "--mouse-lock") out->mouse_lock = 1;
    else if (arg == "--no-mouse-lock") out->mouse_lock = 0;
    else if (arg == "--prepare-assets") out->prepare_assets = 1;
    else if (arg == "--skip-launcher") out->skip_launcher = 1;
    else if (arg == "--fractional-scaling") out->fractional = 1;
    else if (arg == "--fullscreen") out->fullscreen = 1;
    else if (arg == "--asset-root" || arg == "--game-data") target = &out->source;
    else if (arg == "--user-data-dir") target = &out->user_dir;
    else if (arg == "--asset-profile") target = &out->profile;
    else if (arg == "--language") target = &out->language;
    else if (arg == "--music") target = &out->music;
    else if (arg == "--screenshot") target = &out->screenshot;
    else if (!arg.empty() && arg[0] == '-') return usage();
    else {
      // An argument without a leading dash is taken as the game-data source.
      out->source = arg;
      out->source_explicit = true;
    }
    if (target) {
      if (!has_value) return usage();
      *target = argv[++i];
      if (target == &out->source) out->source_explicit = true;
    }
  }
  // Values that would not fit their fields are refused rather than cut into another name.
  const struct {
    const std::string* value;
    size_t size;
    const char* what;
  } limits[] = {{&out->source, APP_PATH_MAX, "game-data source"},
                {&out->user_dir, APP_PATH_MAX, "user-data directory"},
                {&out->screenshot, APP_PATH_MAX, "screenshot file name"},
                {&out->profile, 128, "asset profile"}};
  // app_init does not check the copies of source, profile and screenshot name again, so these
  // limits must not exceed the sizes of the AppState fields. Language and music are measured in
  // app_init itself.
  for (const auto& limit : limits) {
    if (limit.value->size() >= limit.size) {
      std::fprintf(stderr, "%s is too long (at most %zu characters)\n", limit.what, limit.size - 1);
      return false;
    }
  }
  return true;
}

// The first line holds the source, the second the profile. Each is judged separately, so a bad
// first line does not stop the profile from being taken, and the result speaks for the source
// alone. A refused line leaves the caller's buffer unchanged, so both buffers must hold valid
// strings on entry.
bool app_read_asset_source(const char* user_dir, char* source, size_t source_size, char* profile,
                           size_t profile_size) {
  char path[APP_PATH_MAX];
  if (!user_dir || !join_path(path, user_dir, "asset-source.txt")) return false;
  std::string text;
  if (!read_settings_file(path, &text)) return false;
  size_t pos = 0;
  std::string line;
  bool too_long = false;
  bool taken = false;
  // A zero byte inside the line would cut the copied string short and name something else, so such
  // a line is refused.
  if (next_line(text, &pos, &line, 4095, &too_long) && !too_long && !line.empty() &&
      line.find('\0') == std::string::npos && line.size() < source_size) {
    std::memcpy(source, line.c_str(), line.size() + 1);
    taken = true;
  }
  // A profile that the command line or environment has already set is kept.
  if (next_line(text, &pos, &line, 127, &too_long) && !too_long && !line.empty() &&
      line.find('\0') == std::string::npos && profile[0] == '\0' && line.size() < profile_size) {
    std::memcpy(profile, line.c_str(), line.size() + 1);
  }
  return taken;
}

// An empty profile still gets its line, which keeps the two-line layout that app_read_asset_source
// expects.
bool app_write_asset_source(const AppState* app) {
  char path[APP_PATH_MAX];
  if (!join_path(path, app->user_dir, "asset-source.txt")) return false;
  const std::string text = std::string(app->source) + "\n" + app->profile + "\n";
  return replace_file(path, text.data(), text.size());
}

// Begins with "not given" (-1 and empty texts), so app_init can tell a missing setting from one
// that is switched off. Unknown lines are passed over and later lines override earlier ones.
// Whether a language or music name exists is not tested here; app_init does that afterwards.
void app_read_settings(const char* user_dir, int32_t* fullscreen, int32_t* fractional, char* language,
                       size_t language_size, char* music, size_t music_size) {
  *fullscreen = -1;
  *fractional = -1;
  if (language_size) language[0] = '\0';
  if (music_size) music[0] = '\0';
  char path[APP_PATH_MAX];
  if (!user_dir || !join_path(path, user_dir, "launcher.ini")) return;
  std::string text;
  if (!read_settings_file(path, &text)) return;
  size_t pos = 0;
  std::string line;
  bool too_long = false;
  while (next_line(text, &pos, &line, 255, &too_long)) {
    if (too_long || line.find('\0') != std::string::npos) continue;  // a garbled line says nothing
    if (line == "fullscreen=1") *fullscreen = 1;
    else if (line == "fullscreen=0") *fullscreen = 0;
    else if (line == "scaling=fractional") *fractional = 1;
    else if (line == "scaling=integer") *fractional = 0;
    else if (line.rfind("language=", 0) == 0) {
      const std::string value = line.substr(9);
      // A language that is too long falls back to the empty text, as "auto" does. A music value
      // that is too long leaves the field untouched instead.
      if (value == "auto" || value.size() >= 16 || value.size() >= language_size) language[0] = '\0';
      else std::memcpy(language, value.c_str(), value.size() + 1);
    } else if (line.rfind("music=", 0) == 0) {
      const std::string value = line.substr(6);
      if (value.size() < 16 && value.size() < music_size) std::memcpy(music, value.c_str(), value.size() + 1);
    }
  }
}

// Rewrites the whole file, so lines in it that are not among these four settings are lost. The new
// file time has an effect too: app_find_crash_notice passes over reports that are not newer than
// launcher.ini.
bool app_write_settings(const AppState* app) {
  char path[APP_PATH_MAX];
  if (!make_folders(app->user_dir) || !join_path(path, app->user_dir, "launcher.ini")) return false;
  char text[256];
  // An empty language is written as "auto", which reads back as empty. An empty music value is
  // written as "dos" and reads back as that.
  std::snprintf(text, sizeof text, "fullscreen=%d\nscaling=%s\nlanguage=%s\nmusic=%s\n", app->fullscreen > 0 ? 1 : 0,
                app->fractional > 0 ? "fractional" : "integer", app->language[0] ? app->language : "auto",
                app->music[0] ? app->music : "dos");
  return replace_file(path, text, std::strlen(text));
}

// Looks for the newest report written since launcher.ini was last saved; without that file,
// newer_than stays 0 and older reports count too. Returns null when there is nothing to tell. The
// text lives in a static buffer that the next call overwrites.
const char* app_find_crash_notice(const AppState* app) {
  static char notice[APP_PATH_MAX + 300];
  char ini[APP_PATH_MAX];
  CrashSearch search{app->user_dir, 0, 0, {}};
  struct stat st;
  if (join_path(ini, app->user_dir, "launcher.ini") && stat(ini, &st) == 0) search.newer_than = mtime_ns(st);
  if (!sdl_glob_directory(app->user_dir, "crash-*.txt", consider_crash_report, &search) || search.best.empty()) {
    return nullptr;
  }
  // The launcher shows the notice on one line, which it shortens from the left: shorten the
  // report's path here instead, so the notice keeps its words. The file name stays whole.
  static constexpr char PREFIX[] = "The last run crashed. Report: ";
  const size_t room = LAUNCHER_LINE_CHARS - (sizeof PREFIX - 1);
  std::string path = std::string(app->user_dir) + "/" + search.best;
  if (path.size() > room) {
    // Starting here leaves at most room - 3 characters after the cut, plus the three dots. With a
    // room of 60 and a path of 100, the search starts at 43 and keeps no more than 57. Without a
    // slash in that stretch the bare file name is used.
    const size_t cut = path.find('/', path.size() - (room - 3));
    path = cut != std::string::npos ? "..." + path.substr(cut) : search.best;
  }
  std::snprintf(notice, sizeof notice, "%s%s", PREFIX, path.c_str());
  return notice;
}

void run_engine_thread(AppState* app) {
  // Linux allows 15 characters in a thread name; this one has 14.
  pthread_setname_np(pthread_self(), "pellax2-engine");
  crash_install_thread();
  // app_iterate polls this value on the main thread, so the store comes last, once the engine has
  // returned.
  app->exit_code.store(engine_run(&app->screenshot));
}

// Goes through game data, display, a check for two required files and the thread, in that order. A
// failed step leaves its text in app->error and host_started at 0, and closes the host if it was
// open, so the launcher can try again with another source.
bool app_start_engine(AppState* app) {
  app->error[0] = '\0';
  char folder[APP_PATH_MAX];
  char import_error[512] = {};
  if (!gamedata_prepare(app->source, app->user_dir, app->profile[0] ? app->profile : nullptr, nullptr, folder,
                        sizeof folder, import_error, sizeof import_error)) {
    std::fprintf(stderr, "could not import game data '%s': %s\n", app->source, import_error);
    copy_cut(app->error, sizeof app->error, import_error);
    return false;
  }
  char title[160];
  std::snprintf(title, sizeof title, "Pellax II %s", APP_VERSION);
  HostConfig config{title, folder, app->user_dir, 640, 480, 2, app->headless, app->mouse_lock,
                    app->fractional > 0 ? 1 : 0, app->fullscreen > 0 ? 1 : 0};
  if (!host_init(&config)) {
    std::snprintf(app->error, sizeof app->error, "could not initialize the display: %s", sdl_last_error());
    return false;
  }
  if (host_get_asset_size("Q7.ENG") == 0 || host_get_asset_size("HELP.ENG") == 0) {
    std::fprintf(stderr, "selected game data is missing Q7.ENG or HELP.ENG\n");
    copy_cut(app->error, sizeof app->error, "selected game data is missing Q7.ENG or HELP.ENG");
    host_shutdown();
    return false;
  }
  // Done only after the data has passed the checks, so a failed source does not replace the
  // remembered one. The result is ignored: a failed write does not stop the game.
  app_write_asset_source(app);
  app->host_started = 1;
  app_update_rate(app);
  // The engine thread reads screenshot and stores exit_code, so both are set before it starts.
  // Storing 0 afterwards could wipe out the result of an engine that ended early.
  app->screenshot = app->screenshot_path[0] ? app->screenshot_path : nullptr;
  app->exit_code.store(0);
  // std::thread reports a thread that cannot be created by throwing std::system_error.
  try {
    app->engine_thread = std::thread(run_engine_thread, app);
  } catch (const std::system_error& e) {
    std::fprintf(stderr, "could not start the Pellax II engine: %s\n", e.what());
    std::snprintf(app->error, sizeof app->error, "could not start the engine: %s", e.what());
    // Shut the host down as the other failed steps do, so a later start opens a fresh one.
    host_shutdown();
    app->host_started = 0;
    return false;
  }
  return true;
}

// A message from a failed start takes the place of the crash notice, which is looked up only
// without one.
bool app_reopen_launcher(AppState* app, const char* message) {
  LauncherConfig config;
  fill_launcher_config(app, &config, message ? message : app_find_crash_notice(app));
  if (!launcher_open(&config)) return false;
  app->launcher_active = 1;
  return true;
}

// Touches the hint only when the active state differs from rate. Since -1 equals neither state,
// storing it forces an update at the next call.
void app_update_rate(AppState* app) {
  const int32_t active = host_is_active() ? 1 : 0;
  if (active == app->rate) return;
  set_rate_hint(active ? "120" : "15");
  app->rate = active;
}

// APP_CONTINUE means that the launcher is open or the engine is running; the other results end the
// app. Where a setting has several origins, arguments come before the environment, and both before
// the files in the user folder.
AppResult app_init(void** appstate, int argc, char** argv) {
  AppState* app = &app_state;
  *appstate = app;
  console_attach();
  if (app_wants_version(argc, argv)) {
    std::printf("Pellax II %s\n", APP_VERSION);
    return APP_SUCCESS;
  }
  set_rate_hint("120");
  // Makes the first app_update_rate set the hint whatever the window's state.
  app->rate = -1;
  if (!crash_install()) std::fprintf(stderr, "warning: could not install debug crash handlers\n");

  AppCommandLine options;
  if (!app_parse_command_line(argc, argv, app_environment(), &options)) return APP_FAILURE;
  std::string user_dir = options.user_dir;
  if (user_dir.empty()) {
    app->pref_path = sdl_get_pref_path("quillmere", "pellax2");
    if (!app->pref_path) {
      std::fprintf(stderr, "could not select a user-data directory: %s\n", sdl_last_error());
      return APP_FAILURE;
    }
    // SDL ends this path with a slash. The loop strips it before file names are joined on, but
    // leaves a lone "/" whole.
    user_dir = app->pref_path;
    while (user_dir.size() > 1 && user_dir.back() == '/') user_dir.pop_back();
  }
  if (!copy_field(app->user_dir, sizeof app->user_dir, user_dir)) {
    std::fprintf(stderr, "user-data directory is too long (at most %zu characters)\n", sizeof app->user_dir - 1);
    free_pref_path(app);
    return APP_FAILURE;
  }
  // Copied before app_read_asset_source runs, because that fills in the profile only when the
  // field is still empty.
  copy_field(app->profile, sizeof app->profile, options.profile);

  bool remembered = false;
  char source[APP_PATH_MAX];
  copy_field(source, sizeof source, options.source);
  // A source named by argument or environment skips this lookup. If the file gives no usable
  // source, the one from options stays.
  if (!options.source_explicit) {
    remembered = app_read_asset_source(app->user_dir, source, sizeof source, app->profile, sizeof app->profile);
  }
  copy_field(app->source, sizeof app->source, source);
  copy_field(app->screenshot_path, sizeof app->screenshot_path, options.screenshot);
  app->headless = options.headless;
  app->mouse_lock = options.mouse_lock;

  int32_t file_fullscreen, file_fractional;
  app_read_settings(app->user_dir, &file_fullscreen, &file_fractional, app->language, sizeof app->language,
                    app->music, sizeof app->music);
  // The command line wins, then launcher.ini, then off; a negative value means no answer from that
  // place.
  app->fullscreen = options.fullscreen >= 0 ? options.fullscreen : (file_fullscreen >= 0 ? file_fullscreen : 0);
  app->fractional = options.fractional >= 0 ? options.fractional : (file_fractional >= 0 ? file_fractional : 0);

  crash_prepare_paths(app->user_dir);

  // An unknown language on the command line ends the start with a list of the known tags, while
  // one from launcher.ini is dropped and the start goes on.
  if (!options.language.empty()) {
    if (options.language.size() >= sizeof app->language || !gametext_select_language(options.language.c_str())) {
      std::fprintf(stderr, "unknown --language '%s'; compiled in:", options.language.c_str());
      for (int i = 0; i < gametext_count_languages(); ++i) {
        if (const LanguageEntry* entry = gametext_get_language(i)) std::fprintf(stderr, " %s", entry->tag);
      }
      std::fprintf(stderr, "\n");
      return APP_FAILURE;
    }
    copy_field(app->language, sizeof app->language, options.language);
  } else if (app->language[0] && !gametext_select_language(app->language)) {
    app->language[0] = '\0';
  }

  // The same split as for the language: a bad argument is an error here, a bad value from
  // launcher.ini is cleared by apply_music below.
  if (!options.music.empty()) {
    int mode = 0;
    if (options.music.size() >= sizeof app->music || !recmusic_parse_mode(options.music.c_str(), &mode)) {
      std::fprintf(stderr, "unknown --music '%s'; dos or windows\n", options.music.c_str());
      return APP_FAILURE;
    }
    copy_field(app->music, sizeof app->music, options.music);
  }
  apply_music(app);

  app->prepare_assets = options.prepare_assets;
  app->skip_launcher = options.skip_launcher;
  app->launcher_active = 0;
  app->host_started = 0;

  // Prepares the data and ends without opening a window, launcher or engine; the result tells
  // whether it worked.
  if (app->prepare_assets) {
    char folder[APP_PATH_MAX];
    char error[512] = {};
    const bool ok = gamedata_prepare(app->source, app->user_dir, app->profile[0] ? app->profile : nullptr, nullptr,
                                     folder, sizeof folder, error, sizeof error);
    if (ok) std::printf("prepared game data: %s\n", folder);
    else std::fprintf(stderr, "could not import game data '%s': %s\n", app->source, error);
    free_pref_path(app);
    return ok ? APP_SUCCESS : APP_FAILURE;
  }

  // Without a display SDL would run the window unseen on a stand-in driver until killed.
  if (!app->headless && !sdl_display_available()) {
    std::fprintf(stderr, "no display was found; start with --headless to run without a window\n");
    free_pref_path(app);
    return APP_FAILURE;
  }

  if (!app->headless && !app->skip_launcher) {
    // A source that nobody named or remembered is cleared when the launcher does not recognise it.
    // An explicit or remembered one stays in the field even then.
    if (!options.source_explicit && !remembered && !launcher_is_recognized(app->source)) app->source[0] = '\0';
    LauncherConfig config;
    fill_launcher_config(app, &config, app_find_crash_notice(app));
    if (launcher_open(&config)) {
      app->launcher_active = 1;
      return APP_CONTINUE;
    }
    // No launcher: start with what we have; a cleared source falls back to the default.
    if (!app->source[0]) copy_field(app->source, sizeof app->source, ".");
  }

  if (app_start_engine(app)) return APP_CONTINUE;
  std::fprintf(stderr, "%s", START_HINT);
  free_pref_path(app);
  return APP_FAILURE;
}

// Serves two phases: while the launcher is open a call advances it, and afterwards a call checks
// the engine's exit code and presents a frame.
AppResult app_iterate(void* appstate) {
  auto* app = static_cast<AppState*>(appstate);
  if (app->launcher_active) {
    const int choice = launcher_iterate();
    // 0 means that the player has not decided yet. Other choices copy the answers and close the
    // launcher; 1 also saves the settings, and 2 ends the app without a start.
    if (choice == 0) return APP_CONTINUE;
    copy_cut(app->source, sizeof app->source, launcher_get_source());
    copy_cut(app->profile, sizeof app->profile, launcher_get_profile());
    app->fullscreen = launcher_get_fullscreen() ? 1 : 0;
    app->fractional = launcher_get_fractional() ? 1 : 0;
    copy_cut(app->language, sizeof app->language, launcher_get_language());
    gametext_select_language(app->language[0] ? app->language : nullptr);
    copy_cut(app->music, sizeof app->music, launcher_get_music());
    apply_music(app);
    launcher_close();
    app->launcher_active = 0;
    if (choice == 1) app_write_settings(app);
    if (choice == 2) return APP_SUCCESS;
    // Back to the full rate for the start; the -1 makes the app_update_rate call in
    // app_start_engine decide afresh.
    set_rate_hint("120");
    app->rate = -1;
    if (app_start_engine(app)) return APP_CONTINUE;
    // A failed start leads back to the launcher with the reason, and the app ends only if that
    // cannot be opened either.
    return app_reopen_launcher(app, app->error[0] ? app->error : "could not start the game") ? APP_CONTINUE
                                                                                            : APP_FAILURE;
  }
  // 0 was stored before the thread started and means that the engine is still running; 1 ends the
  // app as a success and 2 as a failure.
  const int32_t code = app->exit_code.load();
  if (code == 1) return APP_SUCCESS;
  if (code == 2) return APP_FAILURE;
  if (app->host_started) host_present();
  return APP_CONTINUE;
}

// An open launcher gets the events and the host sees none of them. With neither launcher nor host
// running, events are dropped.
AppResult app_handle_event(void* appstate, const AppEvent& event) {
  auto* app = static_cast<AppState*>(appstate);
  if (app->launcher_active) {
    launcher_handle_event(event);
    return APP_CONTINUE;
  }
  if (!app->host_started) return APP_CONTINUE;
  // Takes just the first key-down of these two keys; repeats and the release go on to the host
  // like other keys.
  if (event.type == APP_EVENT_KEY_DOWN && !event.key.repeat &&
      (event.key.key == APP_KEY_F11 || event.key.key == APP_KEY_F10)) {
    // Only the state the host actually took is remembered.
    if (event.key.key == APP_KEY_F11) {
      host_set_fullscreen(!host_is_fullscreen());
      app->fullscreen = host_is_fullscreen() ? 1 : 0;
    } else {
      host_set_fractional(!host_is_fractional());
      app->fractional = host_is_fractional() ? 1 : 0;
    }
    // Saved at once, so the choice does not depend on how the session ends.
    app_write_settings(app);
    return APP_CONTINUE;
  }
  host_handle_event(event);
  app_update_rate(app);
  return APP_CONTINUE;
}

// Has to cope with whatever stage start-up reached, so each part is closed only if its flag, or
// joinable for the thread, says it was opened.
void app_quit(void* appstate, AppResult) {
  auto* app = static_cast<AppState*>(appstate);
  if (!app) return;
  if (app->launcher_active) {
    launcher_close();
    app->launcher_active = 0;
  }
  // The request has to come before the join, which would otherwise wait for an engine that was
  // never told to stop.
  if (app->host_started) host_request_quit();
  if (app->engine_thread.joinable()) app->engine_thread.join();
  if (app->host_started) {
    // Comes after the join, so the engine thread has ended before the host closes.
    host_shutdown();
    app->host_started = 0;
  }
  free_pref_path(app);
}
