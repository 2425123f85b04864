// SPDX-License-Identifier: MIT
// The city view's colour overlays (map reports): the colour map the renderer and minimap draw from.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

// OverlayReport: which map report colours the city.
constexpr uint8_t REPORT_GEOGRAPHY = 0;
constexpr uint8_t REPORT_LAND_VALUE = 1;
constexpr uint8_t REPORT_WATER = 2;
constexpr uint8_t REPORT_SECURITY = 3;
constexpr uint8_t REPORT_UNREST = 4;
constexpr uint8_t REPORT_TAX = 5;
constexpr uint8_t REPORT_ENTERTAINMENT = 6;
constexpr uint8_t REPORT_EDUCATION = 7;
constexpr uint8_t REPORT_ILLNESS = 8;
constexpr uint8_t REPORT_MARKETS = 9;
constexpr int32_t OVERLAY_REPORTS = 10;

constexpr uint8_t OVERLAY_UNSUITABLE = 150;  // the cell cannot carry the report

extern uint8_t overlay_map[6400];  // one colour per city cell, row x 80 + column; 150 unsuitable
extern uint8_t overlay_report;     // OverlayReport 0..9 (saved)
extern int32_t overlay_index;      // the overlay byte the running handler writes

void clear_overlay();   // every colour 0 (the report stays); a new game and the report pop-up's rows
void reset_overlays();  // called by reset_view_core: no report, no colours

// city_tick step 211 (0); the overlay tool (1 recomputes the maps first). Only in the city view.
void compute_overlay(int32_t rerun);

// The report rules: each colours the cell at cell_cursor into overlay_map[overlay_index].
// Called through overlay_handlers by compute_overlay.
void colour_cell_geography();
void colour_cell_land_value();
void colour_cell_water();
void colour_cell_security();
void colour_cell_unrest();
void colour_cell_tax();
void colour_cell_entertainment();
void colour_cell_education();
void colour_cell_illness();
void colour_cell_markets();
extern void (*const overlay_handlers[OVERLAY_REPORTS])();  // by OverlayReport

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
void reset_overlay_reports();  // called by reset_view_core
