// SPDX-License-Identifier: MIT
// Stand-ins for game-shell functions whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/history_file.h"
#include "game/services.h"
#include "host/engine.h"

void invalidate_undo_snapshots() {}  // pending

// A test pattern presented until the player quits: 16 x 16 blocks of the 256 colours of a
// palette that runs through red, green and blue, so start-up, the engine thread, presentation
// and every exit path run end to end.
void game_main() {  // pending
  if (!graphics_init() || !frame_buffer) engine_exit_with_code(0);
  uint8_t palette[768];
  for (int i = 0; i < 256; ++i) {
    palette[i * 3 + 0] = static_cast<uint8_t>((i & 15) * 4 + 3);
    palette[i * 3 + 1] = static_cast<uint8_t>((i >> 4) * 4 + 3);
    palette[i * 3 + 2] = static_cast<uint8_t>(63 - (i & 15) * 4);
  }
  svc_set_palette(palette);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) {
      frame_buffer[y * screen_width + x] = static_cast<uint8_t>((x / 40) + (y / 30) * 16);
    }
  }
  svc_init_mouse();
  for (;;) {
    svc_poll_key();
    svc_read_mouse();
    svc_present_frame();
  }
}

void append_history() {  // pending
  log_call("append_history", history_entry.year, history_entry.population, history_entry.treasury);
}
