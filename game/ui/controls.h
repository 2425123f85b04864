// SPDX-License-Identifier: MIT
// The controls every screen is made of: dialog buttons with auto-repeat, pop-up lists with prices,
// the drop-down menu bar, the close icon, and the panel click that opened a pop-up.
#pragma once

#include <cstddef>
#include <cstdint>

using ControlHandler = void (*)();  // every button, row and menu item runs one; inputs come in globals

// ---- Dialog buttons ----
constexpr uint8_t BUTTON_TOGGLE = 2;     // state flips; the handler runs once per press
constexpr uint8_t BUTTON_MOMENTARY = 3;  // runs once per press; shown pressed while held
constexpr uint8_t BUTTON_REPEAT = 4;     // runs the pass after the press, then on repeat_pattern
// Any other kind is drawn but never hit.

// One button of a static list; the lists keep the press state between passes.
struct DialogButton {
  int16_t x, y;            // top-left, relative to the origin the list is drawn at
  int16_t sprite;          // system_sheet record of the released image; sprite + 1 is pressed
  int16_t size;            // 16, 24 or 32: the icon and its square hit box
  ControlHandler handler;  // run when the button fires
  uint8_t state;           // toggle: its setting; repeat: fire on the next pass; momentary: pressed
  uint8_t held;            // the left button was held inside it at the last hit test
  uint8_t hold_frames;     // passes held (timed passes only); repeat buttons stop at 48
  uint8_t kind;            // BUTTON_TOGGLE, BUTTON_MOMENTARY or BUTTON_REPEAT
  uint32_t param1;         // into button_param1 before the handler runs
  uint32_t param2;         // into button_param2
};

constexpr int32_t REPEAT_FULL_SPEED = 48;  // from this hold count a repeat button fires every timed pass
extern const uint8_t repeat_pattern[REPEAT_FULL_SPEED];  // fire-again marks by hold count (8..47 read)

// ---- Pop-up lists ----
constexpr int32_t POPUP_KEYS = 17;   // availability keys 0..15 and the filler 16
constexpr int16_t KEY_ALWAYS = 16;   // a row with this key is always offered

// One row of a static pop-up list; the last row of every list is its Cancel row.
struct PopupItem {
  int16_t result_code;           // into button_param1 before the handler runs
  int16_t text_index;            // label: index in the pop-up's text group
  ControlHandler handler;        // run when the row is chosen
  int16_t population_threshold;  // hidden while highest_population is below it
  int16_t availability_key;      // KEY_ALWAYS, or offered only when among popup_availability
  int16_t visible;               // set when the pop-up opens
  int16_t marked;                // set when the pop-up opens: drawn in the marked colour
  int16_t price_index;           // 0 none; else into city_prices (city view) or province_prices
};

// ---- Menu bar ----
struct MenuBarItem {
  int16_t y_offset;        // inside the drop-down: 0, 20, 40, ...
  int16_t text_index;      // label in the menu's text group
  ControlHandler handler;
};

struct MenuBarEntry {
  int16_t left_x;               // written by the layout (the first entry's is where it starts)
  int16_t right_x;              // written by the layout
  int16_t title_y;
  int16_t text_group;           // the title is index 0 of the group
  const MenuBarItem* items;
  int16_t item_count;
};

// ---- Globals ----
extern int32_t button_param1;  // parameters of the button or row whose handler is running
extern int32_t button_param2;
// While a pop-up is open: the hovered visible row (1-based, 0 none); after it closed: the
// chosen row's place in the whole list (1-based), or 0 for none or the Cancel row.
extern int32_t popup_choice;
extern int16_t popup_availability[POPUP_KEYS];  // keys the next pop-up offers (16 = filler)
extern int16_t popup_marks[POPUP_KEYS];         // per key: draw the row in the marked colour
extern int32_t popup_row_count;    // visible rows of the open pop-up
extern int32_t popup_text_width;   // widest visible label plus 48
extern int32_t popup_height;       // 20 x visible rows + 32
extern int32_t popup_price_width;  // the price column: 0, 48, 64 or 80
extern int32_t close_icon_x;       // top-left of the close icon last drawn
extern int32_t close_icon_y;
extern int32_t* slider_value;      // the setting the slider box edits
extern int32_t slider_min;
extern int32_t slider_max;
extern int32_t slider_step;

// ---- Buttons: a modal loop draws, presents, then handles ----
void draw_buttons(int32_t x, int32_t y, DialogButton* list, int32_t count);
// Advances the hold counters, runs the handlers due, then hit-tests while the left button is
// held. Returns the 1-based button hit this call, 0 none.
int32_t handle_buttons(int32_t x, int32_t y, DialogButton* list, int32_t count);
// Every button of a list released, as at the start. The rooms' reset functions.
template <size_t N>
void release_buttons(DialogButton (&list)[N]) {
  for (DialogButton& b : list) b.state = b.held = b.hold_frames = 0;
}

// ---- Close icon and small boxes: the closable panels and their loops ----
void draw_close_icon(int32_t x, int32_t y);  // system_sheet record 51, remembered for the test
bool test_close_icon();                      // a left press in it (then waits for the release)
bool test_box24_click(int32_t x, int32_t y); // the same for any 24 x 24 box

// ---- Menu bar: the map views' frame input ----
int32_t find_menu_title(MenuBarEntry* entries, int32_t count);  // 1-based title under the pointer
void draw_menu_titles(MenuBarEntry* entries, int32_t count, int32_t highlighted);
// One drop-down interaction to its end when the left button went down on a title; redraw
// paints the map view under the drop-down each pass. 0 when no menu opened, else 1.
int32_t run_menu_bar(MenuBarEntry* entries, int32_t count, ControlHandler redraw);

// ---- Pop-ups: the build buttons, the map reports and the site goods ----
void set_allowed_categories(int32_t context);  // 0 the city's goods; 1..3 farm, mine, quarry goods
void clear_popup_marks();                      // every pop-up's close and the view set-up
// Where a pop-up opens: sets visible and marked on every row and the popup_* measures.
struct PopupPlace {
  int32_t x, y;
};
PopupPlace place_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group);
// One pop-up interaction to its end; the result is in popup_choice. Always 1.
int32_t run_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group);
void draw_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group, int32_t highlighted);

// ---- The panel click that opened a pop-up (the panel dispatcher and run_popup_menu) ----
void set_click_origin(int32_t x, int32_t y);
bool take_click_near_origin(int32_t x, int32_t y);  // within 4 pixels on both axes; forgets it
void clear_click_origin();

void reset_controls();  // called by reset_modal_state
