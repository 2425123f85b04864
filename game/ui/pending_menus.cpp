// SPDX-License-Identifier: MIT
// Stand-ins for the menu commands whose real bodies are not written yet.
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/ui/career_commands.h"
#include "game/ui/dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

void run_start_menu() {  // pending: always a new game at the easiest skill
  log_call("run_start_menu");
  settings.skill_level = 0;
}
void ask_quit() {}  // pending
void menu_new_game() { log_call("menu_new_game"); }  // pending
void menu_load_game() { log_call("menu_load_game"); }  // pending
void menu_save_game() { log_call("menu_save_game"); }  // pending
void open_music_options() { log_call("open_music_options"); }  // pending
void open_sound_options() { log_call("open_sound_options"); }  // pending
void open_animation_options() { log_call("open_animation_options"); }  // pending
void open_year_end_options() { log_call("open_year_end_options"); }  // pending
void show_census_panel() { log_call("show_census_panel"); }  // pending
void adjust_game_speed() { log_call("adjust_game_speed"); }  // pending
void adjust_scroll_speed() { log_call("adjust_scroll_speed"); }  // pending
void toggle_pause() { log_call("toggle_pause"); }  // pending
void show_hints_help() { log_call("show_hints_help"); }  // pending
void show_game_help() { log_call("show_game_help"); }  // pending
void show_history_help() { log_call("show_history_help"); }  // pending
void show_icons_help() { log_call("show_icons_help"); }  // pending
void open_about_box() { log_call("open_about_box"); }  // pending
