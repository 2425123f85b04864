// SPDX-License-Identifier: MIT
// The career steps the main loop drives: the choice of each next province and the year-end
// review with its annual report and autosave; and the forum's open flag.
#include "game/ui/career_commands.h"

#include <algorithm>

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/empire_map.h"
#include "game/screens/messages.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/ratings.h"
#include "game/sim/table_rows.h"
#include "game/ui/controls.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/pictures.h"
#include "game/view/view_core.h"
#include "host/clock.h"

uint8_t forum_open = 0;

namespace {

constexpr int32_t TOP_DIFFICULTY = 7;  // the growth and plebs tables hold difficulties 1..7
constexpr const char* YEAR_END_SAVE = "lastyear.sav";

void run_plain_frames_until_right_click() {
  do {
    run_plain_frame();
  } while (right_click == 0);
}

}  // namespace

void choose_next_province() {
  if (tutorial_mode) return;
  if (city_only_game()) {
    current_province = 0;
    // deliberate: skill 4 would give 9, past the tables' difficulties
    province_difficulty = std::min(2 * skill_row() + 1, TOP_DIFFICULTY);
    return;
  }
  wait_buttons_released();
  reset_empire_provinces();
  const bool world_won = selectable_province_count == 0;
  if (world_won) play_view_video("wingame.smk");
  show_province_selection();
  if (governor_rank == 0) {
    show_first_province();
    run_plain_frames_until_right_click();
    draw_province_selection();
  }
  if (world_won) {
    show_world_conquered();
    run_plain_frames_until_right_click();
    main_loop_break = 1;
  } else {
    for (inner_modal_done = 0; inner_modal_done != 1;) run_province_choice_frame();
  }
  invalidate_undo_snapshots();
}

void run_year_end_review() {
  if (tutorial_mode) return;
  // A headless run of the simulation loads no sheets, so it has no seasonal sheet to swap.
  if (building_sheet_d.data != nullptr) swap_seasonal_buildings();
  if (settings.annual_report_enabled == 0) {
    if (settings.year_end_autosave_enabled != 0) save_game_as(YEAR_END_SAVE);
    return;
  }
  if (game_mode >= 1 && game_mode <= 3) return;
  const uint8_t saved_mode = ui_mode;
  ui_mode = 0;
  fast_forward = 0;
  seconds_mark = current_seconds;
  draw_status_bar();
  show_annual_summary();
  modal_done = 0;
  if (settings.year_end_autosave_enabled != 0) save_game_as(YEAR_END_SAVE);
  if (modal_done == 0) {
    do {
      run_plain_frame();
    } while (right_click == 0 && !test_close_icon());
  }
  if (view_kind == 1) {
    show_province_interface(1);
  } else if (view_kind == 0) {
    show_city_interface(1);
  }
  invalidate_undo_snapshots();
  ui_mode = saved_mode;
  // Fast time switched on while the report was up stays on, from the map view.
  if (fast_forward != 0 && view_kind != 2) {
    ui_mode = 0;
    view_full_redraw = 1;
    mark_refresh_all();
  }
}

void reset_career_commands() { forum_open = 0; }
