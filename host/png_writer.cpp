// SPDX-License-Identifier: MIT
// Writing and reading 8-bit indexed PNG files with libpng (its errors come back by longjmp
// inside the C callbacks only, never across our own frames with destructors).
#include "host/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <string>

#include "host/file_io.h"

namespace {

// Converts between 8-bit palette images in memory and PNG files, with libpng doing the encoding
// and decoding. Writing checks its arguments, streams the rows into a ReplacingFile and commits
// that file only once libpng has finished. Reading goes over one stream twice: a header pass
// yields the dimensions that size the buffers, then a second pass fills them. Both directions trap
// libpng errors with setjmp and turn them into a false return, and both drop its warnings through
// the empty handler below.
void png_quiet_warning(png_structp, png_const_charp) {}

// Everything libpng touches between setjmp and the end lives in plain C objects, so a longjmp
// out of libpng skips no destructor.
bool write_png_file(std::FILE* file, const uint8_t* pixels, int32_t width, int32_t height,
                    int32_t pitch, const uint8_t* rgb_palette) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, png_quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].red = rgb_palette[i * 3];
    colours[i].green = rgb_palette[i * 3 + 1];
    colours[i].blue = rgb_palette[i * 3 + 2];
  }
  // A libpng error in any later call lands here with a nonzero result. png and info were set
  // before setjmp and are not changed afterwards, so their values are still good for the cleanup.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_write_info(png, info);
  for (int32_t row = 0; row < height; ++row) {
    // Rows start pitch bytes apart but libpng takes only width bytes of each, so padding at the
    // end of a row never reaches the file.
    png_write_row(png, pixels + static_cast<size_t>(row) * static_cast<size_t>(pitch));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool png_write_indexed(const char* path, const uint8_t* pixels, int32_t width, int32_t height,
                       int32_t pitch, const uint8_t* rgb_palette) {
  if (!path || !pixels || !rgb_palette || width <= 0 || height <= 0 || pitch < width) return false;
  ReplacingFile file;
  if (!file.open(path)) return false;
  // The && order matters: commit runs only after a complete write, so a failed encode never
  // replaces an existing file.
  return write_png_file(file.stream(), pixels, width, height, pitch, rgb_palette) && file.commit();
}

namespace {

struct ReadResult {
  png_uint_32 width, height;
  int colour_type, bit_depth;
};

bool read_png_file(std::FILE* file, ReadResult* result, uint8_t* pixels, size_t pixels_size,
                   uint8_t* palette, bool header_argument) {
  // Read after setjmp, so kept in memory: a register could be clobbered by libpng's longjmp.
  const volatile bool header_only = header_argument;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, png_quiet_warning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  result->width = png_get_image_width(png, info);
  result->height = png_get_image_height(png, info);
  result->colour_type = png_get_color_type(png, info);
  result->bit_depth = png_get_bit_depth(png, info);
  // The size test comes before any row is read, so a file larger than the buffer cannot overrun
  // it. The header pass also leaves here, before its null buffers are touched, and reports
  // success.
  if (header_only || result->colour_type != PNG_COLOR_TYPE_PALETTE || result->bit_depth != 8 ||
      static_cast<size_t>(result->width) * result->height > pixels_size) {
    png_destroy_read_struct(&png, &info, nullptr);
    return header_only;
  }
  png_colorp colours = nullptr;
  int count = 0;
  png_get_PLTE(png, info, &colours, &count);
  // A PNG palette may hold fewer than 256 colours; the entries it lacks stay black.
  std::memset(palette, 0, 768);
  for (int i = 0; i < count && i < 256; ++i) {
    palette[i * 3] = colours[i].red;
    palette[i * 3 + 1] = colours[i].green;
    palette[i * 3 + 2] = colours[i].blue;
  }
  for (png_uint_32 row = 0; row < result->height; ++row) {
    png_read_row(png, pixels + static_cast<size_t>(row) * result->width, nullptr);
  }
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace

// Use the outputs only when this returns true: a failure in the second pass comes after the
// vectors have been resized, and width and height are still written.
bool png_read_indexed(const char* path, std::vector<uint8_t>* pixels, std::vector<uint8_t>* rgb_palette,
                      int32_t* width, int32_t* height) {
  std::FILE* file = open_regular_file(path);
  if (!file) return false;
  ReadResult header = {};
  bool ok = read_png_file(file, &header, nullptr, 0, nullptr, true);
  if (ok && header.width > 0 && header.height > 0 && header.width <= 16384 && header.height <= 16384) {
    // The header pass consumed the start of the stream, and the second pass uses a new read struct
    // that expects the PNG signature again.
    std::rewind(file);
    pixels->assign(static_cast<size_t>(header.width) * header.height, 0);
    rgb_palette->assign(768, 0);
    ReadResult full = {};
    ok = read_png_file(file, &full, pixels->data(), pixels->size(), rgb_palette->data(), false);
    *width = static_cast<int32_t>(full.width);
    *height = static_cast<int32_t>(full.height);
  } else {
    ok = false;
  }
  std::fclose(file);
  return ok;
}
