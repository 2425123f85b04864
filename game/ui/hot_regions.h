// SPDX-License-Identifier: MIT
// Hot regions of the map views' screen: the menu bar, the minimap, the map and the side-panel
// pictures; scrolling by the screen edges and the arrow keys, centring the view on a cell, the
// minimap clicks, and the province under the pointer on the empire map.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// HotRegion: 0 the map (or nothing), 1 the menu bar, 2 the minimap, 4 and up a side-panel picture.
extern int32_t hot_region;
extern int32_t hovered_empire_province;  // province 1..44 under the pointer on the empire map, 0 none

constexpr int32_t EMPIRE_PROVINCES = 44;
// Screen origins of the provinces' pixel masks on the empire map, provinces 1..44 in order.
extern const int16_t empire_province_origins[EMPIRE_PROVINCES][2];

// True when the pointer is inside record `record` of a panel index placed at its home position
// plus (dx, dy); false for a record past the index's loaded bytes. The hot regions, the battle
// panel and the tutorial's shading.
bool pointer_on_panel_record(const SpriteSheet& index, int32_t record, int32_t dx, int32_t dy);

// Sets hot_region for the city or province view (the battle finds its buttons itself). The map input.
void find_hot_region();

// 1 when cursor_x >= 480 and the pointer is on that region's panel picture (region 2: anywhere
// right of the map), else 0. The pop-ups, to stay open over the button that opened them.
int32_t mouse_in_panel_region(int32_t region);

// Scrolls by the pointer at a screen edge or the held arrow keys, paced by the scroll speed;
// nothing in the far battle zoom or with the cohort panel open. The map input, every frame.
void scroll_view();

// Centres the view on a map byte offset, switching views first when needed: 0 not on the view
// table, 1 found after switching, 2 found in that view. Minimaps, flags, messages, set-up.
int32_t jump_city_view_to(int32_t offset);
int32_t jump_province_view_to(int32_t offset);

// A left press on hot region 2. The map input. 1 when the view moved; the city strip above
// the minimap opens the map reports instead (0).
int32_t city_minimap_click();
int32_t province_minimap_click();

// hovered_empire_province from the mask sheet in the work buffer. The empire map's frame.
void find_empire_province_at_mouse();

void reset_hot_regions();  // called by reset_modal_state
