// SPDX-License-Identifier: MIT
// Modal boxes and pop-up lists shared by every screen.
#pragma once

#include <cstdint>

void show_info_box(int32_t box, int32_t x, int32_t y);  // an information box; game_main's about box is 0
void clear_popup_marks();                               // the view set-up: no pop-up row marked
void ask_yes_no(int32_t text, int32_t x, int32_t y);       // yes/no box of text 10/text; answer in dialog_answer
void ask_yes_no_text(int32_t text, int32_t x, int32_t y);  // the same with a wrapped longer text
