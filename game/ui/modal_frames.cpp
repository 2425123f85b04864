// SPDX-License-Identifier: MIT
// The modal frame loops every screen and dialog runs, and the flags that end them.
#include "game/ui/modal_frames.h"

#include <iterator>

#include "game/game_frame.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/advisor_pages.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/titles.h"
#include "game/services.h"
#include "game/sim/finance.h"
#include "game/sim/table_rows.h"
#include "game/ui/build_tools.h"
#include "game/ui/construction.h"
#include "game/ui/dialogs.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/query_dialog.h"
#include "host/audio/sound_driver.h"
#include "host/clock.h"
#include "host/input.h"

// Runs one pass of whichever screen or dialog is open, driven by a table row that names its
// buttons, redraws and way out. A pass polls input, draws the buttons and whatever is marked
// dirty, presents the picture with the pointer on top, then tests for leaving. The caller's loop
// repeats passes until a handler or exit test sets a result flag such as modal_done. Button
// handlers reach the redraws through advisor_values_dirty and advisor_layout_dirty, which a pass
// reads after the early handlers have run.
int32_t modal_done = 0;
int32_t inner_modal_done = 0;
int32_t dialog_answer = 0;
uint8_t forum_page = 0;
uint8_t forum_previous_page = 0;
uint8_t forum_button_hovered = 0;

