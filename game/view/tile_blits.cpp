// SPDX-License-Identifier: MIT
// The isometric blits: packed floor diamonds, bodies of 2-pixel pairs, slopes and outlines.
#include "game/view/tile_blits.h"

#include <cstring>

#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"

// Paints isometric tiles into frame_buffer straight from packed sheet data: floor diamonds as
// opaque spans, bodies and slopes as pairs of pixels in which 0 is transparent, and outlines in
// one colour. The caller first sets blit_x and blit_y, then blit_data_offset for a floor, or
// blit_body_offset and blit_rows for a body or slope; outlines take their place from diamond_col
// and diamond_row instead. Source spans are checked before reading and output is cut to the frame
// here, and no drawing routine changes these shared positions. The large, medium and small
// functions only pass fixed sizes to the general ones.
int32_t blit_body_offset = 0;
// Frame row and column of the top-left corner of an outline's bounding box, not of its top tip,
// which lies centre pixels further right.
int32_t diamond_row = 0;
int32_t diamond_col = 0;

// Clears only the state defined here; blit_x, blit_y, blit_data_offset and blit_rows keep their
// values.
void reset_tile_blits() {
  blit_body_offset = 0;
  diamond_row = 0;
  diamond_col = 0;
}

namespace {

// Half-width of diamond row r: the row is 4q + 2 bytes wide.
inline int32_t row_q(int32_t r, int32_t n) { return r < n / 2 ? r : n - 1 - r; }

// Packed bytes of a floor diamond of n rows: two triangles of 2, 6, 10 ... bytes.
inline int32_t floor_bytes(int32_t n) {
  // The widths 2, 6, 10 ... of half rows add up to 2 * half * half, and the diamond has two such
  // triangles. For n = 30, half is 15 and the result is 2 * (420 + 30) = 900 bytes.
  const int32_t half = n / 2;
  return 2 * (2 * half * (half - 1) + 2 * half);
}

// Copies n bytes of src to frame row y from column x, cut to the frame.
inline void put_span(int32_t x, int32_t y, const uint8_t* src, int32_t n) {
  // Also ends the half-floor calls for the two tip rows, whose length 2 * q is 0.
  if (y < 0 || y >= screen_height || n <= 0) return;
  // A negative x skips the hidden source bytes: x = -3 with n = 10 copies 7 bytes from src + 3 to
  // column 0. A span wholly to the left ends with n at or below 0 and is stopped by the last test.
  if (x < 0) {
    src -= x;
    n += x;
    x = 0;
  }
  if (x + n > screen_width) n = screen_width - x;
  if (n > 0) std::memcpy(frame_buffer + y * screen_width + x, src, static_cast<size_t>(n));
}

// One transparent pair at (x, y), dropped when it is not wholly inside the frame.
inline void put_pair(int32_t x, int32_t y, const uint8_t* pair) {
  // As unsigned, a negative y becomes a huge value, so one comparison rejects rows both above and
  // below the frame.
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(screen_height)) return;
  if (x < 0 || x > screen_width - 2) return;
  uint8_t* d = frame_buffer + y * screen_width + x;
  if (pair[0] != 0) d[0] = pair[0];
  if (pair[1] != 0) d[1] = pair[1];
}

// Like put_pair, with the same edge rule, but both pixels are written whatever the colour, 0
// included.
inline void paint_pair(int32_t x, int32_t y, uint8_t colour) {
  if (static_cast<uint32_t>(y) >= static_cast<uint32_t>(screen_height)) return;
  if (x < 0 || x > screen_width - 2) return;
  uint8_t* d = frame_buffer + y * screen_width + x;
  d[0] = colour;
  d[1] = colour;
}

inline int32_t iabs(int32_t v) { return v < 0 ? -v : v; }

