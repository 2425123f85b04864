// SPDX-License-Identifier: MIT
// The blit registers, the two clipping routines and the pixel-moving loops behind every sprite draw.
#include "game/gfx/blitter.h"

#include <cstring>

#include "game/gfx/graphics.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

// Moves sheet pixels, small patterns and solid runs into the frame buffer, with global registers
// carrying the state from one step to the next. A clipped draw loads a record, clips horizontally,
// clips vertically and then calls a blit. Clipping moves the destination and blit_data_offset past
// the cut part and sets the visible size. The sprite blits meet in blit_rows_of, which checks
// source and destination before it writes a byte. The registers keep their values between draws,
// so each draw must set those its blit reads.
int32_t blit_x = 0;
int32_t blit_y = 0;
int32_t blit_width = 0;
int32_t blit_height = 0;
int32_t blit_sprite_index = 0;
int32_t blit_record_offset = 0;
int32_t blit_data_offset = 0;
int32_t blit_rows = 0;
int32_t blit_clip_width = 0;
int32_t blit_src_skip = 0;
int32_t blit_dst_skip = 0;
int32_t blit_opaque = 0;
uint8_t blit_colour = 0;
uint8_t clip_horizontal_result = 0;
uint8_t clip_vertical_result = 0;

namespace {

constexpr int64_t FRAME_BYTES = int64_t{screen_width} * screen_height;

// The frame bytes rows x row_bytes at (x, y), 640 apart, when they lie inside the frame; the
// blits' last guard, so that no register value can make them write outside the buffer or
// wrap from one row into the next.
uint8_t* frame_span(int32_t x, int32_t y, int32_t rows, int32_t row_bytes) {
  // Refusal is whole, never partial: the caller gets a pointer good for the entire block or
  // nullptr, and then draws nothing.
  if (frame_buffer == nullptr || rows <= 0 || row_bytes <= 0) return nullptr;
  // Subtracting from screen_width instead of adding to x keeps a huge row_bytes from overflowing.
  // At x 630 a row of 16 is refused because only 10 columns remain.
  if (x < 0 || row_bytes > screen_width - x) return nullptr;
  const int64_t first = int64_t{y} * screen_width + x;
  // The last row counts only its own bytes, not a full 640, so a block that touches the
  // bottom-right corner still passes. A negative y gives a negative first and fails below.
  const int64_t end = first + int64_t{rows - 1} * screen_width + row_bytes;
  if (first < 0 || end > FRAME_BYTES) return nullptr;
  return frame_buffer + first;
}

#if defined(__SSE2__)
// Byte-wise select: the destination where the source is 0, else the source (or the paint
// colour). Branch-free, since sprites mix holes and ink in every pattern.
template <bool paint>
inline __m128i select(__m128i v, __m128i old, __m128i colour) {
  // The mask is 0xFF where the source byte is 0. Source bytes 0, 7 over 33, 34 give 33, 7, or 33,
  // 5 when painting with colour 5.
  const __m128i hole = _mm_cmpeq_epi8(v, _mm_setzero_si128());
  return _mm_or_si128(_mm_and_si128(hole, old), _mm_andnot_si128(hole, paint ? colour : v));
}

inline __m128i load16(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store16(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }
inline __m128i load8(const uint8_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); }
inline void store8(uint8_t* p, __m128i v) { _mm_storel_epi64(reinterpret_cast<__m128i*>(p), v); }
#endif

// Copies the non-zero bytes of one row of n bytes (paint: writes colour there instead). A
// tail shorter than a block is done as one more block that overlaps the last: selecting twice
// changes nothing, and the tail is worked out from the untouched row before any store, so
// no load waits on an overlapping store.
template <bool paint>
inline void select_row(const uint8_t* s, uint8_t* d, int32_t n, uint8_t colour) {
#if defined(__SSE2__)
  const __m128i c = _mm_set1_epi8(static_cast<char>(colour));
  if (n >= 16) {
    // With n = 20 the tail covers bytes 4 to 19 and the loop stores 0 to 15. Bytes 4 to 15 are
    // then written twice with equal values. Loading the tail after the loop would feed it bytes
    // already changed.
    const __m128i tail = select<paint>(load16(s + n - 16), load16(d + n - 16), c);
    int32_t i = 0;
    for (; i + 16 <= n; i += 16) store16(d + i, select<paint>(load16(s + i), load16(d + i), c));
    if (i < n) store16(d + n - 16, tail);
    return;
  }
  // Rows of 8 to 15 bytes take two 8-byte halves that may overlap: n = 11 uses bytes 0 to 7 and 3
  // to 10. Both are loaded before either is stored.
  if (n >= 8) {
    const __m128i head = select<paint>(load8(s), load8(d), c);
    const __m128i tail = select<paint>(load8(s + n - 8), load8(d + n - 8), c);
    store8(d, head);
    store8(d + n - 8, tail);
    return;
  }
#endif
  // Reached for rows under 8 bytes, or for every length without SSE2. A hole writes the old
  // destination byte back, which keeps the loop free of branches.
  for (int32_t i = 0; i < n; ++i) {
    const uint8_t v = s[i];
    d[i] = v != 0 ? (paint ? colour : v) : d[i];
  }
}

#if defined(__x86_64__) && defined(__GNUC__) && defined(__SSE2__)
#define PELLAX_BLIT_AVX2 1

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpsabi"  // internal helpers only; never called across the ABI
template <bool paint>
__attribute__((target("avx2"), always_inline)) inline __m256i pick32(const uint8_t* sp, const uint8_t* dp, __m256i c) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sp));
  const __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dp));
  // The blend takes its second operand where the mask is set, so the old pixel stays where the
  // source is 0.
  return _mm256_blendv_epi8(paint ? c : v, old, _mm256_cmpeq_epi8(v, _mm256_setzero_si256()));
}

