// SPDX-License-Identifier: MIT
// The city map renderer: the ground pass, the figures and the upper pass of buildings, back to front.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Renderer state (engine thread, not saved) ----
extern int32_t render_row;          // table row of the cell being drawn
extern int32_t render_col;          // table column
extern int32_t render_cell_offset;  // its city-map byte offset
extern int32_t render_height;       // height of the rows already passed in this pass
extern int32_t city_anim_frame;     // 0..127, one step a frame
extern int32_t city_anim_half;      // the frame counter / 2
extern int32_t city_anim_quarter;   // / 4
extern int32_t city_anim_eighth;    // / 8
extern int32_t city_anim_sixteenth; // / 16
extern int32_t city_anim_phase4;    // 0..3, one step a frame
extern uint8_t overlay_keeps_buildings;  // 1 when the report shows buildings as they are

void reset_city_renderer();  // called by reset_view_core

// One frame of the city view into frame_buffer. The main frame loop and the screens that
// redraw the view behind them.
void draw_city_view();

// The passes and their row painters (this module and the figure pass).
void draw_city_ground_pass();
void paint_city_row_ground_odd();
void draw_city_upper_pass();
void paint_city_row_high_odd();
void paint_city_row_high_even();
void paint_city_row_low_odd();
void paint_city_row_low_even();

// Cell routines for the cell at render_cell_offset with the pen in blit_x, blit_y. part: 0
// whole, 1 upper half, 2 lower half, 3 right half (first cell of an odd row), 4 left half.
void draw_city_ground_sprite(int32_t part);
void draw_city_low_body(int32_t part);
void draw_city_tall_body(int32_t part);
int32_t draw_overlay_floor(int32_t part);  // 1 when the overlay drew the cell
// The body of a sane building or feature sprite (its record) at the pen, by the same parts: the
// top-clipped body above the floor (render_height the clip), or the part of it that reaches up
// from the rows below the view. The city's and the province's cell routines.
void draw_sprite_tall_body(const SpriteSheet& sheet, const uint8_t* record, int32_t part);
void draw_sprite_low_body(const SpriteSheet& sheet, const uint8_t* record, int32_t part);
int32_t cell_hidden_by_overlay();          // 1 when the overlay hides the cell's body
