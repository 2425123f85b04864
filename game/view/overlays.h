// SPDX-License-Identifier: MIT
// The city view's colour overlays (map reports): the colour map the renderer and minimap draw from.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

extern uint8_t overlay_map[6400];  // one colour per city cell, row x 80 + column; 150 unsuitable
extern uint8_t overlay_report;     // OverlayReport 0..9 (saved)

void clear_overlay();   // every colour 0 (the report stays); a new game and the report pop-up's rows
void reset_overlays();  // called by reset_view_core: no report, no colours

void compute_overlay(int32_t rerun);

// ---- Choosing a report: the pop-up of the strip above the city minimap ----
extern uint8_t overlay_changed;  // set when a report is chosen
constexpr int32_t MAP_REPORT_ROWS = 11;  // the ten reports and Cancel, text group 53
extern PopupItem map_report_popup[MAP_REPORT_ROWS];
// The rows' handlers: overlay_report = the report, overlay_changed = 1, the colours cleared
// (the caller recomputes them).
void show_overlay_geography();
void show_overlay_land_value();
void show_overlay_water();
void show_overlay_security();
void show_overlay_unrest();
void show_overlay_tax();
void show_overlay_entertainment();
void show_overlay_education();
void show_overlay_illness();
void show_overlay_markets();
void reset_overlay_reports();  // called by reset_view_core  // city_tick step 211 (0); the overlay tool (1 recomputes the maps first)
