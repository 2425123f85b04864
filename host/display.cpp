// SPDX-License-Identifier: MIT
// The host display: start and stop of the host, the frame handed over from the engine under
// the frame mutex, presentation through the SDL adapter, and the window-size rules.
#include "host/display.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include "host/asset_view.h"
#include "host/audio/audio_channels.h"
#include "host/input.h"
#include "host/png_writer.h"
#include "host/sdl/events.h"
#include "host/sdl/video.h"

namespace {

// Frames pass between threads by copying: host_publish_frame stores the engine's frame under
// frame_mutex, and host_present takes the newest one on the main thread, converts it to RGBA
// outside the lock and draws it. Both refuse to work until host_init has set started.
// host_shutdown undoes the start and also serves as host_init's way out once SDL is running. The
// display_ functions hold no state and only compute colours and sizes for the rest.
struct DisplayState {
  int32_t started;
  int32_t headless;
  int32_t width, height;
  int32_t fractional;
  int32_t sdl_running;
  // Guarded by frame_mutex.
  std::vector<uint8_t> published_pixels;
  uint8_t pending_palette[HOST_PALETTE_BYTES];
  int32_t new_frame;
  // Counts accepted frames, including those replaced before they were shown. host_init resets it;
  // host_shutdown leaves it alone.
  uint64_t publish_count;
  // The main thread's own copies.
  std::vector<uint8_t> render_pixels;
  uint8_t active_palette[HOST_PALETTE_BYTES];
  std::vector<uint8_t> rgba;
};

std::mutex frame_mutex;
DisplayState display;

void print_config_refused() { std::fprintf(stderr, "invalid Pellax II host configuration\n"); }

// An empty area is treated like a failed query, so callers go on only with sizes above zero.
bool usable_area(int32_t which, int32_t* width, int32_t* height) {
  *width = 0;
  *height = 0;
  return sdl_usable_bounds(which, width, height) && *width > 0 && *height > 0;
}

}  // namespace

// ---- Pure rules ----

void display_convert_frame(const uint8_t* pixels, const uint8_t* palette, uint8_t* rgba, int32_t count) {
  // The 256 colours are widened once per frame; each pixel is then one 4-byte copy.
  uint8_t colours[256][4];
  // The table has an entry for each value a pixel byte can take, so the loop below needs no range
  // check.
  for (int i = 0; i < 256; ++i) {
    colours[i][0] = widen_component(palette[i * 3]);
    colours[i][1] = widen_component(palette[i * 3 + 1]);
    colours[i][2] = widen_component(palette[i * 3 + 2]);
    colours[i][3] = 255;
  }
  for (int32_t i = 0; i < count; ++i) std::memcpy(rgba + static_cast<size_t>(i) * 4, colours[pixels[i]], 4);
}

// Lowers the wanted scale until the window fits with 16 units to spare across and 48 down. For 640
// x 480 in a usable 1920 x 1032, scale 3 needs 1920 > 1904 and fails; 2 needs 1280 x 960 and fits.
// Scale 1 is returned even if it does not fit.
int32_t display_initial_scale(int32_t scale, int32_t width, int32_t height, int32_t usable_width,
                              int32_t usable_height) {
  int32_t n = scale < 1 ? 1 : scale;
  // With no known area there is nothing to fit into, so the wanted scale stands.
  if (usable_width <= 0 || usable_height <= 0) return n;
  while (n > 1 && (int64_t{n} * width > usable_width - 16 || int64_t{n} * height > usable_height - 48)) --n;
  return n;
}

// Finds the largest scale from 8 down that fits, with the frame counted in physical pixels and the
// area in window units. At density 2 in a usable 1440 x 900, a 640 x 480 frame at scale 4 is 960
// units high, above 852; scale 3 gives 960 x 720 and fits.
int32_t display_best_scale(int32_t width, int32_t height, float density, int32_t usable_width,
                           int32_t usable_height) {
  const double d = density > 0 ? density : 1.0;
  for (int32_t n = 8; n >= 2; --n) {
    if (n * width / d <= usable_width - 16 && n * height / d <= usable_height - 48) return n;
  }
  return 1;
}

