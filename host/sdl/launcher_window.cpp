// SPDX-License-Identifier: MIT
// The launcher's window, renderer and glyph texture on SDL2, and the files dropped on it.
#include "host/sdl/launcher_window.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "host/launcher/launcher_font.h"
#include "host/sdl/video.h"

namespace {

// Opens one SDL2 window with a renderer on a fixed logical canvas, draws rectangles and glyph
// cells on it, and queues the paths of dropped files. The window, renderer and font pointers are
// shared state that the drawing calls test first, so drawing with nothing open does nothing.
// Opening installs an event filter that moves dropped paths into a mutex-guarded queue, and
// launcher_window_take_drop hands them out one by one. Closing puts the earlier filter back and
// destroys what was made, and a failed open goes through the same close.
constexpr int LOGICAL_W = 480;
constexpr int LOGICAL_H = 440;

SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* font = nullptr;

// Drops come through an event filter, so they never reach the shared queue: the adapter's
// translation has no drop record, and SDL2 leaves the path's memory to whoever takes it.
std::mutex drop_mutex;
std::deque<std::string> drops;
SDL_EventFilter previous_filter = nullptr;
void* previous_user = nullptr;
// Kept apart from previous_filter, which may be null even while drop_filter is installed. It stops
// a second install from saving drop_filter as its own predecessor, which would make it call
// itself.
bool filter_installed = false;

// SDL runs this as an event is about to be queued, possibly on another thread, hence the mutex.
// Returning 0 discards the event; returning 1 lets it into the queue.
int drop_filter(void* user, SDL_Event* event) {
  (void)user;
  switch (event->type) {
    case SDL_DROPFILE: {
      if (event->drop.file) {
        std::lock_guard<std::mutex> lock(drop_mutex);
        drops.emplace_back(event->drop.file);
      }
      SDL_free(event->drop.file);
      event->drop.file = nullptr;
      return 0;
    }
    // Dropped text also carries an allocated string, so it is freed, but it is no path and is not
    // queued.
    case SDL_DROPTEXT:
      SDL_free(event->drop.file);
      event->drop.file = nullptr;
      return 0;
    case SDL_DROPBEGIN:
    case SDL_DROPCOMPLETE:
      return 0;
    default:
      return previous_filter ? previous_filter(previous_user, event) : 1;
  }
}

SDL_Texture* create_font_texture() {
  std::vector<uint8_t> pixels(static_cast<size_t>(LAUNCHER_FONT_TEXTURE_W) * LAUNCHER_FONT_TEXTURE_H * 4);
  launcher_font_pixels(pixels.data());
  // SDL reads this hint when a texture is created, so it has to be set before SDL_CreateTexture.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Texture* texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC,
                                           LAUNCHER_FONT_TEXTURE_W, LAUNCHER_FONT_TEXTURE_H);
  if (!texture) return nullptr;
  if (SDL_UpdateTexture(texture, nullptr, pixels.data(), LAUNCHER_FONT_TEXTURE_W * 4) != 0 ||
      SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND) != 0) {
    SDL_DestroyTexture(texture);
    return nullptr;
  }
  return texture;
}

SDL_FRect rect_of(float x, float y, float w, float h) { return SDL_FRect{x, y, w, h}; }

}  // namespace

// SDL counts subsystem starts, so a successful call here is balanced by one
// launcher_window_quit_video.
bool launcher_window_init_video() { return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0; }

void launcher_window_quit_video() { SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS); }

bool launcher_window_usable_bounds(int32_t* width, int32_t* height) {
  SDL_Rect r;
  if (SDL_GetNumVideoDisplays() < 1 || SDL_GetDisplayUsableBounds(0, &r) != 0 || r.w <= 0 || r.h <= 0) return false;
  *width = r.w;
  *height = r.h;
  return true;
}

int32_t launcher_window_open(const char* title, int32_t width, int32_t height) {
  // A window already open counts as success and stays as it is; this call's title and size are
  // then ignored.
  if (window) return 0;
  window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                            SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!window) return 1;
  renderer = SDL_CreateRenderer(window, -1, 0);
  if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer) {
    // Closing copes with a half-made set, because it tests each pointer before destroying it.
    launcher_window_close();
    return 1;
  }
  window_set_icon(window);
  // SDL2's logical size letterboxes and maps the mouse into the canvas for us.
  if (SDL_RenderSetLogicalSize(renderer, LOGICAL_W, LOGICAL_H) != 0 || !(font = create_font_texture())) {
    launcher_window_close();
    return 2;
  }
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
  {
    std::lock_guard<std::mutex> lock(drop_mutex);
    drops.clear();
  }
  SDL_EventState(SDL_DROPFILE, SDL_ENABLE);
  if (!filter_installed) {
    // False means that no filter was set. Both values are then null, so drop_filter keeps other
    // events and closing restores no filter.
    if (!SDL_GetEventFilter(&previous_filter, &previous_user)) {
      previous_filter = nullptr;
      previous_user = nullptr;
    }
    SDL_SetEventFilter(drop_filter, nullptr);
    filter_installed = true;
  }
  return 0;
}

