// SPDX-License-Identifier: MIT
// Battle selection and orders: the player's formations chosen and told where and how to stand.
#pragma once

#include <cstdint>

// ---- Preview state (scratch, rebuilt every frame in the target modes) ----
extern int32_t move_preview_count;  // selected figures the previewed move would place, 0: no valid move
extern int32_t volley_area_x;       // the target area's top-left: the pointer cell less 5
extern int32_t volley_area_y;

// ---- Selection: the battle input ----
// A click on the figure in slot: the player's formation joins the player's selection, an
// enemy's shows alone; its figures that are not dying toggle. mode is always 0 (a click).
void toggle_formation_selection(int32_t slot, int32_t mode);
// The box from (selection_anchor_x, selection_anchor_y) to (click_cell_x, click_cell_y):
// every formation with a figure inside is selected, the empty cells get the box mark.
void select_in_rectangle();
void select_player_soldiers();   // every player figure selected; the select-all button
void clear_soldier_selection();  // every figure deselected; the orders and the battle input

// ---- Orders ----
// The selected formations take order shape 0..3 (3 = charge). The battle panel's shape buttons.
void order_selected_formations(int32_t shape);
// Move-target mode (ui_mode 1): the preview each frame the pointer is on the field, the order
// at a click there.
void preview_move_target();
void order_selection_move();
// Target-area mode (ui_mode 2): the 11 x 11 area marked each frame, the volley at a click.
void preview_volley_area();
void order_volley_at_area();

void reset_battle_orders();  // called by reset_battle_records
