// SPDX-License-Identifier: MIT
// How battle figures walk: the step timing, the choice of a step with detours around blockers,
// the tests of the cell ahead (with trampling by war elephants), swaps with friends, and the
// searches for an adjacent enemy and for a charge target.
#pragma once

#include <cstdint>

constexpr int32_t STEP_FREE = 1;      // the cell ahead is free
constexpr int32_t STEP_BLOCKED = 0;   // a friend, a trampled figure or the field edge is in the way
constexpr int32_t STEP_ENEMY = 999;   // an enemy stands there

// One tick of current_soldier's walk: 1 when it is not walking, has arrived or has just entered
// a new cell; 0 while a step is under way or it was held up. The state handlers.
int32_t soldier_move_step();
// A way around a blocker: mode 0 keeps turning one way, 1 tries alternates around the direction
// last tried, 2 alternates around the fresh direction to the target. 1, 999 or 0.
int32_t choose_step_direction(int32_t mode);
// The cell one step in direction d; off the field sets step_blocked. A direction of 8 or more
// (no direction) is blocked. 1, 0 or 999, with the figure there in found_occupant.
int32_t try_step_direction(int32_t d);
// The same for a cell offset of the grid; a war elephant tramples what it is not stopped by.
int32_t cell_free_for_soldier(int32_t offset);
// Moves the figure one cell in its facing direction, keeping the grid's soldier bytes right.
void move_soldier_cell(int32_t slot);
// The direction 0..7 of an adjacent enemy that is not dying (in found_occupant), or 8.
int32_t find_adjacent_enemy();
// The nearest figure to charge at: current_soldier goes to CHARGE at it. 1, or 0 when none.
int32_t pick_charge_target();

// current_soldier waits count counts, then goes back to resume_state. Movement and AI.
void soldier_wait(uint8_t* s, int32_t count, int32_t resume_state);