// Turns a scale in physical pixels into window units, rounded to the nearest: 640 at scale 3 and
// density 2 becomes 960. A density of 0 or less counts as 1.
void display_window_size(int32_t width, int32_t height, int32_t scale, float density,
                         int32_t* out_width, int32_t* out_height) {
  const double d = density > 0 ? density : 1.0;
  *out_width = static_cast<int32_t>(width * scale / d + 0.5);
  *out_height = static_cast<int32_t>(height * scale / d + 0.5);
}

// Rounds up, not to the nearest, so the smallest window still holds every frame pixel: at density
// 1.75, 480 rows need 275 units, as 274 would cover only 479.5 pixels.
void display_min_size(int32_t width, int32_t height, float density, int32_t* out_width,
                      int32_t* out_height) {
  const double d = density > 0 ? density : 1.0;
  *out_width = static_cast<int32_t>(std::ceil(width / d));
  *out_height = static_cast<int32_t>(std::ceil(height / d));
}

// ---- Start and stop ----

bool host_init(const HostConfig* config) {
  // Up to the start of SDL a refusal simply returns, as there is no SDL to stop; later failures go
  // through host_shutdown.
  if (!config || config->width <= 0 || config->height <= 0 || config->scale <= 0 ||
      !config->data_dir || !config->user_dir) {
    print_config_refused();
    return false;
  }
  const size_t user_length = std::strlen(config->user_dir);
  // The length limit leaves room for the closing zero. The data roots are set up before the user
  // folder, and the first failure skips the rest.
  if (user_length == 0 || user_length > HOST_PATH_MAX - 1 || !host_setup_roots(config->data_dir) ||
      !host_set_user_dir(config->user_dir)) {
    print_config_refused();
    return false;
  }
  const bool headless = config->headless != 0;
  if (!sdl_start(headless)) {
    std::fprintf(stderr, "SDL initialization failed: %s\n", sdl_error());
    return false;
  }
  // Set at once, so that host_shutdown stops SDL on any failure below.
  display.sdl_running = 1;
  if (!host_make_user_dir()) {
    std::fprintf(stderr, "could not create user-data directory '%s': %s\n", config->user_dir,
                 std::strerror(errno));
    host_shutdown();
    return false;
  }
  if (!host_input_reset(config->width, config->height, headless, config->mouse_lock != 0)) {
    std::fprintf(stderr, "invalid Pellax II mouse configuration\n");
    host_shutdown();
    return false;
  }
  display.headless = headless ? 1 : 0;
  display.width = config->width;
  display.height = config->height;
  display.fractional = config->fractional ? 1 : 0;
  const size_t pixels = static_cast<size_t>(config->width) * static_cast<size_t>(config->height);
  try {
    // The buffers get their final size here; host_publish_frame accepts only this frame size, so
    // its row copies stay within them.
    std::lock_guard<std::mutex> lock(frame_mutex);
    display.published_pixels.assign(pixels, 0);
    display.render_pixels.assign(pixels, 0);
    display.rgba.assign(pixels * 4, 0);
    std::memset(display.pending_palette, 0, sizeof display.pending_palette);
    std::memset(display.active_palette, 0, sizeof display.active_palette);
    display.new_frame = 0;
    display.publish_count = 0;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "could not allocate Pellax II host state: %s\n", "out of memory");
    // The lock was released when the exception left the try block. That matters, because
    // host_shutdown takes the same mutex, which is not recursive.
    host_shutdown();
    return false;
  }
  {
    std::lock_guard<std::mutex> lock(frame_mutex);
    // From here host_publish_frame accepts frames, even before a window exists; host_present still
    // waits for the renderer.
    display.started = 1;
  }
  // Without a window, frames can still be published and read back through host_copy_published.
  if (headless) return true;

  int32_t usable_width, usable_height;
  int32_t n = config->scale;
  if (usable_area(SDL_PRIMARY_DISPLAY, &usable_width, &usable_height)) {
    n = display_initial_scale(config->scale, config->width, config->height, usable_width, usable_height);
  }
  if (!sdl_create_window(config->title ? config->title : "", n * config->width, n * config->height,
                         config->fullscreen != 0)) {
    std::fprintf(stderr, "SDL window creation failed: %s\n", sdl_error());
    host_shutdown();
    return false;
  }
  // Needs the window, because the smallest size depends on its pixel density.
  host_update_min_size();
  window_set_icon(sdl_window());
  // A visible cursor, missing text input or a mouse not yet locked is only reported, and the start
  // goes on. Without logical presentation or the texture no frame could be shown properly, so
  // those failures end it.
  if (!sdl_set_cursor_visible(false)) {
    std::fprintf(stderr, "could not hide the host cursor: %s\n", sdl_error());
  }
  if (!sdl_start_text_input()) {
    std::fprintf(stderr, "could not start text input: %s\n", sdl_error());
  }
  if (!sdl_set_logical_presentation(config->width, config->height, display.fractional != 0)) {
    std::fprintf(stderr, "SDL logical presentation failed: %s\n", sdl_error());
    host_shutdown();
    return false;
  }
  if (!sdl_create_texture(config->width, config->height)) {
    std::fprintf(stderr, "SDL texture setup failed: %s\n", sdl_error());
    host_shutdown();
    return false;
  }
  sdl_set_draw_black();
  if (!host_lock_mouse()) {
    std::fprintf(stderr, "mouse lock is waiting for a pointer click: %s\n", sdl_error());
  }
  return true;
}

