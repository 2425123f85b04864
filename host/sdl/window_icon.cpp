// SPDX-License-Identifier: MIT
// The window icon: a small picture drawn here (a gold laurel ring around a white column on
// deep red), kept as PNG bytes and read back through SDL's PNG reader.
#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <vector>

#include "host/sdl/video.h"

namespace {

// Draws a small RGBA picture in memory, encodes it as PNG with libpng, and decodes it again with
// SDL_image to set a window's icon. The encoded bytes stay in a static vector, so after one
// success later windows skip the drawing and encoding. A failure to encode or decode is logged,
// and the window is then left without this icon.
constexpr int ICON_SIZE = 64;

void draw_icon(uint8_t* rgba) {
  // The centre falls between pixels, at 31.5 for 64, which keeps the circles symmetrical.
  const double c = (ICON_SIZE - 1) / 2.0;
  for (int y = 0; y < ICON_SIZE; ++y) {
    for (int x = 0; x < ICON_SIZE; ++x) {
      uint8_t* p = rgba + (y * ICON_SIZE + x) * 4;
      const double r = std::hypot(x - c, y - c);
      uint8_t red = 0, green = 0, blue = 0, alpha = 0;
      if (r <= 31.5) {
        red = 120, green = 16, blue = 20, alpha = 255;  // the ground
      }
      if (r >= 22 && r <= 28) {
        // The laurel ring, broken at the bottom like a wreath.
        const double angle = std::atan2(y - c, x - c);
        // y grows downwards, so positive angles lie in the lower half, and the gap surrounds
        // straight down at about 1.57 radians.
        if (!(angle > 1.2 && angle < 1.95)) red = 222, green = 176, blue = 48, alpha = 255;
      }
      const bool shaft = x >= 26 && x <= 37 && y >= 18 && y <= 45;
      const bool capital = x >= 21 && x <= 42 && ((y >= 14 && y <= 17) || (y >= 46 && y <= 49));
      // These two columns are left out of the white, so the ground colour shows through as
      // grooves.
      const bool flute = shaft && (x == 29 || x == 34);
      if ((shaft || capital) && !flute) red = 240, green = 236, blue = 224, alpha = 255;
      p[0] = red;
      p[1] = green;
      p[2] = blue;
      p[3] = alpha;
    }
  }
}

void append_bytes(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void flush_nothing(png_structp) {}

// PNG bytes of the icon; empty when libpng fails.
bool encode_icon(const uint8_t* rgba, std::vector<uint8_t>* out) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // libpng reports an error by jumping back to this point, so a failure in the calls below also
  // frees the structures and returns false.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, info ? &info : nullptr);
    return false;
  }
  png_set_write_fn(png, out, append_bytes, flush_nothing);
  png_set_IHDR(png, info, ICON_SIZE, ICON_SIZE, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  for (int y = 0; y < ICON_SIZE; ++y) png_write_row(png, rgba + y * ICON_SIZE * 4);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void window_set_icon(SDL_Window* window) {
  if (!window) return;
  static std::vector<uint8_t> png_bytes;
  if (png_bytes.empty()) {
    std::vector<uint8_t> rgba(ICON_SIZE * ICON_SIZE * 4);
    draw_icon(rgba.data());
    // Bytes written before a failure are thrown away, or the next call would take them for a
    // finished icon.
    if (!encode_icon(rgba.data(), &png_bytes)) png_bytes.clear();
  }
  if (png_bytes.empty()) {
    SDL_Log("window icon: %s", "could not encode the icon");
    return;
  }
  SDL_RWops* rw = SDL_RWFromConstMem(png_bytes.data(), static_cast<int>(png_bytes.size()));
  SDL_Surface* icon = rw ? IMG_LoadPNG_RW(rw) : nullptr;
  // IMG_LoadPNG_RW leaves the stream open, and the surface has its own pixels, so the stream can
  // be closed here.
  if (rw) SDL_RWclose(rw);
  if (!icon) {
    SDL_Log("window icon: %s", IMG_GetError());
    return;
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}
