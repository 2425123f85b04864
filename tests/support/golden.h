// SPDX-License-Identifier: MIT
// Test support for pictures: a frame fixture, an in-memory sprite-sheet builder and golden-image checks.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "game/gfx/sprite_sheet.h"
#include "tests/support/quiet_audio.h"

// Each test starts from a clean game state with the frame and work buffers obtained.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  uint8_t pixel(int32_t x, int32_t y) const;  // the frame byte at (x, y)
  int32_t count_pixels(uint8_t colour) const;  // frame bytes of that colour
};

// Builds a .pl8 sheet in memory: an 8-byte header, one record per sprite, then the pixels.
class SheetBuilder {
 public:
  struct Sprite {
    int32_t width = 0, height = 0, home_x = 0, home_y = 0;
    uint8_t shape = 0, byte13 = 0, byte14 = 0;
    std::vector<uint8_t> pixels;  // width x height, row by row
  };
  // Adds a sprite and returns its index; pixel(x, y) gives each colour.
  int32_t add(int32_t width, int32_t height, const std::function<uint8_t(int32_t, int32_t)>& pixel,
              int32_t home_x = 0, int32_t home_y = 0);
  int32_t add_solid(int32_t width, int32_t height, uint8_t colour, int32_t home_x = 0, int32_t home_y = 0);
  Sprite& sprite(int32_t index) { return sprites_[static_cast<size_t>(index)]; }
  std::vector<uint8_t> build() const;

 private:
  std::vector<Sprite> sprites_;
};

// A built sheet kept alive for a test, seen through the game's SpriteSheet.
struct TestSheet {
  std::vector<uint8_t> bytes;
  SpriteSheet sheet() { return SpriteSheet{bytes.data(), static_cast<int32_t>(bytes.size()), static_cast<int32_t>(bytes.size())}; }
};

// Writes a little-endian 16- or 24-bit field of record index in a built sheet (damaged-sheet tests).
void poke_record(std::vector<uint8_t>& sheet, int32_t index, int32_t field_offset, uint32_t value, int32_t bytes);
// Copies a built sheet into the work buffer and makes it the buffer sheet.
void install_buffer_sheet(const std::vector<uint8_t>& sheet);

// An 8-bit palette image: pixel indices and 256 RGB colours of 8 bits.
struct IndexImage {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> pixels;
  std::vector<uint8_t> palette;  // 768 bytes
};
bool read_index_png(const std::string& path, IndexImage& image, std::string& error);
bool write_index_png(const std::string& path, const IndexImage& image, std::string& error);

struct GoldenRect {
  int32_t x = 0, y = 0, width = 640, height = 480;
};

// Compares the frame (the rectangle of it) with tests/golden/NAME.png pixel for pixel, and the
// palette too when asked. On a mismatch the message counts the differences, gives their
// bounding box and the first few, and the actual picture is written next to the build as
// golden-actual/NAME.png. With PELLAX_UPDATE_GOLDEN=1 the expectation is rewritten instead.
::testing::AssertionResult frame_matches_golden(const std::string& name, GoldenRect rect = {},
                                                bool compare_palette = false);