// The body bytes blit_rows stored rows of row_bytes from blit_body_offset, or null when they
// lie outside the sheet.
const uint8_t* body_source(const SpriteSheet& sheet, int32_t row_bytes) {
  if (frame_buffer == nullptr || blit_rows <= 0) return nullptr;
  // Stored rows follow each other without gaps, so the stride and the row width are the same
  // number.
  if (!sheet_span_ok(sheet, blit_body_offset, blit_rows, row_bytes, row_bytes)) return nullptr;
  return sheet.data + blit_body_offset;
}

// The floor rows of a part: 0 all, 1 the upper half, 2 the lower half.
inline void part_rows(int32_t part, int32_t n, int32_t& first, int32_t& end) {
  // With n = 30, part 1 covers rows 0 to 14 and part 2 rows 15 to 29; the two widest rows, 14 and
  // 15, fall one in each half.
  first = part == 2 ? n / 2 : 0;
  end = part == 1 ? n / 2 : n;
}

// Which columns of the diamond are drawn. The halves leave out the middle pair, which belongs to
// neither side.
enum class Half { whole, right, left };

void floor_rows(const SpriteSheet& sheet, int32_t part, int32_t n, int32_t c, Half half) {
  if (frame_buffer == nullptr || n < 2) return;
  // The whole diamond must lie in the sheet even when only a part of it is drawn.
  if (!sheet_span_ok(sheet, blit_data_offset, 1, 0, floor_bytes(n))) return;
  const uint8_t* src = sheet.data + blit_data_offset;
  int32_t first, end;
  part_rows(part, n, first, end);
  int32_t offset = 0;
  // Walks the rows from the top even when the part starts lower, because the rows differ in length
  // and the source offset is known only by adding up the widths before it.
  for (int32_t r = 0; r < n; ++r) {
    const int32_t q = row_q(r, n);
    const int32_t width = 4 * q + 2;
    if (r >= first && r < end) {
      const int32_t y = blit_y + r;
      switch (half) {
        // Row r starts 2 * q left of the centre. With c = 28, row 0 puts 2 pixels at blit_x + 28
        // and row 14 puts 58 pixels at blit_x.
        case Half::whole: put_span(blit_x + c - 2 * q, y, src + offset, width); break;
        // Takes the last 2 * q bytes, past the middle pair, and puts them at blit_x itself: here
        // blit_x is the left edge of the half, not of the whole tile.
        case Half::right: put_span(blit_x, y, src + offset + width - 2 * q, 2 * q); break;
        // Keeps the whole tile's blit_x, so the left half lands where it would in a whole floor.
        case Half::left: put_span(blit_x + c - 2 * q, y, src + offset, 2 * q); break;
      }
    }
    // Must also run for rows outside the part, or the later rows would read from the wrong place.
    offset += width;
  }
}

}  // namespace

// ---- Floors ----
void blit_floor_diamond(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre) {
  floor_rows(sheet, part, rows, centre, Half::whole);
}
// The sizes in all the wrappers come from one k of 14, 6 or 2: a diamond has 2 * (k + 1) rows and
// centre 2 * k, a body has 2 * k + 1 pairs, a slope k + 1. For k = 14 that is 30, 28, 29 and 15;
// they have to change together for floors, bodies and outlines to fit.
void blit_floor_large(const SpriteSheet& sheet, int32_t part) { blit_floor_diamond(sheet, part, 30, 28); }
void blit_floor_medium(const SpriteSheet& sheet, int32_t part) { blit_floor_diamond(sheet, part, 14, 12); }
void blit_floor_small(const SpriteSheet& sheet, int32_t part) { blit_floor_diamond(sheet, part, 6, 4); }
void blit_floor_right(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre) {
  floor_rows(sheet, part, rows, centre, Half::right);
}
void blit_floor_left(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre) {
  floor_rows(sheet, part, rows, centre, Half::left);
}
void blit_floor_right_large(const SpriteSheet& sheet, int32_t part) { blit_floor_right(sheet, part, 30, 28); }
void blit_floor_right_medium(const SpriteSheet& sheet, int32_t part) { blit_floor_right(sheet, part, 14, 12); }
// The small halves take no part and draw all six rows.
void blit_floor_right_small(const SpriteSheet& sheet) { blit_floor_right(sheet, 0, 6, 4); }
void blit_floor_left_large(const SpriteSheet& sheet, int32_t part) { blit_floor_left(sheet, part, 30, 28); }
void blit_floor_left_medium(const SpriteSheet& sheet, int32_t part) { blit_floor_left(sheet, part, 14, 12); }
void blit_floor_left_small(const SpriteSheet& sheet) { blit_floor_left(sheet, 0, 6, 4); }

