// SPDX-License-Identifier: MIT
// Input for the screen tests on the real host, pushed at chosen presents, and checks of what
// the frame shows.
#pragma once

#include <cstdint>
#include <functional>

#include "game/gfx/sprite_sheet.h"
#include "tests/support/shell_fixture.h"

constexpr int32_t LEFT = 1, RIGHT = 2;  // the buttons set_pointer holds

inline HostHarness& harness() { return ShellTest::host(); }
inline uint64_t now() { return harness().presents(); }

// ---- Input at chosen presents (scheduled from the engine thread; seen by the poll of the
// frame after the k-th present from now) ----
inline void pointer_after(uint64_t k, int32_t x, int32_t y, int32_t buttons) {
  harness().at_present(now() + k, [x, y, buttons] { harness().set_pointer(x, y, buttons); });
}
// A press and its release together: the first poll sees the press, the next the release.
inline void click_after(uint64_t k, int32_t x, int32_t y, int32_t button = LEFT) {
  harness().at_present(now() + k, [x, y, button] {
    harness().set_pointer(x, y, button);
    harness().set_pointer(x, y, 0);
  });
}
inline void check_after(uint64_t k, std::function<void()> check) { harness().at_present(now() + k, std::move(check)); }

// True when the frame shows rows first .. first + rows - 1 of the opaque sprite index of sheet
// drawn with its top-left at (x, y); all of it by default.
bool shows_sprite(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t first = 0, int32_t rows = -1);
// Frame pixels of one colour in a rectangle.
int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour);
// True when the text (of a key, or a string) drawn again with its pen at (x, y) changes no
// pixel of the frame and has ink there, so the frame already shows it at that very place.
bool shows_text_key(int32_t group, int32_t index, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour = 16);
bool shows_string(const char* text, int32_t x, int32_t y, const SpriteSheet& font, uint8_t colour = 16);