namespace {

constexpr uint8_t FORUM_POINTER = 21;  // over a forum button or picture

// ---- What the forum's frames redraw and test ----
void forum_buttons_unless_leaving() {
  // A modal_done of 1 means the forum is closing, so its strips are not painted again; other
  // values, including 2, still draw them.
  if (modal_done != 1) draw_forum_buttons();
}
void treasurer_values() {
  // The treasurer's row handles its buttons before the present, so a press that marks the values
  // dirty has its new figures on screen in the same pass.
  draw_tax_rates();
  draw_treasury_estimate();
}
// The scribe's period box and the tribune's boxes are refilled over their own buttons, which
// are drawn again at once so that no pass presents them cut.
void scribe_values() {
  draw_scribe_graphs();
  draw_scribe_period();
  draw_buttons(64, 108, scribe_buttons, 2);
}
void plebs_values() {
  draw_welfare_estimate();
  draw_buttons(64, 114, plebs_buttons, 2);
}
void plebs_layout() {
  draw_labour_allocation();
  // The origin and count repeat those of the labour list in the plebs row; change them together,
  // or the buttons drawn here part from the ones that are handled.
  draw_buttons(430, 38, labour_buttons, 12);
}
void legion_layout() {
  draw_legion_cohorts();
  draw_legion_auxiliaries();
}
// The single gift button exists only while gift_reply_month is 0; a count of 0 both hides it and
// keeps it from being handled.
int32_t gift_button_count() { return gift_reply_month == 0 ? 1 : 0; }
void close_on_icon() {
  if (test_close_icon()) modal_done = 1;
}
// A left press in one of the labour boxes of rows 1..6 rebalances that job.
void press_labour_box() {
  if (!left_pressed) return;
  // Row k starts at y 18 + 24k, so row 1 covers 42 to 61 and row 6 starts at 162. The boxes are 20
  // high in steps of 24, so they never overlap and the first hit can end the search.
  for (int32_t k = 1; k <= 6; ++k) {
    if (mouse_in_rect(534, 18 + 24 * k, 80, 20)) {
      rebalance_labour_slot(k);
      return;
    }
  }
}
// The advice box is redrawn while its count lasts, one less each pass.
void oracle_advice() {
  // The oracle's row has no redraw_values, so run_member_frame leaves this flag alone and it can
  // serve as a countdown: a value of 3 redraws the advice on three passes. Giving that row a
  // redraw_values would clear the count after one.
  if (advisor_values_dirty == 0) return;
  --advisor_values_dirty;
  draw_ratings_advice();
}
void press_rating_box() {
  if (!left_pressed) return;
  // Four boxes 140 wide in steps of 160, starting at x 10, 170, 330 and 490; a press in the gaps
  // of 20 between them does nothing.
  for (int32_t i = 0; i < 4; ++i) {
    if (mouse_in_rect(10 + 160 * i, 356, 140, 33)) {
      show_rating_advice(i);
      return;
    }
  }
}

constexpr uint8_t AFTER = BUTTONS_AFTER_PRESENT, BEFORE = BUTTONS_BEFORE_PRESENT;
constexpr uint8_t TO_FORUM = EXIT_RIGHT_CLICK_TO_FORUM;
// A row's draw callback takes no argument, so the text row reaches redraw_amount through this
// variable.
int32_t amount_row = 0;  // the row of the amount frame running
void redraw_amount() { draw_gift_amount(amount_row); }

// The member table: one row per screen loop of the family, in MemberFrameId order.
constexpr MemberFrame member_frames[] = {
    {MEMBER_PLAIN, {}, BUTTONS_AFTER_PRESENT, nullptr, nullptr, nullptr, EXIT_BY_BUTTONS, 0, nullptr, 0},
    {MEMBER_FORUM, {}, AFTER, nullptr, forum_buttons_unless_leaving, nullptr, EXIT_RIGHT_CLICK, 0, nullptr, 1},
    {MEMBER_TREASURER, {{treasurer_buttons, 376, 18, 4, nullptr}, {}}, BEFORE, nullptr, treasurer_values, nullptr,
     TO_FORUM, 1, nullptr, 1},
    {MEMBER_PERSONAL, {{personal_buttons, 224, 88, 3, nullptr}, {}}, AFTER, nullptr, draw_personal_savings, nullptr,
     TO_FORUM, 2, nullptr, 1},
    {MEMBER_DONATION, {{donation_buttons, 352, 56, 3, nullptr}, {}}, AFTER, nullptr, draw_donation_amount, nullptr,
     EXIT_RIGHT_CLICK, 0, close_on_icon, 0},
    {MEMBER_SCRIBE, {{scribe_buttons, 64, 108, 2, nullptr}, {}}, BEFORE, nullptr, scribe_values, nullptr, TO_FORUM, 3,
     nullptr, 1},
    {MEMBER_ROME, {{rome_gift_button, 336, 120, 1, gift_button_count}, {}}, AFTER, nullptr, nullptr, nullptr, TO_FORUM,
     4, nullptr, 1},
    {MEMBER_CENTURION,
     {{legion_buttons, 24, 48, 8, legion_button_count}, {auxiliary_buttons, 24, 48, 2, auxiliary_button_count}},
     BEFORE, nullptr, draw_legion_summary, legion_layout, TO_FORUM, 6, nullptr, 1},
    {MEMBER_MERCHANT, {}, AFTER, nullptr, nullptr, nullptr, TO_FORUM, 7, nullptr, 1},
    {MEMBER_PLEBS, {{plebs_buttons, 64, 114, 2, nullptr}, {labour_buttons, 430, 38, 12, nullptr}}, BEFORE, nullptr,
     plebs_values, plebs_layout, TO_FORUM, 8, press_labour_box, 1},
    {MEMBER_ORACLE, {}, AFTER, oracle_advice, nullptr, nullptr, TO_FORUM, 10, press_rating_box, 0},
    {MEMBER_FORUM_WAIT, {}, AFTER, nullptr, nullptr, nullptr, TO_FORUM, 5, nullptr, 0},
    {MEMBER_PROMOTION, {{promotion_buttons, 128, 112, PROMOTION_BUTTON_COUNT, nullptr}, {}}, BUTTONS_AFTER_PRESENT,
     nullptr, nullptr, nullptr, EXIT_BY_BUTTONS, 0, nullptr, 0},
    // The buttons' y is 16 x row - 8: run_amount_frame adds 16 x row.
    {MEMBER_AMOUNT, {{gift_buttons, 352, -8, 3, nullptr}, {}}, BUTTONS_AFTER_PRESENT, nullptr, redraw_amount, nullptr,
     EXIT_BY_BUTTONS, 0, nullptr, 0},
    {MEMBER_HELP, {{help_buttons, 360, 416, 2, nullptr}, {}}, BUTTONS_BEFORE_PRESENT, nullptr, nullptr, nullptr,
     EXIT_BY_BUTTONS, 0, nullptr, 0},
    {MEMBER_QUERY,
     {{query_buttons, QUERY_BUTTONS_X, QUERY_BUTTONS_Y, QUERY_BUTTONS, query_buttons_shown},
      {query_city_button, QUERY_BUTTONS_X, QUERY_BUTTONS_Y, 1, query_city_button_shown}},
     BUTTONS_AFTER_PRESENT, nullptr, nullptr, nullptr, EXIT_BY_BUTTONS, 0, select_query_person, 0},
    {MEMBER_PREBATTLE, {{yes_no_buttons, 256, 260, 2, nullptr}, {}}, BUTTONS_AFTER_PRESENT, nullptr, nullptr, nullptr,
     EXIT_BY_BUTTONS, 0, nullptr, 0},
};

constexpr bool rows_in_id_order() {
  for (size_t i = 0; i < std::size(member_frames); ++i) {
    // member_frame indexes the table by id, so a row out of place would run another screen's
    // frame; checking here turns that into a build error.
    if (member_frames[i].id != i) return false;
  }
  return true;
}
static_assert(std::size(member_frames) == MEMBER_FRAME_COUNT && rows_in_id_order(),
              "one member row per MemberFrameId, in id order");

struct ForumButtonPlace {
  int16_t x, y;
};
constexpr ForumButtonPlace forum_button_places[] = {
    {160, 432}, {480, 408}, {480, 432}, {0, 432},   {160, 456}, {320, 456},
    {160, 408}, {0, 456},   {320, 432}, {480, 456}, {0, 408},   {320, 408},
};
constexpr int32_t FORUM_BUTTONS = static_cast<int32_t>(std::size(forum_button_places));
constexpr int32_t FORUM_LABELS = 29;          // text group of the buttons' labels
constexpr uint8_t FORUM_TEXTURE_START = 11;   // each strip looks the same every time

int32_t shown_count(const MemberButtons& b) {
  // Rows with fewer than two lists leave the spare slots zeroed, and those count as no buttons.
  if (b.list == nullptr) return 0;
  return b.live_count != nullptr ? b.live_count() : b.count;
}

void draw_member_buttons(const MemberFrame& row) {
  // The live count is asked anew here and again when handling, so a list whose state changes in
  // between is handled with its new count.
  for (const MemberButtons& b : row.buttons) draw_buttons(b.x, b.y, b.list, shown_count(b));
}

void handle_member_buttons(const MemberFrame& row) {
  for (const MemberButtons& b : row.buttons) handle_buttons(b.x, b.y, b.list, shown_count(b));
}

// Only the first ten entries are indexed by ui_mode; 10 and above take the shape of mode 0.
uint8_t pointer_shape() { return state_cursor_shapes[ui_mode < 10 ? ui_mode : 0]; }

}  // namespace

