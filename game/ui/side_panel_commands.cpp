// SPDX-License-Identifier: MIT
// The side-panel command state shared with the map views.
#include "game/ui/side_panel_commands.h"

uint8_t overlay_mode = 0;
uint8_t cursor_footprint = 0;
int32_t city_orientation = 0;
int32_t city_zoom = 0;
int32_t city_scroll_x = 40;
int32_t city_scroll_y = 80;
int32_t province_orientation = 0;
int32_t province_zoom = 0;
int32_t province_scroll_x = 0;
int32_t province_scroll_y = 0;
int32_t minimap_x = 480;
int32_t minimap_y = 48;
int32_t minimap_width = 160;
int32_t minimap_height = 160;
int32_t highlighted_build_button = 0;
int32_t city_tool = 0;
int32_t province_tool = 0;
uint8_t placement_flags = 0;
uint8_t province_drag_mode = 0;
int32_t tool_price = 0;
int32_t placement_cost = 0;
int32_t city_province_offset = 0;

void reset_side_panel_commands() {
  overlay_mode = 0;
  cursor_footprint = 0;
  city_orientation = city_zoom = 0;
  city_scroll_x = 40;
  city_scroll_y = 80;
  province_orientation = province_zoom = 0;
  province_scroll_x = province_scroll_y = 0;
  minimap_x = 480;
  minimap_y = 48;
  minimap_width = minimap_height = 160;
  highlighted_build_button = 0;
  city_tool = province_tool = tool_price = placement_cost = 0;
  placement_flags = province_drag_mode = 0;
  city_province_offset = 0;
}
