// SPDX-License-Identifier: MIT
// The button lists of the advisors' pages: where each button stands, its icon and its handler.
#include <cstddef>

#include "game/ui/forum_commands.h"

namespace {

// x, y from the list's origin, the released icon, size 24, the handler; every one repeats.
constexpr DialogButton repeat(int16_t x, int16_t y, int16_t sprite, ControlHandler handler, int16_t size = 24) {
  return DialogButton{x, y, sprite, size, handler, 0, 0, 0, BUTTON_REPEAT, 0, 0};
}

constexpr int16_t UP = 35, DOWN = 37, ACCEPT = 33, BACK = 41, ON = 39, HELP = 56;

template <size_t N>
void release(DialogButton (&list)[N]) {
  for (DialogButton& b : list) b.state = b.held = b.hold_frames = 0;
}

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

void reset_forum_page_buttons() {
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
