// SPDX-License-Identifier: MIT
// Host input (first cut: an empty queue).
#include "host/input.h"

#include <atomic>

namespace {
std::atomic<int> quit_requested{0};
}

bool host_input_reset(int32_t, int32_t, bool, bool) { return true; }
void host_handle_event(const AppEvent&) {}
bool host_is_active() { return true; }
bool host_lock_mouse() { return true; }
bool host_confine_mouse() { return false; }
void host_update_cursor() {}
bool host_take_warp(float*, float*) { return false; }
void host_input_forget_lock() {}
bool host_wait_event(HostEvent*, int32_t) { return false; }
void host_wait_until(uint64_t) {}
void host_read_mouse(MouseState* out) { *out = {}; out->quit = quit_requested; }
void host_get_mouse_state(MouseState* out) { *out = {}; out->quit = quit_requested; }
void host_set_mouse_clip(int32_t, int32_t, int32_t, int32_t) {}
void host_set_mouse_pos(int32_t, int32_t) {}
bool host_is_quitting() { return quit_requested != 0; }
int32_t host_take_focus_change() { return -1; }
bool input_translate_event(const HostEvent&, uint8_t* a, uint8_t* s) { *a = 0; *s = 0; return false; }
void host_request_quit() { quit_requested = 1; }
void host_push_event(const HostEvent&) {}
void host_push_text(const char*) {}
int32_t utf8_next(const char*, int32_t* pos) { ++*pos; return 0xFFFD; }
uint8_t cp437_from_code_point(int32_t) { return 0; }
HostKey host_key_from_keycode(int32_t, int32_t* bit) { *bit = 0; return HOST_KEY_NONE; }
bool pointer_init(PointerModel*, int32_t, int32_t, int32_t) { return true; }
bool pointer_set_clip(PointerModel*, int32_t, int32_t, int32_t, int32_t) { return true; }
void pointer_set_position(PointerModel*, int32_t, int32_t) {}
void pointer_move_absolute(PointerModel*, double, double) {}
void pointer_move_relative(PointerModel*, double, double) {}
void pointer_leave(PointerModel*) {}
void pointer_clamp(PointerModel*) {}
void pointer_get_window_pos(const PointerModel*, double* x, double* y) { *x = *y = 0; }
