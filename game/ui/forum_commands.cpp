// SPDX-License-Identifier: MIT
// The forum commands of the message window, the amount dialogs and the advisors' pages: their
// button lists, the handlers that change one value within its bounds, and the final appeal to
// the Emperor.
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

// ---- The advisors' pages: x, y from the list's origin, the released icon, the handler ----
namespace {

constexpr DialogButton repeat(int16_t x, int16_t y, int16_t sprite, ControlHandler handler, int16_t size = 24) {
  return DialogButton{x, y, sprite, size, handler, 0, 0, 0, BUTTON_REPEAT, 0, 0};
}
constexpr int16_t UP = 35, DOWN = 37, ACCEPT = 33, BACK = 41, ON = 39, HELP = 56;

}  // namespace

DialogButton treasurer_buttons[4] = {
    repeat(0, 0, UP, increase_tax_rate),
    repeat(24, 0, DOWN, decrease_tax_rate),
    repeat(0, 24, UP, increase_industry_tax),
    repeat(24, 24, DOWN, decrease_industry_tax),
};

DialogButton personal_buttons[3] = {
    repeat(0, 0, UP, increase_salary),
    repeat(24, 0, DOWN, decrease_salary),
    repeat(0, 28, ACCEPT, open_donation_dialog),
};

DialogButton donation_buttons[3] = {
    repeat(0, 0, UP, increase_donation),
    repeat(24, 0, DOWN, decrease_donation),
    repeat(0, 28, ACCEPT, make_donation),
};

DialogButton scribe_buttons[2] = {
    repeat(0, 0, BACK, decrease_records_year),
    repeat(24, 0, ON, increase_records_year),
};

// The page shows the first 5, 7 or 8 of them (legion_button_count).
DialogButton legion_buttons[8] = {
    repeat(190, 126, HELP, show_legion_help, 32),
    repeat(120, 6, UP, increase_legion_wages),
    repeat(144, 6, DOWN, decrease_legion_wages),
    repeat(120, 30, UP, increase_conscription),
    repeat(144, 30, DOWN, decrease_conscription),
    repeat(392, 134, BACK, previous_legion),
    repeat(416, 134, ON, next_legion),
    repeat(568, 134, ACCEPT, cycle_legion_mode),
};

DialogButton auxiliary_buttons[2] = {
    repeat(160, 98, UP, increase_assigned_plebs),
    repeat(184, 98, DOWN, decrease_assigned_plebs),
};

DialogButton plebs_buttons[2] = {
    repeat(0, 0, UP, increase_welfare),
    repeat(24, 0, DOWN, decrease_welfare),
};

// Rows 24 apart: fire prevention, city roads, city water, city walls, provincial work, army duty.
DialogButton labour_buttons[12] = {
    repeat(0, 0, UP, add_fire_labour),        repeat(24, 0, DOWN, remove_fire_labour),
    repeat(0, 24, UP, add_road_labour),       repeat(24, 24, DOWN, remove_road_labour),
    repeat(0, 48, UP, add_water_labour),      repeat(24, 48, DOWN, remove_water_labour),
    repeat(0, 72, UP, add_wall_labour),       repeat(24, 72, DOWN, remove_wall_labour),
    repeat(0, 96, UP, add_province_labour),   repeat(24, 96, DOWN, remove_province_labour),
    repeat(0, 120, UP, add_army_labour),      repeat(24, 120, DOWN, remove_army_labour),
};

DialogButton rome_gift_button[1] = {
    repeat(0, 0, ACCEPT, open_gift_dialog),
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
  release(treasurer_buttons);
  release(personal_buttons);
  release(donation_buttons);
  release(scribe_buttons);
  release(legion_buttons);
  release(auxiliary_buttons);
  release(plebs_buttons);
  release(labour_buttons);
  release(rome_gift_button);
}
