// SPDX-License-Identifier: MIT
// Frames of the map views as the map input will run them, for the panel tests.
#include "tests/ui/panel_input.h"

#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"
#include "game/ui/hot_regions.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

namespace panel_input {

Point region_centre(int32_t region) {
  const bool battle = view_kind == 2;
  const SpriteSheet& index = battle ? battle_panel_index : view_kind == 1 ? province_panel_index : city_panel_index;
  const uint8_t* r = sprite_record(index, region);
  if (r == nullptr) return {-1, -1};
  return {record_home_x(r) + (battle ? 0 : 238) + record_width(r) / 2,
          record_home_y(r) + (battle ? 200 : 0) + record_height(r) / 2};
}

bool panel_frames(int32_t frames) {
  for (int32_t i = 0; i < frames; ++i) {
    run_plain_frame();
    if (view_kind == 2) {
      if (dispatch_battle_panel() != 0) return true;
      continue;
    }
    find_hot_region();
    if ((view_kind == 1 ? dispatch_province_panel() : dispatch_city_panel()) != 0) return true;
  }
  return false;
}

bool press_region(int32_t region) {
  const Point p = region_centre(region);
  click_after(1, p.x, p.y);
  return panel_frames();
}

void settle(int32_t frames) {
  // Bounded, so a button left down by a broken case fails the test instead of hanging it.
  for (int32_t i = 0; i < frames || ((left_held != 0 || right_held != 0) && i < frames + 60); ++i) run_plain_frame();
}

}  // namespace panel_input
