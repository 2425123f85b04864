// SPDX-License-Identifier: MIT
// The software mouse cursor drawn inside the frame, with the block it covers saved and restored.
#pragma once

#include <cstdint>

constexpr int32_t CURSOR_BLOCK_MIN = 24;  // the block saved under the pointer is at least 24 x 24
constexpr int32_t CURSOR_BLOCK_MAX = 64;  // and grows to the largest shape drawn, up to 64 x 64

extern uint8_t cursor_backing_store[CURSOR_BLOCK_MAX * CURSOR_BLOCK_MAX];  // saved block, row after row
extern int32_t cursor_saved_x;       // top-left of the saved block
extern int32_t cursor_saved_y;
extern int32_t cursor_saved_width;   // size of the saved block (0 before the first save)
extern int32_t cursor_saved_height;
extern int32_t cursor_block_width;   // size the next save takes: the largest shape drawn so far
extern int32_t cursor_block_height;
extern uint8_t skip_cursor_restore;  // one-shot: the next restore leaves a freshly drawn page alone

extern const uint8_t state_cursor_shapes[10];  // pointer shape by ui_mode

void save_under_cursor();     // every frame loop, after drawing
void restore_under_cursor();  // every frame loop, first
// Shape of cursor_sheet at (cursor_x, cursor_y), transparent, clipped to the screen and to
// the saved block, so a restore always removes it. Every frame loop, after save_under_cursor.
void draw_cursor(int32_t shape);

void reset_cursor();  // called by reset_game_state
