// SPDX-License-Identifier: MIT
// The province map renderer: the ground pass and the upper pass of feature bodies, armies, route
// markers and flags, back to front, with the exits' labels and the warehouses' goods.
#pragma once

#include <cstdint>

// One frame of the province view into frame_buffer. The main frame loop and the screens that
// redraw the view behind them. The armies drawn keep their screen position (bytes 54 and 56),
// which the pointer queries read.
void draw_province_view();

// The passes and their row painters (render_row, render_col, render_cell_offset and
// render_height are the city renderer's, shared).
void draw_province_ground_pass();
void paint_province_ground_row_odd();
void paint_province_ground_row_even();
void draw_province_upper_pass();
void paint_province_row_tops();    // a view row between the first and the last
void paint_province_row_edge();    // the first or the last view row
void paint_province_row_bodies();  // one of the four rows below the view

// Cell routines for the cell at render_cell_offset with the pen in blit_x, blit_y. part: 0
// whole, 1 the last view row, 2 the first view row, 3 the right half of an odd row's first cell,
// 4 the left half of its last cell. The whole-cell parts 0..2 of the feature routines move the
// pen on by a pitch, the halves leave it.
void draw_province_ground_sprite(int32_t part);
void draw_province_feature_top(int32_t part);
void draw_province_low_body(int32_t part);
// The army, route marker and flag of the cell, the pen unchanged: part 0 a whole cell drawn after
// the pen moved on by a pitch, 1 an odd row's first (half) cell, 2 a cell whose pen has not moved.
void draw_province_army(int32_t part);
