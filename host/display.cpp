// SPDX-License-Identifier: MIT
// The host display (first cut: accepts frames, shows nothing).
#include "host/display.h"

bool host_init(const HostConfig* config) { return config != nullptr; }
void host_shutdown() {}
bool host_publish_frame(const uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t) { return true; }
void host_present() {}
bool host_write_png(const char*, const uint8_t*, int32_t, int32_t, int32_t, const uint8_t*, int32_t) { return false; }
void host_set_fullscreen(bool) {}
bool host_is_fullscreen() { return false; }
void host_set_fractional(bool) {}
bool host_is_fractional() { return false; }
void host_update_min_size() {}
bool host_handle_window_size_key(const AppEvent&) { return false; }
bool host_copy_published(uint8_t*, uint8_t*, int32_t*) { return false; }
const uint8_t* host_rgba_buffer() { return nullptr; }
void display_convert_frame(const uint8_t*, const uint8_t*, uint8_t*, int32_t) {}
int32_t display_initial_scale(int32_t scale, int32_t, int32_t, int32_t, int32_t) { return scale; }
int32_t display_best_scale(int32_t, int32_t, float, int32_t, int32_t) { return 1; }
void display_window_size(int32_t w, int32_t h, int32_t n, float, int32_t* ow, int32_t* oh) { *ow = w * n; *oh = h * n; }
void display_min_size(int32_t w, int32_t h, float, int32_t* ow, int32_t* oh) { *ow = w; *oh = h; }
