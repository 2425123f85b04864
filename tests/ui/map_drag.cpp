// SPDX-License-Identifier: MIT
// Scripted pointer work on the map views: cells found by the frame loop's own pick, and whole
// game frames run until the poll has seen each change.
#include "tests/ui/map_drag.h"

#include <gtest/gtest.h>

#include <memory>

#include "game/game_frame.h"
#include "game/gfx/input_poll.h"
#include "game/sim/city_map.h"
#include "game/sim/province_map.h"
#include "game/screens/help_viewer.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/shell_fixture.h"

namespace map_drag {

namespace {

// The pick's results, put back after a search so the frame's own pick stands.
struct PickState {
  int32_t x = cursor_x, y = cursor_y, offset = cursor_map_offset, col = cursor_view_col, row = cursor_view_row;
  int32_t sx = cursor_cell_screen_x, sy = cursor_cell_screen_y, er = cursor_edge_row, ec = cursor_edge_col;
  ~PickState() {
    cursor_x = x, cursor_y = y, cursor_map_offset = offset, cursor_view_col = col, cursor_view_row = row;
    cursor_cell_screen_x = sx, cursor_cell_screen_y = sy, cursor_edge_row = er, cursor_edge_col = ec;
  }
};

}  // namespace

Point screen_of(int32_t x, int32_t y) {
  const int32_t target = view_kind == 1 ? province_offset(x, y) : city_offset(x, y);
  const PickState saved;
  int64_t sum_x = 0, sum_y = 0, hits = 0;
  Point first{-1, -1};
  for (int32_t sy = 24; sy < 480; sy += 2) {
    for (int32_t sx = 0; sx < 480; sx += 2) {
      cursor_x = sx;
      cursor_y = sy;
      if (!pick_map_cell(0) || cursor_map_offset != target) continue;
      if (hits++ == 0) first = {sx, sy};
      sum_x += sx;
      sum_y += sy;
    }
  }
  if (hits == 0) return first;
  // The middle of the cell's screen area, when the pick agrees.
  cursor_x = int32_t(sum_x / hits);
  cursor_y = int32_t(sum_y / hits);
  if (pick_map_cell(0) && cursor_map_offset == target) return {cursor_x, cursor_y};
  return first;
}

void frame() {
  ShellTest::advance_clock(20);
  run_game_frame();
}

void pointer_at(Point p, int32_t buttons) {
  ASSERT_GE(p.x, 0) << "the cell is off the screen";
  harness().set_pointer(p.x, p.y, buttons);
  const uint8_t held = (buttons & LEFT) ? 1 : 0;
  for (int32_t i = 0; i < 6; ++i) {
    frame();
    if (cursor_x == p.x && cursor_y == p.y && left_held == held) return;
  }
  ADD_FAILURE() << "the pointer did not reach (" << p.x << ", " << p.y << ")";
}

void pointer_to(int32_t x, int32_t y, int32_t buttons) { pointer_at(screen_of(x, y), buttons); }

void drag(std::initializer_list<Point> cells) {
  const Point* last = nullptr;
  for (const Point& c : cells) {
    pointer_to(c.x, c.y, LEFT);
    last = &c;
  }
  if (last != nullptr) pointer_to(last->x, last->y, 0);
}

void after_presents(uint64_t k, std::function<void()> action) {
  harness().at_present(harness().presents() + k, std::move(action));
}

void click_when_opened(int32_t* opened, Point p, int32_t button) {
  constexpr int32_t NOT_OPEN = -7;
  *opened = NOT_OPEN;
  enum Step { WAITING, PRESSED, DONE };
  auto step = std::make_shared<Step>(WAITING);
  for (uint64_t k = 1; k <= 80; ++k) {
    after_presents(k, [opened, p, button, step] {
      if (*step == PRESSED) {
        harness().set_pointer(p.x, p.y, 0);
        *step = DONE;  // one click; the rest of the schedule stays quiet
      } else if (*step == WAITING && *opened == 0) {
        harness().set_pointer(p.x, p.y, button);
        *step = PRESSED;
      }
    });
  }
}

void answer_next_question(Point button) { click_when_opened(&modal_done, button, LEFT); }
void close_next_help() { click_when_opened(&help_loop_done, {240, 240}, RIGHT); }

}  // namespace map_drag
