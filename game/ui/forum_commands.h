// SPDX-License-Identifier: MIT
// The forum, advisor and career commands.
#pragma once

#include "game/ui/controls.h"

void enter_forum();          // side-panel button 11 and the keys: the forum and its advisors
void run_year_end_review();  // called by city_tick at the year end: annual report and autosave

// ---- The message window's buttons ----
extern DialogButton message_units_buttons[2];  // the goods spinner at (272, 398): more, fewer
extern DialogButton message_goto_button[1];    // "Go to Area?" at (304, 368)
void increase_units_to_send();  // up to the requested good's stock in the warehouses
void decrease_units_to_send();  // down to 0
void close_message_window();    // modal_done = 1, keeping the position to go to

// ---- The amount dialogs of a gift and of the final appeal ----
extern DialogButton gift_buttons[3];  // at (352, 16 x row - 8): more, less, accept
void increase_amount();  // +1 up to the savings
void decrease_amount();  // -1 down to 0
void accept_amount();    // ends the dialog: dialog_answer 1 for an amount above 0, else 0

// The goods dispatch, when the last reminder was answered short and the favour is spent: the
// appeal dialog; a gift evaluates it, anything else loses the province.
void ask_final_appeal();

void reset_forum_commands();  // called by reset_modal_state: the lists' buttons released

// The legion page's mode button and the cohort panel's: the current legion's mode 0 -> 1 -> 2 -> 3 -> 0.
void cycle_legion_mode();
