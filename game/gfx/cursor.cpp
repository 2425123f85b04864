// SPDX-License-Identifier: MIT
// Saving, restoring and drawing the software cursor.
#include "game/gfx/cursor.h"

#include <algorithm>
#include <cstring>

#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"

// Keeps a cursor in the frame buffer by copying the pixels under it aside, drawing the shape over
// them and later putting them back. The order is save, draw, restore, and drawing is confined to
// the block last saved. A larger shape enlarges the block for later saves.
uint8_t cursor_backing_store[CURSOR_BLOCK_MAX * CURSOR_BLOCK_MAX] = {};
int32_t cursor_saved_x = 0;
int32_t cursor_saved_y = 0;
int32_t cursor_saved_width = 0;
int32_t cursor_saved_height = 0;
int32_t cursor_block_width = CURSOR_BLOCK_MIN;
int32_t cursor_block_height = CURSOR_BLOCK_MIN;
// Cancels one restore only: the next restore_under_cursor clears it and leaves the frame as it is.
uint8_t skip_cursor_restore = 0;

const uint8_t state_cursor_shapes[10] = {0, 1, 2, 3, 9, 0, 2, 3, 4, 4};

namespace {

constexpr int32_t CURSOR_SHAPE_LIMIT = 300;

}  // namespace

void save_under_cursor() {
  if (frame_buffer == nullptr) return;
  const int32_t w = cursor_block_width;
  const int32_t h = cursor_block_height;
  // The block stays whole on the screen.
  cursor_saved_x = std::clamp(cursor_x, 0, screen_width - w);
  // Near an edge the block slides inward instead of shrinking. The position is kept, so a restore
  // still hits the right place after the cursor has moved.
  cursor_saved_y = std::clamp(cursor_y, 0, screen_height - h);
  cursor_saved_width = w;
  cursor_saved_height = h;
  const uint8_t* s = frame_buffer + cursor_saved_y * screen_width + cursor_saved_x;
  for (int32_t r = 0; r < h; ++r) std::memcpy(cursor_backing_store + r * w, s + r * screen_width, w);
}

void restore_under_cursor() {
  if (skip_cursor_restore != 0) {
    skip_cursor_restore = 0;
    return;
  }
  // Width 0 means nothing has been saved since the reset. A restore does not clear the saved
  // block, so a second one writes the same pixels again.
  if (frame_buffer == nullptr || cursor_saved_width == 0) return;
  const int32_t w = cursor_saved_width;
  uint8_t* d = frame_buffer + cursor_saved_y * screen_width + cursor_saved_x;
  for (int32_t r = 0; r < cursor_saved_height; ++r) {
    std::memcpy(d + r * screen_width, cursor_backing_store + r * w, w);
  }
}

void draw_cursor(int32_t shape) {
  if (!load_blit_record(cursor_sheet, shape)) return;
  if (blit_width <= 0 || blit_width > CURSOR_SHAPE_LIMIT || blit_height <= 0 ||
      blit_height > CURSOR_SHAPE_LIMIT) {
    return;
  }
  // Later saves cover the largest shape seen; this frame's shape is kept inside this
  // frame's block, so no pixel of it survives the next restore.
  cursor_block_width = std::clamp(blit_width, cursor_block_width, CURSOR_BLOCK_MAX);
  cursor_block_height = std::clamp(blit_height, cursor_block_height, CURSOR_BLOCK_MAX);
  int32_t left = 0, right = screen_width, top = 0, bottom = screen_height;
  // Without a saved block the shape is clipped to the whole screen.
  if (cursor_saved_width != 0) {
    left = cursor_saved_x;
    right = cursor_saved_x + cursor_saved_width;
    top = cursor_saved_y;
    bottom = cursor_saved_y + cursor_saved_height;
  }
  blit_x = cursor_x;
  blit_y = cursor_y;
  clip_blit_horizontal(left, right);
  clip_blit_vertical(top, bottom);
  if (clip_vertical_result == CLIP_NOTHING) return;
  blit_transparent_clipped(cursor_sheet);
}

void reset_cursor() {
  std::memset(cursor_backing_store, 0, sizeof cursor_backing_store);
  cursor_saved_x = cursor_saved_y = cursor_saved_width = cursor_saved_height = 0;
  cursor_block_width = cursor_block_height = CURSOR_BLOCK_MIN;
  skip_cursor_restore = 0;
}
