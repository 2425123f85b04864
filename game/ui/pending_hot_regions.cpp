// SPDX-License-Identifier: MIT
// Stand-ins for the hot-region tests whose real bodies are not written yet.
#include "game/ui/hot_regions.h"

#include "game/call_log.h"

int32_t mouse_in_panel_region(int32_t) { return 0; }  // pending

int32_t jump_city_view_to(int32_t offset) {  // pending: nothing found, the view stays
  log_call("jump_city_view_to", offset);
  return 0;
}
int32_t jump_province_view_to(int32_t offset) {  // pending: nothing found, the view stays
  log_call("jump_province_view_to", offset);
  return 0;
}
