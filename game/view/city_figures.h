// SPDX-License-Identifier: MIT
// The city's figure pass (walkers and map flags) and the animated parts of the upper pass.
#pragma once

#include <cstdint>

// Step offsets by zoom, relative direction and step within a move: the walker is drawn
// displaced back toward the cell it came from.
extern const int8_t (&figure_step_offsets_x)[3][8][16];
extern const int8_t (&figure_step_offsets_y)[3][8][16];
extern const int8_t fire_offsets[16][2];
extern const uint8_t arch_sprites[20];  // top-sheet sprite of aqueduct tiles 86..105

// Raised by the animated parts (burning rubble, epidemic houses); the walkers' alert hold.
extern int32_t city_alert;

void draw_city_figure_pass();        // the city renderer, between its ground and upper passes
void paint_city_row_figures_odd();   // one odd row of it
// Walkers and flag of the cell at render_cell_offset at the pen; part 1 the left-edge half cell.
void draw_cell_figures(int32_t part);
// The animated part of that cell; part 1 the left-edge half cell, 0 and 2 the others.
void draw_city_animated_parts(int32_t part);
