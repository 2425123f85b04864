// SPDX-License-Identifier: MIT
// Battle set-up and the battle loop: the field made from the two armies, the loop of battle
// frames to the end, the per-tick pass over the figures, the per-frame recount and redraw marks.
#pragma once

#include <cstdint>

// ---- The view the battle replaces (saved) ----
extern int32_t saved_zoom_level;
extern int32_t saved_view_kind;
extern int32_t saved_city_orientation;
extern int32_t saved_province_orientation;

extern uint8_t battle_quick_mode;  // 1: a tick every frame, drawn every 21st frame

// Sets up (resume 0) or resumes (resume 1) the battle of battle_player_army against
// battle_enemy_army and runs it to its end; battle_state then tells the outcome. The driver.
void run_battle(int32_t resume);

// ---- The steps of run_battle, shared with the headless battle runner ----
void reset_battle_controls();  // every run: the tools off, deploying and paused
// Keeps the map view, then the battlefield at zoom 1, orientation 0, scroll (28, 56); loads
// the battle sheets when asked; the soldier and missile bytes of the grid cleared.
void prepare_battle_view(int32_t load_sheets);
// The ground, the field's map description, the size class, both armies deployed and run once.
void set_up_battlefield();
void battle_frame_bookkeeping();  // every battle frame: redraw marks, recount, one random step
void run_battle_tick();           // one battle tick: missiles marked, morale, AI, figures, missiles
// The loop's ending checks after a frame; returns the voice clip it played (3 won, 4 lost) or 0.
int32_t battle_ending_checks();
// The map view kept by prepare_battle_view, with its map description and view table.
void restore_map_view();

// Men per figure class of a battle of men in both armies: 0..4.
int32_t battle_size_class_for(int64_t men);

void battle_tick_soldiers();     // one tick of every figure
void update_formation_stats();   // every frame: formations' figures, side and selection totals
void mark_soldier_views();       // every frame: the cells around each figure marked changed
void mark_missile_views();       // every tick: the cells around each missile marked changed
// ORs the changed bit into the cells of columns x+dx-r .. x+dx+r+e and rows y+dy-r .. y+dy+r+e.
void mark_visible_box(int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t radius, int32_t extra);
// Every figure's and missile's sheet references pointed at the loaded sheets of its sprite set.
// After a saved battle is loaded and at every battle zoom change.
void attach_battle_sprites();

void reset_battle_loop();  // called by reset_battle_records