// ---- Full bodies ----
void blit_body(const SpriteSheet& sheet, int32_t h, int32_t pairs, int32_t part) {
  const uint8_t* src = body_source(sheet, 2 * pairs);
  if (src == nullptr) return;
  // The middle column. Unlike for floors, part here picks columns: 1 the right half, 2 the left
  // half, both without the middle pair.
  const int32_t e = pairs / 2;
  const int32_t top = blit_y - h;
  const int32_t j0 = part == 1 ? e + 1 : 0;
  const int32_t j1 = part == 2 ? e : pairs;
  // Shifted so that the first drawn column, e + 1, lands on blit_x, as in the right half floors.
  const int32_t x0 = part == 1 ? blit_x - 2 * (e + 1) : blit_x;
  for (int32_t i = 0; i < blit_rows; ++i, src += 2 * pairs) {
    // Stored rows run from the bottom up, and each is bent into a roof shape: the middle pair
    // stands on base and every column away from it is one pixel lower. Row 0 thus lies just above
    // the upper edges of the floor diamond at blit_y.
    const int32_t base = blit_y - 1 - i;
    for (int32_t j = j0; j < j1; ++j) {
      const int32_t y = base + iabs(j - e);
      // Cuts the bent rows to a level top. With h = 10 and 29 pairs, the middle column uses stored
      // rows 0 to 9, while the outermost, 14 pixels lower, uses rows 0 to 23.
      if (y >= top) put_pair(x0 + 2 * j, y, src + 2 * j);
    }
  }
}
void blit_body_large(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 29, 0); }
void blit_body_medium(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 13, 0); }
void blit_body_small(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 5, 0); }
void blit_body_large_right(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 29, 1); }
void blit_body_medium_right(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 13, 1); }
void blit_body_small_right(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 5, 1); }
void blit_body_large_left(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 29, 2); }
void blit_body_medium_left(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 13, 2); }
void blit_body_small_left(const SpriteSheet& sheet, int32_t h) { blit_body(sheet, h, 5, 2); }

// Draws only what rises to row blit_y or above, with no upper limit other than the frame and
// blit_rows. Parts and columns are as in blit_body.
void blit_low_body(const SpriteSheet& sheet, int32_t pairs, int32_t part) {
  const uint8_t* src = body_source(sheet, 2 * pairs);
  if (src == nullptr) return;
  const int32_t e = pairs / 2;
  const int32_t j0 = part == 1 ? e + 1 : 0;
  const int32_t j1 = part == 2 ? e : pairs;
  const int32_t x0 = part == 1 ? blit_x - 2 * (e + 1) : blit_x;
  for (int32_t i = 0; i < blit_rows; ++i, src += 2 * pairs) {
    for (int32_t j = j0; j < j1; ++j) {
      const int32_t d = iabs(j - e);
      // A column d away from the middle is still below blit_y until stored row d, where it lands
      // exactly on blit_y. The outermost column of a large body therefore starts at row 14.
      if (i >= d) put_pair(x0 + 2 * j, blit_y - i + d, src + 2 * j);
    }
  }
}
void blit_low_body_large(const SpriteSheet& sheet) { blit_low_body(sheet, 29, 0); }
void blit_low_body_medium(const SpriteSheet& sheet) { blit_low_body(sheet, 13, 0); }
void blit_low_body_small(const SpriteSheet& sheet) { blit_low_body(sheet, 5, 0); }
void blit_low_body_large_right(const SpriteSheet& sheet) { blit_low_body(sheet, 29, 1); }
void blit_low_body_medium_right(const SpriteSheet& sheet) { blit_low_body(sheet, 13, 1); }
void blit_low_body_small_right(const SpriteSheet& sheet) { blit_low_body(sheet, 5, 1); }
void blit_low_body_large_left(const SpriteSheet& sheet) { blit_low_body(sheet, 29, 2); }
void blit_low_body_medium_left(const SpriteSheet& sheet) { blit_low_body(sheet, 13, 2); }
void blit_low_body_small_left(const SpriteSheet& sheet) { blit_low_body(sheet, 5, 2); }

