// SPDX-License-Identifier: MIT
// The empire map, the choice of the next province and a province's information panel.
#pragma once

#include <cstdint>

constexpr int32_t EMPIRE_PARTS_BYTES = 150000;  // "e_parts2.pl8": 44 province pictures, ornaments 44..46
// Where each province's standing mark stands, provinces 0..43 (the mark's top-left is 5 left
// and 32 above it).
extern const int16_t empire_province_marks[44][2];
// The difficulty a campaign posting to each province brings, 1..7.
extern const uint8_t province_difficulties[44];

// ---- The map body and its parts ----
void draw_empire_provinces();       // the Roman provinces' pictures, then their marks
void draw_empire_province_marks();  // 7 selectable, 6 Roman undated, 5 conquered, 8 the rival's
void draw_empire_header();          // the ornaments behind the header line
void draw_empire_footer();

// ---- The three screens ----
void show_forum_empire();  // the forum's EMPIRE MAP page (the city-only notice in a city-only game)
void show_empire_map();    // the same page again after an information panel, nothing read
void show_province_selection();  // the choice of the next province, palette and pictures read
void draw_province_selection();  // the same after a choice was confirmed, nothing read or presented
void show_first_province();      // the "Your First Province" panel over the selection
void show_world_conquered();     // the "The world is yours!" panel
// The panel of the hovered province over the map: information only (1) or the offer to govern
// it with the yes/no buttons at (368, 272) (0). The empire map and run_confirm_dialog.
void show_province_info(int32_t info_only);
// The header line of the empire frames: the province under the pointer centred in a 220-pixel
// field from name_x, or the year when there is none. Called by the empire map's frames.
void draw_empire_map_header(int32_t name_x);

// year as its magnitude and "BC" or "AD" at (x, y); style 0 or 1 dark, 2 light, others nothing.
void draw_year(int32_t year, int32_t x, int32_t y, int32_t style);
