// SPDX-License-Identifier: MIT
// The game's main routine, the main loop's flags, and the set-up of careers and provinces.
#pragma once

#include <cstdint>

void game_main();  // called by engine_run on the engine thread; leaves through engine_exit

// ---- Main-loop flags ----
extern uint8_t game_quit;           // leave every loop and end the game
extern int32_t work_buffer_size;    // bytes graphics_init obtains for work_buffer (160000)
extern int32_t game_mode;           // GameMode: 0 playing, 1 lost, 2 career won, 3 promoted, 4 battle pending (saved)
extern uint8_t main_loop_break;     // leave the inner loop: a new game, a load, a change of mode
extern uint8_t game_loaded;         // 1 loaded from the start menu, 2 during play: skip the set-up and first frame
extern uint8_t skip_key_command;    // the pending key is not a hot-key command
extern int32_t fast_forward;        // 0 off, 1 just switched on, 2 and above on
extern uint8_t video_mode;          // 2: 640x480

void invalidate_undo_snapshots();   // called when work_buffer or the frame was overwritten
void reset_main_loop_flags();       // called by reset_game_state

// ---- Careers and provinces ----
void start_new_career();   // the main loop: the start menu, then a first province unless a game was loaded
void start_province();     // a new career, a promotion and the tutorial: a fresh province
// The figures a province starts from by skill level and promotions: treasury, growth and tax
// rates. start_province, and the headless driver's cities.
void set_province_start_figures();
void reset_view_state();   // every start: the city view at zoom 0 with its sheets loaded

// The interface clicks, forwarded to the game's sound control. Called by the button handlers.
void play_negative_click();
void play_positive_click();

// The main loop after the start-up: careers, provinces, frames and battles until game_quit.
// Called by game_main; the tests call it on a prepared game.
void run_main_loop();
// Saves the settings and frees the sheets; game_main runs it on every way out of the game.
void shutdown_game();

void reset_shell_state();  // called by reset_game_state: the shell's own globals and its stand-ins'
