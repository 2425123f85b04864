// SPDX-License-Identifier: MIT
// The battle map renderer: the ground of the cells the battle marked (or of all cells in a
// full-redraw frame), then every visible cell's figures and missiles, back to front.
#pragma once

#include <cstdint>

// Soldier step offsets by relative direction for zoom 1 or 2 and step 0..7 (x, y).
struct BattleStepOffset {
  int32_t x, y;
};
BattleStepOffset battle_step_offset(int32_t zoom, int32_t direction, int32_t step);
// The elephant riders' offsets by the elephant's sprite frame (frames past the table use its last entry).
extern const int8_t elephant_rider_offsets[40][2];
// A missile's offset within its cell at the current zoom and orientation, by its sub-cell position.
BattleStepOffset battle_missile_offset(int32_t fx, int32_t fy);

// One frame of the battle view into frame_buffer. The battle frame and the battle interface.
void draw_battle_view();
void draw_battle_ground_pass();
void paint_battle_ground_row();   // the ground of the current odd row
void draw_battle_unit_pass();
void paint_battle_unit_row();     // the units of the current odd row
// Figures and missiles of the cell being drawn at the pen (blit_x, blit_y); part 1 the
// left-edge half cell of an odd row, 2 a cell at the right or left edge, 0 a whole cell
// (drawn with the pen one pitch ahead).
void draw_battle_cell_units(int32_t part);
