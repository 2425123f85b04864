// SPDX-License-Identifier: MIT
// The forum commands: the forum loop and its page dispatch, the button lists of the advisors'
// pages, the message window and the amount dialogs, the handlers that change one value within
// its bounds, the tribune's labour, the donation and gift dialogs and the final appeal to the
// Emperor.
#include "game/ui/forum_commands.h"

#include <algorithm>
#include <cstddef>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/graphics.h"
#include "game/random.h"
#include "game/screens/advisor_pages.h"
#include "game/screens/empire_map.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/screens/messages.h"
#include "game/screens/status_bar.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/object_tables.h"
#include "game/sim/ratings.h"
#include "game/sim/service_coverage.h"
#include "game/sim/table_rows.h"
#include "game/sound/music_control.h"
#include "game/sound/sound_control.h"
#include "game/ui/army_selection.h"
#include "game/ui/career_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"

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

// The default size of 24 fits the arrow and accept icons; the legion page's help button is the one
// entry that passes 32. The zero fields start each button released.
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

int32_t donation_amount = 0;

namespace {

// The row goes to run_amount_frame and places gift_buttons at y = 16 x row - 8: 248 for the
// appeal, 56 for the gift.
constexpr int32_t APPEAL_ROW = 16;  // the appeal dialog's amount row
constexpr int32_t GIFT_ROW = 4;     // the gift dialog's

// N is deduced from the array, so the loop always covers the whole list. Only the press state is
// cleared; place, sprite and handler stay.
template <size_t N>
void release(DialogButton (&list)[N]) {
  for (DialogButton& b : list) b.state = b.held = b.hold_frames = 0;
}

// ---- Value buttons: one step toward a bound, none past it ----
void values_changed(uint8_t layout) {
  // Set even when the value was already at its bound. The layout flag is added for the legion
  // page's handlers, which pass 1.
  advisor_values_dirty = 1;
  if (layout) advisor_layout_dirty = 1;
}
// The last step is cut to the bound: wages of 998 with step 5 and top 1000 become 1000, not 1003.
// The test before the min matters, since a value already above top would otherwise be pulled down
// by an "increase" button.
void step_up(int32_t& value, int32_t step, int32_t top, uint8_t layout = 0) {
  if (value < top) value = std::min(value + step, top);
  values_changed(layout);
}
// The mirror of step_up: a value of 3 with step 5 and bottom 0 becomes 0, and a value already
// below bottom is left as it is.
void step_down(int32_t& value, int32_t step, int32_t bottom, uint8_t layout = 0) {
  if (value > bottom) value = std::max(value - step, bottom);
  values_changed(layout);
}

constexpr int32_t TAX_TOP = 25, SALARY_TOP = 1000, RECORDS_TOP = 4, WAGES_TOP = 1000, WAGES_STEP = 5;
constexpr int32_t CONSCRIPTION_TOP = 50, WELFARE_TOP = 25000, AUXILIARY_STEP = 50;

// ---- Labour: categories 0..6 are (assigned, needed) pairs of job_slots, then the idle plebs ----
constexpr int32_t FIRE = 1, ROADS = 2, WATER = 3, WALLS = 4, PROVINCE = 5, ARMY = 6;
// Returns a reference, so ++ and -- on the result write to job_slots itself. Category 2 has its
// assigned count in slot[4] and its needed count in slot[5].
int32_t& assigned(int32_t category) { return job_slots.slot[2 * category]; }
int32_t needed(int32_t category) { return job_slots.slot[2 * category + 1]; }
int32_t& idle_plebs() { return job_slots.slot[Job::IDLE]; }

// In a city-only game the buttons for provincial work and army duty change nothing; the other
// categories work as usual.
bool off_in_city_only(int32_t category) {
  return (category == PROVINCE || category == ARMY) && city_only_game();
}

// One pleb into category: from the idle pool, else from the first other job that has one, army
// duty first and construction never. False when no one could be found.
bool add_labour(int32_t category) {
  // Each branch takes one pleb from one place and puts it in another, so the total over all jobs
  // and the idle pool stays the same. Keep the two changes paired.
  if (idle_plebs() > 0) {
    --idle_plebs();
    ++assigned(category);
    return true;
  }
  // With no idle plebs, ARMY 0 and PROVINCE 3, adding to FIRE leaves PROVINCE 2 and FIRE one
  // higher. The loop stops at FIRE, which is what keeps category 0 from ever being a donor.
  for (int32_t donor = ARMY; donor >= FIRE; --donor) {
    if (donor == category || assigned(donor) <= 0) continue;
    --assigned(donor);
    ++assigned(category);
    return true;
  }
  return false;
}

// The pleb goes back to the idle pool, where the next add_labour looks first. False means the
// category was already empty, which ends the loop in rebalance_labour_slot.
bool remove_labour(int32_t category) {
  if (assigned(category) <= 0) return false;
  --assigned(category);
  ++idle_plebs();
  return true;
}

// The result of the move is ignored: with nobody to move, a press only causes a redraw.
void labour_button(int32_t category, bool add) {
  advisor_layout_dirty = 1;
  if (off_in_city_only(category)) return;
  if (add) {
    add_labour(category);
  } else {
    remove_labour(category);
  }
}

}  // namespace

