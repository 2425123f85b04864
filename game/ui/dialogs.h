// SPDX-License-Identifier: MIT
// The small modal boxes every screen shares: the yes/no question, the information box, the
// province offer's confirmation and the setting slider.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

constexpr const char* PROGRAM_TITLE = "Pellax II - Portable";  // the information box and the about box

// ---- Button lists of the boxes ----
extern DialogButton yes_no_buttons[2];  // Yes (32, 48) and No (80, 48), 32-pixel icons
extern DialogButton slider_buttons[2];  // '+' (32, 28) and '-' (64, 28), 24-pixel icons

// ---- Answer handlers: the boxes close nine frames after the release, other loops at once ----
void answer_yes();     // dialog_answer = 1, modal_done = 10
void answer_no();      // dialog_answer = 0, modal_done = 10
void accept_dialog();  // modal_done = 10

// ---- Boxes ----
void ask_yes_no(int32_t text, int32_t x, int32_t y);       // yes/no box of text 10/text; answer in dialog_answer
void ask_yes_no_text(int32_t text, int32_t x, int32_t y);  // the same with a wrapped longer text
// Yes/no over the province offer: the answer also in inner_modal_done. The province choice.
void run_confirm_dialog();
// Two lines of group 11 (box) or, for 0, the title and version; waits for a click.
void show_info_box(int32_t box, int32_t x, int32_t y);
// Edits *value in steps within minimum..maximum until a right click or the close icon; kind 1
// shows value / 10, kind 2 the value, any other kind the value with "%". The option menus.
void run_setting_slider(int32_t title, int32_t* value, int32_t step, int32_t maximum, int32_t minimum,
                        int32_t x, int32_t y, int32_t kind);
void slider_step_up();    // the slider's '+' and the file dialog's list
void slider_step_down();  // the slider's '-' and the file dialog's list

void reset_dialogs();  // called by reset_modal_state: the boxes' buttons released