void launcher_window_close() {
  if (filter_installed) {
    SDL_SetEventFilter(previous_filter, previous_user);
    filter_installed = false;
  }
  // The texture goes before its renderer, because destroying a renderer also frees its textures
  // and would leave font dangling.
  if (font) SDL_DestroyTexture(font);
  if (renderer) SDL_DestroyRenderer(renderer);
  if (window) SDL_DestroyWindow(window);
  font = nullptr;
  renderer = nullptr;
  window = nullptr;
  std::lock_guard<std::mutex> lock(drop_mutex);
  drops.clear();
}

bool launcher_window_is_open() { return window != nullptr; }

uint64_t launcher_window_ticks() { return SDL_GetTicks64(); }

void launcher_window_clear(LauncherColour c) {
  if (!renderer) return;
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
  SDL_RenderClear(renderer);
}

void launcher_window_fill(float x, float y, float w, float h, LauncherColour c) {
  if (!renderer) return;
  const SDL_FRect r = rect_of(x, y, w, h);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
  SDL_RenderFillRectF(renderer, &r);
}

void launcher_window_frame(float x, float y, float w, float h, LauncherColour c) {
  if (!renderer) return;
  const SDL_FRect r = rect_of(x, y, w, h);
  SDL_SetRenderDrawColor(renderer, c.r, c.g, c.b, 255);
  SDL_RenderDrawRectF(renderer, &r);
}

void launcher_window_set_text_colour(LauncherColour c) {
  // The colour multiplies the texture's own, so a white texel comes out as c, and it holds for
  // later glyphs until the next call.
  if (font) SDL_SetTextureColorMod(font, c.r, c.g, c.b);
}

void launcher_window_glyph(int32_t code, float x, float y, float size) {
  if (!renderer || !font) return;
  // The cells lie in one row of 128, and the mask keeps other codes inside it: 65 reads from x =
  // 520, while 200 wraps to 72 and reads from x = 576.
  const SDL_Rect src{(code & 127) * 8, 0, 8, 8};
  const SDL_FRect dst = rect_of(x, y, size, size);
  SDL_RenderCopyF(renderer, font, &src, &dst);
}

void launcher_window_present() {
  if (renderer) SDL_RenderPresent(renderer);
}

bool launcher_window_save_png(const char* path) {
  // SDL_SetError returns -1, so this sets the error text and returns false in one step.
  if (!renderer) return SDL_SetError("no renderer") == 0;
  int w = 0, h = 0;
  if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return false;
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!shot) return false;
  // The whole output, letterbox included: drop the canvas mapping for the read.
  SDL_RenderSetLogicalSize(renderer, 0, 0);
  SDL_RenderSetScale(renderer, 1.0f, 1.0f);
  SDL_RenderSetViewport(renderer, nullptr);
  const SDL_Rect all{0, 0, w, h};
  bool ok = SDL_RenderReadPixels(renderer, &all, SDL_PIXELFORMAT_ABGR8888, shot->pixels, shot->pitch) == 0;
  // Put back whether or not the read worked; otherwise later drawing would land in output pixels
  // instead of canvas units.
  SDL_RenderSetLogicalSize(renderer, LOGICAL_W, LOGICAL_H);
  if (ok) {
    // The canvas is opaque; what the read gives as alpha is not the picture's.
    auto* p = static_cast<uint8_t*>(shot->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) p[static_cast<size_t>(y) * shot->pitch + x * 4 + 3] = 255;
    }
    ok = IMG_SavePNG(shot, path) == 0;
  }
  SDL_FreeSurface(shot);
  return ok;
}

bool launcher_window_take_drop(char* out_path, size_t path_size) {
  std::lock_guard<std::mutex> lock(drop_mutex);
  // Paths leave in the order they were dropped. A path_size of 0 returns false and leaves the
  // queue untouched.
  while (!drops.empty() && path_size) {
    const std::string path = std::move(drops.front());
    drops.pop_front();
    // A path that does not fit is refused rather than cut to another path.
    if (path.size() >= path_size) continue;
    std::snprintf(out_path, path_size, "%s", path.c_str());
    return true;
  }
  return false;
}
