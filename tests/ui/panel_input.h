// SPDX-License-Identifier: MIT
// Input for the panel tests on the real host: the pointer moved and clicked at chosen presents,
// and frames of the map views run as the map input will run them.
#pragma once

#include <cstdint>
#include <functional>

#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace panel_input {

// The scripted input every screen test shares.
using ::check_after;
using ::click_after;
using ::harness;
using ::LEFT;
using ::now;
using ::pointer_after;
using ::RIGHT;

struct Point {
  int32_t x, y;
};

// The views as the game enters them. The province's first showing centres on the city's cell,
// province cell (30, 30).
void enter_city();
void enter_province();
void enter_battle();  // the first sample battle, deployed and paused

// The middle of panel picture `region` of the current view, where its hit rectangle lies.
Point region_centre(int32_t region);

// Runs plain frames, each followed by the hot region and the current view's panel dispatch
// (the battle's below y 360), until a press ran a handler or `frames` passed: true when one ran.
bool panel_frames(int32_t frames = 12);

// Clicks panel picture `region` after one present and runs the frames that dispatch it.
bool press_region(int32_t region);

// The information box's top-left piece (system sheet record 0) at (80, 160): the city-only notice.
bool notice_box_shown();

// Plain frames until the pointer's scheduled changes are through and both buttons are up.
void settle(int32_t frames = 4);

}  // namespace panel_input
