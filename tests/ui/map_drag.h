// SPDX-License-Identifier: MIT
// Scripted pointer work on the map views for the tests on the real host: map cells found on the
// screen as the frame loop picks them, and presses, held moves and releases run through whole
// game frames.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

#include "tests/support/scripted_input.h"

namespace map_drag {

using ::LEFT;
using ::RIGHT;

struct Point {
  int32_t x, y;
};

// A screen point the frame loop's pick (with the placement footprint's shift) turns into map
// cell (x, y) of the current view; {-1, -1} when the cell is not on the screen.
Point screen_of(int32_t x, int32_t y);

// One game frame, 20 ms after the last.
void frame();
// The pointer to map cell (x, y) with these buttons, and game frames until the poll saw it.
void pointer_to(int32_t x, int32_t y, int32_t buttons);
// The same at a screen point.
void pointer_at(Point p, int32_t buttons);
// A press on the first cell, held moves through the rest, and the release on the last.
void drag(std::initializer_list<Point> cells);
// Runs action at the k-th present from now (on the engine thread, inside whatever loop runs).
void after_presents(uint64_t k, std::function<void()> action);
// A click (press, then release) at a screen point k presents from now.
inline void click_after(uint64_t k, Point p, int32_t button = LEFT) { ::click_after(k, p.x, p.y, button); }

// One click of `button` at p once the next modal loop that sets *opened to 0 as it starts runs
// (its flag is first set to a value no loop leaves): the click neither lands in the wait for
// the release that opened it nor on the map after it.
void click_when_opened(int32_t* opened, Point p, int32_t button);
// The next yes/no box answered by a click on one of its buttons (the box clears modal_done).
void answer_next_question(Point button);
// The next help viewer closed by a right click (the viewer clears help_loop_done).
void close_next_help();

// The yes/no box's buttons at the (160, 160) the map tools open it at.
constexpr Point YES_AT_160{208, 224};
constexpr Point NO_AT_160{256, 224};

}  // namespace map_drag
