// SPDX-License-Identifier: MIT
// The forum, advisor and career commands.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

void enter_forum();          // side-panel button 11 and the keys: the forum and its advisors
void draw_advisor_screen();  // the forum loop and the legion help: the current page drawn afresh
void run_year_end_review();  // called by city_tick at the year end: annual report and autosave

// ---- The advisors' pages: button lists (their frames draw and handle them) ----
extern DialogButton treasurer_buttons[4];  // at (376, 18): tax rate up, down; industry tax up, down
extern DialogButton personal_buttons[3];   // at (224, 88): salary up, down; the donation dialog
extern DialogButton donation_buttons[3];   // at (352, 56): donation up, down; make it
extern DialogButton scribe_buttons[2];     // at (64, 108): a shorter, a longer period
extern DialogButton legion_buttons[8];     // at (24, 48): help, wages, conscription, legions, mode
extern DialogButton auxiliary_buttons[2];  // at (24, 48): auxiliaries hired up, down
extern DialogButton plebs_buttons[2];      // at (64, 114): pleb welfare up, down
extern DialogButton labour_buttons[12];    // at (430, 38): add and remove, six jobs 24 rows apart
extern DialogButton rome_gift_button[1];   // at (336, 120): the gift dialog

extern int32_t donation_amount;  // the donation dialog's amount, at most the savings

// The handlers of those lists: each changes one value within its bounds and marks the page's
// values (and, for the legion and labour handlers, its layout) for redrawing.
void increase_tax_rate();
void decrease_tax_rate();
void increase_industry_tax();
void decrease_industry_tax();
void increase_salary();
void decrease_salary();
void open_donation_dialog();
void increase_donation();
void decrease_donation();
void make_donation();
void decrease_records_year();
void increase_records_year();
void show_legion_help();
void increase_legion_wages();
void decrease_legion_wages();
void increase_conscription();
void decrease_conscription();
void previous_legion();
void next_legion();
void cycle_legion_mode();
void increase_assigned_plebs();
void decrease_assigned_plebs();
void increase_welfare();
void decrease_welfare();
void add_fire_labour();
void remove_fire_labour();
void add_road_labour();
void remove_road_labour();
void add_water_labour();
void remove_water_labour();
void add_wall_labour();
void remove_wall_labour();
void add_province_labour();
void remove_province_labour();
void add_army_labour();
void remove_army_labour();
void open_gift_dialog();

// The tribune's frame: plebs moved into or out of labour category 1..6 until it has what it needs.
void rebalance_labour_slot(int32_t category);
// The oracle's frame: the advisor's statement on rating 0 empire, 1 peace, 2 prosperity, 3 culture.
void show_rating_advice(int32_t rating);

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