void handle_focus_change() { host_take_focus_change(); }

bool is_paused_by_focus() { return false; }

void begin_dialog_frame() {
  handle_focus_change();
  ++frame_count;
  // The old pointer is taken off before the pass draws anything; restored later, its saved
  // background would cover the new drawing.
  restore_under_cursor();
  poll_input();
  random_step();
}

void end_dialog_frame() { end_dialog_frame(pointer_shape()); }

void end_dialog_frame(uint8_t shape) {
  // The background is saved once all else is drawn and before the pointer goes on top, so the next
  // pass can put back exactly what lay beneath it.
  save_under_cursor();
  draw_cursor(shape);
  mark_refresh_cursor();
  svc_present_frame();
  audio_service();
  const uint64_t elapsed = clock_take_elapsed_ms();
  // A long gap is capped before the narrowing: 3,000,000,000 ms becomes 2,147,483,647 instead of a
  // negative frame time.
  frame_ms = elapsed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(elapsed);
}

void run_plain_frame() { run_member_frame(MEMBER_PLAIN); }

void run_help_frame() { run_member_frame(MEMBER_HELP); }

void return_to_forum(uint8_t page) {
  forum_previous_page = page;
  forum_page = 0;
  modal_done = 2;
}

void draw_forum_button(int32_t index, int32_t highlighted) {
  if (index < 0 || index >= FORUM_BUTTONS) return;
  const ForumButtonPlace at = forum_button_places[index];
  // Set again for each strip, so its texture does not depend on how many were drawn before it.
  random_nibble_cursor = FORUM_TEXTURE_START;
  fill_textured_tiles(at.x + 8, at.y + 5, 9, 1);
  draw_text_key(FORUM_LABELS, index, at.x + 12, at.y + 7, main_font, highlighted ? 11 : 16);
  mark_refresh_rect(at.x + 8, at.y + 5, 10, 2, 2);
}