// ---- Slopes ----
void blit_slope3(const SpriteSheet& sheet, int32_t h, int32_t k, int32_t part) {
  // The left side of a body with its middle column: k + 1 pairs per row, column 0 the lowest and
  // column k on the base line.
  const int32_t row_bytes = 2 * (k + 1);
  const uint8_t* src = body_source(sheet, row_bytes);
  if (src == nullptr) return;
  const int32_t top = blit_y - h;
  for (int32_t i = 0; i < blit_rows; ++i, src += row_bytes) {
    // Only part 2 uses this. Below h it marks the pair of column k, so that column is left out;
    // from row h on it stays at top, so the other columns lose their pair on the top line.
    const int32_t base = i < h ? blit_y - 1 - i : top;
    for (int32_t j = 0; j <= k; ++j) {
      const int32_t y = blit_y - 1 - i + (k - j);
      if (y < top || (part == 2 && y == base)) continue;
      put_pair(blit_x + 2 * j, y, src + 2 * j);
    }
  }
}
void blit_slope3_large(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope3(sheet, h, 14, part); }
void blit_slope3_medium(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope3(sheet, h, 6, part); }
void blit_slope3_small(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope3(sheet, h, 2, part); }

void blit_slope3_low(const SpriteSheet& sheet, int32_t k, int32_t part) {
  const int32_t row_bytes = 2 * (k + 1);
  const uint8_t* src = body_source(sheet, row_bytes);
  if (src == nullptr) return;
  // Part 2 leaves out column k, the middle one.
  const int32_t last = part == 2 ? k - 1 : k;
  for (int32_t i = 0; i < blit_rows; ++i, src += row_bytes) {
    for (int32_t j = 0; j <= last; ++j) {
      // Column j reaches blit_y at stored row k - j, so column k starts at row 0 and column 0 at
      // row k.
      if (i >= k - j) put_pair(blit_x + 2 * j, blit_y - i + (k - j), src + 2 * j);
    }
  }
}
void blit_slope3_low_large(const SpriteSheet& sheet, int32_t part) { blit_slope3_low(sheet, 14, part); }
void blit_slope3_low_medium(const SpriteSheet& sheet, int32_t part) { blit_slope3_low(sheet, 6, part); }
void blit_slope3_low_small(const SpriteSheet& sheet, int32_t part) { blit_slope3_low(sheet, 2, part); }

void blit_slope4(const SpriteSheet& sheet, int32_t h, int32_t k, int32_t part) {
  const int32_t row_bytes = 2 * (k + 1);
  const uint8_t* src = body_source(sheet, row_bytes);
  if (src == nullptr) return;
  const int32_t top = blit_y - h;
  // For part 2, column 1 lands on blit_x, so blit_x is the left edge of the right half; otherwise
  // it is the left edge of the whole tile and the slope starts 2 * k further right.
  const int32_t x0 = part == 2 ? blit_x - 2 : blit_x + 2 * k;
  for (int32_t i = 0; i < blit_rows; ++i, src += row_bytes) {
    const int32_t base = blit_y - 1 - i;
    // The middle column is drawn for part 0 only. It stands on base itself, so i < h is the same
    // cut at top that the loop makes for the other columns.
    if (part == 0 && i < h) put_pair(blit_x + 2 * k, base, src + 2);
    for (int32_t j = 1; j <= k; ++j) {
      const int32_t y = base + j;
      if (y >= top) put_pair(x0 + 2 * j, y, src + 2 * j);
    }
  }
}
void blit_slope4_large(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope4(sheet, h, 14, part); }
void blit_slope4_medium(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope4(sheet, h, 6, part); }
void blit_slope4_small(const SpriteSheet& sheet, int32_t h, int32_t part) { blit_slope4(sheet, h, 2, part); }

