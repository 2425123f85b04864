// SPDX-License-Identifier: MIT
// Builds sprite-sheet files: records, shared pixel blobs, isometric packing and index marks.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace mkdata {

using Bytes = std::vector<uint8_t>;

// One sprite as it goes into a sheet; called by every sheet maker.
struct Sprite {
  uint16_t width = 0;
  uint16_t height = 0;
  uint16_t home_x = 0;
  uint16_t home_y = 0;
  uint8_t shape = 0;   // byte 12: body shape of a map sprite
  uint8_t byte13 = 0;  // body rows, glyph top, or standing row
  uint8_t byte14 = 0;  // standing column of a battle unit
  Bytes pixels;        // exactly the bytes the readers take for this sprite
};

// Lays out a sheet: 8-byte header, 16-byte records, then each distinct pixel blob once.
// Called by the sheet makers; identical pictures share one blob.
class SheetBuilder {
 public:
  explicit SheetBuilder(size_t count);
  void set(size_t index, const Sprite& sprite);
  size_t bytes_needed() const;
  // Pads the sheet with zeros to exactly file_size; false when it does not fit.
  bool finish(size_t file_size, Bytes& out) const;

 private:
  struct Record {
    Sprite head;
    size_t blob = 0;
  };
  std::vector<Record> records_;
  std::vector<Bytes> blobs_;
  std::map<Bytes, size_t> blob_index_;
  size_t blob_bytes_ = 0;
};

// A w x h picture of palette indices (0 transparent) that sprites are cut from.
struct Canvas {
  int width;
  int height;
  Bytes pixels;
  Canvas(int w, int h) : width(w), height(h), pixels(size_t(w) * size_t(h), 0) {}
  void put(int x, int y, uint8_t c) {
    if (x >= 0 && y >= 0 && x < width && y < height) pixels[size_t(y) * width + x] = c;
  }
  uint8_t at(int x, int y) const {
    return (x >= 0 && y >= 0 && x < width && y < height) ? pixels[size_t(y) * width + x] : 0;
  }
  void fill_rect(int x, int y, int w, int h, uint8_t c);
  void frame_rect(int x, int y, int w, int h, uint8_t c);
  // The drawn pixels as a sprite of the canvas's size; the canvas is left empty.
  Sprite take_sprite() {
    Sprite s;
    s.width = uint16_t(width);
    s.height = uint16_t(height);
    s.pixels = std::move(pixels);
    return s;
  }
};

// The three isometric tile sizes (zoom 0 large, 1 medium, 2 small).
struct IsoSize {
  int width;        // 58, 26, 10
  int rows;         // 30, 14, 6
  int centre;       // 28, 12, 4
  int floor_bytes;  // 900, 196, 36
  int pairs;        // 29, 13, 5
  int row_bytes;    // 58, 26, 10
};
const IsoSize& iso_size(int zoom);

// Width of a label drawn with the 3x5 digit marks.
int label_width(unsigned value);
// Draws value in 3x5 digits with its top-left at (x, y); called by every painter.
void draw_label(Canvas& canvas, int x, int y, unsigned value, uint8_t colour);
// Draws the label centred at (cx, cy) when it fits inside the canvas.
void draw_label_centred(Canvas& canvas, int cx, int cy, unsigned value, uint8_t colour);
// Draws the label with each digit pixel a scale x scale block, its top-left at (x, y); the
// pictures' large numbers.
void draw_label_scaled(Canvas& canvas, int x, int y, unsigned value, int scale, uint8_t colour);

// Colours of one hue ramp: shade 0 dark .. 7 light; called by the painters.
uint8_t ramp_colour(int ramp, int shade);
constexpr int RAMP_COUNT = 20;

// A box standing on a floor diamond: body_rows rows of body above it, faces shaded,
// the label on its top face; packed as floor diamond then body rows bottom first.
Sprite iso_box_sprite(int zoom, int body_rows, int ramp, unsigned label);
// A flat floor diamond in the ramp's colours with the label on it.
Sprite iso_floor_sprite(int zoom, int ramp, int shade, unsigned label);
// A plain w x h sprite: a framed block with the label; called for figures, icons, parts.
Sprite plain_sprite(int w, int h, int ramp, unsigned label);

// Picks a layout that fits: tries every detail level with one picture per sprite, then lets
// runs of 2, 3, 4 ... neighbouring sprites share the picture of the run's first sprite.
// draw(index, label, level) makes sprite index showing label at detail level 0..levels-1.
bool build_fitted_sheet(size_t count, size_t file_size, int levels,
                        const std::function<Sprite(size_t, size_t, int)>& draw, Bytes& out);

}  // namespace mkdata