// The same select 32 bytes at a time, for machines that have AVX2 (checked once at start).
template <bool paint>
__attribute__((target("avx2"))) void select_rows_avx2(const uint8_t* s, uint8_t* d, int32_t rows, int32_t n,
                                                      int32_t src_stride, uint8_t colour) {
  const __m256i c = _mm256_set1_epi8(static_cast<char>(colour));
  for (int32_t r = 0; r < rows; ++r, s += src_stride, d += screen_width) {
    // A 32-byte tail load would begin before the start of a narrower row, so such rows go to
    // select_row.
    if (n < 32) {
      select_row<paint>(s, d, n, colour);
      continue;
    }
    const __m256i tail = pick32<paint>(s + n - 32, d + n - 32, c);
    int32_t i = 0;
    // With n = 40 this stores bytes 0 to 31, and the tail worked out above then covers 8 to 39.
    for (; i + 32 <= n; i += 32) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), pick32<paint>(s + i, d + i, c));
    if (i < n) _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + n - 32), tail);
  }
}

#pragma GCC diagnostic pop

// Only the functions marked with the avx2 target use those instructions, so they may run only when
// this is true. Until the initialiser has run the flag is zero, and an early blit simply takes the
// narrower route.
const bool has_avx2 = [] {
  __builtin_cpu_init();  // this runs as a static initialiser, possibly before libgcc's own
  return __builtin_cpu_supports("avx2") != 0;
}();
#endif

inline void copy_row_transparent(const uint8_t* s, uint8_t* d, int32_t n) { select_row<false>(s, d, n, 0); }
inline void paint_row(const uint8_t* s, uint8_t* d, int32_t n, uint8_t colour) { select_row<true>(s, d, n, colour); }

// copy writes zero bytes as well; the other two treat a source byte of 0 as a hole.
enum class RowKind { copy, transparent, paint };

