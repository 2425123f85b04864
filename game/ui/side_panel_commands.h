// SPDX-License-Identifier: MIT
// The side-panel commands of the city, province and battle views: the handler and help tables,
// the dispatchers, every handler, the zoom steps, and the view set-up run on every change of view.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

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

// ---- Panel feedback ----
extern int32_t last_panel_region;         // the last tool button clicked, drawn pressed; 0 none
extern int32_t panel_redraw_count;        // frames left that redraw the panel's button states
extern int32_t panel_feedback_countdown;  // the panel line's price and name phases; 31 after a click
extern int32_t city_province_offset;      // province-map byte offset of the city's own cell (region loader)

// ---- Handler tables: slot region - 4 runs for a left press on panel picture `region` ----
constexpr int32_t CITY_PANEL_HANDLERS = 24;      // regions 4..27
constexpr int32_t PROVINCE_PANEL_HANDLERS = 19;  // regions 4..22
constexpr int32_t BATTLE_PANEL_HANDLERS = 17;    // regions 4..20
extern const ControlHandler city_panel_handlers[CITY_PANEL_HANDLERS];
extern const ControlHandler province_panel_handlers[PROVINCE_PANEL_HANDLERS];
extern const ControlHandler battle_panel_handlers[BATTLE_PANEL_HANDLERS];
// Help topics by hot region (0 none), for a right press off the map. The map input.
extern const int16_t city_panel_help_topics[CITY_PANEL_HANDLERS + 4];
extern const int16_t province_panel_help_topics[PROVINCE_PANEL_HANDLERS + 4];

// One view's panel as the map input reads it.
struct PanelHandlerTable {
  const ControlHandler* handlers;  // slot region - 4
  int32_t count;
  const int16_t* help_topics;      // by hot region, count + 4 of them; null for the battle (no help)
};
extern const PanelHandlerTable city_panel_table;
extern const PanelHandlerTable province_panel_table;
extern const PanelHandlerTable battle_panel_table;

// ---- Dispatch: the map input, after find_hot_region ----
// A left press on a panel picture (hot_region >= 4) runs its handler: 1, else 0.
int32_t dispatch_city_panel();
int32_t dispatch_province_panel();
// The battle panel below y 360: sets hot_region to the button under the pointer (0 none) and
// runs it on a left press: 1 when one ran (the rest of the frame's battle input is skipped).
int32_t dispatch_battle_panel();

// ---- Handlers (also bound to keys and run by the tutorial) ----
void rotate_left_command();
void rotate_right_command();
void show_map_flags();
void goto_next_city_flag();
void goto_next_province_flag();
void goto_next_event_flag();
void switch_to_city_view();
void switch_to_province_view();
void arm_zoom_in();
void zoom_out_view();
void toggle_query_mode();
void enter_cohort_order_mode();
void battle_zoom_in();
void battle_zoom_out();
void toggle_battle_pause();
void toggle_battle_quick_mode();
void arm_battle_move_target();
void arm_battle_target_area();
void order_selected_shape0();
void order_selected_shape1();
void order_selected_shape2();
void order_selected_shape3();
void confirm_retreat();
void confirm_surrender();
void confirm_auto_resolve();
void select_all_soldiers();
void show_battle_help();

// Zooms in around view cell (cursor_view_col, cursor_view_row): one level, or (force 1) to the
// nearest zoom. The zoom-armed map click and the second press on the zoom-in button.
void zoom_in_at_cursor(int32_t force);
// The keyboard's zoom out; all_the_way 1 goes from the nearest zoom straight to the farthest.
void zoom_out_keep_centre(int32_t all_the_way);
// The help viewer on a topic, then the current view's whole screen drawn again.
void show_help_and_redraw(int32_t topic);
// The map description of view kind 0, 1 or 2 (cells, cell size, margins, minimap rectangle).
// The view set-up, the first province showing and the battle set-up.
void set_view_map_description(int32_t kind);

void enter_view_mode();            // the main loop and the view switches: geometry, panels, minimap
void draw_panel_button_states();   // the main frame, after the panels

void reset_side_panel_commands();  // called by reset_view_core