void blit_slope4_low(const SpriteSheet& sheet, int32_t k, int32_t part) {
  const int32_t row_bytes = 2 * (k + 1);
  const uint8_t* src = body_source(sheet, row_bytes);
  if (src == nullptr) return;
  if (part != 2) put_pair(blit_x + 2 * k, blit_y, src + 2 * k);
  // Row 0 is finished: only the middle column reaches blit_y there, so part 2 draws nothing of it,
  // but its bytes still have to be passed.
  src += row_bytes;
  for (int32_t i = 1; i < blit_rows; ++i, src += row_bytes) {
    // Column j comes up to blit_y at row j, so row i shows columns up to i and, from row k on, all
    // of them.
    const int32_t last = i < k ? i : k;
    if (part == 2) {
      // Column 0 is the middle one and is left out; column 1 moves to blit_x.
      for (int32_t j = 1; j <= last; ++j) put_pair(blit_x + 2 * (j - 1), blit_y - i + j, src + 2 * j);
    } else {
      for (int32_t j = 0; j <= last; ++j) put_pair(blit_x + 2 * (k + j), blit_y - i + j, src + 2 * j);
    }
  }
}
void blit_slope4_low_large(const SpriteSheet& sheet, int32_t part) { blit_slope4_low(sheet, 14, part); }
void blit_slope4_low_medium(const SpriteSheet& sheet, int32_t part) { blit_slope4_low(sheet, 6, part); }
void blit_slope4_low_small(const SpriteSheet& sheet, int32_t part) { blit_slope4_low(sheet, 2, part); }

// ---- Outlines ----
namespace {
// Left edge of outline row i, matching the floor's rows. With n = 30 and c = 28 it runs from 28 at
// row 0 to 0 at row 14, stays 0 at row 15 and returns to 28 at row 29.
inline int32_t outline_offset(int32_t i, int32_t n, int32_t c) { return i < n / 2 ? c - 2 * i : 2 * (i - n / 2); }
}  // namespace

void blit_diamond_outline(uint8_t colour, int32_t part, int32_t rows, int32_t centre) {
  if (frame_buffer == nullptr) return;
  int32_t first, end;
  part_rows(part, rows, first, end);
  for (int32_t i = first; i < end; ++i) {
    const int32_t g = outline_offset(i, rows, centre);
    paint_pair(diamond_col + g, diamond_row + i, colour);
    // The right edge mirrors the left about centre. On the tip rows both are the same pair, which
    // is painted once.
    if (2 * centre - g != g) paint_pair(diamond_col + 2 * centre - g, diamond_row + i, colour);
  }
}

void blit_diamond_side(uint8_t colour, int32_t part, int32_t rows, int32_t centre, int32_t right) {
  // One side is drawn only for a whole tile; the other parts paint nothing.
  if (frame_buffer == nullptr || part != 0 || rows < 3) return;
  // The tip rows are left out, since they belong to both sides.
  for (int32_t i = 1; i <= rows - 2; ++i) {
    const int32_t g = outline_offset(i, rows, centre);
    paint_pair(diamond_col + (right != 0 ? 2 * centre - g : g), diamond_row + i, colour);
  }
}
void blit_diamond_left_large(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 30, 28, 0); }
void blit_diamond_left_medium(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 14, 12, 0); }
void blit_diamond_left_small(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 6, 4, 0); }
void blit_diamond_right_large(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 30, 28, 1); }
void blit_diamond_right_medium(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 14, 12, 1); }
void blit_diamond_right_small(uint8_t colour, int32_t part) { blit_diamond_side(colour, part, 6, 4, 1); }