// The one loop behind the sprite blits: rows rows of row_bytes from the sheet at
// blit_data_offset (source rows src_stride apart) to (blit_x, blit_y).
void blit_rows_of(const SpriteSheet& sheet, int32_t rows, int32_t row_bytes, int32_t src_stride,
                  RowKind kind) {
  // Both checks are all or nothing: a sprite that partly leaves the frame is dropped, not trimmed.
  // Clipping has to happen before this point.
  if (!sheet_span_ok(sheet, blit_data_offset, rows, src_stride, row_bytes)) return;
  uint8_t* d = frame_span(blit_x, blit_y, rows, row_bytes);
  if (d == nullptr) return;
  const uint8_t* s = sheet.data + blit_data_offset;
  // Read once into a local, because the byte stores through d could alias the global and force a
  // reload for each pixel.
  const uint8_t colour = blit_colour;
#if defined(PELLAX_BLIT_AVX2)
  // Plain copies have no holes to select around, so they stay with memcpy below.
  if (has_avx2 && kind != RowKind::copy) {
    if (kind == RowKind::paint) {
      select_rows_avx2<true>(s, d, rows, row_bytes, src_stride, colour);
    } else {
      select_rows_avx2<false>(s, d, rows, row_bytes, src_stride, colour);
    }
    return;
  }
#endif
  for (int32_t r = 0; r < rows; ++r) {
    switch (kind) {
      case RowKind::copy: std::memcpy(d, s, static_cast<size_t>(row_bytes)); break;
      case RowKind::transparent: copy_row_transparent(s, d, row_bytes); break;
      case RowKind::paint: paint_row(s, d, row_bytes, colour); break;
    }
    s += src_stride;
    d += screen_width;
  }
}

void blit_block(const uint8_t* pattern, int32_t frame_offset, int32_t n) {
  if (pattern == nullptr || frame_buffer == nullptr) return;
  // The remainder is the column, so this test stops a block from wrapping into the next row. For n
  // = 2, column 638 passes and 639 is refused.
  if (frame_offset < 0 || frame_offset % screen_width > screen_width - n ||
      int64_t{frame_offset} + int64_t{n - 1} * screen_width + n > FRAME_BYTES) {
    return;
  }
  uint8_t* d = frame_buffer + frame_offset;
  for (int32_t r = 0; r < n; ++r) {
    // The pattern is n x n packed bytes, zeros included in the copy. Its length is not checked, so
    // the caller must supply all n * n bytes.
    std::memcpy(d, pattern + r * n, static_cast<size_t>(n));
    d += screen_width;
  }
}

void plot_run(int32_t x, int32_t y, uint8_t colour, int32_t n) {
  // A run that crosses the right edge is dropped whole: four pixels at x 638 draw nothing.
  uint8_t* d = frame_span(x, y, 1, n);
  if (d != nullptr) std::memset(d, colour, static_cast<size_t>(n));
}

}  // namespace

void reset_blit_registers() {
  // With blit_rows and blit_clip_width at 0, a clipped blit draws nothing until the clip routines
  // have run.
  blit_x = blit_y = blit_width = blit_height = 0;
  blit_sprite_index = blit_record_offset = blit_data_offset = 0;
  blit_rows = blit_clip_width = blit_src_skip = blit_dst_skip = blit_opaque = 0;
  blit_colour = clip_horizontal_result = clip_vertical_result = 0;
}

void clip_blit_horizontal(int32_t left, int32_t right) {
  int32_t visible = 0;
  // The range is half open, left to right - 1. Run this once per loaded record: blit_width keeps
  // the full width, so a second call would measure a sprite already cut as if it were whole.
  const int64_t end = int64_t{blit_x} + blit_width;
  if (blit_width <= 0 || right <= left) {
    clip_horizontal_result = CLIP_NOTHING;
  } else if (blit_x < left) {
    if (end > left) {
      // For blit_x -5 and width 20 in 0..640, cut is 5: blit_x becomes 0, the source starts 5
      // bytes later and 15 columns stay visible. Since end > left, cut is always less than
      // blit_width.
      const int32_t cut = left - blit_x;
      blit_x = left;
      blit_data_offset += cut;
      // Both edges: a sprite wider than the range is cut at the right as well.
      visible = end > right ? right - left : blit_width - cut;
      // CLIP_LEFT is reported even when the right edge is cut too; the visible width carries that
      // cut.
      clip_horizontal_result = CLIP_LEFT;
    } else {
      clip_horizontal_result = CLIP_NOTHING;
    }
  } else if (end <= right) {
    visible = blit_width;
    clip_horizontal_result = CLIP_INSIDE;
  } else if (blit_x < right) {
    visible = right - blit_x;
    clip_horizontal_result = CLIP_RIGHT;
  } else {
    clip_horizontal_result = CLIP_NOTHING;
  }
  // blit_clip_width plus blit_src_skip always equals blit_width, and the clipped blits rely on
  // that sum as their source stride. When nothing is visible the width is 0 and frame_span refuses
  // the draw.
  blit_clip_width = visible;
  blit_dst_skip = screen_width - visible;
  blit_src_skip = blit_width - visible;
}

