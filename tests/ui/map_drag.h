// SPDX-License-Identifier: MIT
// Scripted pointer work on the map views for the tests on the real host: map cells found on the
// screen as the frame loop picks them, and presses, held moves and releases run through whole
// game frames.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>

namespace map_drag {

constexpr int32_t LEFT = 1, RIGHT = 2;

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
// A left click (press, then release) at a screen point k presents from now.
void click_after(uint64_t k, Point p, int32_t button = LEFT);

// Answers the next yes/no box by a click on `button` once its passes run (the box sets
// modal_done to 0 when they start, and to its countdown when answered): the click neither lands
// in the wait for the release that opens the box nor on the map after it.
void answer_next_question(Point button);

// The yes/no box's buttons at the (160, 160) the map tools open it at.
constexpr Point YES_AT_160{208, 224};
constexpr Point NO_AT_160{256, 224};

}  // namespace map_drag
