// SPDX-License-Identifier: MIT
// The status bar, panel line and the notices drawn over the map views.
#pragma once

#include <cstdint>

void draw_status_bar();         // the main frame's panels, in this order
void draw_panel_tooltip();
void draw_map_report_title();
void draw_pause_notice();
void draw_query_mode_notice();
void draw_fast_time_notice();   // in place of the map while fast mode runs

// The battle view's whole screen (reset_palette 1: the game palette first). The battle set-up.
void show_battle_interface(int32_t reset_palette);
// A view's whole screen: the panel from its interface sheet, the menu titles, the map and the
// minimap; reset_palette 1 restores the game palette first. Dialogs that covered the view.
void show_city_interface(int32_t reset_palette);
void show_province_interface(int32_t reset_palette);