void clip_blit_vertical(int32_t top, int32_t bottom) {
  int32_t rows = 0;
  const int64_t end = int64_t{blit_y} + blit_height;
  if (blit_height <= 0 || bottom <= top) {
    clip_vertical_result = CLIP_NOTHING;
  } else if (blit_y < top) {
    if (end > top) {
      const int32_t cut = top - blit_y;
      blit_y = top;
      // Skipped rows are stored at full width, so the step uses blit_width and not
      // blit_clip_width. With blit_y -3 and width 20 the offset grows by 60.
      blit_data_offset = static_cast<int32_t>(blit_data_offset + int64_t{cut} * blit_width);
      // Both edges, as horizontally: a sprite taller than the range stops at the bottom.
      rows = end > bottom ? bottom - top : blit_height - cut;
      clip_vertical_result = CLIP_TOP;
    } else {
      clip_vertical_result = CLIP_NOTHING;
    }
  } else if (end <= bottom) {
    rows = blit_height;
    clip_vertical_result = CLIP_INSIDE;
  } else if (blit_y < bottom) {
    rows = bottom - blit_y;
    clip_vertical_result = CLIP_BOTTOM;
  } else {
    clip_vertical_result = CLIP_NOTHING;
  }
  blit_rows = rows;
  // This reads the horizontal result, so that clip must run first. Afterwards clip_vertical_result
  // alone tells a caller whether anything is visible.
  if (clip_horizontal_result == CLIP_NOTHING) clip_vertical_result = CLIP_NOTHING;
}

bool load_blit_record(const SpriteSheet& sheet, int32_t index) {
  const uint8_t* record = sprite_record(sheet, index);
  // On failure the registers still describe the previous sprite, so the caller must not go on to
  // blit. On success blit_rows is left alone; the vertical clip sets it.
  if (record == nullptr) return false;
  blit_sprite_index = index;
  blit_record_offset = SHEET_HEADER_BYTES + SPRITE_RECORD_BYTES * index;
  blit_width = record_width(record);
  blit_height = record_height(record);
  blit_data_offset = record_data_offset(record);
  return true;
}

void blit_sprite_opaque(const SpriteSheet& sheet) {
  // Takes its row count from blit_height, so it needs no clip call first, unlike the blits that
  // read blit_rows.
  blit_rows_of(sheet, blit_height, blit_width, blit_width, RowKind::copy);
}

void blit_opaque_clipped(const SpriteSheet& sheet) {
  blit_rows_of(sheet, blit_rows, blit_clip_width, blit_clip_width + blit_src_skip, RowKind::copy);
}

void blit_sprite_transparent(const SpriteSheet& sheet) {
  // Uses the full width but the clipped row count, so it suits sprites that are whole horizontally
  // and perhaps cut at the top or bottom.
  blit_rows_of(sheet, blit_rows, blit_width, blit_width, RowKind::transparent);
}

void blit_transparent_clipped(const SpriteSheet& sheet) {
  blit_rows_of(sheet, blit_rows, blit_clip_width, blit_clip_width + blit_src_skip,
               RowKind::transparent);
}

void blit_sprite_clipped(const SpriteSheet& sheet) { blit_transparent_clipped(sheet); }

void blit_silhouette_clipped(const SpriteSheet& sheet) {
  blit_rows_of(sheet, blit_rows, blit_clip_width, blit_clip_width + blit_src_skip, RowKind::paint);
}

void blit_glyph_clipped(const SpriteSheet& sheet) { blit_silhouette_clipped(sheet); }

