// SPDX-License-Identifier: MIT
// Input for the panel tests on the real host: the pointer moved and clicked at chosen presents,
// and frames of the map views run as the map input will run them.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/shell_fixture.h"

namespace panel_input {

constexpr int32_t LEFT = 1, RIGHT = 2;

inline HostHarness& harness() { return ShellTest::host(); }
inline uint64_t now() { return harness().presents(); }

// Seen by the poll of the frame after the k-th present from now.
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

struct Point {
  int32_t x, y;
};

// The middle of panel picture `region` of the current view, where its hit rectangle lies.
Point region_centre(int32_t region);

// Runs plain frames, each followed by the hot region and the current view's panel dispatch
// (the battle's below y 360), until a press ran a handler or `frames` passed: true when one ran.
bool panel_frames(int32_t frames = 12);

// Clicks panel picture `region` after one present and runs the frames that dispatch it.
bool press_region(int32_t region);

// Plain frames until the pointer's scheduled changes are through and both buttons are up.
void settle(int32_t frames = 4);

}  // namespace panel_input
