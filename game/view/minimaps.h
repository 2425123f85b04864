// SPDX-License-Identifier: MIT
// The minimaps of the map views: the city and province in the side panel, the battlefield in the
// battle panel, and the province dot map of the cohort report.
#pragma once

#include <array>
#include <cstdint>

// ---- Where the minimaps stand ----
constexpr int32_t BATTLE_MINIMAP_X = 177;  // the battle panel's minimap, 104 x 104
constexpr int32_t BATTLE_MINIMAP_Y = 368;
constexpr int32_t MINIMAP_FRAME_SPRITE = 4;  // misc_sheet: the frame over the city and province minimaps
constexpr int32_t MINIMAP_FRAME_INSET = 2;   // drawn this far right and down of the minimap's corner

// Minimap sheet sprite of each CityCode (landfill_sheet).
extern const std::array<uint8_t, 256> city_minimap_sprites;

extern int32_t battle_minimap_phase;  // 0..10: the band step_battle_minimap drew last

void reset_minimaps();  // called by reset_view_core

// The main frame while minimap_redraw_count is set, and the minimap clicks: the city minimap
// in the city view, the province minimap in the province view, nothing in the battle.
void draw_minimap(int32_t x, int32_t y);
// 2 pixels a cell from (x, y); a building once from its anchor; highlight bits are cleared.
void draw_city_minimap(int32_t x, int32_t y);
void draw_province_minimap(int32_t x, int32_t y);
// The minimap sprite of the province cell at cell_cursor into blit_sprite_index; a highlighted
// cell gives 147 and loses its highlight. The province minimap.
void get_province_minimap_sprite();

// The battle frame: the next of the eleven bands of the battle minimap at its place.
void step_battle_minimap();
// Rows first .. first + count - 1 of the battlefield at 2 pixels a cell from (x, y); the battle
// frame (all 52 rows while the minimap redraw is requested) and step_battle_minimap.
void draw_battle_minimap_rows(int32_t first, int32_t count, int32_t x, int32_t y);

// The cohort report: the province at 1 pixel a cell from (x, y) with a cross-hair on the
// cell of army (1..25; any other draws nothing).
void draw_province_dot_map(int32_t army, int32_t x, int32_t y);
