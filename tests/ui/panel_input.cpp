// SPDX-License-Identifier: MIT
// The map views entered and their frames run as the map input will run them, for the panel and
// keyboard tests.
#include "tests/ui/panel_input.h"

#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"
#include "game/sim/province_map.h"
#include "game/ui/hot_regions.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tools/battlerun/sample_battles.h"

namespace panel_input {

void enter_city() {
  reset_view_state();
  enter_view_mode();
}

// The cell offset is stored between the two view changes because the province's first showing
// centres on it.
void enter_province() {
  enter_city();
  city_province_offset = province_offset(30, 30);
  switch_to_province_view();
}

void enter_battle() {
  sample_battles::put_armies(sample_battles::FIXTURES[0]);
  reset_battle_controls();
  prepare_battle_view(1);
  set_up_battlefield();
  enter_view_mode();
}

// The panel sheet follows view_kind: 2 is battle, 1 province, anything else city. The picture's
// home position is shifted by the panel's place on screen, so a city picture at home x 10, 40
// wide, gives 10 + 238 + 20 = 268. A region without a record gives {-1, -1}.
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
    // Battle frames go straight to their own dispatch; the hot region is looked up only for the
    // city and province panels.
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

bool notice_box_shown() {
  const uint8_t* r = sprite_record(system_sheet, 0);
  if (r == nullptr) return false;
  const uint8_t* pixels = system_sheet.data + record_data_offset(r);
  for (int32_t row = 0; row < 16; ++row) {
    // Compares a 16 by 16 block row by row, since the screen steps 640 bytes a row and the picture
    // steps its own width.
    if (std::memcmp(frame_buffer + (160 + row) * 640 + 80, pixels + row * record_width(r), 16) != 0) return false;
  }
  return true;
}

// With the default of 4, this runs from 4 to 64 frames: the extra 60 are used only while a button
// is still held.
void settle(int32_t frames) {
  // Bounded, so a button left down by a broken case fails the test instead of hanging it.
  for (int32_t i = 0; i < frames || ((left_held != 0 || right_held != 0) && i < frames + 60); ++i) run_plain_frame();
}

}  // namespace panel_input