void increase_tax_rate() { step_up(tax_rate, 1, TAX_TOP); }
void decrease_tax_rate() { step_down(tax_rate, 1, 0); }
void increase_industry_tax() { step_up(industry_tax_rate, 1, TAX_TOP); }
void decrease_industry_tax() { step_down(industry_tax_rate, 1, 0); }
void increase_salary() { step_up(governor_salary, 1, SALARY_TOP); }
void decrease_salary() { step_down(governor_salary, 1, 0); }
void increase_records_year() { step_up(scribe_period, 1, RECORDS_TOP); }
void decrease_records_year() { step_down(scribe_period, 1, 0); }
void increase_legion_wages() { step_up(legion_wages, WAGES_STEP, WAGES_TOP, 1); }
void decrease_legion_wages() { step_down(legion_wages, WAGES_STEP, 0, 1); }
void increase_conscription() { step_up(conscription_rate, 1, CONSCRIPTION_TOP, 1); }
void decrease_conscription() { step_down(conscription_rate, 1, 0, 1); }
void increase_welfare() { step_up(pleb_welfare, 1, WELFARE_TOP); }
void decrease_welfare() { step_down(pleb_welfare, 1, 0); }

// The bound is auxiliaries_offered, not a constant: with 120 on offer, presses give 50, 100, then
// 120.
void increase_assigned_plebs() {
  if (auxiliaries_hired < auxiliaries_offered) {
    auxiliaries_hired = std::min(auxiliaries_hired + AUXILIARY_STEP, auxiliaries_offered);
  }
  values_changed(1);
}

// Down to the next lower multiple of 50.
void decrease_assigned_plebs() {
  if (auxiliaries_hired > 0) {
    // The remainder is taken off first so that the count returns to the grid of 50: 120 goes to
    // 100, then 50, then 0.
    const int32_t rest = auxiliaries_hired % AUXILIARY_STEP;
    auxiliaries_hired = std::max(0, auxiliaries_hired - (rest != 0 ? rest : AUXILIARY_STEP));
  }
  values_changed(1);
}

void previous_legion() {
  step_legion_number(0);
  values_changed(1);
}

void next_legion() {
  step_legion_number(1);
  values_changed(1);
}

void show_legion_help() {
  show_help_topic(11);
  // Both pages are set to 6 so that draw_advisor_screen shows the legion page and sees neither the
  // oracle nor the empire page as the one being left, which would restore the palette.
  forum_page = forum_previous_page = 6;
  load_forum_graphics();
  draw_advisor_screen();
  skip_cursor_restore = 0;
  wait_buttons_released();
}

