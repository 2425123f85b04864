// SPDX-License-Identifier: MIT
// The game service layer over the host: presentation, palette, files, keys, mouse and pacing.
#include <cstring>

#include "game/gfx/graphics.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "host/asset_view.h"
#include "host/clock.h"
#include "host/display.h"
#include "host/engine.h"
#include "host/input.h"
#include "host/text/game_text.h"

namespace {

// Answers the game's service calls by checking their arguments and passing them on to the host.
// Presented frames and palette changes both leave through publish, which hands over the shared
// frame buffer with the current palette and does nothing while there is no buffer. Game file reads
// try the text module's virtual files before the assets, while user files have host calls of their
// own. svc_poll_key and svc_read_mouse store their results in the game's globals and call
// engine_exit when a quit is seen.
void publish() {
  if (frame_buffer) {
    host_publish_frame(frame_buffer, screen_width, screen_height, screen_width, current_palette,
                       sizeof current_palette);
  }
}

}  // namespace

// ---- Screen ----

void svc_present_frame() {
  count_down_refresh_grid();
  publish();
  clock_pace_present();
}

void svc_set_palette(const uint8_t* palette) {
  if (!palette) return;
  std::memcpy(current_palette, palette, sizeof current_palette);
  // Published at once, so new colours go to the host without waiting for the next
  // svc_present_frame.
  publish();
}

void svc_set_palette_range(const uint8_t* source, int32_t first, int32_t last) {
  // Both ends are included and the highest entry is 255. With first 10 and last 12, (12 - 10 + 1)
  // * 3 = 9 bytes go to offset 30.
  if (!source || first < 0 || first > last || last > 255) return;
  // The source holds entries first..last from its start; it may be current_palette itself.
  std::memmove(current_palette + first * 3, source, static_cast<size_t>(last - first + 1) * 3);
  publish();
}

// Any mode is answered with 0 and changes nothing.
int32_t svc_set_video_mode(int32_t) { return 0; }

bool svc_save_screenshot(const char* name) {
  if (!frame_buffer || !name) return false;
  return host_write_png(name, frame_buffer, screen_width, screen_height, screen_width, current_palette,
                        sizeof current_palette);
}

const char* svc_get_version_text() { return "Version: 1.0.3"; }

// ---- Files ----

int32_t svc_read_game_file(const char* name, void* buffer, int32_t length, int32_t offset) {
  if (!name || !buffer || length < 0 || offset < 0) return 0;
  int32_t count = 0;
  // A virtual file takes precedence even when its count is 0; the asset is read only if this call
  // returns false.
  if (gametext_read_virtual_file(name, buffer, length, offset, &count)) return count;
  return static_cast<int32_t>(host_read_asset(name, buffer, static_cast<size_t>(length), static_cast<uint64_t>(offset)));
}

bool svc_asset_exists(const char* name) {
  uint8_t byte;
  // Existence is tested by reading the first byte, so an empty asset counts as absent.
  return name && host_read_asset(name, &byte, 1, 0) == 1;
}

bool svc_user_file_exists(const char* name) { return name && host_user_file_exists(name); }

int32_t svc_list_user_files(const char* pattern) {
  file_list_count = pattern ? host_list_user_files(pattern, &file_list[0][0], FILE_LIST_SLOT, FILE_LIST_MAX) : 0;
  // Reset along with the list, so that a position from a longer list cannot outlast it.
  file_list_top = 0;
  return file_list_count;
}

int32_t svc_read_user_file(const char* name, void* buffer, int32_t length, int32_t offset) {
  if (!name || !buffer || length < 0 || offset < 0) return 0;
  return static_cast<int32_t>(
      host_read_user_file(name, buffer, static_cast<size_t>(length), static_cast<uint64_t>(offset)));
}

int32_t svc_write_user_file(const char* name, const void* data, int32_t length) {
  if (!name || length < 0 || (!data && length > 0)) return 0;
  // The result is the full length or 0, not a partial count; an empty write gives 0 either way.
  return host_write_user_file(name, data, static_cast<size_t>(length)) ? length : 0;
}

int32_t svc_write_user_file_at(const char* name, const void* data, int32_t length, int32_t offset) {
  if (!name || length < 0 || offset < 0 || (!data && length > 0)) return 0;
  return host_write_user_file_at(name, data, static_cast<size_t>(length), static_cast<uint64_t>(offset))
             ? length
             : 0;
}

// ---- Keyboard and mouse ----

int32_t svc_poll_key() {
  // Cleared first, so that a poll which finds no key leaves no earlier key in the globals.
  key_ready = 0;
  key_ascii = 0;
  key_scan = 0;
  HostEvent event;
  while (host_wait_event(&event, 0)) {
    if (event.type == HOST_EVENT_QUIT) engine_exit();
    uint8_t ascii = 0;
    uint8_t scan = 0;
    // Events that give no key are used up and the loop goes on. The first key ends it, leaving
    // later events for the next call.
    if (!input_translate_event(event, &ascii, &scan)) continue;
    key_ascii = ascii;
    key_scan = scan;
    key_ready = 1;
    return scan;
  }
  return 0;
}

uint32_t svc_get_arrow_keys() {
  MouseState state;
  host_get_mouse_state(&state);
  return static_cast<uint32_t>(state.arrows) & 0x0F;
}

int32_t svc_init_mouse() {
  mouse_present = 1;
  return 1;
}

void svc_read_mouse() {
  MouseState state;
  host_read_mouse(&state);
  host_mouse_x = static_cast<int16_t>(state.x);
  host_mouse_y = static_cast<int16_t>(state.y);
  mouse_buttons = static_cast<uint8_t>(state.buttons & 3);
  // The quit test follows the stores, so the globals already hold this reading when engine_exit is
  // called.
  if (state.quit || host_is_quitting()) engine_exit();
}

void svc_set_mouse_window(int32_t x0, int32_t y0, int32_t x1, int32_t y1) { host_set_mouse_clip(x0, y0, x1, y1); }

void svc_set_mouse_pos() { host_set_mouse_pos(host_mouse_x, host_mouse_y); }

// ---- Time ----

void svc_wait_frame() { clock_pace_wait(); }