void host_shutdown() {
  audio_close();
  // The mouse and text input are released while the window still exists. After an early failure in
  // host_init there may be none, and this part is skipped.
  if (sdl_window()) {
    if (sdl_relative_mouse()) sdl_set_relative_mouse(false);
    sdl_grab_mouse(false);
    sdl_confine_mouse(0, 0, 0, 0);
    sdl_stop_text_input();
    sdl_set_cursor_visible(true);
  }
  sdl_destroy_window();
  host_input_forget_lock();
  host_free_object_map();
  {
    std::lock_guard<std::mutex> lock(frame_mutex);
    // Swapping with an empty vector gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(display.published_pixels);
    std::vector<uint8_t>().swap(display.render_pixels);
    std::vector<uint8_t>().swap(display.rgba);
    display.new_frame = 0;
    display.started = 0;  // under the lock: a late publish finds no buffers and is refused
  }
  // SDL stops last, after everything that uses it, and only if it was started; a second call does
  // not stop it again.
  if (display.sdl_running) sdl_stop();
  display.sdl_running = 0;
}

// ---- Frames ----

bool host_publish_frame(const uint8_t* pixels, int32_t width, int32_t height, int32_t pitch,
                        const uint8_t* palette, int32_t palette_size) {
  // pitch may exceed width, as rows can carry padding, but a smaller one would make rows overlap.
  // These tests use only the arguments, so they need no lock.
  if (!pixels || !palette || pitch < width || palette_size != HOST_PALETTE_BYTES) return false;
  std::lock_guard<std::mutex> lock(frame_mutex);
  // Tested under the lock, because host_shutdown clears started and frees the buffers under it; a
  // frame can therefore not be copied into freed memory.
  if (!display.started || width != display.width || height != display.height) return false;
  // Copied row by row to drop the padding: the stored frame is packed, with width bytes to a row.
  for (int32_t row = 0; row < height; ++row) {
    std::memcpy(display.published_pixels.data() + static_cast<size_t>(row) * width,
                pixels + static_cast<size_t>(row) * pitch, static_cast<size_t>(width));
  }
  std::memcpy(display.pending_palette, palette, HOST_PALETTE_BYTES);
  // A frame not yet shown is simply replaced: frames may be dropped, never queued.
  display.new_frame = 1;
  ++display.publish_count;
  return true;
}

uint64_t host_publish_count() {
  std::lock_guard<std::mutex> lock(frame_mutex);
  return display.publish_count;
}

void host_present() {
  if (!display.started || display.headless || !sdl_has_renderer()) return;
  float lx, ly;
  // Handled before the frame and whether or not a new one has come. The position is in frame
  // coordinates and must be converted, as the window may be scaled.
  if (host_take_warp(&lx, &ly)) {
    float wx, wy;
    sdl_logical_to_window(lx, ly, &wx, &wy);
    sdl_warp_mouse(wx, wy);
  }
  bool fresh = false;
  {
    std::lock_guard<std::mutex> lock(frame_mutex);
    if (display.new_frame) {
      // Copied, not swapped, so that host_copy_published can still read the frame after it was
      // shown. The lock covers only this copy; conversion and upload follow outside it, so the
      // engine is not held up by them.
      display.render_pixels = display.published_pixels;
      std::memcpy(display.active_palette, display.pending_palette, HOST_PALETTE_BYTES);
      display.new_frame = 0;
      fresh = true;
    }
  }
  if (fresh) {
    display_convert_frame(display.render_pixels.data(), display.active_palette, display.rgba.data(),
                          display.width * display.height);
    sdl_update_texture(display.rgba.data(), display.width * 4);
  }
  // Drawn on every call: without a new frame the texture still holds the last one.
  sdl_render_texture();
}

