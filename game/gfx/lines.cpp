// SPDX-License-Identifier: MIT
// Pixel, line and rectangle primitives written through the single-pixel blit.
#include "game/gfx/lines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"

// Draws pixels, lines, outlines and filled rectangles into the frame. Lines go through setup_line,
// which leaves direction, lengths and steps in the shared line state, then draw_line walks the
// longer axis and sends each point to put_pixel for clipping. The outline and bevel are four such
// lines, while fill_rect clips once and writes frame_buffer itself. Because the state is shared, a
// later setup_line overwrites what an earlier one left.
int32_t line_x_start = 0;
int32_t line_x_end = 0;
int32_t line_y_start = 0;
int32_t line_y_end = 0;
int32_t line_x_step = 1;
int32_t line_y_step = 1;
int32_t line_dx = 0;
int32_t line_dy = 0;
int32_t line_error = 0;

void put_pixel(int32_t x, int32_t y, uint8_t colour) {
  // Points off the screen are dropped silently, so the line loops may start or end outside it
  // without checks of their own.
  if (x < 0 || x >= screen_width || y < 0 || y >= screen_height) return;
  blit_plot(x, y, colour);
}

void setup_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  line_x_step = line_y_step = 1;
  line_dx = std::abs(x1 - x2);
  line_dy = std::abs(y1 - y2);
  line_error = 0;
  // The longer axis drives the loop, and a tie counts as shallow. Both coordinates of the ends are
  // swapped together, so the loop axis always rises and only the other one may need a step of -1:
  // (5,0) to (1,2) becomes (1,2) to (5,0) with line_y_step -1.
  if (line_dy > line_dx) {
    if (y1 > y2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    line_y_start = y1;
    line_y_end = y2;
    line_x_start = x1;
    line_x_end = x2;
    if (x2 < x1) line_x_step = -1;
  } else {
    if (x1 > x2) {
      std::swap(x1, x2);
      std::swap(y1, y2);
    }
    line_x_start = x1;
    line_x_end = x2;
    line_y_start = y1;
    line_y_end = y2;
    if (y2 < y1) line_y_step = -1;
  }
}

void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
  // setup_line swaps its own copies, so x1 to y2 here keep the caller's order. Equal end points
  // take the vertical branch and plot one pixel.
  setup_line(x1, y1, x2, y2);
  if (x1 == x2) {
    for (int32_t y = line_y_start; y <= line_y_end; ++y) put_pixel(x1, y, colour);
    return;
  }
  if (y1 == y2) {
    for (int32_t x = line_x_start; x <= line_x_end; ++x) put_pixel(x, y1, colour);
    return;
  }
  // Local copies, because the loops count them down as they advance; line_dx and line_dy keep the
  // full lengths.
  int32_t dx = line_dx;
  int32_t dy = line_dy;
  if (dy > dx) {
    int32_t x = line_x_start;
    line_error = 2 * dx - dy;
    for (int32_t y = line_y_start; y <= line_y_end; ++y) {
      put_pixel(x, y, colour);
      line_error += line_error < 0 ? 2 * dx : 2 * (dx - dy);
      --dy;
      if (line_error > 0) {
        --dx;
        x += line_x_step;
      }
    }
  } else {
    int32_t y = line_y_start;
    // From (0,0) to (4,2) the term starts at 0 and runs -4, 0, 0, 2, so y steps once after x = 3.
    // The loop plots (0,0), (1,0), (2,0), (3,0), (4,1), and the closing plots add (4,2).
    line_error = 2 * dy - dx;
    for (int32_t x = line_x_start; x <= line_x_end; ++x) {
      put_pixel(x, y, colour);
      line_error += line_error < 0 ? 2 * dy : 2 * (dy - dx);
      --dx;
      if (line_error > 0) {
        --dy;
        y += line_y_step;
      }
    }
  }
  // The stepping rule above can end one pixel short of the far end on the minor axis;
  // both end points always belong to the line.
  put_pixel(x1, y1, colour);
  put_pixel(x2, y2, colour);
}

void draw_dotted_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
  if (x1 == x2) {
    const int32_t lo = std::min(y1, y2);
    const int32_t hi = std::max(y1, y2);
    // Rows 3 to 8 give pixels at 3, 5 and 7; the upper end is drawn only when the distance is
    // even.
    for (int32_t y = lo; y <= hi; y += 2) put_pixel(x1, y, colour);
  } else if (y1 == y2) {
    const int32_t lo = std::min(x1, x2);
    const int32_t hi = std::max(x1, x2);
    for (int32_t x = lo; x <= hi; x += 2) put_pixel(x, y1, colour);
  }
}

void fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
  if (width <= 0 || height <= 0 || frame_buffer == nullptr) return;
  // Clipped to the screen as a whole; the same pixels as plotting each one.
  const int32_t x0 = std::max(x, 0);
  const int32_t y0 = std::max(y, 0);
  // The sum is taken in 64 bits so a huge width cannot overflow before clipping. With x = -5 and
  // width 10, columns 0 to 4 are filled; a rectangle wholly off the screen leaves an empty range.
  const int64_t x1 = std::min<int64_t>(int64_t{x} + width, screen_width);
  const int64_t y1 = std::min<int64_t>(int64_t{y} + height, screen_height);
  for (int32_t row = y0; row < y1; ++row) {
    for (int32_t col = x0; col < x1; ++col) frame_buffer[row * screen_width + col] = colour;
  }
}

void draw_rect_outline(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour) {
  draw_line(x, y, x + width - 1, y, colour);
  draw_line(x, y + height - 1, x + width - 1, y + height - 1, colour);
  draw_line(x, y, x, y + height - 1, colour);
  draw_line(x + width - 1, y, x + width - 1, y + height - 1, colour);
}

void draw_bevel_frame(int32_t x, int32_t y, int32_t width, int32_t height) {
  const int32_t right = x + width - 1;
  const int32_t bottom = y + height - 1;
  draw_line(x, y, right, y, 31);
  draw_line(right, y, right, bottom, 31);
  // Drawn after the 31 sides, so the 18 sides own the shared corners at bottom right and top left.
  draw_line(x, bottom, right, bottom, 18);
  draw_line(x, y, x, bottom, 18);
}

void reset_line_state() {
  line_x_start = line_x_end = line_y_start = line_y_end = 0;
  line_x_step = line_y_step = 1;
  line_dx = line_dy = line_error = 0;
}
