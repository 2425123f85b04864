// SPDX-License-Identifier: MIT
// The modal frame loops every screen and dialog runs, and the flags that end them: one frame
// skeleton, and one table of member frames that differ only in buttons, redraws and exit.
#pragma once

#include <cstdint>

#include "game/ui/controls.h"

// ---- Loop results (set by button handlers, read by the loops) ----
extern int32_t modal_done;        // non-zero ends the running screen's loop; 2 back to the forum
extern int32_t inner_modal_done;  // the same for a dialog opened inside a screen
extern int32_t dialog_answer;     // the last yes/no answer: 1 yes, 0 no

// ---- Forum navigation ----
extern uint8_t forum_page;            // ForumPage shown: 0 the forum, 1 treasurer ... 11 empire map
extern uint8_t forum_previous_page;   // the page shown before it
extern uint8_t forum_button_hovered;  // the page whose forum button or picture is under the pointer, 0 none

// ---- Focus: the host always reports "no change", so the game never pauses on focus ----
void handle_focus_change();  // first step of every frame loop
bool is_paused_by_focus();   // always false

// ---- The frame skeleton ----
void begin_dialog_frame();             // focus, frame count, cursor restore, input poll, random step
void end_dialog_frame();               // with ui_mode's pointer shape
void end_dialog_frame(uint8_t shape);  // cursor, present, audio, frame_ms
void run_plain_frame();                // begin and end with nothing drawn
void run_help_frame();                 // the help viewer's page: its Back and Contents buttons

// A right click's way back: forum_previous_page = page, forum_page = 0, modal_done = 2.
void return_to_forum(uint8_t page);

// ---- Forum buttons: the forum frames and the advisors' pages ----
void draw_forum_buttons();  // all twelve, the hovered one lit
void draw_forum_button(int32_t index, int32_t highlighted);

// ---- Member frames ----
// One button list of a member frame at its origin.
struct MemberButtons {
  DialogButton* list;        // null: none
  int16_t x, y;              // origin
  int16_t count;             // buttons in the list
  int32_t (*live_count)();   // null: count; else the buttons shown this pass (0 hides the list)
};

constexpr uint8_t BUTTONS_AFTER_PRESENT = 0;   // handled after the present, with the exit test
constexpr uint8_t BUTTONS_BEFORE_PRESENT = 1;  // handled before the present, so a change shows at once

constexpr uint8_t EXIT_BY_BUTTONS = 0;          // only the handlers end it
constexpr uint8_t EXIT_RIGHT_CLICK = 1;         // a right click sets modal_done = 1
constexpr uint8_t EXIT_RIGHT_CLICK_TO_FORUM = 2;  // a right click goes back to the forum from forum_page

// One member of the family: what a pass of that screen's loop draws, handles and tests.
struct MemberFrame {
  uint8_t id;                  // its MemberFrameId: the table keeps rows in id order
  MemberButtons buttons[2];
  uint8_t handled;             // BUTTONS_AFTER_PRESENT or BUTTONS_BEFORE_PRESENT
  void (*draw)();              // drawn every pass before the present (null none)
  void (*redraw_values)();     // while advisor_values_dirty: the flag cleared, then this
  void (*redraw_layout)();     // while advisor_layout_dirty: the flag cleared, then this
  uint8_t exit;                // EXIT_*
  uint8_t forum_page;          // EXIT_RIGHT_CLICK_TO_FORUM: the page a right click leaves
  void (*exit_test)();         // its own test after the buttons, each pass (null none)
  uint8_t forum_pointer;       // 1: pointer shape 21 while forum_button_hovered
};

// A screen's issue adds its id here and its row in modal_frames.cpp, in the same order.
enum MemberFrameId : uint8_t {
  MEMBER_PLAIN,  // nothing drawn, nothing handled: run_plain_frame
  // The forum and the advisors' pages, each left by a right click (the forum with modal_done 1,
  // the pages back to the forum from their own page).
  MEMBER_FORUM,       // run_forum_frame: the twelve forum buttons
  MEMBER_TREASURER,   // run_treasurer_frame (page 1)
  MEMBER_PERSONAL,    // run_personal_frame (page 2)
  MEMBER_DONATION,    // run_donation_frame: the donation dialog over page 2
  MEMBER_SCRIBE,      // run_scribe_frame (page 3)
  MEMBER_ROME,        // run_rome_frame (page 4)
  MEMBER_CENTURION,   // run_centurion_frame (page 6)
  MEMBER_MERCHANT,    // run_merchant_frame (page 7)
  MEMBER_PLEBS,       // run_plebs_frame (page 8)
  MEMBER_ORACLE,      // run_oracle_frame (page 10)
  MEMBER_FORUM_WAIT,  // run_forum_wait_frame: a bare page (5, and the city-only notice)
  MEMBER_PROMOTION,  // run_promotion_frame: the three answers, until one of them is taken
  MEMBER_AMOUNT,  // the gift and appeal amounts: run_amount_frame
  MEMBER_HELP,       // run_help_frame: the help page's Back and Contents
  MEMBER_QUERY,  // the tile-information dialog: run_query_frame
  MEMBER_PREBATTLE,  // run_prebattle_frame: Yes or No to "Will you take charge?"
  MEMBER_FRAME_COUNT
};

const MemberFrame& member_frame(MemberFrameId id);  // the table's row
// One pass of a member frame; the caller's loop repeats it until its result is set.
void run_member_frame(const MemberFrame& row);
void run_member_frame(MemberFrameId id);

// ---- The forum's frames: one pass each, the forum loop repeats them ----
void run_forum_frame();
void run_treasurer_frame();
void run_personal_frame();
void run_donation_frame();
void run_scribe_frame();
void run_rome_frame();
void run_centurion_frame();  // in a city-only game the bare page of the city-only notice
void run_merchant_frame();
void run_plebs_frame();
void run_oracle_frame();
void run_forum_wait_frame();
// The forum's EMPIRE MAP page (the bare notice page in a city-only game): the header, a
// reachable province's information on a left click, back to the forum on a right click.
void run_empire_map_frame();
// The choice of the next province: a confirmed choice sets inner_modal_done 10, which then
// counts down to 1 while the left button is up, where the caller's loop ends.
void run_province_choice_frame();

// One pass of the amount dialog whose amount is at text row row (4 the gift, 16 the appeal):
// gift_buttons at (352, 16 x row - 8), the amount redrawn while advisor_values_dirty.
void run_amount_frame(int32_t row);

void reset_modal_state();  // called by reset_game_state: every ui room's globals
