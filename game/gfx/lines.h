// SPDX-License-Identifier: MIT
// Pixels, lines and rectangles, each clipped pixel by pixel to the screen.
#pragma once

#include <cstdint>

// ---- Line state, shared by setup_line and its users ----
extern int32_t line_x_start;  // the loop runs upward from the start to the end
extern int32_t line_x_end;
extern int32_t line_y_start;
extern int32_t line_y_end;
extern int32_t line_x_step;   // +1 or -1 for the minor axis of a steep line
extern int32_t line_y_step;   // +1 or -1 for the minor axis of a shallow line
extern int32_t line_dx;       // |x1 - x2|
extern int32_t line_dy;       // |y1 - y2|
extern int32_t line_error;    // running error term

void put_pixel(int32_t x, int32_t y, uint8_t colour);  // dialogs, minimaps, the battle view
void setup_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);  // draw_line and the route markers
void draw_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);  // both end points drawn
// Every second pixel of a vertical or horizontal line from its lower end; others draw nothing.
void draw_dotted_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void fill_rect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void draw_rect_outline(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void draw_bevel_frame(int32_t x, int32_t y, int32_t width, int32_t height);  // 31 top and right, 18 bottom and left

void reset_line_state();  // called by reset_game_state
