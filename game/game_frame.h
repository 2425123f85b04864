// SPDX-License-Identifier: MIT
// The main game frame of the city and province views, and the timing of simulation and scroll steps.
#pragma once

#include <cstdint>

extern uint8_t cursor_on_map;   // 1 when the last pick found a map cell
extern int32_t cursor_cell;     // cell index of the pick: offset / cell size
extern int32_t cursor_column;   // cell mod map width
extern int32_t cursor_row;      // cell / map width
extern int32_t minimap_redraw_count;  // frames left in which the minimap is redrawn

// ---- Frame timing ----
extern int32_t frame_count;            // frames since start; every frame loop adds one
extern int32_t frame_ms;               // milliseconds since the previous frame
extern int32_t step_accumulator_ms;    // time gathered toward the next simulation step
extern int32_t scroll_accumulator_ms;  // time gathered toward the next scroll step

// ---- Frame requests set by input, the views and the panels ----
extern uint8_t prev_cursor_on_map;     // cursor_on_map of the frame before
extern uint8_t view_jumped;            // the view scrolled or jumped this frame
extern uint8_t view_settle_redraw;     // redraw everything once the view settled
extern uint8_t quit_dialog_request;    // ask whether to quit after this frame's input
extern uint8_t advisor_values_dirty;   // the cohort panel's figures changed
extern uint8_t advisor_layout_dirty;   // a page's layout changed: redrawn once by its frame

constexpr int32_t FAST_STEPS = 4;  // simulation steps per due check in fast mode

// One frame of the city or province view; the main loop calls it until main_loop_break,
// game_quit or a non-zero game_mode.
void run_game_frame();
// True when a simulation step is due by the elapsed time and the game speed (no catch-up).
bool check_sim_step_due();
// True when a scroll step is due by the elapsed time and the scroll speed. The view scrolling.
bool check_scroll_step_due();
// Milliseconds between due steps at speed 0..100; 0 at speed 0 (never due). Both checks.
int32_t sim_step_interval_ms(int32_t speed);
int32_t scroll_step_interval_ms(int32_t speed);

void reset_game_frame();  // called by reset_sim_state
