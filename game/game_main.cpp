// SPDX-License-Identifier: MIT
// The game's main routine: start-up, the main loop of careers, provinces and battles, and the way out.
#include "game/game_main.h"

#include <cstdio>
#include <cstring>

#include "game/alarms.h"
#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/graphics.h"
#include "game/gfx/refresh_grid.h"
#include "game/history_file.h"
#include "game/region_map.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/screens/battle_panels.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/titles.h"
#include "game/screens/tutorial.h"
#include "game/sim/auto_tiling.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_flags.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/table_rows.h"
#include "game/sound/music_control.h"
#include "game/sound/sound_control.h"
#include "game/ui/career_commands.h"
#include "game/view/overlays.h"
#include "game/ui/dialogs.h"
#include "game/ui/menu_commands.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/engine.h"

uint8_t game_quit = 0;
int32_t work_buffer_size = 160000;
int32_t game_mode = 0;
uint8_t main_loop_break = 0;
uint8_t game_loaded = 0;
uint8_t skip_key_command = 0;
int32_t fast_forward = 0;
uint8_t video_mode = 0;

namespace {

constexpr int32_t ROMAN_TOWN_SITE = 151;  // the code a won village becomes
constexpr int32_t ARMY_STATE_GONE = 2;    // an army in this state has no battle to fight

// By skill level 0..4.
constexpr int32_t start_treasury_by_skill[5] = {20000, 15000, 12000, 7000, 5000};
constexpr int32_t treasury_cut_by_skill[5] = {2000, 500, 250, 150, 100};

// Shuts the game down however it leaves once the settings were read: the end of the main loop,
// the start menu's Exit and a window close all unwind through here from engine_exit. Not armed
// before load_settings, so a failed start never writes defaults over the player's settings.
struct GameShutdown {
  bool armed = false;
  GameShutdown() = default;
  GameShutdown(const GameShutdown&) = delete;
  GameShutdown& operator=(const GameShutdown&) = delete;
  ~GameShutdown() {
    if (armed) shutdown_game();
  }
};

// A fatal start-up error: the line on the standard output, then the game ends with code
// (the exit does not come back while the game runs; game_main returns if it ever does).
void fail_start(const char* line, int32_t code) {
  std::fputs(line, stdout);
  std::fflush(stdout);
  engine_exit_with_code(code);
}

// The memory check of the start-up: the last failing test's code, 0 when all pass.
int32_t check_memory(bool graphics_ok) {
  int32_t code = 0;
  if (!graphics_ok) code = 1;
  if (frame_buffer == nullptr) code = 2;
  if (work_buffer == nullptr) code = 3;
  if (!alloc_sample_cache(10)) code = 4;
  if (!check_sound_memory()) code = 5;
  return code;
}

bool army_gone(int32_t slot) {
  return slot > 0 && slot < ARMY_SLOTS && armies[slot].state == ARMY_STATE_GONE;
}

// Hands a pending battle to the battle code (game_mode 4).
void run_pending_battle() {
  if (battle_kind == 2) {
    run_battle_encounter(game_loaded);
    // An abandoned battle decided nothing, and a game loaded from inside it has its own map.
    if (battle_lost == 0 && battle_state != BattleState::ABANDONED && battle_site >= 0 &&
        battle_site < PROVINCE_CELLS * PROVINCE_CELL_BYTES) {
      ProvinceCell& site = province_cell_at(battle_site);
      site.code = ROMAN_TOWN_SITE;
      province_byte(site, 4) = 50;
    }
  } else if (!army_gone(battle_player_army) && !army_gone(battle_enemy_army)) {
    run_battle_encounter(game_loaded);
  }
}

// One round of the main loop: a career or province when due, then frames until the round ends.
void run_main_round() {
  if (game_mode == 3) {
    reset_view_state();
    if (month != 0) {
      ++year;
      month = 0;
    }
    imperial_tax_countdown = 0;
    start_province();
    if (main_loop_break) start_new_career();
  } else if (game_loaded == 0) {
    start_new_career();
  }
  if (game_quit) return;

  city_music_started = 0;
  skip_key_command = 0;
  if (game_loaded == 0) clear_overlay();
  enter_view_mode();
  highlighted_build_button = 0;
  city_tool = 0;
  tool_price = 0;
  placement_cost = 0;
  view_full_redraw = 1;
  main_loop_break = 0;
  fast_forward = 0;

  while (main_loop_break == 0 && game_quit == 0) {
    if (game_loaded == 0) {
      run_game_frame();
      if (main_loop_break) break;
    }
    if (game_mode == 4) {
      run_pending_battle();
      if (main_loop_break) break;
      game_mode = 0;
    }
    game_loaded = 0;
    if (game_mode != 0) main_loop_break = 1;
  }

  if (game_mode == 1) show_game_over();
  if (game_quit == 0) play_music_file("forum1.xmi", 1);
}

}  // namespace

void reset_main_loop_flags() {
  game_quit = 0;
  work_buffer_size = 160000;
  game_mode = 0;
  main_loop_break = 0;
  game_loaded = 0;
  skip_key_command = 0;
  fast_forward = 0;
  video_mode = 0;
}

