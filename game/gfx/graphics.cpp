// SPDX-License-Identifier: MIT
// The game's frame and work buffers and the graphics start-up and shutdown.
#include "game/gfx/graphics.h"

#include <cstring>
#include <new>

#include "game/game_main.h"
#include "game/gfx/blitter.h"
#include "game/gfx/cursor.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/refresh_grid.h"
#include "game/maths.h"
#include "game/view/view_geometry.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/random.h"
#include "game/services.h"
#include "game/sound/sound_control.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/line_editor.h"
#include "game/ui/map_input.h"

// Owns the two heap buffers the drawing code works in and takes the graphics side of the game up
// and down. graphics_init has to run before drawing: it drops old buffers, allocates new ones,
// starts sound and clears the frame. graphics_shutdown frees the buffers, while
// reset_graphics_state only puts module globals back to their start values.
uint8_t* frame_buffer = nullptr;
uint8_t* work_buffer = nullptr;

namespace {

void release_buffers() {
  delete[] frame_buffer;
  delete[] work_buffer;
  frame_buffer = work_buffer = nullptr;
  // The sheet describes work_buffer's memory, so it is emptied together with it; otherwise it
  // would keep a freed pointer.
  buffer_sheet = SpriteSheet{};
}

}  // namespace

bool graphics_init() {
  if (game_quit != 0) return false;
  seed_random();
  reset_keyboard_commands();
  std::memset(game_palette, 0, sizeof game_palette);
  key_ascii = 0;
  release_buffers();  // a second start-up must not leak the first one's buffers
  frame_buffer = new (std::nothrow) uint8_t[FRAME_BUFFER_BYTES];
  if (work_buffer_size > 0) {
    // The trailing () zeroes the scratch bytes; the frame gets its zeros from clear_frame below.
    work_buffer = new (std::nothrow) uint8_t[static_cast<size_t>(work_buffer_size)]();
    if (work_buffer != nullptr) buffer_sheet = SpriteSheet{work_buffer, work_buffer_size, 0};
  }
  sound_startup();
  clear_frame();
  if (mouse_present != 0) svc_set_mouse_window(0, 0, screen_width, screen_height);
  ui_mode = 0;
  return true;
}

void graphics_shutdown() {
  release_buffers();
  sound_shutdown();
}

void clear_frame() {
  // The null check lets graphics_init carry on after a failed frame allocation.
  if (frame_buffer != nullptr) std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
}

void reset_graphics_state() {
  reset_main_loop_flags();
  reset_keyboard_commands();
  reset_map_input();
  reset_blit_registers();
  reset_sprite_sheets();
  reset_palette();
  reset_line_state();
  reset_input_poll();
  reset_cursor();
  reset_refresh_grid();
  reset_view_geometry();
  reset_random();
  reset_maths();
  reset_line_editor();
}
