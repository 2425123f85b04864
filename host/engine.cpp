// SPDX-License-Identifier: MIT
// The engine thread's body, its exit point and the shared small routines.
#include "host/engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/services.h"
#include "host/asset_view.h"
#include "host/clock.h"
#include "host/input.h"
#include "host/save_state.h"

namespace {

// Thrown by engine_exit* while armed and caught only in engine_run, so the game's destructors
// run on the way out. Deliberately not derived from std::exception: no game code may catch it.
struct EngineExit {};

// Only the engine thread touches these.
int32_t engine_exit_armed = 0;
int32_t engine_exit_code = 0;
int32_t last_exit_code = 0;
void (*game_routine)() = nullptr;

constexpr uint64_t MAX_WHOLE_ASSET = 0x20000000;  // 512 MiB

}  // namespace

void engine_set_game_routine(void (*routine)()) { game_routine = routine; }
int32_t engine_exit_is_armed() { return engine_exit_armed; }
int32_t engine_last_exit_code() { return last_exit_code; }

int32_t engine_run(const char* const* screenshot) {
  if (!check_save_registry()) return 2;
  clock_init();
  engine_exit_code = 0;
  engine_exit_armed = 1;
  int32_t code = 0;
  try {
    (game_routine ? game_routine : game_main)();
  } catch (const EngineExit&) {
    code = engine_exit_code;
  }
  engine_exit_armed = 0;
  last_exit_code = code;
  const char* name = screenshot ? *screenshot : nullptr;
  if (name && *name && !svc_save_screenshot(name)) {
    // After a fatal error the game has said what went wrong (often before it had a frame to
    // take): the missing screenshot is no second fault to report.
    if (code == 0) std::fprintf(stderr, "could not write screenshot to %s\n", name);
    if (code == 0) code = 1;
  }
  graphics_shutdown();
  return code != 0 ? 2 : 1;
}

void engine_exit_with_code(int32_t code) {
  engine_exit_code = code != 0 ? code : 1;
  host_request_quit();
  if (engine_exit_armed) throw EngineExit{};
}

void engine_exit() {
  host_request_quit();
  if (engine_exit_armed) {
    engine_exit_code = 0;
    throw EngineExit{};
  }
}

int32_t trim_trailing_blanks(char* buffer, int32_t length) {
  if (!buffer || length < 1) return 0;
  const void* nul = std::memchr(buffer, 0, static_cast<size_t>(length));
  int32_t n = nul ? static_cast<int32_t>(static_cast<const char*>(nul) - buffer) : length;
  while (n > 0 && buffer[n - 1] == ' ') --n;
  if (n < length) buffer[n] = '\0';
  return n;
}

uint8_t* read_whole_asset(const char* name, size_t* out_size) {
  if (!name || !out_size) return nullptr;
  const uint64_t size = host_get_asset_size(name);
  if (size == 0 || size > MAX_WHOLE_ASSET) return nullptr;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!buffer) return nullptr;
  if (host_read_asset(name, buffer, static_cast<size_t>(size), 0) != size) {
    std::free(buffer);
    return nullptr;
  }
  *out_size = static_cast<size_t>(size);
  return buffer;
}
