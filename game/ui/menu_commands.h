// SPDX-License-Identifier: MIT
// Menu commands, option dialogs and the start menu.
#pragma once

#include "game/ui/controls.h"

void run_start_menu();  // start_new_career: a new game, a load, the tutorial or the exit
void ask_quit();        // the main frame on a quit request: asks, and leaves the game on yes

// ---- Fast time and the census panel's flag (the keys read both) ----
extern uint8_t census_open;  // 1 while the census panel is shown, so its key closes it
void start_fast_forward();   // fast_forward = 1 outside the battle view: four steps a frame
void stop_fast_forward();    // back to one step when due
void reset_menu_flags();     // called by reset_modal_state

// The menu bar of the map views: File, Options, Speed and Help, titles from x 10 at y 6.
// The map input runs it; the view screens draw its titles.
constexpr int32_t MENU_BAR_TITLES = 4;
extern MenuBarEntry menu_bar[MENU_BAR_TITLES];

// ---- The menus' items ----
void menu_new_game();
void menu_load_game();
void menu_save_game();
void open_music_options();
void open_sound_options();
void open_animation_options();
void open_year_end_options();
void show_census_panel();
void adjust_game_speed();
void adjust_scroll_speed();
void toggle_pause();
void show_hints_help();
void show_game_help();
void show_history_help();
void show_icons_help();
void open_about_box();
