// SPDX-License-Identifier: MIT
// The SDL adapter's video side (first cut).
#include "host/sdl/video.h"

#include <SDL.h>

bool sdl_start(bool headless) { return SDL_Init(headless ? SDL_INIT_EVENTS : SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }
void sdl_stop() { SDL_Quit(); }
const char* sdl_error() { return SDL_GetError(); }
bool sdl_usable_bounds(int32_t, int32_t*, int32_t*) { return false; }
bool sdl_create_window(const char*, int32_t, int32_t, bool) { return false; }
void sdl_destroy_window() {}
SDL_Window* sdl_window() { return nullptr; }
bool sdl_has_renderer() { return false; }
void window_set_icon(SDL_Window*) {}
float sdl_pixel_density() { return 1; }
void sdl_set_min_size(int32_t, int32_t) {}
void sdl_set_window_size(int32_t, int32_t) {}
bool sdl_is_maximized() { return false; }
void sdl_restore_window() {}
bool sdl_set_fullscreen(bool) { return false; }
bool sdl_is_fullscreen() { return false; }
bool sdl_set_logical_presentation(int32_t, int32_t, bool) { return false; }
bool sdl_create_texture(int32_t, int32_t) { return false; }
bool sdl_set_draw_black() { return false; }
bool sdl_update_texture(const uint8_t*, int32_t) { return false; }
void sdl_render_texture() {}
bool sdl_set_cursor_visible(bool) { return false; }
bool sdl_start_text_input() { return false; }
void sdl_stop_text_input() {}
void sdl_logical_to_window(float lx, float ly, float* wx, float* wy) { *wx = lx; *wy = ly; }
void sdl_warp_mouse(float, float) {}
bool sdl_logical_rect_in_window(float*, float*, float*, float*) { return false; }
bool sdl_confine_mouse(int32_t, int32_t, int32_t, int32_t) { return false; }
bool sdl_grab_mouse(bool) { return false; }
bool sdl_set_relative_mouse(bool) { return false; }
bool sdl_relative_mouse() { return false; }
