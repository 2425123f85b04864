// SPDX-License-Identifier: MIT
// The frames of the empire map: the forum's EMPIRE MAP page and the choice of the next province.
#include "game/gfx/input_poll.h"
#include "game/screens/empire_map.h"
#include "game/screens/forum.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/table_rows.h"
#include "game/ui/dialogs.h"
#include "game/ui/hot_regions.h"
#include "game/ui/modal_frames.h"
#include "host/audio/sound_driver.h"

namespace {

constexpr int32_t MAP_NAME_X = 216, CHOICE_NAME_X = 210;
constexpr uint8_t EMPIRE_PAGE = 11;
constexpr int32_t CHOSEN = 10;  // inner_modal_done after a confirmed choice, counted down to 1

}  // namespace

void run_empire_map_frame() {
  if (city_only_game()) {
    run_forum_wait_frame();
    return;
  }
  begin_dialog_frame();
  draw_empire_map_header(MAP_NAME_X);
  end_dialog_frame();
  const int32_t p = hovered_empire_province - 1;
  if (left_pressed && hovered_empire_province != 0 && province_is_reachable(p)) {
    show_province_info(1);
    do {
      run_plain_frame();
    } while (right_click == 0);
    voice_clip_stop();
    wait_buttons_released();
    show_empire_map();
  } else if (right_click) {
    // The map's pictures took the work buffer: the forum's sprites and hot map come back.
    read_forum_work_files();
    return_to_forum(EMPIRE_PAGE);
  }
}

void run_province_choice_frame() {
  begin_dialog_frame();
  if (inner_modal_done < 2) draw_empire_map_header(CHOICE_NAME_X);
  end_dialog_frame();
  if (inner_modal_done >= 2) {
    if (!left_held) --inner_modal_done;
    return;
  }
  const int32_t p = hovered_empire_province - 1;
  if (!left_pressed || p < 0 || p >= PROVINCE_COUNT || province_states[p] != EmpireProvinceState::SELECTABLE) return;
  run_confirm_dialog();
  if (dialog_answer == 1) {
    inner_modal_done = CHOSEN;
    current_province = p;
    province_difficulty = province_difficulties[p];
    province_states[p] = EmpireProvinceState::ROMAN;
  }
  // deliberate: after a No too, or the offer's panel would stay over the map
  draw_province_selection();
}
