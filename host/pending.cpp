// SPDX-License-Identifier: MIT
// Stand-ins for host functions whose real bodies are not written yet.
#include <cstring>

#include "game/services.h"

void svc_present_frame() {}  // pending
void svc_set_palette(const uint8_t* palette) { std::memcpy(current_palette, palette, 768); }  // pending
void svc_set_palette_range(const uint8_t*, int32_t, int32_t) {}  // pending
int32_t svc_set_video_mode(int32_t) { return 0; }  // pending
bool svc_save_screenshot(const char*) { return false; }  // pending
const char* svc_get_version_text() { return "Version: 1.0.3"; }  // pending
int32_t svc_read_game_file(const char*, void*, int32_t, int32_t) { return 0; }  // pending
bool svc_asset_exists(const char*) { return false; }  // pending
bool svc_user_file_exists(const char*) { return false; }  // pending
int32_t svc_list_user_files(const char*) { return file_list_count = 0; }  // pending
int32_t svc_read_user_file(const char*, void*, int32_t, int32_t) { return 0; }  // pending
int32_t svc_write_user_file(const char*, const void*, int32_t) { return 0; }  // pending
int32_t svc_write_user_file_at(const char*, const void*, int32_t, int32_t) { return 0; }  // pending
int32_t svc_poll_key() { return key_ready = key_ascii = key_scan = 0; }  // pending
uint32_t svc_get_arrow_keys() { return 0; }  // pending
int32_t svc_init_mouse() { return mouse_present = 1; }  // pending
void svc_read_mouse() {}  // pending
void svc_set_mouse_window(int32_t, int32_t, int32_t, int32_t) {}  // pending
void svc_set_mouse_pos() {}  // pending
void svc_wait_frame() {}  // pending

#include <cstdlib>

#include "host/clock.h"
#include "host/engine.h"

void engine_exit_with_code(int32_t) { std::exit(2); }  // pending
void engine_exit() { std::exit(0); }  // pending
uint64_t clock_take_elapsed_ms() { return 0; }  // pending
bool clock_interval_due_a(int32_t) { return false; }  // pending
bool clock_interval_due_b(int32_t) { return false; }  // pending