void invalidate_undo_snapshots() {
  city_undo_disabled = 1;
  province_undo_disabled = 1;
}

void play_negative_click() { play_negative_click_sample(); }
void play_positive_click() { play_positive_click_sample(); }

void shutdown_game() {
  save_settings();
  free_sample_cache();
  free_view_sheets();
  free_battle_sheets();
  sound_shutdown();  // the music player and the handles do not outlive the game
}

void reset_view_state() {
  city_zoom = 0;
  city_orientation = 0;
  province_zoom = 0;
  province_orientation = 0;
  zoom_level = 0;
  view_orientation = 0;
  view_kind = 0;
  forum_open = 0;
  map_margin_a = 0;
  map_margin_b = 0;
  scroll_x = 40;
  scroll_y = 80;
  city_scroll_x = 40;
  city_scroll_y = 80;
  province_scroll_x = -1;  // a province's first showing centres on the city
  minimap_x = 480;
  minimap_y = 48;
  minimap_width = 160;
  minimap_height = 160;
  map_width = 80;
  map_height = 80;
  map_cell_size = 20;
  build_view_table(0);
  set_map_view_geometry(zoom_level);
  load_view_graphics(view_kind, zoom_level);
  overlay_report = 0;
  highlighted_build_button = 4;
  promotion_override = 0;
  staffing_shortfalls = 0;
  clear_popup_marks();
  city_tool = 0;
  province_tool = 0;
  placement_flags = 0;
  cursor_footprint = 0;
}

void start_new_career() {
  reset_view_state();
  run_start_menu();
  if (game_quit) engine_exit();  // the start menu's Exit: game_main's keeper saves the settings
  if (game_loaded || tutorial_started) return;  // the load or the tutorial city set up the game
  year = -300;
  month = 0;
  month_step = 0;
  years_played = 0;
  promotions = 0;
  current_province = 0;
  governor_rank = 0;
  personal_savings = 0;
  governor_salary = start_salary;
  career_start_year = -300;
  reset_emperor_relations();
  mark_home_province();
  start_province();
}

void set_province_start_figures() {
  const int32_t s = skill_row();
  expansion_timer = 0;
  rival_campaigns_left = rival_campaigns_by_difficulty[s];
  population_growth_points = 28;
  population_growth = 28 / 8;
  treasury = start_treasury_by_skill[s] - treasury_cut_by_skill[s] * promotion_row(promotions);

  industry_growth_points = 0;
  industry_growth = 0;
  insurrection_points = 0;
  insurrection = 0;
  employment = 0;
  population = 0;
  tax_base_factor = 600;
  tax_rate = 5;
  industry_tax_rate = 5;
}

void start_province() {
  reset_view_state();
  main_loop_break = 0;
  reset_history();
  clear_all_walkers();
  clear_all_armies();

  set_province_start_figures();
  init_emperor_relations();
  reset_flags();
  choose_next_province();
  if (main_loop_break) return;

  clear_map_layers();
  load_region_map(current_province);
  refresh_water_blocking();
  generate_city_map();
  reset_city_plan();
  init_exit_trade();
  reset_invasion_counters();
  setup_chosen_province();
  reset_plebs_jobs();
  reset_legion_figures();
  reset_statistics();
  run_month_end();
  reset_statistics();
  setup_chosen_province();

  years_in_province = 0;
  culture_rating = 0;
  prosperity_rating = 0;
  peace_rating = 0;
  empire_rating = 0;
  peace_points = 0;
}

void run_main_loop() {
  fast_forward = 0;
  game_quit = 0;
  while (game_quit == 0) run_main_round();
}

void game_main() {
  GameShutdown shutdown;
  settings.reserved0[0] = 0;
  settings.reserved0[1] = 0;
  view_kind = 0;
  zoom_level = 0;
  forget_view_sheets();
  forget_battle_sheets();

  const int32_t missing = load_fixed_data();
  if (missing != 0) {
    char line[48];
    std::snprintf(line, sizeof line, "File not found - code%d.\n", missing);
    fail_start(line, 0);
    return;
  }
  load_view_graphics(0, 0);
  video_mode = 2;
  if (!svc_init_mouse()) {
    fail_start("No mouse driver found.\n", 0);
    return;
  }

  work_buffer_size = 160000;
  const int32_t memory = check_memory(graphics_init());
  if (memory != 0) {
    alarm_beeps(memory);
    graphics_shutdown();
    fail_start("Not enough free memory to run Pellax2.\n", 100);
    return;
  }

  invalidate_undo_snapshots();
  reset_query_panel();
  set_map_view_geometry(0);
  init_refresh_grid();
  load_settings();
  shutdown.armed = true;
  show_start_logos();
  play_intro_video("intro.smk");
  play_music_file("forum1.xmi", 1);
  skip_key_command = 1;
  show_title_background();
  show_info_box(0, 160, 256);
  run_main_loop();
  engine_exit();  // unwinds through shutdown, which saves the settings and frees the sheets
}

void reset_shell_state() {
  reset_settings_files();
  reset_history_state();
  reset_career_commands();
  reset_music_control();
  reset_ratings();
  reset_map_undo();
  reset_battle_driver();
  reset_status_bar();
  reset_titles();
  reset_query_panel();
  reset_battle_panels();
}
