// SPDX-License-Identifier: MIT
// Panels built from 16 x 16 tiles, textured through the shared nibble cursor.
#include "game/gfx/panels.h"

#include "game/gfx/blitter.h"
#include "game/gfx/sprite_sheet.h"
#include "game/random.h"

namespace {

// Builds dialog panels by placing 16 x 16 tiles on a cell grid, with x and y in pixels and sizes
// in cells. The textured pieces pick their variant from a shared sequence of random nibbles, so
// the look depends on where the cursor starts and on how many nibbles earlier cells took.
// draw_textured_panel_from sets that start, then draws the frame and the interior in a fixed
// order. The plain fill and the nine-patch box take no nibbles.
constexpr int32_t CELL = 16;

void tile(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y) {
  // The blitter reads tile number and position from shared globals, so they are set before each
  // call.
  blit_sprite_index = index;
  blit_x = x;
  blit_y = y;
  blit_icon16(sheet);
}

// Halving a nibble of 0 to 15 gives 0 to 7, one of the eight variants of an edge.
int32_t edge(int32_t first) { return first + next_random_nibble() / 2; }

// The frame pass: every cell takes a nibble, only the border cells are drawn.
void frame_cells(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      const uint8_t nibble = next_random_nibble();
      const bool top = r == 0, bottom = r == rows - 1, left = c == 0, right = c == cols - 1;
      int32_t t = -1;
      // Single rows and columns are handled first, since their cells are top and bottom, or left
      // and right, at once. A 1 x 1 frame is just the top-left corner.
      if (rows == 1) {
        t = left ? TILE_TOP_LEFT : right ? TILE_TOP_RIGHT : TILE_TOP_EDGE + nibble / 2;
      } else if (cols == 1) {
        t = top ? TILE_TOP_LEFT : bottom ? TILE_BOTTOM_LEFT : TILE_LEFT_EDGE + nibble / 2;
      } else if (top) {
        t = left ? TILE_TOP_LEFT : right ? TILE_TOP_RIGHT : TILE_TOP_EDGE + nibble / 2;
      } else if (bottom) {
        t = left ? TILE_BOTTOM_LEFT : right ? TILE_BOTTOM_RIGHT : TILE_BOTTOM_EDGE + nibble / 2;
      } else if (left) {
        t = TILE_LEFT_EDGE + nibble / 2;
      } else if (right) {
        t = TILE_RIGHT_EDGE + nibble / 2;
      }
      // Interior cells keep t at -1 and are skipped, yet their nibble is already taken; skipping
      // that would shift the textures of later cells.
      if (t >= 0) tile(panel_tiles_sheet, t, x + c * CELL, y + r * CELL);
    }
  }
}

}  // namespace

void draw_tile_bar(int32_t x, int32_t y, int32_t cols) {
  for (int32_t c = 0; c < cols; ++c) {
    int32_t t;
    if (c == 0) {
      // The value is dropped, but the cursor still moves, so a bar takes exactly one nibble per
      // cell. A bar of one cell shows only the left end.
      next_random_nibble();  // the ends take a nibble too
      t = TILE_BAR_LEFT;
    } else if (c == cols - 1) {
      next_random_nibble();
      t = TILE_BAR_RIGHT;
    } else {
      t = edge(TILE_TOP_EDGE);
    }
    tile(panel_tiles_sheet, t, x + c * CELL, y);
  }
}

void fill_textured_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < cols; ++c) {
      tile(panel_tiles_sheet, TILE_INTERIOR + next_random_nibble(), x + c * CELL, y + r * CELL);
    }
  }
}

void draw_tile_frame(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  if (rows <= 0 || cols <= 0) return;
  frame_cells(x, y, cols, rows);
}

void draw_textured_panel(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  draw_textured_panel_from(x, y, cols, rows, 10);
}

void draw_textured_panel_from(int32_t x, int32_t y, int32_t cols, int32_t rows, int32_t texture_start) {
  // A fixed start, so a dialog of a given size gets the same textures each time it opens.
  random_nibble_cursor = static_cast<uint8_t>(texture_start & 63);
  // The frame goes first because it takes cols x rows nibbles before the interior takes its own: a
  // 5 x 4 panel uses 20, then 6 for the 3 x 2 inside. Swapping the calls would change every
  // texture. Panels under three cells either way have no interior.
  draw_tile_frame(x, y, cols, rows);
  fill_textured_tiles(x + CELL, y + CELL, cols - 2, rows - 2);
}

void fill_plain_tiles(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    // Tile 4 is also the centre piece of draw_nine_patch_box, so this fill matches the middle of
    // such a box.
    for (int32_t c = 0; c < cols; ++c) tile(system_sheet, 4, x + c * CELL, y + r * CELL);
  }
}

void draw_nine_patch_box(int32_t x, int32_t y, int32_t cols, int32_t rows) {
  for (int32_t r = 0; r < rows; ++r) {
    // Piece row: 0 top, 1 middle, 2 bottom; a single row is a top row.
    const int32_t band = r == 0 ? 0 : r == rows - 1 ? 2 : 1;
    for (int32_t c = 0; c < cols; ++c) {
      int32_t piece;
      if (cols == 1) {
        // Pieces lie three to a band, so a single column uses the left ones: 0 at the top, 3 in
        // the middle, 6 at the bottom. In wider boxes the bottom-right cell is 2 * 3 + 2 = 8.
        piece = band * 3;
      } else {
        const int32_t column = c == 0 ? 0 : c == cols - 1 ? 2 : 1;
        piece = band * 3 + column;
      }
      tile(system_sheet, piece, x + c * CELL, y + r * CELL);
    }
  }
}

void draw_panel_icon32(int32_t x, int32_t y, int32_t index) {
  // Uses the same shared blit globals as tile, so it overwrites the last tile's position.
  blit_sprite_index = index;
  blit_x = x;
  blit_y = y;
  blit_icon32(panel_tiles_sheet);
}
