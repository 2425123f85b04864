// SPDX-License-Identifier: MIT
// Hot regions of the map views' screen: the menu bar, the minimap, the map and the side-panel pictures.
#pragma once

#include <cstdint>

// HotRegion: 0 the map (or nothing), 1 the menu bar, 2 the minimap, 4 and up a side-panel picture.
extern int32_t hot_region;

// 1 when cursor_x >= 480 and the pointer is on that region's panel picture (region 2: anywhere
// right of the map), else 0. The pop-ups, to stay open over the button that opened them.
int32_t mouse_in_panel_region(int32_t region);

// Centres the view on a map byte offset, switching views first when needed: 0 not on the view
// table, 1 found after switching, 2 found in that view. Minimaps, flags, messages, set-up.
int32_t jump_city_view_to(int32_t offset);
int32_t jump_province_view_to(int32_t offset);

void reset_hot_regions();  // called by reset_modal_state