// Mode 3 sends the legion to its fort; leaving it takes up what the legion was doing before.
void cycle_legion_mode() {
  const int32_t slot = find_current_legion();
  // Slot 0 and anything outside the table count as no legion. The press then only marks the page
  // for redrawing.
  if (slot > 0 && slot < ARMY_SLOTS) {
    ArmyRecord& army = armies[slot];
    // The mask makes the modes run 0, 1, 2, 3 and back to 0, so mode 3 is entered from 2 and left
    // for 0.
    const uint8_t mode = static_cast<uint8_t>((army.legion_mode + 1) & 3);
    if (mode == 3) {
      // The state must be saved before it is overwritten, because the next press restores it from
      // queued_state.
      army.queued_state = army.state;
      army.state = ArmyState::TO_FORT;
    } else if (army.legion_mode == 3) {
      army.state = army.queued_state;
    }
    army.legion_mode = mode;
  }
  values_changed(1);
}

void show_rating_advice(int32_t rating) {
  choose_rating_advice(rating);
  advisor_values_dirty = 1;
}

void add_fire_labour() { labour_button(FIRE, true); }
void remove_fire_labour() { labour_button(FIRE, false); }
void add_road_labour() { labour_button(ROADS, true); }
void remove_road_labour() { labour_button(ROADS, false); }
void add_water_labour() { labour_button(WATER, true); }
void remove_water_labour() { labour_button(WATER, false); }
void add_wall_labour() { labour_button(WALLS, true); }
void remove_wall_labour() { labour_button(WALLS, false); }
void add_province_labour() { labour_button(PROVINCE, true); }
void remove_province_labour() { labour_button(PROVINCE, false); }
void add_army_labour() { labour_button(ARMY, true); }
void remove_army_labour() { labour_button(ARMY, false); }

// At most one of the two loops moves anyone. With 5 needed, 3 assigned, 1 idle and 4 on army duty,
// the first pleb comes from the idle pool and the second from the army. Plebs above the need
// become idle.
void rebalance_labour_slot(int32_t category) {
  advisor_layout_dirty = 1;
  // Refuses category 0, construction, as well as numbers that would index job_slots wrongly.
  if (category < FIRE || category > ARMY) return;
  // The break is needed: when neither the idle pool nor another job has a pleb left, the shortfall
  // stays and the loop would otherwise never end.
  while (assigned(category) < needed(category)) {
    if (!add_labour(category)) break;
  }
  while (assigned(category) > needed(category)) {
    if (!remove_labour(category)) break;
  }
}

// ---- The donation dialog over the personal page ----

// deliberate: never below 0, so that savings in debt cannot draw on the treasury
void open_donation_dialog() {
  // The amount is kept from the last time the dialog was open, so it is fitted to the present
  // savings: 300 with savings of 120 becomes 120, and with savings of -40 it becomes 0.
  donation_amount = std::max(0, std::min(donation_amount, personal_savings));
  show_donation_dialog();
  for (modal_done = 0; modal_done == 0;) run_donation_frame();
  show_personal();
  // The dialog ended with modal_done at 1. Left so, it would also end the loop in enter_forum,
  // which tests the same variable after the page's frame.
  modal_done = 0;
  wait_buttons_released();
}

void increase_donation() {
  // Steps of 10 while more than 10 is left, then single steps: with savings of 125, 110 goes to
  // 120, then 121 and on to 125. The subtraction is done in 64 bits because savings near INT32_MIN
  // would overflow.
  if (int64_t{donation_amount} < int64_t{personal_savings} - 10) {
    donation_amount += 10;
  } else if (donation_amount < personal_savings) {
    ++donation_amount;
  }
  advisor_values_dirty = 1;
}

void decrease_donation() {
  // Exactly 10 already goes down by single steps: 25 goes to 15, 5, 4 and so on to 0.
  if (donation_amount > 10) {
    donation_amount -= 10;
  } else if (donation_amount > 0) {
    --donation_amount;
  }
  advisor_values_dirty = 1;
}

void make_donation() {
  if (donation_amount > 0) {
    // The sum is formed in 64 bits and clamped, so a very large treasury stays at INT32_MAX
    // instead of overflowing.
    treasury = int32_t(std::clamp<int64_t>(int64_t(treasury) + donation_amount, INT32_MIN, INT32_MAX));
    personal_savings -= donation_amount;
  }
  // Accepting an amount of 0 closes the dialog too, with no money moved.
  modal_done = 1;
}

// ---- The gift dialog over the Rome page ----

