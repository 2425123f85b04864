// SPDX-License-Identifier: MIT
// Palette operations; every change reaches the host through the service layer.
#include "game/gfx/palette.h"

#include <cstring>

#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/services.h"
#include "host/clock.h"

// Changes the colours shown on screen, keeping current_palette in step with what is sent to the
// host. set_palette replaces everything, rotate_palette and fire_glow_palette edit a local copy
// and send only the changed range, and fade_palette_to sends a whole palette per step before
// ending in set_palette. grey_out_frame is the exception: it leaves the palette alone and rewrites
// the pixels.
uint8_t game_palette[PALETTE_BYTES] = {};
uint8_t picture_palette[PALETTE_BYTES] = {};

namespace {

constexpr uint64_t FADE_STEP_MS = 5;
constexpr int32_t FADE_MAX_STEPS = 300;

// Sends entries first..last of palette. current_palette is written here as well, so the
// game's copy is right whatever the host does with it.
void send_range(const uint8_t* palette, int32_t first, int32_t last) {
  std::memmove(current_palette + first * 3, palette + first * 3, static_cast<size_t>(last - first + 1) * 3);
  svc_set_palette_range(current_palette + first * 3, first, last);
}

}  // namespace

void set_palette(const uint8_t* palette) {
  if (palette == nullptr) return;
  uint8_t copy[PALETTE_BYTES];
  // Copying first keeps the caller's array unchanged when colour 0 is blackened, and lets
  // current_palette itself be passed in.
  std::memcpy(copy, palette, sizeof copy);
  copy[0] = copy[1] = copy[2] = 0;
  std::memcpy(current_palette, copy, sizeof copy);
  svc_set_palette(copy);
}

void restore_game_palette() { set_palette(game_palette); }

void rotate_palette(int32_t first, int32_t last) {
  if (first < 0 || last > 255 || first >= last) return;
  uint8_t p[PALETTE_BYTES];
  std::memcpy(p, current_palette, sizeof p);
  uint8_t moved[3];
  std::memcpy(moved, p + last * 3, 3);
  // Entries overlap as they move up one place, hence memmove. The last colour was put aside and
  // goes to the front: A B C D becomes D A B C.
  std::memmove(p + (first + 1) * 3, p + first * 3, static_cast<size_t>(last - first) * 3);
  std::memcpy(p + first * 3, moved, 3);
  send_range(p, first, last);
}

void fire_glow_palette(int32_t first, int32_t step) {
  if (first < 0 || first + 2 > 255) return;
  uint8_t p[PALETTE_BYTES];
  std::memcpy(p, current_palette, sizeof p);
  // The glow's only state is the red of the first entry, read back on each call. Past 63 it
  // restarts at 16: 60 with step 4 gives 64, so 16. A red of 40 yields (40,0,0), (40,20,0) and
  // (40,30,0).
  int32_t red = (p[first * 3] + step) & 0xFF;
  if (red >= 64) red = 16;
  const uint8_t r = static_cast<uint8_t>(red);
  const uint8_t ramp[9] = {r, 0, 0, r, static_cast<uint8_t>(red / 2), 0, r, static_cast<uint8_t>(red * 3 / 4), 0};
  std::memcpy(p + first * 3, ramp, sizeof ramp);
  send_range(p, first, first + 2);
}

int32_t fade_palette_to(const uint8_t* target) {
  if (target == nullptr) return 0;
  uint8_t p[PALETTE_BYTES];
  std::memcpy(p, current_palette, sizeof p);
  bool no_wait = false;
  int32_t steps = 0;
  for (int32_t s = 0; s < FADE_MAX_STEPS; ++s) {
    steps = s + 1;
    poll_input();
    if (left_pressed != 0 || right_pressed != 0) no_wait = true;
    // Time already spent since the last reading counts toward the 5 ms. After a click the limit is
    // 0, so the remaining steps run without waiting.
    uint64_t waited = clock_take_elapsed_ms();
    while (waited < (no_wait ? 0 : FADE_STEP_MS)) {
      if (!clock_wait_tick()) break;
      waited += clock_take_elapsed_ms();
    }
    bool changed = false;
    for (int32_t i = 0; i < PALETTE_BYTES; ++i) {
      if (p[i] > target[i]) {
        --p[i];
        changed = true;
      } else if (p[i] < target[i] && s >= p[i]) {
        // A rising component waits until the step count reaches its value, so a fade up
        // from black brings every component up together.
        ++p[i];
        changed = true;
      }
    }
    // The step that finds nothing to move is counted too, so a fade to the palette already shown
    // returns 1.
    if (!changed) break;
    std::memcpy(current_palette, p, sizeof p);
    svc_set_palette(p);
  }
  set_palette(target);
  return steps;
}

int32_t fade_to_game_palette() { return fade_palette_to(game_palette); }

void grey_out_frame() {
  if (frame_buffer == nullptr) return;
  uint8_t map[256];
  // Brighter reds get lower indices: red 0 maps to 63 and red 63 to 32. Only red is looked at,
  // whatever the other components hold.
  for (int c = 0; c < 256; ++c) map[c] = static_cast<uint8_t>(63 - (current_palette[c * 3] & 63) / 2);
  for (int32_t i = 0; i < screen_width * screen_height; ++i) frame_buffer[i] = map[frame_buffer[i]];
}

void reset_palette() {
  // Only the stored palettes are cleared; nothing is sent to the host.
  std::memset(game_palette, 0, sizeof game_palette);
  std::memset(picture_palette, 0, sizeof picture_palette);
}
