// SPDX-License-Identifier: MIT
// The SDL adapter's video side on SDL2: the window, its renderer and streaming texture, the
// logical presentation SDL3 offers (integer or letterboxed), and the pointer's modes.
#include "host/sdl/video.h"

#include <SDL.h>

namespace {

// Keeps one window, its renderer and one streaming texture as file state, and wraps the SDL2 calls
// that size the window, show frames and control the pointer. sdl_start comes first, then
// sdl_create_window, and only then the logical size and the texture, since both need the renderer.
// A frame goes in through sdl_update_texture and reaches the screen through sdl_render_texture.
// Calls that need the window or renderer test for it, and without it they fail, do nothing or give
// a neutral value.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The logical size last accepted by SDL, read by sdl_logical_rect_in_window; 0 means that none is
// set.
int32_t logical_width = 0;
int32_t logical_height = 0;

}  // namespace

namespace {

// A driver that shows nothing, taken when no display answers, unless SDL_VIDEODRIVER asked for it.
bool invisible_fallback() {
  const char* driver = SDL_GetCurrentVideoDriver();
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  // A driver asked for by name is accepted even if it shows nothing; an empty hint counts as not
  // asking.
  if (!driver || (asked && *asked)) return false;
  return SDL_strcmp(driver, "offscreen") == 0 || SDL_strcmp(driver, "dummy") == 0 ||
         SDL_strcmp(driver, "evdev") == 0;
}

}  // namespace

bool sdl_start(bool headless) {
  if (SDL_Init(headless ? SDL_INIT_EVENTS : (SDL_INIT_VIDEO | SDL_INIT_EVENTS)) != 0) return false;
  if (!headless && invisible_fallback()) {
    SDL_Quit();
    // Set after SDL_Quit, so that the shutdown cannot replace the text that sdl_error will return.
    SDL_SetError("no display was found");
    return false;
  }
  return true;
}

bool sdl_display_available() {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  if (!invisible_fallback()) return true;  // kept up for the window that follows
  // Gives back only the start made above, as SDL counts the users of a subsystem.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return false;
}

void sdl_stop() { SDL_Quit(); }

const char* sdl_error() { return SDL_GetError(); }

bool sdl_usable_bounds(int32_t display, int32_t* width, int32_t* height) {
  int index = 0;
  // Only SDL_WINDOW_DISPLAY looks up the window's display; other values read display 0, the
  // primary one.
  if (display == SDL_WINDOW_DISPLAY) {
    if (!window) return false;
    index = SDL_GetWindowDisplayIndex(window);
    if (index < 0) return false;
  }
  SDL_Rect rect;
  if (SDL_GetDisplayUsableBounds(index, &rect) != 0) return false;
  *width = rect.w;
  *height = rect.h;
  return true;
}

bool sdl_create_window(const char* title, int32_t width, int32_t height, bool fullscreen) {
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  // SDL3's fullscreen is the borderless desktop kind.
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window) return false;
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) {
    // A window without a renderer is not kept, so after a failure both pointers are null.
    SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  }
  return true;
}

void sdl_destroy_window() {
  // The texture goes before the renderer that made it, and the renderer before its window. Nulling
  // the pointers makes a second call harmless.
  if (texture) SDL_DestroyTexture(texture);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  texture = nullptr;
  renderer = nullptr;
  window = nullptr;
  logical_width = logical_height = 0;
}

SDL_Window* sdl_window() { return window; }

bool sdl_has_renderer() { return renderer != nullptr; }

float sdl_pixel_density() {
  if (!window || !renderer) return 1.0f;
  int w = 0, h = 0, pw = 0, ph = 0;
  SDL_GetWindowSize(window, &w, &h);
  // The output size is in pixels and the window size in window units: 1600 pixels across 800 units
  // give 2. The test of w prevents a division by zero.
  if (SDL_GetRendererOutputSize(renderer, &pw, &ph) != 0 || w <= 0) return 1.0f;
  return static_cast<float>(pw) / static_cast<float>(w);
}

void sdl_set_min_size(int32_t width, int32_t height) {
  if (window) SDL_SetWindowMinimumSize(window, width, height);
}

void sdl_set_window_size(int32_t width, int32_t height) {
  if (window) SDL_SetWindowSize(window, width, height);
}

bool sdl_is_maximized() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_MAXIMIZED); }