void open_gift_dialog() {
  show_gift_dialog();
  modal_done = 0;
  // Cleared before the loop so that an answer left by an earlier dialog cannot count as an
  // accepted gift. Only accept_amount with a nonzero amount is meant to set it to 1 here.
  dialog_answer = 0;
  if (personal_savings <= 0) gift_amount = 0;
  while (modal_done == 0) run_amount_frame(GIFT_ROW);
  if (dialog_answer == 1) evaluate_gift();
  show_rome();
  wait_buttons_released();
  // Back to 0 so that the forum loop goes on after the dialog.
  modal_done = 0;
}

void increase_units_to_send() {
  // The stock is asked for again at each press, so the limit follows the warehouses.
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

// Shared by the gift dialog and the final appeal. An amount of 0 closes either one with answer 0,
// which in the appeal has the same result as a right click.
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
  // A right click leaves the loop with modal_done still 0, so both values are tested before the
  // gift is evaluated.
  if (modal_done != 0 && dialog_answer == 1) {
    evaluate_gift();
  } else {
    game_mode = 1;
  }
  wait_buttons_released();
  // Unlike open_gift_dialog, this leaves modal_done at 1, also after a right click.
  modal_done = 1;
}

// ---- The forum loop ----

namespace {

constexpr int32_t FORUM_BUTTON_COUNT = 12;
// The index is the page number, so the order must match the page switches: entry 9, at (480, 456),
// is LEAVE_PAGE. The twelve places fill three rows of four buttons, each 160 wide.
constexpr int16_t FORUM_BUTTON_AT[FORUM_BUTTON_COUNT][2] = {
    {160, 432}, {480, 408}, {480, 432}, {0, 432},   {160, 456}, {320, 456},
    {160, 408}, {0, 456},   {320, 432}, {480, 456}, {0, 408},   {320, 408},
};
constexpr int32_t FORUM_BUTTON_WIDTH = 160, FORUM_BUTTON_HEIGHT = 24;
constexpr int32_t BUTTONS_TOP = 408, HOT_MAP_TOP = 176, HOT_MAP_COLUMNS = 80, HOT_MAP_CELL = 8;
constexpr int32_t HOT_MAP_BYTES = 4000;
constexpr uint8_t LEAVE_PAGE = 9, HELP_PAGE = 5, EMPIRE_PAGE = 11, ORACLE_PAGE = 10;
constexpr int32_t FORUM_HELP_TOPIC = 4;

// The page whose button or advisor is under the pointer, 0 none.
uint8_t page_under_pointer() {
  // Without the limit, x 640 on a screen 640 wide would give column 80, which is the first cell of
  // the next row.
  const int32_t x = std::min(cursor_x, screen_width - 1), y = cursor_y;
  if (y >= BUTTONS_TOP) {
    for (int32_t i = 0; i < FORUM_BUTTON_COUNT; ++i) {
      const int32_t bx = FORUM_BUTTON_AT[i][0], by = FORUM_BUTTON_AT[i][1];
      if (x >= bx && x < bx + FORUM_BUTTON_WIDTH && y >= by && y < by + FORUM_BUTTON_HEIGHT) return uint8_t(i);
    }
    return 0;
  }
  if (y < HOT_MAP_TOP || x < 0 || work_buffer == nullptr) return 0;
  // deliberate: the map holds 50 rows of cells; rows 400..407 lie past it and find no page
  const int32_t cell = (y / HOT_MAP_CELL) * HOT_MAP_COLUMNS + x / HOT_MAP_CELL;
  // One byte per cell holds a page number: the pointer at (100, 200) is in row 25, column 12, so
  // cell 2012. The size test keeps the read inside the buffer when it holds something shorter.
  if (cell >= HOT_MAP_BYTES || work_buffer_size < FORUM_HOT_MAP_OFFSET + HOT_MAP_BYTES) return 0;
  const uint8_t page = work_buffer[FORUM_HOT_MAP_OFFSET + cell];
  return page < FORUM_PAGES ? page : 0;
}

void navigate_forum() {
  forum_button_hovered = 0;
  const bool city_only_empire = city_only_game() && forum_page == EMPIRE_PAGE;
  // Rows above the page's own limit belong to the page, and clicks there do not navigate. The
  // empire page of a city-only game runs just the forum's wait frame, so there the whole screen
  // navigates.
  if (cursor_y < forum_page_rows[std::min<int32_t>(forum_page, FORUM_PAGES - 1)] && !city_only_empire) return;
  forum_button_hovered = page_under_pointer();
  if (!left_pressed) return;
  // Saved before forum_page changes, since draw_advisor_screen decides from it whether to restore
  // the palette. A click on nothing gives page 0, the plain forum.
  forum_previous_page = forum_page;
  forum_page = forum_button_hovered;
  if (forum_page == HELP_PAGE) show_help_topic(FORUM_HELP_TOPIC);
  draw_advisor_screen();
}

void run_page_frame() {
  // Pages 0 and 5 take the default. LEAVE_PAGE does not get here, because enter_forum ends its
  // loop first.
  switch (forum_page) {
    case 1: run_treasurer_frame(); break;
    case 2: run_personal_frame(); break;
    case 3: run_scribe_frame(); break;
    case 4: run_rome_frame(); break;
    case 6: run_centurion_frame(); break;
    case 7: run_merchant_frame(); break;
    case 8: run_plebs_frame(); break;
    case 10: run_oracle_frame(); break;
    case 11: run_empire_map_frame(); break;
    default: run_forum_frame(); break;
  }
}

// Indexed by the low three bits of random3, so forum1 comes up for two values of eight and the
// other two tunes for three each.
constexpr const char* FORUM_MUSIC[8] = {"forum1.xmi", "forum1.xmi", "forum2.xmi", "forum2.xmi",
                                        "forum2.xmi", "forum3.xmi", "forum3.xmi", "forum3.xmi"};

void redraw_view_screen() {
  if (view_kind == 1) {
    show_province_interface(1);
  } else {
    show_city_interface(1);
  }
}

}  // namespace

