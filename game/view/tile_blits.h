// SPDX-License-Identifier: MIT
// Isometric map blits: floor diamonds and their halves, standing bodies and slopes, and cell outlines.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// The packed layouts of the three tile sizes (zoom 0 large, 1 medium, 2 small). Floor
// diamonds are n rows of 4q + 2 bytes (q = r in the upper half, n - 1 - r below); bodies are
// stored rows of 2-pixel pairs, bottom row first, right after the floor bytes.
struct TileSize {
  int32_t rows;           // n: diamond rows
  int32_t centre;         // c: column of the centre pair in the diamond box
  int32_t floor_bytes;    // packed floor size
  int32_t body_pairs;     // s: pairs of a full body's stored row
  int32_t slope_size;     // k: a slope's stored row holds k + 1 pairs
};
constexpr TileSize TILE_SIZES[3] = {{30, 28, 900, 29, 14}, {14, 12, 196, 13, 6}, {6, 4, 36, 5, 2}};

// ---- Registers of the isometric blits, besides those of the blitter ----
extern int32_t blit_body_offset;  // first body byte in the sheet
extern int32_t diamond_row;       // outlines: top row of the cell's diamond box
extern int32_t diamond_col;       // outlines: left column of it

void reset_tile_blits();  // called by reset_view_core

// Every blit reads only inside the sheet's loaded bytes (a sprite that does not fit draws
// nothing) and writes only inside the frame; the renderers keep pixels inside the map view.

// ---- Floor diamonds (opaque; blit_data_offset, top-left at blit_x, blit_y) ----
// part 0 every row, 1 the upper half, 2 the lower half. The floor dispatch of the view core.
void blit_floor_diamond(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre);
void blit_floor_large(const SpriteSheet& sheet, int32_t part);
void blit_floor_medium(const SpriteSheet& sheet, int32_t part);
void blit_floor_small(const SpriteSheet& sheet, int32_t part);
// Right halves from blit_x on; left halves ending at blit_x + c. The small halves draw every row.
void blit_floor_right(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre);
void blit_floor_left(const SpriteSheet& sheet, int32_t part, int32_t rows, int32_t centre);
void blit_floor_right_large(const SpriteSheet& sheet, int32_t part);
void blit_floor_right_medium(const SpriteSheet& sheet, int32_t part);
void blit_floor_right_small(const SpriteSheet& sheet);
void blit_floor_left_large(const SpriteSheet& sheet, int32_t part);
void blit_floor_left_medium(const SpriteSheet& sheet, int32_t part);
void blit_floor_left_small(const SpriteSheet& sheet);

// ---- Full bodies (transparent; blit_body_offset, blit_rows stored rows) ----
// Top-clipped: nothing above blit_y - h. part 0 whole, 1 right half (blit_x its first
// column), 2 left half. The city renderer's tall bodies.
void blit_body(const SpriteSheet& sheet, int32_t h, int32_t pairs, int32_t part);
void blit_body_large(const SpriteSheet& sheet, int32_t h);
void blit_body_medium(const SpriteSheet& sheet, int32_t h);
void blit_body_small(const SpriteSheet& sheet, int32_t h);
void blit_body_large_right(const SpriteSheet& sheet, int32_t h);
void blit_body_medium_right(const SpriteSheet& sheet, int32_t h);
void blit_body_small_right(const SpriteSheet& sheet, int32_t h);
void blit_body_large_left(const SpriteSheet& sheet, int32_t h);
void blit_body_medium_left(const SpriteSheet& sheet, int32_t h);
void blit_body_small_left(const SpriteSheet& sheet, int32_t h);
// Bottom-clipped: blit_y is the view's last row and nothing falls below it. The low bodies.
void blit_low_body(const SpriteSheet& sheet, int32_t pairs, int32_t part);
void blit_low_body_large(const SpriteSheet& sheet);
void blit_low_body_medium(const SpriteSheet& sheet);
void blit_low_body_small(const SpriteSheet& sheet);
void blit_low_body_large_right(const SpriteSheet& sheet);
void blit_low_body_medium_right(const SpriteSheet& sheet);
void blit_low_body_small_right(const SpriteSheet& sheet);
void blit_low_body_large_left(const SpriteSheet& sheet);
void blit_low_body_medium_left(const SpriteSheet& sheet);
void blit_low_body_small_left(const SpriteSheet& sheet);

// ---- Slopes (transparent): shape 3 falls to the left corner, shape 4 rises to the right ----
// part 0 whole; part 2 the half of an edge cell. The city renderer's tall and low bodies.
void blit_slope3(const SpriteSheet& sheet, int32_t h, int32_t k, int32_t part);
void blit_slope3_large(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope3_medium(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope3_small(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope3_low(const SpriteSheet& sheet, int32_t k, int32_t part);
void blit_slope3_low_large(const SpriteSheet& sheet, int32_t part);
void blit_slope3_low_medium(const SpriteSheet& sheet, int32_t part);
void blit_slope3_low_small(const SpriteSheet& sheet, int32_t part);
void blit_slope4(const SpriteSheet& sheet, int32_t h, int32_t k, int32_t part);
void blit_slope4_large(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope4_medium(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope4_small(const SpriteSheet& sheet, int32_t h, int32_t part);
void blit_slope4_low(const SpriteSheet& sheet, int32_t k, int32_t part);
void blit_slope4_low_large(const SpriteSheet& sheet, int32_t part);
void blit_slope4_low_medium(const SpriteSheet& sheet, int32_t part);
void blit_slope4_low_small(const SpriteSheet& sheet, int32_t part);

// ---- Cell outlines (one colour, at diamond_col, diamond_row). The placement cursor ----
void blit_diamond_outline(uint8_t colour, int32_t part, int32_t rows, int32_t centre);
// One side only (right 0 the left side, 1 the right side); nothing for part 1 or 2.
void blit_diamond_side(uint8_t colour, int32_t part, int32_t rows, int32_t centre, int32_t right);
void blit_diamond_left_large(uint8_t colour, int32_t part);
void blit_diamond_left_medium(uint8_t colour, int32_t part);
void blit_diamond_left_small(uint8_t colour, int32_t part);
void blit_diamond_right_large(uint8_t colour, int32_t part);
void blit_diamond_right_medium(uint8_t colour, int32_t part);
void blit_diamond_right_small(uint8_t colour, int32_t part);
