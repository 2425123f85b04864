// SPDX-License-Identifier: MIT
// Stand-ins for interface functions whose real bodies are not written yet.
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/ui/keyboard_commands.h"

bool handle_key_command() {  // pending
  svc_poll_key();
  return key_ready != 0;
}

#include "game/call_log.h"
#include "game/ui/forum_commands.h"

void run_year_end_review() { log_call("run_year_end_review"); }  // pending

#include "game/settings_files.h"
#include "game/ui/career_commands.h"
#include "game/ui/dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

void enter_view_mode() {  // pending: the table, geometry and palette of the current map view
  build_view_table(view_orientation);
  set_map_view_geometry(zoom_level);
  clamp_scroll();
  set_palette(view_kind == 1 ? province_palette : city_palette);
  mark_refresh_all();
  minimap_redraw_count = 1;
}
void draw_panel_button_states() {}  // pending
void show_info_box(int32_t, int32_t, int32_t) {}  // pending
void clear_popup_marks() {}  // pending
void run_start_menu() {  // pending: always a new game at the easiest skill
  log_call("run_start_menu");
  settings.skill_level = 0;
}
void ask_quit() {}  // pending
void choose_next_province() {}  // pending
void play_intro_video(const char*) {}  // pending
void handle_map_input() {}  // pending
void handle_flag_mode_input() {}  // pending
