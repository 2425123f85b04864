// SPDX-License-Identifier: MIT
// Frame fixture, sheet builder and golden-image comparison on palette PNG files.
#include "tests/support/golden.h"

#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <sstream>

#include "game/game_state.h"
#include "game/gfx/graphics.h"
#include "game/services.h"

// Turns game frames and hand-built sprite sheets into something a test can check. FrameTest resets
// the game state and obtains the buffers before a test runs. SheetBuilder gathers sprites and lays
// them out as sheet bytes, which poke_record can alter and install_buffer_sheet can load.
// frame_matches_golden cuts a rectangle out of frame_buffer, pairs it with frame_palette and then
// either stores it as a PNG or compares it with the stored one. The PNG helpers report failure by
// a false result and an error text.
void FrameTest::SetUp() {
  reset_game_state();
  ASSERT_TRUE(graphics_init());
  ASSERT_NE(frame_buffer, nullptr);
  ASSERT_NE(work_buffer, nullptr);
}

void FrameTest::TearDown() { graphics_shutdown(); }

uint8_t FrameTest::pixel(int32_t x, int32_t y) const { return frame_buffer[y * screen_width + x]; }

int32_t FrameTest::count_pixels(uint8_t colour) const {
  int32_t n = 0;
  // Counts over the whole buffer; the comparison adds 1 for a match and 0 otherwise.
  for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) n += frame_buffer[i] == colour;
  return n;
}

int32_t SheetBuilder::add(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& pixel,
                          int32_t home_x, int32_t home_y) {
  Sprite s;
  s.width = width;
  s.height = height;
  s.home_x = home_x;
  s.home_y = home_y;
  for (int32_t y = 0; y < height; ++y) {
    // Colours are asked for row by row, left to right, which is the order the sheet stores them
    // in.
    for (int32_t x = 0; x < width; ++x) s.pixels.push_back(pixel(x, y));
  }
  sprites_.push_back(std::move(s));
  return static_cast<int32_t>(sprites_.size()) - 1;
}

int32_t SheetBuilder::add_solid(int32_t width, int32_t height, uint8_t colour, int32_t home_x, int32_t home_y) {
  return add(width, height, [colour](int32_t, int32_t) { return colour; }, home_x, home_y);
}

// Reserves the header and all records as zeros first, then appends each sprite's pixels and fills
// in its record. Bytes that are not set here, such as byte 7 of a record, stay 0.
std::vector<uint8_t> SheetBuilder::build() const {
  const size_t records = sprites_.size();
  std::vector<uint8_t> out(SHEET_HEADER_BYTES + SPRITE_RECORD_BYTES * records, 0);
  std::memcpy(out.data(), "PL8TEST", 7);
  for (size_t i = 0; i < records; ++i) {
    const Sprite& s = sprites_[i];
    // The pixels go to the current end of out, so its size is their offset. With two 4x4 sprites,
    // the second offset is 16 more than the first.
    const uint32_t offset = static_cast<uint32_t>(out.size());
    // Taken anew for each sprite, because the insert at the end of the loop can move the vector's
    // storage and leave an older pointer dangling.
    uint8_t* r = out.data() + SHEET_HEADER_BYTES + SPRITE_RECORD_BYTES * i;
    r[0] = s.width & 0xFF;
    r[1] = (s.width >> 8) & 0xFF;
    r[2] = s.height & 0xFF;
    r[3] = (s.height >> 8) & 0xFF;
    // The offset takes three bytes, low byte first: 0x012345 is stored as 45 23 01.
    r[4] = offset & 0xFF;
    r[5] = (offset >> 8) & 0xFF;
    r[6] = (offset >> 16) & 0xFF;
    // A negative home position is stored in two's complement: -1 becomes FF FF.
    r[8] = s.home_x & 0xFF;
    r[9] = (s.home_x >> 8) & 0xFF;
    r[10] = s.home_y & 0xFF;
    r[11] = (s.home_y >> 8) & 0xFF;
    r[12] = s.shape;
    r[13] = s.byte13;
    r[14] = s.byte14;
    out.insert(out.end(), s.pixels.begin(), s.pixels.end());
  }
  return out;
}

void poke_record(std::vector<uint8_t>& sheet, int32_t index, int32_t field_offset, uint32_t value, int32_t bytes) {
  const size_t at = SHEET_HEADER_BYTES + SPRITE_RECORD_BYTES * static_cast<size_t>(index) + field_offset;
  // Lowest byte first: value 0x1234 with 2 bytes writes 34, then 12. at() throws if the field
  // reaches past the end of the sheet.
  for (int32_t i = 0; i < bytes; ++i) sheet.at(at + i) = static_cast<uint8_t>(value >> (8 * i));
}