void sdl_restore_window() {
  if (window) SDL_RestoreWindow(window);
}

bool sdl_set_fullscreen(bool on) {
  if (!window) return false;
  return SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) == 0;
}

// SDL's desktop fullscreen flag includes the SDL_WINDOW_FULLSCREEN bit, so this test also finds
// the borderless kind.
bool sdl_is_fullscreen() { return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN); }

bool sdl_set_logical_presentation(int32_t width, int32_t height, bool letterbox) {
  if (!renderer) return false;
  if (SDL_RenderSetLogicalSize(renderer, width, height) != 0) return false;
  // Integer scaling allows whole multiples only. A 320 x 200 canvas in a 1000 x 700 output is
  // drawn at 3 times, 960 x 600; letterboxed it is drawn at 3.125 times, 1000 x 625.
  if (SDL_RenderSetIntegerScale(renderer, letterbox ? SDL_FALSE : SDL_TRUE) != 0) return false;
  logical_width = width;
  logical_height = height;
  return true;
}

bool sdl_create_texture(int32_t width, int32_t height) {
  if (!renderer) return false;
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
  if (!texture) return false;
  return SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest) == 0;
}

// The colour stays set in the renderer, and sdl_render_texture clears with it, so it also colours
// the bars around the picture.
bool sdl_set_draw_black() { return renderer && SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255) == 0; }

bool sdl_update_texture(const uint8_t* rgba, int32_t pitch) {
  return texture && SDL_UpdateTexture(texture, nullptr, rgba, pitch) == 0;
}

void sdl_render_texture() {
  if (!renderer) return;
  SDL_RenderClear(renderer);
  if (texture) SDL_RenderCopy(renderer, texture, nullptr, nullptr);
  SDL_RenderPresent(renderer);
}

// SDL_ShowCursor returns the cursor state, where 0 means hidden, and a negative number on failure.
bool sdl_set_cursor_visible(bool visible) { return SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE) >= 0; }

bool sdl_start_text_input() {
  SDL_StartTextInput();
  // SDL_StartTextInput returns nothing in SDL2, so success is read from the resulting state.
  return SDL_IsTextInputActive() == SDL_TRUE;
}

void sdl_stop_text_input() { SDL_StopTextInput(); }

void sdl_logical_to_window(float lx, float ly, float* wx, float* wy) {
  if (!renderer) {
    *wx = lx;
    *wy = ly;
    return;
  }
  // SDL2 gives the window position in whole units, so the floats returned carry no fraction.
  int x = 0, y = 0;
  SDL_RenderLogicalToWindow(renderer, lx, ly, &x, &y);
  *wx = static_cast<float>(x);
  *wy = static_cast<float>(y);
}

void sdl_warp_mouse(float wx, float wy) {
  if (window) SDL_WarpMouseInWindow(window, static_cast<int>(wx), static_cast<int>(wy));
}

bool sdl_logical_rect_in_window(float* x0, float* y0, float* x1, float* y1) {
  if (!renderer || logical_width <= 0 || logical_height <= 0) return false;
  sdl_logical_to_window(0, 0, x0, y0);
  // The far corner is one past the last logical pixel: on a 320 x 200 canvas the point (320, 200)
  // is converted.
  sdl_logical_to_window(static_cast<float>(logical_width), static_cast<float>(logical_height), x1, y1);
  return true;
}

bool sdl_confine_mouse(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!window) return false;
  // A null rectangle lifts the confinement, so an empty size serves as the release.
  if (width <= 0 || height <= 0) return SDL_SetWindowMouseRect(window, nullptr) == 0;
  const SDL_Rect rect = {x, y, width, height};
  return SDL_SetWindowMouseRect(window, &rect) == 0;
}

bool sdl_grab_mouse(bool on) {
  if (!window) return false;
  SDL_SetWindowMouseGrab(window, on ? SDL_TRUE : SDL_FALSE);
  // SDL_SetWindowMouseGrab reports no result, so the state is read back and the error text is set
  // by hand.
  if ((SDL_GetWindowMouseGrab(window) == SDL_TRUE) != on) {
    SDL_SetError("the window manager refused the mouse grab");
    return false;
  }
  return true;
}

bool sdl_set_relative_mouse(bool on) { return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0; }

bool sdl_relative_mouse() { return SDL_GetRelativeMouseMode() == SDL_TRUE; }
