// SPDX-License-Identifier: MIT
// The view screens of the three map views, the status bar, the panel line and the notices drawn
// over the map views, the census panel and the year-end annual summary.
#pragma once

#include <cstdint>

// ---- Redraw requests ----
extern uint8_t status_bar_dirty;            // the status bar is drawn again at its next call
extern int32_t report_title_redraw_count;   // the map report's name on the panel is drawn again

void draw_status_bar();         // the main frame's panels, in this order
void draw_panel_tooltip();
void draw_pause_notice();
void draw_query_mode_notice();
void draw_fast_time_notice();   // in place of the map while fast mode runs

// ---- Whole screens of the views (reset_palette 1: the game palette first) ----
// An interface sheet that cannot be read keeps the last screen and sounds the error alarm.
// The view set-up, the help's return and the screens that close over a view.
void show_city_interface(int32_t reset_palette);
void show_province_interface(int32_t reset_palette);
// The battle view's whole screen (reset_palette 1: the game palette first). The battle set-up.
void show_battle_interface(int32_t reset_palette);

// ---- Edges of the map view the renderers leave alone, in colour 0: the zoom commands ----
void clear_map_view_edges();    // zoom 1 only: the left columns and the two rows above the bottom strip
void clear_map_view_bottom();   // the six rows under the map view
void clear_battle_view_edges(); // battle zoom 2 only: the left columns

void show_census();           // Options > Census: the panel, presented
void show_annual_summary();   // the year end with the annual report on: the clerks' summary, presented

void reset_status_bar();  // called by reset_shell_state: the bar's, line's and notices' memory
