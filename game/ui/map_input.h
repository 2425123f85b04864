// SPDX-License-Identifier: MIT
// Map input of the city, province and battle views: the input state that survives between
// frames, and the routines that turn each frame's pointer and buttons into commands.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

extern uint8_t ui_mode;  // UiMode 0..9: the map views' input state; also picks the pointer shape
extern uint8_t click_feedback;        // click sound of the frame: 0 positive, 1 negative, 2 none
extern int32_t drag_start_treasury;   // the treasury when a drag (or cohort orders) began

// ---- Map input state (engine thread, not saved) ----
extern int32_t zoom_press_frames;   // frames since a press on the map in zoom-armed mode, 0 none
extern int32_t click_cell_offset;   // the press that started the drag: map byte offset,
extern int32_t click_cell_index;    // cell index,
extern int32_t click_cell_x;        // column
extern int32_t click_cell_y;        // and row
extern uint8_t drag_under_way;      // 1 from a drag's press on the map to its release
extern uint8_t site_building_placed;  // a province site building stands placed (the release's goods choice)
extern uint8_t offer_work_camp;     // the warehouse just offered follows a farm, mine or quarry
extern uint8_t cohort_nudge_phase;  // 0..2: the pointer's nudge toward a cohort
extern uint8_t enemy_nudge_phase;   // 0..2: the same toward an enemy army
extern uint8_t prev_view_jumped;    // view_jumped of the frame before
extern uint8_t selection_dragging;  // battle: a selection rectangle is being dragged
extern int32_t selection_anchor_x;  // battle: the cell the selection rectangle was started on
extern int32_t selection_anchor_y;

// The cohort panel's legion mode button, drawn by the main frame at (400, 130).
extern DialogButton cohort_mode_button[1];

void handle_map_input();        // the main frame, after the present
void handle_flag_mode_input();  // the main frame while the flags are shown
void handle_battle_input();     // the battle frame, after the present
// The cohort panel's buttons while ui_mode is 5: 1 when it took the click. handle_map_input.
int32_t handle_cohort_panel();
// The cohort panel's order button: route entry for the selected cohort.
void give_cohort_order();
void reset_map_input();  // called by reset_game_state
