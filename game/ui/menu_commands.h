// SPDX-License-Identifier: MIT
// Menu commands, option dialogs and the start menu: the menu bar's items, the button lists of
// the quit dialog, the start menu, the new-game options and the option panels, their handlers
// and the frames that run them.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

// ---- The start menu and the quit dialog ----
// Before each game: the tutorial, a load, the exit, or a new game with its options chosen.
// start_new_career.
void run_start_menu();
// Asks whether to leave the game (the File menu, and the map and battle frames on a quit
// request): yes sets game_quit.
void ask_quit();

// The new-game options' Cancel: the start menu is shown again.
constexpr int32_t GAME_OPTIONS_CANCELLED = 1066;

// ---- Fast time and the census panel's flag (the keys read both) ----
extern uint8_t census_open;  // 1 while the census panel is shown, so its key closes it
void start_fast_forward();   // fast_forward = 1 outside the battle view: four steps a frame
void stop_fast_forward();    // back to one step when due
void reset_menu_flags();     // called by reset_modal_state

// ---- The menu bar of the map views: File, Options, Speed and Help, titles from x 10 at y 6 ----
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

// ---- Button lists, drawn and handled at their origins by the member frames below ----
constexpr int32_t QUIT_BUTTON_COUNT = 3;         // at (0, 0)
constexpr int32_t START_MENU_BUTTON_COUNT = 4;   // at (80, 80)
constexpr int32_t GAME_OPTIONS_BUTTON_COUNT = 6; // at (80, 80)
constexpr int32_t MUSIC_OPTIONS_BUTTON_COUNT = 2;      // the option panels' lists at (80, 128)
constexpr int32_t SOUND_OPTIONS_BUTTON_COUNT = 5;
constexpr int32_t ANIMATION_OPTIONS_BUTTON_COUNT = 1;
constexpr int32_t YEAR_END_OPTIONS_BUTTON_COUNT = 2;
extern DialogButton quit_buttons[QUIT_BUTTON_COUNT];
extern DialogButton start_menu_buttons[START_MENU_BUTTON_COUNT];
extern DialogButton game_options_buttons[GAME_OPTIONS_BUTTON_COUNT];
extern DialogButton music_options_buttons[MUSIC_OPTIONS_BUTTON_COUNT];
extern DialogButton sound_options_buttons[SOUND_OPTIONS_BUTTON_COUNT];
extern DialogButton animation_options_buttons[ANIMATION_OPTIONS_BUTTON_COUNT];
extern DialogButton year_end_options_buttons[YEAR_END_OPTIONS_BUTTON_COUNT];

// ---- Their handlers ----
void confirm_quit();   // Exit: answers yes
void save_and_quit();  // the save dialog; the game ends only when it saved
void cancel_quit();    // answers no
void start_tutorial();
void start_menu_load_game();
void exit_from_start_menu();
void decrease_skill_level();
void increase_skill_level();
void toggle_city_only_mode();
void edit_governor_name();
void cancel_game_options();
void toggle_music();
void adjust_music_volume();
void toggle_sound_effects();
void toggle_ambient_sounds();
void toggle_speech();
void adjust_sound_volume();
void adjust_sample_count();
void toggle_animations();
void toggle_annual_report();
void toggle_year_end_autosave();

// ---- Member frames: one pass each; the callers' loops repeat them until modal_done ----
void run_quit_frame();
void run_start_menu_frame();
void run_game_options_frame();
void run_music_options_frame();
void run_sound_options_frame();
void run_animation_options_frame();
void run_year_end_options_frame();
// One pass of the governor's name entry, until inner_modal_done (Enter, Escape or a right
// click; what was typed is kept).
void run_text_entry_frame();

void reset_menu_commands();  // called by reset_modal_state: the lists' buttons released