// Each pointer may be null to skip that part; pixels needs room for width x height bytes.
// new_frame is reported but not cleared, so host_present still shows the frame. The palette comes
// as published, not widened.
bool host_copy_published(uint8_t* pixels, uint8_t* palette, int32_t* new_frame) {
  std::lock_guard<std::mutex> lock(frame_mutex);
  if (!display.started) return false;
  if (pixels) std::memcpy(pixels, display.published_pixels.data(), display.published_pixels.size());
  if (palette) std::memcpy(palette, display.pending_palette, HOST_PALETTE_BYTES);
  if (new_frame) *new_frame = display.new_frame;
  return true;
}

// Null before a successful host_init and after host_shutdown, which also makes an earlier pointer
// invalid. The contents change when host_present takes a new frame.
const uint8_t* host_rgba_buffer() { return display.rgba.empty() ? nullptr : display.rgba.data(); }

bool host_write_png(const char* name, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t pitch, const uint8_t* palette, int32_t palette_size) {
  if (!name || !pixels || !palette || width <= 0 || height <= 0 || pitch < width ||
      palette_size != HOST_PALETTE_BYTES) {
    return false;
  }
  char path[HOST_PATH_MAX];
  if (!host_resolve_user_path(path, sizeof path, name, true)) return false;
  uint8_t rgb[HOST_PALETTE_BYTES];
  // Widened as in display_convert_frame, so the PNG has the same colours as the screen.
  for (int32_t i = 0; i < HOST_PALETTE_BYTES; ++i) rgb[i] = widen_component(palette[i]);
  return png_write_indexed(path, pixels, width, height, pitch, rgb);
}

// ---- Fullscreen, scaling and window sizes ----

void host_set_fullscreen(bool on) {
  if (!sdl_window()) return;
  if (!sdl_set_fullscreen(on)) {
    std::fprintf(stderr, "could not change fullscreen state: %s\n", sdl_error());
  }
}

bool host_is_fullscreen() { return sdl_window() && sdl_is_fullscreen(); }

void host_set_fractional(bool on) {
  const int32_t previous = display.fractional;
  display.fractional = on ? 1 : 0;
  if (!sdl_has_renderer()) return;
  if (!sdl_set_logical_presentation(display.width, display.height, on)) {
    std::fprintf(stderr, "could not change logical presentation: %s\n", sdl_error());
    // Put back on failure, so host_is_fractional keeps telling what is in effect. Without a
    // renderer the new value is simply stored.
    display.fractional = previous;
  }
}

bool host_is_fractional() { return display.fractional != 0; }

// The result holds for the density at the time of the call; a change of density calls for another
// one.
void host_update_min_size() {
  if (!sdl_window()) return;
  int32_t w, h;
  display_min_size(display.width, display.height, sdl_pixel_density(), &w, &h);
  sdl_set_min_size(w, h);
}

bool host_handle_window_size_key(const AppEvent& event) {
  // False leaves the event to the caller; that includes the repeats of a held key, so one press
  // resizes once.
  if (event.type != APP_EVENT_KEY_DOWN || event.key.repeat || !(event.key.mod & APP_KMOD_CTRL) ||
      event.key.key < '0' || event.key.key > '5') {
    return false;
  }
  // From here the key is the host's, whatever happens to it.
  if (!sdl_window() || sdl_is_fullscreen()) return true;
  const float density = sdl_pixel_density();
  // Digits 1 to 5 are the scale itself; 0 asks for the largest that fits the window's display,
  // which may be as high as 8.
  int32_t n = event.key.key - '0';
  if (n == 0) {
    int32_t usable_width, usable_height;
    if (!usable_area(SDL_WINDOW_DISPLAY, &usable_width, &usable_height)) return true;
    n = display_best_scale(display.width, display.height, density, usable_width, usable_height);
  }
  // Restored first, so that the new size applies to an ordinary window and not to a maximised one.
  if (sdl_is_maximized()) sdl_restore_window();
  int32_t w, h;
  display_window_size(display.width, display.height, n, density, &w, &h);
  sdl_set_window_size(w, h);
  return true;
}
