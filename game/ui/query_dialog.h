// SPDX-License-Identifier: MIT
// The tile-information dialog: the loop over the query panel, its page, help and go-to-city
// buttons, and how the first page is chosen.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

// ---- Dialog state (engine thread, not saved) ----
extern uint8_t house_query_page;      // the page last shown for a house, reused for the next one
extern int32_t query_button_count;    // 6 in the city (help and page buttons), 3 in the province

// ---- Button lists, drawn at (8, 32) ----
constexpr int32_t QUERY_BUTTONS = 6;    // three help buttons, then the three page buttons
constexpr int32_t QUERY_PAGE_BUTTON = 3;  // the first page button's place in the list
extern DialogButton query_buttons[QUERY_BUTTONS];
extern DialogButton query_city_button[1];  // the province view, on the city's own cell
constexpr int32_t QUERY_BUTTONS_X = 8, QUERY_BUTTONS_Y = 32;
// Buttons the query frame shows this pass: query_button_count, and the city button only in the
// province view on the city's cell.
int32_t query_buttons_shown();
int32_t query_city_button_shown();
// One pass of the dialog's loop: the buttons after the present, then a click on a person's box.
void run_query_frame();

// The dialog for the cell under the pointer, until closed; nothing in the battle view.
// The map input: a click in query mode or a right click on a map cell.
void run_query_dialog();

// ---- Handlers ----
void show_query_page_0();
void show_query_page_1();
void show_query_page_2();
void open_query_help0();
void open_query_help1();
void open_query_help2();
void query_goto_city_view();

void reset_query_dialog();  // called by reset_modal_state
