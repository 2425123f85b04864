// SPDX-License-Identifier: MIT
// The SDL adapter's video side: one window, its renderer and streaming texture, SDL3-style
// logical presentation, and the pointer's confinement and modes; all on SDL2.
#pragma once

#include <cstddef>
#include <cstdint>

struct SDL_Window;

// Called by host_init: SDL with the events subsystem only (headless) or video and events.
bool sdl_start(bool headless);
// Called by start-up before any window: false when no display can be reached, that is when SDL
// would fall back to a driver that shows nothing (offscreen, dummy) without being asked for it.
// A display found stays connected (SDL_Quit at the host's shutdown ends it): closing the only
// connection would let a virtual X server reset just as the launcher connects.
bool sdl_display_available();
// Called by host_shutdown: SDL_Quit.
void sdl_stop();
// Called by every host message that reports an SDL failure: SDL's last error text.
const char* sdl_error();

// Called by host_init and Ctrl+0: usable bounds of the primary display (display < 0) or of the
// window's display (display = -2 needs a window); false when they cannot be read.
constexpr int32_t SDL_PRIMARY_DISPLAY = -1;
constexpr int32_t SDL_WINDOW_DISPLAY = -2;
bool sdl_usable_bounds(int32_t display, int32_t* width, int32_t* height);

// Called by host_init: creates the window (resizable, high pixel density) with its renderer.
bool sdl_create_window(const char* title, int32_t width, int32_t height, bool fullscreen);
// Called by host_shutdown: destroys the texture, renderer and window.
void sdl_destroy_window();
// Called by the host and the crash reporter: the window, or null.
SDL_Window* sdl_window();
bool sdl_has_renderer();  // called by host_present and host_handle_event

// Called by host_init: the window's icon, drawn by the program and read with SDL's PNG reader.
void window_set_icon(SDL_Window* window);

// Window geometry, called by the display's size rules.
float sdl_pixel_density();  // drawable pixels per window unit (1 without a window)
void sdl_set_min_size(int32_t width, int32_t height);
void sdl_set_window_size(int32_t width, int32_t height);
bool sdl_is_maximized();
void sdl_restore_window();
bool sdl_set_fullscreen(bool on);  // false (SDL's error set) when SDL refuses
bool sdl_is_fullscreen();

// Presentation, called by host_init, host_set_fractional and host_present.
bool sdl_set_logical_presentation(int32_t width, int32_t height, bool letterbox);
bool sdl_create_texture(int32_t width, int32_t height);  // ABGR8888, streaming, nearest
bool sdl_set_draw_black();
bool sdl_update_texture(const uint8_t* rgba, int32_t pitch);
void sdl_render_texture();  // clear, draw the texture over the logical area, present

// Pointer, called by the host's input side (never with the input mutex held).
bool sdl_set_cursor_visible(bool visible);
bool sdl_start_text_input();
void sdl_stop_text_input();
void sdl_logical_to_window(float lx, float ly, float* wx, float* wy);
void sdl_warp_mouse(float wx, float wy);  // window coordinates
// The logical presentation's rectangle in window coordinates; false when unknown.
bool sdl_logical_rect_in_window(float* x0, float* y0, float* x1, float* y1);
bool sdl_confine_mouse(int32_t x, int32_t y, int32_t width, int32_t height);  // width 0: release
bool sdl_grab_mouse(bool on);
bool sdl_set_relative_mouse(bool on);
bool sdl_relative_mouse();