void draw_advisor_screen() {
  if (forum_previous_page == ORACLE_PAGE || (forum_previous_page == EMPIRE_PAGE && !city_only_game())) {
    restore_game_palette();
  }
  switch (forum_page) {
    case 1: show_treasury(); break;
    case 2: show_personal(); break;
    case 3: show_scribe(); break;
    case 4: show_rome(); break;
    case 5: show_forum(); break;
    case 6: show_legion(); break;
    case 7: show_industry(); break;
    case 8: show_tribune(); break;
    case 10: show_forum_ratings(); break;
    case 11: show_forum_empire(); break;
    default: redraw_forum(); break;
  }
}

void enter_forum() {
  ui_mode = 0;
  stop_effect_samples();
  play_music_file(FORUM_MUSIC[random3 & 7], 1);
  city_music_started = 0;
  selected_army = 0;
  forum_previous_page = 0;
  // A staffing shortfall opens the tribune's page at once. Otherwise forum_page is used as it
  // stands; each visit resets it to 0 on the way out.
  if (staffing_shortfalls != 0) forum_page = forum_previous_page = 8;
  recompute_city_maps();
  take_census();
  advice_index = 0;
  load_forum_graphics();
  draw_advisor_screen();

  modal_done = 0;
  do {
    forum_open = 1;
    // A click on the leave button only sets forum_page; the loop ends here on the next pass.
    if (forum_page == LEAVE_PAGE) {
      modal_done = 1;
    } else {
      run_page_frame();
    }
    forum_open = 0;
    // A value of 2 means return to the forum, not leave it: the voice stops, the current page is
    // drawn again and the loop goes on. Any other nonzero value ends the visit.
    if (modal_done == 2) {
      modal_done = 0;
      voice_clip_stop();
      draw_advisor_screen();
    }
    if (modal_done == 0) navigate_forum();
  } while (modal_done == 0);

  // Taken again because the advisors' buttons may have changed taxes, wages or labour since the
  // census on entry.
  take_census();
  forum_page = 0;
  forum_button_hovered = 0;
  redraw_view_screen();
  play_music_file("cityprov.xmi", 0);
  city_music_started = 1;
  invalidate_undo_snapshots();
  forum_open = 0;
}

// Each button list defined above needs its line here, or a button held at the time of a reset
// would keep its pressed state. Amounts such as donation_amount are not touched.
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