void install_buffer_sheet(const std::vector<uint8_t>& sheet) {
  // A failed ASSERT returns from this function before the copy, so the buffer is not overrun; the
  // calling test itself runs on.
  ASSERT_LE(static_cast<int64_t>(sheet.size()), buffer_sheet.capacity);
  std::memcpy(buffer_sheet.data, sheet.data(), sheet.size());
  buffer_sheet.size = static_cast<int32_t>(sheet.size());
}

namespace {

struct FileCloser {
  void operator()(FILE* f) const {
    if (f != nullptr) std::fclose(f);
  }
};

// libpng reports errors by longjmp; only plain data lives between setjmp and the calls.
bool read_png(FILE* f, IndexImage& image, std::string& error) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    // This covers both failures: the destroy call accepts a null png, and a null info when only
    // the second step failed.
    png_destroy_read_struct(&png, &info, nullptr);
    error = "could not start the PNG reader";
    return false;
  }
  // An error in any libpng call below comes back here as a non-zero setjmp. By then image may
  // already hold a size and some rows, so a caller must go by the result and not by the contents
  // of image.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "damaged PNG file";
    return false;
  }
  png_init_io(png, f);
  png_read_info(png, info);
  const png_uint_32 w = png_get_image_width(png, info);
  const png_uint_32 h = png_get_image_height(png, info);
  // Eight-bit palette data means one byte per pixel, which the row arithmetic below relies on. The
  // 4096 limit keeps the pixel buffer to at most 16 MiB, whatever size the file's header claims.
  if (png_get_color_type(png, info) != PNG_COLOR_TYPE_PALETTE || png_get_bit_depth(png, info) != 8 ||
      w == 0 || h == 0 || w > 4096 || h > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    error = "not an 8-bit palette PNG";
    return false;
  }
  image.width = static_cast<int32_t>(w);
  image.height = static_cast<int32_t>(h);
  image.pixels.assign(static_cast<size_t>(w) * h, 0);
  // A PNG may store fewer than 256 colours; the entries it leaves out stay black, so the palette
  // has 768 bytes either way.
  image.palette.assign(768, 0);
  png_colorp colours = nullptr;
  int count = 0;
  if (png_get_PLTE(png, info, &colours, &count) != 0) {
    for (int i = 0; i < count && i < 256; ++i) {
      image.palette[i * 3] = colours[i].red;
      image.palette[i * 3 + 1] = colours[i].green;
      image.palette[i * 3 + 2] = colours[i].blue;
    }
  }
  for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, image.pixels.data() + static_cast<size_t>(y) * w, nullptr);
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool write_png(FILE* f, const IndexImage& image, std::string& error) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr) {
    png_destroy_write_struct(&png, &info);
    error = "could not start the PNG writer";
    return false;
  }
  // Filled before setjmp, so the array does not change between setjmp and a jump back to it.
  png_color colours[256];
  for (int i = 0; i < 256; ++i) {
    colours[i].red = image.palette[i * 3];
    colours[i].green = image.palette[i * 3 + 1];
    colours[i].blue = image.palette[i * 3 + 2];
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "could not write the PNG file";
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, image.width, image.height, 8, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_set_PLTE(png, info, colours, 256);
  png_set_compression_level(png, 9);
  png_write_info(png, info);
  for (int32_t y = 0; y < image.height; ++y) {
    png_write_row(png, image.pixels.data() + static_cast<size_t>(y) * image.width);
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

// The frame's palette widened to 8 bits; a palette that is all black (most tests set none)
// becomes a spread of visible colours so the stored picture can be looked at.
std::vector<uint8_t> frame_palette() {
  std::vector<uint8_t> p(768);
  bool any = false;
  for (int i = 0; i < 768; ++i) {
    const uint8_t v = current_palette[i] & 63;
    // Repeats the top two of the six bits at the bottom, so the full range is reached: 63 becomes
    // 252 | 3 = 255, and 32 becomes 128 | 2 = 130.
    p[i] = static_cast<uint8_t>((v << 2) | (v >> 4));
    any = any || v != 0;
  }
  if (!any) {
    // Starts at 1 so that colour 0 stays black. The factors are odd, so each component takes a
    // different value for each index; index 1 becomes (97, 137, 183).
    for (int i = 1; i < 256; ++i) {
      p[i * 3] = static_cast<uint8_t>((i * 97) & 0xFF);
      p[i * 3 + 1] = static_cast<uint8_t>((i * 57 + 80) & 0xFF);
      p[i * 3 + 2] = static_cast<uint8_t>((i * 23 + 160) & 0xFF);
    }
  }
  return p;
}

std::string golden_path(const std::string& name) {
  return std::string(PELLAX_SOURCE_DIR) + "/tests/golden/" + name + ".png";
}

}  // namespace

bool read_index_png(const std::string& path, IndexImage& image, std::string& error) {
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "rb"));
  if (!f) {
    error = "cannot open " + path;
    return false;
  }
  return read_png(f.get(), image, error);
}

