// SPDX-License-Identifier: MIT
// The host display: start and stop of the whole host, the published frame, presentation with
// palette widening, PNG screenshots, and the fullscreen, scaling and window-size rules.
#pragma once

#include <cstdint>

// What start-up hands to host_init (filled by app_start_engine).
struct HostConfig {
  const char* title;     // window title, "Pellax II 1.0.3"
  const char* data_dir;  // the prepared game-data folder
  const char* user_dir;  // the user-data folder
  int32_t width;         // game area, 640
  int32_t height;        // game area, 480
  int32_t scale;         // wanted window scale, 2
  int32_t headless;      // 1: no window, no pointer warping
  int32_t mouse_lock;    // 1: confine or grab the pointer
  int32_t fractional;    // 1: letterboxed scaling, 0: whole multiples
  int32_t fullscreen;    // 1: start fullscreen
};

constexpr int32_t HOST_PALETTE_BYTES = 768;  // 256 colours of three 6-bit components

// Called by app_start_engine (and again after host_shutdown on the launcher path).
bool host_init(const HostConfig* config);
// Called by app_quit and by failed start-ups.
void host_shutdown();
// Called by svc_present_frame and the palette services (engine thread).
bool host_publish_frame(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                        const uint8_t* palette, int32_t palette_size);
// Called by app_iterate on every iterate while the engine runs (main thread).
void host_present();
// Called by svc_save_screenshot (engine thread): an indexed PNG in the user-data folder.
bool host_write_png(const char* name, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t pitch, const uint8_t* palette, int32_t palette_size);

// Called by app_handle_event for F11 and F10 (main thread).
void host_set_fullscreen(bool on);
bool host_is_fullscreen();
void host_set_fractional(bool on);
bool host_is_fractional();
// Called at start-up and on pixel-size and display-scale changes.
void host_update_min_size();
// Called by host_handle_event first: Ctrl+0..5 window sizes; true when the key was taken.
struct AppEvent;
bool host_handle_window_size_key(const AppEvent& event);

// Called by the tests: the frame and palette last published, copied out under the frame
// mutex; false when the host is not started.
bool host_copy_published(uint8_t* pixels, uint8_t* palette, int32_t* new_frame);
// Called by the tests and the test harness: how many frames were published since host_init.
uint64_t host_publish_count();
// Called by the tests: the RGBA picture last converted by host_present (width x height x 4).
const uint8_t* host_rgba_buffer();

// ---- Pure rules, called above and by the tests ----

// A 6-bit colour component widened to 8 bits: (v << 2) | (v >> 4).
constexpr uint8_t widen_component(uint8_t v) { return static_cast<uint8_t>(((v << 2) | (v >> 4)) & 0xFF); }
// Converts count index pixels into RGBA bytes (red, green, blue, 255) through a 768-byte
// palette of 6-bit components.
void display_convert_frame(const uint8_t* pixels, const uint8_t* palette, uint8_t* rgba, int32_t count);
// The start-up window scale: scale (at least 1), lowered while it leaves less than 16 x 48 of
// the usable area; usable sizes of 0 mean unknown.
int32_t display_initial_scale(int32_t scale, int32_t width, int32_t height, int32_t usable_width,
                              int32_t usable_height);
// Ctrl+0: the largest scale from 8 down to 2 that fits the usable area at this density, else 1.
int32_t display_best_scale(int32_t width, int32_t height, float density, int32_t usable_width,
                           int32_t usable_height);
// The window size for a scale at a pixel density (density not positive counts as 1).
void display_window_size(int32_t width, int32_t height, int32_t scale, float density,
                         int32_t* out_width, int32_t* out_height);
// The minimum window size that still shows the game area at 1:1 physical pixels.
void display_min_size(int32_t width, int32_t height, float density, int32_t* out_width,
                      int32_t* out_height);
