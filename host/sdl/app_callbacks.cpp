// SPDX-License-Identifier: MIT
// The app-callback runner and the small SDL services of start-up, on SDL2.
#include "host/sdl/app_callbacks.h"

#include <SDL.h>
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "host/sdl/events.h"
#include "host/sdl/video.h"

// Drives the program's four callbacks from one loop on the calling thread and wraps a few SDL
// services for start-up. After init, a round hands pending events to the event callback, runs
// iterate once, then waits for the next due time while still passing events on. The rate hint is
// read again in each round that goes on, so a change takes effect without a restart. A result
// other than APP_CONTINUE ends the loop, and quit receives it.
int32_t app_callback_rate_of(const char* value) {
  if (!value || !*value) return APP_DEFAULT_CALLBACK_RATE;
  char* end = nullptr;
  const long rate = std::strtol(value, &end, 10);
  // The whole string must be a positive number: "60x" and "-5" both get the default.
  if (end == value || *end != '\0' || rate <= 0) return APP_DEFAULT_CALLBACK_RATE;
  return rate > 1000 ? 1000 : static_cast<int32_t>(rate);
}

int app_run_callbacks(int argc, char** argv, AppInitFunc init, AppIterateFunc iterate,
                      AppEventFunc event, AppQuitFunc quit) {
  using clock = std::chrono::steady_clock;
  void* state = nullptr;
  AppResult result = init(&state, argc, argv);
  clock::time_point next = clock::now();
  while (result == APP_CONTINUE) {
    AppEvent ev;
    // Events are handed over as they come, also while waiting for the next iterate.
    while (result == APP_CONTINUE && sdl_next_event(&ev, 0)) {
      if (ev.type != APP_EVENT_NONE) result = event(state, ev);
    }
    if (result != APP_CONTINUE) break;
    result = iterate(state);
    if (result != APP_CONTINUE) break;
    const auto period = std::chrono::microseconds(1000000 / app_callback_rate_of(sdl_get_hint(APP_HINT_MAIN_CALLBACK_RATE)));
    // Due times build on the last due time, not on now, so small delays do not add up; at 60 the
    // step is 16666 microseconds.
    next += period;
    const clock::time_point now = clock::now();
    if (next < now) next = now;  // a slow iterate does not make the next ones hurry
    while (result == APP_CONTINUE) {
      // Rounds down: with less than 1 ms left this is 0, and the iterate starts slightly early.
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(next - clock::now()).count();
      if (left <= 0) break;
      if (SDL_WasInit(SDL_INIT_EVENTS)) {
        if (sdl_next_event(&ev, static_cast<int32_t>(left)) && ev.type != APP_EVENT_NONE) result = event(state, ev);
      } else {
        std::this_thread::sleep_for(std::chrono::milliseconds(left));
      }
    }
  }
  quit(state, result);
  return result == APP_SUCCESS ? 0 : 1;
}

bool sdl_set_hint(const char* name, const char* value) { return SDL_SetHint(name, value) == SDL_TRUE; }
const char* sdl_get_hint(const char* name) { return SDL_GetHint(name); }

char* sdl_get_pref_path(const char* organisation, const char* application) {
  return SDL_GetPrefPath(organisation, application);
}
void sdl_free(void* memory) { SDL_free(memory); }

namespace {
// '*' any run, '?' one character; every other character matches only itself.
bool glob_match(const char* pattern, const char* name) {
  const char* star = nullptr;
  const char* resume = nullptr;
  while (*name) {
    if (*pattern == '?' || (*pattern != '*' && *pattern == *name)) {
      ++pattern;
      ++name;
    } else if (*pattern == '*') {
      star = pattern++;
      resume = name;
    } else if (star) {
      // A mismatch after a '*' lets that star take one more character and tries again. With "a*b"
      // and "aabb" the star first takes nothing, then "a", then "ab", and the last 'b' matches.
      // Only the latest star is retried.
      pattern = star + 1;
      name = ++resume;
    } else {
      return false;
    }
  }
  while (*pattern == '*') ++pattern;
  return *pattern == '\0';
}
}  // namespace

bool sdl_glob_directory(const char* dir, const char* pattern, void (*found)(void* user, const char* name),
                        void* user) {
  DIR* d = opendir(dir);
  if (!d) {
    SDL_SetError("could not read directory '%s'", dir);
    return false;
  }
  while (const dirent* entry = readdir(d)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    // The name belongs to the directory stream, so found must copy what it wants to keep.
    if (glob_match(pattern, entry->d_name)) found(user, entry->d_name);
  }
  closedir(d);
  return true;
}

bool sdl_show_error_box(const char* title, const char* text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title, text, sdl_window()) == 0;
}

const char* sdl_last_error() { return SDL_GetError(); }
