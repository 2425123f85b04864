// SPDX-License-Identifier: MIT
// The forum commands of the message window and the amount dialogs: their button lists, the
// handlers that change one value within its bounds, and the final appeal to the Emperor.
#include "game/ui/forum_commands.h"

#include <cstddef>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/screens/messages.h"
#include "game/sim/finance.h"
#include "game/ui/modal_frames.h"

// ---- Button lists: x, y, sprite, size, handler; every one repeats while held ----
DialogButton message_units_buttons[2] = {
    {0, 0, 35, 24, increase_units_to_send, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {32, 0, 37, 24, decrease_units_to_send, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

DialogButton message_goto_button[1] = {
    {0, 0, 33, 24, close_message_window, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

DialogButton gift_buttons[3] = {
    {0, 0, 35, 24, increase_amount, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {24, 0, 37, 24, decrease_amount, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {0, 24, 33, 24, accept_amount, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

namespace {

constexpr int32_t APPEAL_ROW = 16;  // the appeal dialog's amount row

template <size_t N>
void release(DialogButton (&list)[N]) {
  for (DialogButton& b : list) b.state = b.held = b.hold_frames = 0;
}

}  // namespace

void increase_units_to_send() {
  if (units_to_send < requested_goods_stock()) ++units_to_send;
  advisor_values_dirty = 1;
}

void decrease_units_to_send() {
  if (units_to_send > 0) --units_to_send;
  advisor_values_dirty = 1;
}

void close_message_window() { modal_done = 1; }

void increase_amount() {
  if (personal_savings > 0 && gift_amount < personal_savings) ++gift_amount;
  advisor_values_dirty = 1;
}

void decrease_amount() {
  if (gift_amount > 0) --gift_amount;
  advisor_values_dirty = 1;
}

void accept_amount() {
  modal_done = 1;
  dialog_answer = gift_amount != 0 ? 1 : 0;
}

void ask_final_appeal() {
  final_appeal_state = 1;
  show_final_appeal();
  modal_done = 0;
  dialog_answer = 0;
  if (personal_savings <= 0) gift_amount = 0;
  // A right click cancels, as an appeal of nothing does.
  do {
    run_amount_frame(APPEAL_ROW);
  } while (modal_done == 0 && right_click == 0);
  if (modal_done != 0 && dialog_answer == 1) {
    evaluate_gift();
  } else {
    game_mode = 1;
  }
  wait_buttons_released();
  modal_done = 1;
}

void reset_forum_commands() {
  release(message_units_buttons);
  release(message_goto_button);
  release(gift_buttons);
}
