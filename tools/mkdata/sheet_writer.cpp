// SPDX-License-Identifier: MIT
// Builds sprite-sheet files: records, shared pixel blobs, isometric packing and index marks.
#include "tools/mkdata/sheet_writer.h"

#include <algorithm>
#include <cstring>
#include <map>

namespace mkdata {

namespace {

// Paints numbered placeholder sprites and serializes them into sheet files. The painters draw
// palette indices on a Canvas, whose pixels become a Sprite either whole or, for isometric tiles,
// repacked by pack_iso into floor and body bytes. SheetBuilder collects the sprites, storing equal
// pixel data once, and finish writes header, records and blobs, so every set must come before it.
// build_fitted_sheet repeats that whole cycle with coarser pictures until the result fits a given
// size.
constexpr size_t HEADER_BYTES = 8;
constexpr size_t RECORD_BYTES = 16;

void put16(uint8_t* p, unsigned v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

// 3x5 digit shapes, one row per byte, bit 2 the left column.
constexpr uint8_t DIGITS[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

// The columns depend on each other: the widest floor row has 4 * 14 + 2 = 58 pixels at zoom 0,
// centre is twice that largest q, and floor_bytes is the sum of all row widths. Changing one value
// alone breaks the packing.
constexpr IsoSize ISO_SIZES[3] = {
    {58, 30, 28, 900, 29, 58},
    {26, 14, 12, 196, 13, 26},
    {10, 6, 4, 36, 5, 10},
};

}  // namespace

SheetBuilder::SheetBuilder(size_t count) : records_(count) {}

// An index outside the count given to the constructor throws through at(). The record keeps the
// sprite's header fields, while its pixels live only in the shared blob, matched by content and
// not by size or shape.
void SheetBuilder::set(size_t index, const Sprite& sprite) {
  Record& r = records_.at(index);
  r.head = sprite;
  r.head.pixels.clear();
  // Blobs keep their first-use order, so the pixels of low indices come first in the
  // file (the province view reads only the front part of the shared top sheet).
  auto found = blob_index_.find(sprite.pixels);
  if (found != blob_index_.end()) {
    r.blob = found->second;
    return;
  }
  r.blob = blobs_.size();
  blob_index_.emplace(sprite.pixels, r.blob);
  blobs_.push_back(sprite.pixels);
  blob_bytes_ += sprite.pixels.size();
}

size_t SheetBuilder::bytes_needed() const {
  return HEADER_BYTES + RECORD_BYTES * records_.size() + blob_bytes_;
}

// Fails in two ways: when the sheet exceeds file_size, which leaves out untouched, or when the
// blobs end past the 24-bit offset range, by which time out has been overwritten. The builder
// itself is not changed.
bool SheetBuilder::finish(size_t file_size, Bytes& out) const {
  if (bytes_needed() > file_size) return false;
  out.assign(file_size, 0);
  std::memcpy(out.data(), "MKDATA\x1a\0", HEADER_BYTES);
  std::vector<size_t> offsets(blobs_.size());
  // Blobs follow the last record directly; a sheet with one sprite has its pixels at 8 + 16 = byte
  // 24.
  size_t at = HEADER_BYTES + RECORD_BYTES * records_.size();
  for (size_t b = 0; b < blobs_.size(); ++b) {
    offsets[b] = at;
    // An empty blob may have a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!blobs_[b].empty()) std::memcpy(out.data() + at, blobs_[b].data(), blobs_[b].size());
    at += blobs_[b].size();
  }
  if (at > 0xFFFFFF) return false;
  for (size_t i = 0; i < records_.size(); ++i) {
    const Record& r = records_[i];
    uint8_t* p = out.data() + HEADER_BYTES + RECORD_BYTES * i;
    put16(p, r.head.width);
    put16(p + 2, r.head.height);
    // With no blobs there is no offsets entry to read, so records point at the end of the record
    // table.
    size_t off = blobs_.empty() ? at : offsets[r.blob];
    p[4] = uint8_t(off);
    p[5] = uint8_t(off >> 8);
    p[6] = uint8_t(off >> 16);
    p[7] = 0;
    put16(p + 8, r.head.home_x);
    put16(p + 10, r.head.home_y);
    p[12] = r.head.shape;
    p[13] = r.head.byte13;
    p[14] = r.head.byte14;
    p[15] = 0;
  }
  return true;
}

// Clipping is left to put, so a rectangle may hang over any edge of the canvas.
void Canvas::fill_rect(int x, int y, int w, int h, uint8_t c) {
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) put(i, j, c);
}

void Canvas::frame_rect(int x, int y, int w, int h, uint8_t c) {
  for (int i = x; i < x + w; ++i) {
    put(i, y, c);
    put(i, y + h - 1, c);
  }
  for (int j = y; j < y + h; ++j) {
    put(x, j, c);
    put(x + w - 1, j, c);
  }
}

const IsoSize& iso_size(int zoom) { return ISO_SIZES[std::clamp(zoom, 0, 2)]; }

// Each digit takes three columns and a gap, with no gap after the last: 123 is 3 * 4 - 1 = 11
// wide, and 0 still counts as one digit.
int label_width(unsigned value) {
  int digits = 1;
  while (value >= 10) {
    value /= 10;
    ++digits;
  }
  return digits * 4 - 1;
}

void draw_label(Canvas& canvas, int x, int y, unsigned value, uint8_t colour) {
  char text[12];
  int n = 0;
  // Digits come out lowest first and are drawn from the end of the buffer; testing after the step
  // lets 0 produce a digit.
  do {
    text[n++] = char('0' + value % 10);
    value /= 10;
  } while (value != 0);
  for (int k = n - 1; k >= 0; --k, x += 4) {
    const uint8_t* d = DIGITS[text[k] - '0'];
    for (int row = 0; row < 5; ++row)
      for (int col = 0; col < 3; ++col)
        if (d[row] & (4 >> col)) canvas.put(x + col, y + row, colour);
  }
}

void draw_label_centred(Canvas& canvas, int cx, int cy, unsigned value, uint8_t colour) {
  int w = label_width(value);
  int x = cx - w / 2;
  int y = cy - 2;
  // A label that would cross an edge is dropped whole, since a clipped number could be read as
  // another one.
  if (x < 0 || y < 0 || x + w > canvas.width || y + 5 > canvas.height) return;
  draw_label(canvas, x, y, value, colour);
}

void draw_label_scaled(Canvas& canvas, int x, int y, unsigned value, int scale, uint8_t colour) {
  const int w = label_width(value);
  // The label is drawn once at normal size and each set pixel is then enlarged. Colour 0 would
  // draw nothing, because it equals the blank background.
  Canvas mark(w, 5);
  draw_label(mark, 0, 0, value, colour);
  for (int row = 0; row < 5; ++row)
    for (int col = 0; col < w; ++col)
      if (mark.at(col, row)) canvas.fill_rect(x + col * scale, y + row * scale, scale, scale, colour);
}

uint8_t ramp_colour(int ramp, int shade) {
  // The double modulo also wraps negative ramps, so -1 becomes 19 and 21 becomes 1. Callers rely
  // on this when they add offsets such as ramp + 10; the result stays within 96..255.
  ramp = ((ramp % RAMP_COUNT) + RAMP_COUNT) % RAMP_COUNT;
  return uint8_t(96 + ramp * 8 + std::clamp(shade, 0, 7));
}

namespace {

// Half-width of diamond row r (q in the packing rule).
int diamond_q(const IsoSize& s, int r) { return r < s.rows / 2 ? r : s.rows - 1 - r; }

// Paints a diamond whose top row is canvas row top.
void paint_diamond(Canvas& canvas, const IsoSize& s, int top, uint8_t fill, uint8_t edge) {
  for (int r = 0; r < s.rows; ++r) {
    int q = diamond_q(s, r);
    int x0 = s.centre - 2 * q;
    int w = 4 * q + 2;
    for (int i = 0; i < w; ++i) {
      // The sides move two pixels per row, so a border two pixels wide joins into an unbroken
      // outline.
      bool border = i < 2 || i >= w - 2 || r == 0 || r == s.rows - 1;
      canvas.put(x0 + i, top + r, border ? edge : fill);
    }
  }
}

// Cuts floor diamond and body rows out of a canvas whose floor diamond starts at row body_rows.
Bytes pack_iso(const Canvas& canvas, const IsoSize& s, int body_rows) {
  Bytes out;
  out.reserve(size_t(s.floor_bytes) + size_t(body_rows) * size_t(s.row_bytes));
  for (int r = 0; r < s.rows; ++r) {
    int q = diamond_q(s, r);
    int x0 = s.centre - 2 * q;
    for (int i = 0; i < 4 * q + 2; ++i) out.push_back(canvas.at(x0 + i, body_rows + r));
  }
  int e = s.pairs / 2;
  // Each body row is a chevron, not a straight line: the middle pair is highest and the outer
  // pairs lie |j - e| rows lower, following the floor's upper edge. Row i = 0 rests directly on
  // the floor and later rows climb. At zoom 0 with 10 body rows, the middle pair starts at y = 9
  // and pair 0 at y = 23, just above floor row 24.
  for (int i = 0; i < body_rows; ++i) {
    for (int j = 0; j < s.pairs; ++j) {
      int y = body_rows - 1 - i + std::abs(j - e);
      out.push_back(canvas.at(2 * j, y));
      out.push_back(canvas.at(2 * j + 1, y));
    }
  }
  return out;
}

}  // namespace

Sprite iso_box_sprite(int zoom, int body_rows, int ramp, unsigned label) {
  const IsoSize& s = iso_size(zoom);
  Canvas canvas(s.width, s.rows + body_rows);
  // The faces: in each column, from just below the top face's lower edge down by the
  // body's height (the floor diamond's lower edge), with a dark rim at the bottom.
  for (int x = 0; x < s.width; ++x) {
    bool left = x <= s.centre;
    // The smallest q whose diamond row reaches column x. At zoom 0, x = 0 gives 14, so the face
    // starts at row 30 - 14 = 16; x = 28 gives 0 and row 30.
    int q_min = left ? (s.centre - x + 1) / 2 : (x - s.centre) / 2;
    int below_top = s.rows - q_min;
    // too small for digits: the face shades tell neighbouring sprites apart
    int face = zoom < 2 ? (left ? 2 : 4) : (left ? int(label / 6 % 4) : 4 + int(label / 24 % 4));
    for (int k = 0; k < body_rows; ++k)
      canvas.put(x, below_top + k, ramp_colour(ramp, k == body_rows - 1 && body_rows > 1 ? 0 : face));
  }
  // At zoom 2 the label is spread over three shades, top label % 6, left label / 6 % 4 and right
  // label / 24 % 4, which gives 96 combinations. Label 50 gets shades 4, 0 and 6.
  paint_diamond(canvas, s, 0, ramp_colour(ramp, zoom < 2 ? 6 : 2 + int(label % 6)), ramp_colour(ramp, 1));
  if (zoom < 2) draw_label_centred(canvas, s.centre + 1, s.rows / 2, label, 16);
  Sprite sp;
  sp.width = uint16_t(s.width);
  sp.height = uint16_t(s.rows + body_rows);
  sp.shape = body_rows > 0 ? 2 : 0;
  // Stored in one byte, so body_rows must not exceed 255.
  sp.byte13 = uint8_t(body_rows);
  sp.pixels = pack_iso(canvas, s, body_rows);
  return sp;
}

Sprite iso_floor_sprite(int zoom, int ramp, int shade, unsigned label) {
  const IsoSize& s = iso_size(zoom);
  Canvas canvas(s.width, s.rows);
  // The rim lies three shades from the fill, toward whichever side has room: fill 5 gets rim 2,
  // and fill 2 gets rim 5.
  paint_diamond(canvas, s, 0, ramp_colour(ramp, shade), ramp_colour(ramp, shade > 3 ? shade - 3 : shade + 3));
  if (zoom < 2)
    draw_label_centred(canvas, s.centre + 1, s.rows / 2, label, shade > 3 ? 16 : 15);
  else
    canvas.fill_rect(s.centre, s.rows / 2 - 1, 2, 2, ramp_colour(ramp + 10 + int(label / 8), int(label % 8)));
  Sprite sp;
  sp.width = uint16_t(s.width);
  sp.height = uint16_t(s.rows);
  sp.pixels = pack_iso(canvas, s, 0);
  return sp;
}

Sprite plain_sprite(int w, int h, int ramp, unsigned label) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  Canvas canvas(w, h);
  // Sprites too small for their digits vary their fill and rim instead.
  bool digits = label_width(label) <= w - 2 && h >= 7;
  // Without digits, label 38 becomes fill 3 + 38 % 5 = 6, rim 7 % 3 = 1 and, from 4 x 4 up, a dot
  // of shade 38 / 15 = 2.
  canvas.fill_rect(0, 0, w, h, ramp_colour(ramp, digits ? 5 : 3 + int(label % 5)));
  if (w > 2 && h > 2) canvas.frame_rect(0, 0, w, h, ramp_colour(ramp, digits ? 1 : int(label / 5 % 3)));
  if (digits)
    draw_label_centred(canvas, w / 2, h / 2, label, 16);
  else if (w >= 4 && h >= 4)
    canvas.fill_rect(w / 2 - 1, h / 2 - 1, 2, 2, ramp_colour(ramp + 10, int(label / 15 % 8)));
  return canvas.take_sprite();
}

bool build_fitted_sheet(size_t count, size_t file_size, int levels,
                        const std::function<Sprite(size_t, size_t, int)>& draw, Bytes& out) {
  static constexpr size_t RUNS[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32};
  // Levels form the inner loop, so detail is given up before neighbours share a picture. With run
  // 4, sprite 6 is drawn with label 4; space is saved only if draw then returns identical pixels.
  for (size_t run : RUNS) {
    for (int level = 0; level < levels; ++level) {
      SheetBuilder sheet(count);
      for (size_t i = 0; i < count; ++i) sheet.set(i, draw(i, i - i % run, level));
      if (sheet.finish(file_size, out)) return true;
    }
  }
  return false;
}

}  // namespace mkdata
