// SPDX-License-Identifier: MIT
// The shell tests' stand-in host: files come through the host's asset view; the services,
// the exit point and the frame clock are the test's own, so the linker takes these in place
// of the host's.
#include "tests/shell/fake_host.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "game/gfx/graphics.h"
#include "game/services.h"
#include "host/asset_view.h"
#include "host/clock.h"
#include "host/engine.h"

FakeHost fake_host;

namespace {

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
  return s;
}

}  // namespace

void fake_host_reset(const std::string& data_dir) {
  fake_host = FakeHost{};
  fake_host.data_dir = data_dir;
  host_setup_roots(data_dir.c_str());  // the host's own asset view serves the files
}

uint64_t fake_frame_hash() {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  };
  if (frame_buffer) mix(frame_buffer, FRAME_BUFFER_BYTES);
  mix(current_palette, sizeof current_palette);
  return h;
}

void svc_present_frame() {
  ++fake_host.presents;
  fake_host.frame_hashes.push_back(fake_frame_hash());
}
void svc_set_palette(const uint8_t* palette) { std::memcpy(current_palette, palette, 768); }
void svc_set_palette_range(const uint8_t* source, int32_t first, int32_t last) {
  // The source holds entries first..last from its start; it may be current_palette itself.
  if (!source || first < 0 || last > 255 || first > last) return;
  std::memmove(current_palette + first * 3, source, static_cast<size_t>(last - first + 1) * 3);
}
int32_t svc_set_video_mode(int32_t) { return 0; }
bool svc_save_screenshot(const char*) { return false; }
const char* svc_get_version_text() { return "Version: 1.0.3"; }

int32_t svc_read_game_file(const char* name, void* buffer, int32_t length, int32_t offset) {
  if (!name || !buffer || length <= 0 || offset < 0) return 0;
  if (fake_host.hidden.count(lower(name))) return 0;
  return static_cast<int32_t>(host_read_asset(name, buffer, static_cast<size_t>(length), static_cast<uint64_t>(offset)));
}
bool svc_asset_exists(const char* name) { return name && host_get_asset_size(name) != 0; }
bool svc_user_file_exists(const char*) { return false; }
int32_t svc_list_user_files(const char*) { return file_list_count = 0; }
int32_t svc_read_user_file(const char*, void*, int32_t, int32_t) { return 0; }
int32_t svc_write_user_file(const char*, const void*, int32_t length) { return length; }
int32_t svc_write_user_file_at(const char*, const void*, int32_t length, int32_t) { return length; }

// A window close as the host's key poll sees it: the game unwinds from here.
int32_t svc_poll_key() {
  key_ready = key_ascii = key_scan = 0;
  if (fake_host.quit_after_presents >= 0 && fake_host.presents >= fake_host.quit_after_presents) engine_exit();
  return 0;
}
uint32_t svc_get_arrow_keys() { return 0; }
int32_t svc_init_mouse() { return mouse_present = 1; }
void svc_read_mouse() {}
void svc_set_mouse_window(int32_t, int32_t, int32_t, int32_t) {}
void svc_set_mouse_pos() {}
void svc_wait_frame() {}

void engine_exit_with_code(int32_t code) { throw FakeEngineExit{code}; }
void engine_exit() { throw FakeEngineExit{-1}; }

uint64_t clock_take_elapsed_ms() {
  fake_host.now_ms += static_cast<uint64_t>(fake_host.frame_step_ms);
  return static_cast<uint64_t>(fake_host.frame_step_ms);
}
bool clock_interval_due_a(int32_t ms) {
  if (fake_host.now_ms - fake_host.interval_a_last < static_cast<uint64_t>(ms)) return false;
  fake_host.interval_a_last = fake_host.now_ms;
  return true;
}
bool clock_interval_due_b(int32_t ms) {
  if (fake_host.now_ms - fake_host.interval_b_last < static_cast<uint64_t>(ms)) return false;
  fake_host.interval_b_last = fake_host.now_ms;
  return true;
}

// The fade's tick wait, the sound code's clock and tone wait, and its whole-file reads: with
// these here too, nothing the game calls brings the host's own clock or engine into the link
// beside the stand-ins above.
bool clock_wait_tick() {
  fake_host.now_ms += 55;  // one timer tick
  return true;
}
uint64_t host_get_ticks() { return fake_host.now_ms; }
void host_delay(uint32_t ms) { fake_host.now_ms += ms; }
uint8_t* read_whole_asset(const char* name, size_t* out_size) {
  if (!name || !out_size || fake_host.hidden.count(lower(name))) return nullptr;
  const uint64_t size = host_get_asset_size(name);
  if (size == 0 || size > (uint64_t{512} << 20)) return nullptr;
  auto* buffer = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (buffer && host_read_asset(name, buffer, static_cast<size_t>(size), 0) == size) {
    *out_size = static_cast<size_t>(size);
    return buffer;
  }
  std::free(buffer);
  return nullptr;
}