void blit_glyph_unclipped(const SpriteSheet& sheet) {
  // Reads blit_rows, so that must be set first, while the width is never clipped.
  if (!sheet_span_ok(sheet, blit_data_offset, blit_rows, blit_width, blit_width)) return;
  uint8_t* d = frame_span(blit_x, blit_y, blit_rows, blit_width);
  if (d == nullptr) return;
  // Rows 640 apart whatever blit_dst_skip holds, so the guard above stays true.
  blit_glyph(sheet.data + blit_data_offset, d, blit_width, blit_rows, 0, screen_width - blit_width,
             blit_opaque);
}

void blit_glyph(const uint8_t* source, uint8_t* destination, int32_t width, int32_t rows,
                int32_t source_step, int32_t destination_step, int32_t copy_colours) {
  // Works on raw pointers with no bounds check, so the caller must have checked both spans. The
  // steps are gaps after a row, not strides: a 10-wide glyph on the frame needs a destination step
  // of 630.
  const uint8_t colour = blit_colour;
  for (int32_t r = 0; r < rows; ++r) {
    if (copy_colours != 0) {
      copy_row_transparent(source, destination, width);
    } else {
      paint_row(source, destination, width, colour);
    }
    source += width + source_step;
    destination += width + destination_step;
  }
}

void blit_icon(const SpriteSheet& sheet, int32_t size) {
  const uint8_t* record = sprite_record(sheet, blit_sprite_index);
  if (record == nullptr || size <= 0) return;
  // blit_rows_of takes its source from this register, so it is borrowed for the icon and put back
  // for the caller. The record's own width and height are ignored; its data is read as packed rows
  // of size bytes.
  const int32_t saved = blit_data_offset;
  blit_data_offset = record_data_offset(record);
  blit_rows_of(sheet, size, size, size, RowKind::copy);
  blit_data_offset = saved;
}

void blit_icon16(const SpriteSheet& sheet) { blit_icon(sheet, 16); }
void blit_icon24(const SpriteSheet& sheet) { blit_icon(sheet, 24); }
void blit_icon32(const SpriteSheet& sheet) { blit_icon(sheet, 32); }

void blit_block2(const uint8_t* pattern, int32_t frame_offset) { blit_block(pattern, frame_offset, 2); }
void blit_block4(const uint8_t* pattern, int32_t frame_offset) { blit_block(pattern, frame_offset, 4); }
void blit_block6(const uint8_t* pattern, int32_t frame_offset) { blit_block(pattern, frame_offset, 6); }
void blit_block8(const uint8_t* pattern, int32_t frame_offset) { blit_block(pattern, frame_offset, 8); }

void blit_fill_columns(int32_t x, int32_t y, uint8_t colour) {
  // blit_width counts 16-pixel units here, so 40 fills a whole 640-pixel row.
  const int32_t bytes = blit_width * 16;
  uint8_t* d = frame_span(x, y, blit_height, bytes);
  if (d == nullptr) return;
  for (int32_t r = 0; r < blit_height; ++r) {
    std::memset(d, colour, static_cast<size_t>(bytes));
    d += screen_width;
  }
}

void blit_plot(int32_t x, int32_t y, uint8_t colour) { plot_run(x, y, colour, 1); }
void blit_plot2(int32_t x, int32_t y, uint8_t colour) { plot_run(x, y, colour, 2); }
void blit_plot4(int32_t x, int32_t y, uint8_t colour) { plot_run(x, y, colour, 4); }

void copy_chunks32(const uint8_t* source, uint8_t* destination, int32_t n) {
  if (source == nullptr || destination == nullptr || n <= 0) return;
  // A remainder below 32 is left uncopied: n = 70 moves 64 bytes.
  for (int32_t at = 0; at + 32 <= n; at += 32) {
    const uint8_t* s = source + at;
    uint8_t* d = destination + at;
    // memcpy is undefined on overlap, so close chunks go byte by byte. Front to back, a
    // destination one byte after the source spreads the first byte through the chunk; memmove
    // would give a different result.
    const intptr_t gap = reinterpret_cast<intptr_t>(d) - reinterpret_cast<intptr_t>(s);
    if (gap > -32 && gap < 32) {
      // Overlapping chunk: byte order matters, as it always did.
      for (int i = 0; i < 32; ++i) d[i] = s[i];
    } else {
      std::memcpy(d, s, 32);
    }
  }
}