void draw_forum_buttons() {
  for (int32_t i = 0; i < FORUM_BUTTONS; ++i) draw_forum_button(i, i == forum_button_hovered);
}

const MemberFrame& member_frame(MemberFrameId id) {
  // An id past the table falls back to the plain row, which has no buttons and no exit of its own.
  return member_frames[id < MEMBER_FRAME_COUNT ? id : MEMBER_PLAIN];
}

void run_member_frame(MemberFrameId id) { run_member_frame(member_frame(id)); }

void run_forum_frame() { run_member_frame(MEMBER_FORUM); }
void run_treasurer_frame() { run_member_frame(MEMBER_TREASURER); }
void run_personal_frame() { run_member_frame(MEMBER_PERSONAL); }
void run_donation_frame() { run_member_frame(MEMBER_DONATION); }
void run_scribe_frame() { run_member_frame(MEMBER_SCRIBE); }
void run_rome_frame() { run_member_frame(MEMBER_ROME); }
void run_merchant_frame() { run_member_frame(MEMBER_MERCHANT); }
void run_plebs_frame() { run_member_frame(MEMBER_PLEBS); }
void run_oracle_frame() { run_member_frame(MEMBER_ORACLE); }
// deliberate: back to the forum from page 5, whose rows are exactly the notice's 11 of the
// city-only pages this frame also runs
void run_forum_wait_frame() { run_member_frame(MEMBER_FORUM_WAIT); }
void run_centurion_frame() {
  if (city_only_game()) {
    run_forum_wait_frame();
  } else {
    run_member_frame(MEMBER_CENTURION);
  }
}

void run_amount_frame(int32_t row) {
  // Works on a copy because the table is constant. The listed y of -8 becomes 56 for row 4 and 248
  // for row 16.
  MemberFrame frame = member_frame(MEMBER_AMOUNT);
  frame.buttons[0].y = static_cast<int16_t>(frame.buttons[0].y + 16 * row);
  amount_row = row;
  run_member_frame(frame);
}

void run_member_frame(const MemberFrame& row) {
  begin_dialog_frame();
  draw_member_buttons(row);
  // Handling here lets a press set the dirty flags tested below, so its effect is presented in
  // this pass; rows handled after the present show it in the next.
  if (row.handled == BUTTONS_BEFORE_PRESENT) handle_member_buttons(row);
  if (row.draw != nullptr) row.draw();
  if (advisor_values_dirty != 0 && row.redraw_values != nullptr) {
    // Cleared before the call, so a redraw that marks the values dirty again gets another pass.
    // Without a callback the flag stays set.
    advisor_values_dirty = 0;
    row.redraw_values();
  }
  if (advisor_layout_dirty != 0 && row.redraw_layout != nullptr) {
    advisor_layout_dirty = 0;
    row.redraw_layout();
  }
  end_dialog_frame(row.forum_pointer && forum_button_hovered ? FORUM_POINTER : pointer_shape());

  if (row.handled == BUTTONS_AFTER_PRESENT) handle_member_buttons(row);
  // Tested after the buttons, so on rows with a right-click exit it overwrites a modal_done their
  // handlers set in the same pass.
  if (right_click) {
    if (row.exit == EXIT_RIGHT_CLICK) modal_done = 1;
    if (row.exit == EXIT_RIGHT_CLICK_TO_FORUM) return_to_forum(row.forum_page);
  }
  if (row.exit_test != nullptr) row.exit_test();
}

// amount_row is left out because run_amount_frame sets it before each use.
void reset_modal_state() {
  modal_done = 0;
  inner_modal_done = 0;
  dialog_answer = 0;
  forum_page = 0;
  forum_previous_page = 0;
  forum_button_hovered = 0;
  reset_controls();
  reset_dialogs();
  reset_file_dialogs();
  reset_hot_regions();
  reset_build_tools();
  reset_construction();
  reset_forum_commands();
  reset_menu_flags();
  reset_query_dialog();
}
