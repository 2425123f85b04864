// SPDX-License-Identifier: MIT
// The load and save dialogs with their shared file-name loop, and the year-end save.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

constexpr int32_t LOAD_TITLE = 40;       // text group of the load dialog's title
constexpr int32_t SAVE_TITLE = 41;       // and of the save dialog's
constexpr int32_t FILE_MESSAGES = 42;    // 0 cannot be loaded, 1 loading, 2 choose another name, 3 saving
constexpr int32_t FILE_DIALOG_X = 32, FILE_DIALOG_Y = 80;  // the dialog's box and its buttons' origin

// OK, Cancel, and the list's two scroll buttons (file_list_top by two).
extern DialogButton file_dialog_buttons[4];
extern uint8_t load_succeeded;  // 1 once the load dialog loaded a game

// The file-name loop (modal): edits save_file_name, lists the saved games from file_list_top,
// and ends on OK or Enter (true) or Cancel (false). A click on a listed name takes it; a click
// past the last name takes nothing.
bool run_file_dialog(int32_t title_group);
// The load dialog: a saved game chosen and loaded, or cancelled. After a load the main loop
// takes over the loaded game (game_loaded 2, main_loop_break 1). The File menu, the start menu.
void run_load_dialog();
// The save dialog; dialog_answer is 1 when the game was saved. The File menu and the quit dialog.
void run_save_dialog();
// The year-end save under name ("lastyear.sav"): true when written. The year-end review.
bool save_game_as(const char* name);

void reset_file_dialogs();  // called by reset_modal_state
