// SPDX-License-Identifier: MIT
// The side-panel command state the map views read: the overlay switch and the placement footprint.
#pragma once

#include <cstdint>

extern uint8_t overlay_mode;       // 1 while a report map is shown over the city view
extern uint8_t cursor_footprint;   // footprint class 0..5 of the placement cursor

// ---- Per-view cameras (saved) ----
extern int32_t city_orientation;
extern int32_t city_zoom;
extern int32_t city_scroll_x;
extern int32_t city_scroll_y;
extern int32_t province_orientation;
extern int32_t province_zoom;
extern int32_t province_scroll_x;
extern int32_t province_scroll_y;

// ---- Minimap rectangle, set by the view set-up ----
extern int32_t minimap_x;
extern int32_t minimap_y;
extern int32_t minimap_width;
extern int32_t minimap_height;

// ---- Panel and tool state ----
extern int32_t highlighted_build_button;  // the build button drawn lit
extern int32_t city_tool;                 // the city build tool, 0 none
extern int32_t province_tool;             // the province build tool, 0 none
extern uint8_t placement_flags;           // DragMode of the city tool: the flag bits a placed cell gets, 0 none
extern uint8_t province_drag_mode;        // the same for the province tool
extern int32_t tool_price;                // price of the chosen tool
extern int32_t placement_cost;            // cost of the placement under way

void switch_to_city_view();       // the panels' view buttons and the tutorial's practice
void switch_to_province_view();   // refused in city-only mode

void enter_view_mode();            // the main loop and the view switches: geometry, panels, minimap
void draw_panel_button_states();   // the main frame, after the panels

void reset_side_panel_commands();  // called by reset_view_core
