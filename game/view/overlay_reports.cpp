// SPDX-License-Identifier: MIT
// Choosing a map report: the pop-up rows of the strip above the city minimap and their handlers.
#include "game/view/overlays.h"

#include <cstring>

#include "game/ui/build_tools.h"

uint8_t overlay_changed = 0;

namespace {

void choose_report(uint8_t report) {
  overlay_report = report;
  overlay_changed = 1;
  clear_overlay();
}

constexpr PopupItem report_row(int16_t index, ControlHandler handler) {
  return PopupItem{0, index, handler, 0, KEY_ALWAYS, 0, 0, 0};
}

}  // namespace

void show_overlay_geography() { choose_report(REPORT_GEOGRAPHY); }
void show_overlay_land_value() { choose_report(REPORT_LAND_VALUE); }
void show_overlay_water() { choose_report(REPORT_WATER); }
void show_overlay_security() { choose_report(REPORT_SECURITY); }
void show_overlay_unrest() { choose_report(REPORT_UNREST); }
void show_overlay_tax() { choose_report(REPORT_TAX); }
void show_overlay_entertainment() { choose_report(REPORT_ENTERTAINMENT); }
void show_overlay_education() { choose_report(REPORT_EDUCATION); }
void show_overlay_illness() { choose_report(REPORT_ILLNESS); }
void show_overlay_markets() { choose_report(REPORT_MARKETS); }

// Labels are indexes 0..10 of text group 53, in report order; the last row is Cancel.
PopupItem map_report_popup[MAP_REPORT_ROWS] = {
    report_row(0, show_overlay_geography),  report_row(1, show_overlay_land_value),
    report_row(2, show_overlay_water),      report_row(3, show_overlay_security),
    report_row(4, show_overlay_unrest),     report_row(5, show_overlay_tax),
    report_row(6, show_overlay_entertainment), report_row(7, show_overlay_education),
    report_row(8, show_overlay_illness),    report_row(9, show_overlay_markets),
    report_row(10, cancel_build_tool),
};

void clear_overlay() { std::memset(overlay_map, 0, sizeof overlay_map); }

void reset_overlay_reports() { overlay_changed = 0; }