bool write_index_png(const std::string& path, const IndexImage& image, std::string& error) {
  // Checked before the file is opened, because "wb" empties an existing picture at once. write_png
  // also counts on these sizes when it reads the rows and the 768 palette bytes.
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<size_t>(image.width) * image.height || image.palette.size() != 768) {
    error = "image has no consistent size";
    return false;
  }
  std::unique_ptr<FILE, FileCloser> f(std::fopen(path.c_str(), "wb"));
  if (!f) {
    error = "cannot create " + path;
    return false;
  }
  // Output still held in the stdio buffer can fail to reach the disk, and FileCloser drops the
  // result of fclose; the flush brings such an error into the return value.
  return write_png(f.get(), image, error) && std::fflush(f.get()) == 0;
}

::testing::AssertionResult frame_matches_golden(const std::string& name, GoldenRect rect, bool compare_palette) {
  if (frame_buffer == nullptr) return ::testing::AssertionFailure() << "no frame buffer";
  // Must come before the row pointers are formed, since those are not checked again. A rectangle
  // that ends exactly at the screen's edge is accepted.
  if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > screen_width ||
      rect.y + rect.height > screen_height) {
    return ::testing::AssertionFailure() << "golden rectangle outside the frame";
  }
  IndexImage actual;
  actual.width = rect.width;
  actual.height = rect.height;
  actual.palette = frame_palette();
  for (int32_t y = 0; y < rect.height; ++y) {
    // Rows in the frame are screen_width apart however narrow the rectangle is, while the copy is
    // packed to rect.width.
    const uint8_t* row = frame_buffer + (rect.y + y) * screen_width + rect.x;
    actual.pixels.insert(actual.pixels.end(), row, row + rect.width);
  }
  const std::string path = golden_path(name);
  std::string error;
  const char* update = std::getenv("PELLAX_UPDATE_GOLDEN");
  // Only the exact value "1" rewrites; any other value compares as usual. This branch returns
  // before the old picture is read, so it also works when there is none yet.
  if (update != nullptr && std::strcmp(update, "1") == 0) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    if (!write_index_png(path, actual, error)) return ::testing::AssertionFailure() << error;
    std::printf("golden image %s rewritten\n", path.c_str());
    return ::testing::AssertionSuccess();
  }
  IndexImage expected;
  if (!read_index_png(path, expected, error)) {
    return ::testing::AssertionFailure() << error << " (run with PELLAX_UPDATE_GOLDEN=1 to create it)";
  }
  std::ostringstream diff;
  if (expected.width != actual.width || expected.height != actual.height) {
    diff << "size " << actual.width << "x" << actual.height << ", expected " << expected.width << "x"
         << expected.height;
  } else {
    int64_t count = 0;
    // The box starts inside out, so the first differing pixel sets all four edges. A single
    // difference at (5, 7) gives 5, 7, 5, 7.
    int32_t x0 = actual.width, y0 = actual.height, x1 = -1, y1 = -1;
    std::ostringstream first;
    for (int32_t y = 0; y < actual.height; ++y) {
      for (int32_t x = 0; x < actual.width; ++x) {
        const size_t i = static_cast<size_t>(y) * actual.width + x;
        if (actual.pixels[i] == expected.pixels[i]) continue;
        // Lists at most eight pixels, in frame coordinates: with rect.x = 100, column 5 of the
        // picture is shown as 105.
        if (count < 8) {
          first << " (" << rect.x + x << "," << rect.y + y << ") " << int{actual.pixels[i]} << " not "
                << int{expected.pixels[i]} << ";";
        }
        ++count;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    }
    if (count > 0) {
      diff << count << " pixels differ within (" << rect.x + x0 << "," << rect.y + y0 << ")-(" << rect.x + x1 << ","
           << rect.y + y1 << "); first:" << first.str();
    }
    // Checked even when the pixels agree, but not when the sizes differ, as that case reports the
    // size alone.
    if (compare_palette && actual.palette != expected.palette) {
      int32_t entries = 0;
      for (int i = 0; i < 256; ++i) {
        // An entry counts once, whether one or all three of its components differ.
        entries += std::memcmp(&actual.palette[i * 3], &expected.palette[i * 3], 3) != 0;
      }
      diff << (count > 0 ? "; " : "") << entries << " palette entries differ";
    }
  }
  // Every mismatch above writes to diff, so an empty text means the pictures match.
  if (diff.str().empty()) return ::testing::AssertionSuccess();
  const std::string actual_dir = std::string(PELLAX_BUILD_DIR) + "/golden-actual";
  std::filesystem::create_directories(actual_dir);
  const std::string actual_path = actual_dir + "/" + name + ".png";
  write_index_png(actual_path, actual, error);
  return ::testing::AssertionFailure() << "frame differs from " << path << ": " << diff.str() << " (actual picture in "
                                       << actual_path << ")";
}
