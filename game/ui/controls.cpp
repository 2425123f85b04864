// SPDX-License-Identifier: MIT
// Dialog buttons, pop-up lists, the menu bar and the close icon: static tables run by one routine each.
#include "game/ui/controls.h"

#include <algorithm>
#include <cstdlib>

#include "game/gfx/blitter.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/gfx/text_file.h"
#include "game/game_frame.h"
#include "game/screens/tutorial.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/record_bytes.h"
#include "game/ui/build_tools.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"

// Entries 0..7 are never read: a repeat button first fires again at hold count 12.
const uint8_t repeat_pattern[REPEAT_FULL_SPEED] = {
    0, 0, 0, 0, 0, 0, 0, 0,                                      // 0..7
    0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 1,  // 8..27
    0, 1, 0, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 0, 1, 1, 1, 0, 1, 1,  // 28..47
};

// Handlers take no arguments. run_handler writes this and button_param2 just before the call, and
// the handler reads them from here.
int32_t button_param1 = 0;
int32_t button_param2 = 0;
// Has two meanings: while a pop-up runs it is the visible row under the pointer, and after
// run_popup_menu it is the 1-based place in the whole list, 0 for Cancel or no choice.
int32_t popup_choice = 0;
// A set of offered keys that is searched by value, unlike popup_marks, which is indexed by key.
int16_t popup_availability[POPUP_KEYS] = {};
int16_t popup_marks[POPUP_KEYS] = {};
int32_t popup_row_count = 0;
int32_t popup_text_width = 0;
int32_t popup_height = 0;
int32_t popup_price_width = 0;
int32_t close_icon_x = 0;
int32_t close_icon_y = 0;
int32_t* slider_value = nullptr;
int32_t slider_min = 0;
int32_t slider_max = 0;
int32_t slider_step = 0;

namespace {

// ---- The panel click that opened a pop-up ----
int32_t click_origin_x = 0;
int32_t click_origin_y = 0;
uint8_t click_origin_set = 0;
constexpr int32_t CLICK_SLACK = 4;  // pixels a release may stray from the press on each axis

constexpr uint8_t DARK = 16;    // text, outlines and highlight bars
constexpr uint8_t LIGHT = 26;   // backgrounds and highlighted text
constexpr uint8_t MARKED = 11;  // pop-up rows of goods a partner supplies
constexpr int32_t CELL = 16;
constexpr int32_t CLOSE_ICON = 51;
constexpr int32_t CLOSE_ICON_SIZE = 24;

// Both parameters are stored even when there is no handler to call.
void run_handler(ControlHandler handler, int32_t param1, int32_t param2) {
  button_param1 = param1;
  button_param2 = param2;
  if (handler != nullptr) handler();
}

// The cells a rectangle of pixels touches, set to value.
void mark_pixels(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t value) {
  if (width <= 0 || height <= 0) return;
  // Negative edges are cut to 0 before the division. From x 20 with width 30 the last pixel is 49,
  // so cells 1 to 3 are marked; the - 1 keeps a width of 16 at x 0 to a single cell.
  const int32_t x0 = std::max(x, 0) / CELL, y0 = std::max(y, 0) / CELL;
  const int32_t x1 = std::max(x + width - 1, 0) / CELL, y1 = std::max(y + height - 1, 0) / CELL;
  mark_refresh_rect(x0 * CELL, y0 * CELL, x1 - x0 + 1, y1 - y0 + 1, value);
}

// ---- Buttons ----

// Phase 1: the hold counter, and the firing of a repeat button due from the last hit test.
void advance_button(DialogButton& b) {
  // held still tells what the previous call's hit test found. It is cleared below, so press_button
  // must set it again on this call or the count drops to 0 on the next.
  if (b.held) {
    if (b.hold_frames == 0) {
      b.hold_frames = 1;
    } else if (frame_ms != 0 && b.hold_frames < UINT8_MAX) {
      // Stops at 255 rather than wrapping to 0, which would count as a new press.
      ++b.hold_frames;
    }
  } else {
    b.hold_frames = 0;
  }
  b.held = 0;
  if (b.kind == BUTTON_REPEAT) {
    if (b.hold_frames == 0) b.state = 0;
    // A repeat button fires one call after press_button set its state, so even a press released at
    // once fires once. The line above clears the state after a release, which prevents a second
    // firing.
    if (b.state != 0) run_handler(b.handler, static_cast<int32_t>(b.param1), static_cast<int32_t>(b.param2));
  } else if (b.kind == BUTTON_MOMENTARY) {
    // Lets the button spring back unless press_button finds it held again in this call.
    b.state = 0;
  }
}

// Phase 2: the button under the held pointer.
void press_button(DialogButton& b) {
  switch (b.kind) {
    case BUTTON_REPEAT:
      b.held = 1;
      // A new press counts even in a frame where no time passed; the frame_ms test below concerns
      // held buttons only.
      if (b.hold_frames == 0) {
        b.state = 1;
      } else if (frame_ms == 0) {
        b.state = 0;
      } else if (b.hold_frames >= REPEAT_FULL_SPEED) {
        b.state = 1;
        // Brings the count back to the limit after advance_button raised it, so the button goes on
        // firing at each timed call and the table is never read past its end.
        b.hold_frames = REPEAT_FULL_SPEED;
      } else {
        // A count of 12 finds a 1 in the table and sets the state; 13 finds a 0 and clears it
        // again.
        b.state = b.hold_frames >= 8 && repeat_pattern[b.hold_frames] != 0 ? 1 : 0;
      }
      break;
    case BUTTON_TOGGLE:
      b.held = 1;
      // Flips on the first call of a press only, so holding does not flicker. The state changes
      // before the handler runs, which therefore sees the new one.
      if (b.hold_frames == 0) {
        b.state = b.state != 0 ? 0 : 1;
        run_handler(b.handler, static_cast<int32_t>(b.param1), static_cast<int32_t>(b.param2));
      }
      break;
    case BUTTON_MOMENTARY:
      b.state = 1;
      b.held = 1;
      // The button looks pressed for as long as it is held, but the handler runs once per press.
      if (b.hold_frames == 0) run_handler(b.handler, static_cast<int32_t>(b.param1), static_cast<int32_t>(b.param2));
      break;
    default:
      break;
  }
}

// Buttons of other kinds are drawn but passed over by the hit test, so a later button at the same
// place can still be hit.
bool hittable(const DialogButton& b) {
  return b.kind == BUTTON_TOGGLE || b.kind == BUTTON_MOMENTARY || b.kind == BUTTON_REPEAT;
}

// ---- Menu bar ----

constexpr int32_t TITLE_BAR_ROWS = 15;
constexpr int32_t TITLE_HIT_ROWS = 12;
constexpr int32_t TITLE_GAP = 32;
constexpr int32_t DROP_DOWN_COLUMNS = 9;
constexpr int32_t ITEM_HIT_WIDTH = 96;

// Relies on the left_x and right_x that draw_menu_titles writes, so the titles must have been
// drawn before. The right edge is excluded.
bool over_title(const MenuBarEntry& e) {
  return e.left_x <= cursor_x && cursor_x < e.right_x && e.title_y <= cursor_y && cursor_y < e.title_y + TITLE_HIT_ROWS;
}

// Replaces the contents of text_string with the text found.
int32_t text_key_width(int32_t group, int32_t index) {
  find_text_key(group, index);
  return measure_string_width(text_string, main_font);
}

// hovered counts from 1, and 0 highlights nothing. Five items give a box 20 * 5 + 4 = 104 pixels
// high.
void draw_drop_down(const MenuBarEntry& e, int32_t hovered) {
  const int32_t width = DROP_DOWN_COLUMNS * CELL;
  const int32_t height = 20 * e.item_count + 4;
  fill_rect(e.left_x, e.title_y + 18, width, height, LIGHT);
  for (int32_t i = 0; i < e.item_count; ++i) {
    const MenuBarItem& item = e.items[i];
    uint8_t colour = DARK;
    if (i + 1 == hovered) {
      fill_rect(e.left_x, e.title_y + item.y_offset + 23, width, TITLE_BAR_ROWS, DARK);
      colour = LIGHT;
    }
    draw_text_key(e.text_group, item.text_index, e.left_x + 16, e.title_y + item.y_offset + 24, main_font, colour);
  }
  mark_pixels(e.left_x, e.title_y + 18, width, height, 2);
}

// Uses the same top and height as the highlight bar, but only the left 96 of the 144 pixels drawn
// react. Returns the item counted from 1, or 0.
int32_t hovered_item(const MenuBarEntry& e) {
  for (int32_t i = 0; i < e.item_count; ++i) {
    const int32_t top = e.title_y + e.items[i].y_offset + 23;
    if (e.left_x <= cursor_x && cursor_x < e.left_x + ITEM_HIT_WIDTH && top <= cursor_y && cursor_y < top + 15) {
      return i + 1;
    }
  }
  return 0;
}

// ---- Pop-ups ----

constexpr int32_t ROW_PITCH = 20;
constexpr int32_t RIGHT_LIMIT = 620;
constexpr int32_t BOTTOM_LIMIT = 460;
constexpr int32_t TOP_LIMIT = 24;
constexpr char PRICE_PREFIX = 64;  // the font's character before a price
constexpr const char* PRICE_SUFFIX = "Dn";

// The same index means different prices in the two views: index 2 costs 5 in the city and 20 in
// the province. An index of 0 or less, or one past the table, gives 0, which is shown as no price.
int32_t row_price(const PopupItem& row) {
  if (row.price_index <= 0) return 0;
  if (view_kind == 0) return row.price_index < CITY_PRICE_COUNT ? city_prices[row.price_index] : 0;
  return row.price_index < PROVINCE_PRICE_COUNT ? province_prices[row.price_index] : 0;
}

// A row with KEY_ALWAYS is offered as long as one slot still holds that value.
bool key_offered(int16_t key) {
  return std::find(popup_availability, popup_availability + POPUP_KEYS, key) != popup_availability + POPUP_KEYS;
}

// Sized by the digits of the dearest visible row: 75 gets 48 pixels, 250 gets 64 and 2500 gets 80.
// The results are multiples of CELL, which the whole-cell widths in draw_popup_menu count on.
int32_t price_column_width(int32_t largest) {
  if (largest <= 0) return 0;
  if (largest < 100) return 48;
  if (largest < 1000) return 64;
  return 80;
}

// The r-th visible row (1-based) as a place in the whole list (0-based), or -1.
int32_t visible_row(const PopupItem* list, int32_t count, int32_t r) {
  for (int32_t j = 0; j < count; ++j) {
    // r is lowered for visible rows only. With rows shown, hidden, shown, shown, r = 2 gives place
    // 2.
    if (list[j].visible && --r == 0) return j;
  }
  return -1;
}

// Reads the widths and row count of the last place_popup_menu call. The bands follow each other
// without gaps: with at.y 100, row 2 covers 127 to 146.
int32_t hovered_row(PopupPlace at) {
  if (cursor_x < at.x || cursor_x >= at.x + popup_text_width + popup_price_width) return 0;
  for (int32_t r = 1; r <= popup_row_count; ++r) {
    const int32_t top = at.y + 7 + ROW_PITCH * (r - 1);
    if (top <= cursor_y && cursor_y < top + ROW_PITCH) return r;
  }
  return 0;
}

}  // namespace

// ---- Buttons ----

void draw_buttons(int32_t x, int32_t y, DialogButton* list, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    const DialogButton& b = list[i];
    // The state of a repeat button pulses with the repeat pattern, so its picture follows held
    // instead and stays down steadily. The pressed picture is the next sprite.
    const bool pressed = b.kind == BUTTON_REPEAT ? b.held != 0 : b.state != 0;
    blit_sprite_index = b.sprite + (pressed ? 1 : 0);
    blit_x = x + b.x;
    blit_y = y + b.y;
    blit_icon(system_sheet, b.size);
    // An unaligned button of 16 pixels can touch 2 cells in a direction, one of 24 pixels up to 3.
    const int32_t cells = b.size == 16 ? 2 : 3;
    mark_refresh_rect(blit_x, blit_y, cells, cells, 2);
  }
}

// Meant to run once per frame, also with the mouse button up, because the first pass is what
// counts holds and notices releases. At most one button is pressed per call, the first in list
// order under the pointer; its 1-based place is returned.
int32_t handle_buttons(int32_t x, int32_t y, DialogButton* list, int32_t count) {
  for (int32_t i = 0; i < count; ++i) advance_button(list[i]);
  if (!left_held) return 0;
  for (int32_t i = 0; i < count; ++i) {
    DialogButton& b = list[i];
    if (!mouse_in_rect(x + b.x, y + b.y, b.size, b.size) || !hittable(b)) continue;
    press_button(b);
    return i + 1;
  }
  return 0;
}

// ---- Close icon ----

void draw_close_icon(int32_t x, int32_t y) {
  // test_close_icon checks this position, so it answers for the icon drawn last.
  close_icon_x = x;
  close_icon_y = y;
  blit_sprite_index = CLOSE_ICON;
  blit_x = x;
  blit_y = y;
  blit_icon24(system_sheet);
  mark_refresh_rect(x, y, 3, 3, 2);
}

bool test_box24_click(int32_t x, int32_t y) {
  if (!left_pressed || !mouse_in_rect(x, y, CLOSE_ICON_SIZE, CLOSE_ICON_SIZE)) return false;
  // Blocks until the buttons are up, so the same press cannot act on what comes next.
  wait_buttons_released();
  return true;
}

bool test_close_icon() { return test_box24_click(close_icon_x, close_icon_y); }

// ---- Menu bar ----

int32_t find_menu_title(MenuBarEntry* entries, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    if (over_title(entries[i])) return i + 1;
  }
  return 0;
}

void draw_menu_titles(MenuBarEntry* entries, int32_t count, int32_t highlighted) {
  // The picture under the cursor goes back before anything is painted, and the flag on the next
  // line keeps that old picture from being put over the new titles.
  restore_under_cursor();
  skip_cursor_restore = 1;
  if (count <= 0) return;
  const int32_t first_left = entries[0].left_x;
  int32_t pen = first_left;
  int32_t bar_end = first_left;
  for (int32_t i = 1; i <= count; ++i) {
    MenuBarEntry& e = entries[i - 1];
    const bool lit = i == highlighted;
    // Drawing also lays out the bar: each title starts where the one before ended plus TITLE_GAP,
    // and the edges stored here are what over_title tests.
    e.left_x = static_cast<int16_t>(pen);
    const int32_t w = text_key_width(e.text_group, 0);
    // Rounds the bar to whole cells. A text 40 pixels wide gives (44 / 16 + 2) * 16 = 64, and the
    // next title starts 72 pixels on.
    const int32_t bar_width = ((w + 4) / CELL + 2) * CELL;
    fill_rect(pen - 2, e.title_y - 1, bar_width, TITLE_BAR_ROWS, lit ? DARK : LIGHT);
    draw_text_key(e.text_group, 0, pen, e.title_y, main_font, lit ? LIGHT : DARK);
    bar_end = pen - 2 + bar_width;
    e.right_x = static_cast<int16_t>(pen + w);
    pen = e.right_x + TITLE_GAP;
  }
  const int32_t x0 = std::max(first_left - 2, 0) / CELL;
  // Two cells high, because a bar of 15 pixels may cross a cell border.
  mark_refresh_rect(x0 * CELL, entries[0].title_y - 1, (bar_end - 1) / CELL - x0 + 1, 2, 2);
}

// Returns 0 at once unless a title was just pressed outside the tutorial. Otherwise it runs its
// own frames until the menu closes and returns 1, whether or not an item was chosen.
int32_t run_menu_bar(MenuBarEntry* entries, int32_t count, ControlHandler redraw) {
  if (!left_pressed || tutorial_mode != 0) return 0;
  int32_t open = find_menu_title(entries, count);
  if (open == 0) return 0;

  const uint8_t saved_mode = ui_mode;
  ui_mode = 0;
  draw_menu_titles(entries, count, open);
  touch_refresh_map_area();
  // Without this the press that opened the menu would end the loop in its first pass.
  left_pressed = 0;
  bool tracking = true;
  int32_t hovered = 0;
  for (;;) {
    // Sampled before the frame runs, so the pass in which the button comes up can still switch
    // menus.
    const bool began_up = left_held == 0;
    begin_dialog_frame();
    view_full_redraw = 1;
    if (redraw != nullptr) redraw();  // paints over the previous drop-down
    draw_drop_down(entries[open - 1], hovered);
    end_dialog_frame();

    // Once a pass began with the button up, dragging along the bar no longer switches menus.
    if (began_up) tracking = false;
    if (tracking) {
      const int32_t title = find_menu_title(entries, count);
      if (title != 0 && title != open) {
        open = title;
        draw_menu_titles(entries, count, open);
      }
    }
    // Found after drawing, so the highlight follows the pointer one pass later.
    hovered = hovered_item(entries[open - 1]);
    if (right_pressed) {
      hovered = 0;
      break;
    }
    // A new press closes the menu even beside the items, while a release counts only over an item.
    // Releasing on the title thus leaves the menu open for a second click.
    if (left_pressed || (left_released && hovered != 0)) break;
  }

  draw_menu_titles(entries, count, 0);
  if (hovered != 0) {
    const ControlHandler handler = entries[open - 1].items[hovered - 1].handler;
    if (handler != nullptr) handler();
  }
  touch_refresh_map_area();
  // Comes after the handler, so a ui_mode set by the handler itself does not last.
  ui_mode = saved_mode;
  view_full_redraw = 1;
  wait_buttons_released();
  return 1;
}

// ---- Pop-ups ----

void set_allowed_categories(int32_t context) {
  // The slots not filled below keep KEY_ALWAYS, which is what lets rows without a goods key
  // through.
  std::fill(popup_availability, popup_availability + POPUP_KEYS, KEY_ALWAYS);
  if (context == 0) {
    for (int16_t k = 0; k < GOOD_COUNT; ++k) {
      const int32_t status = load_i32(commodities[k].status);
      popup_marks[k] = status == 1 ? 1 : 0;
      // The key is the goods index itself. A good with status 0 leaves its slot at KEY_ALWAYS and
      // is not offered.
      if (status != 0) popup_availability[k] = k;
    }
  } else if (context >= 1 && context <= 3) {
    // A damaged saved game may name a province beyond the table: then no goods are offered.
    if (current_province < 0 || current_province >= PROVINCE_GOODS_ROWS) return;
    const ProvinceGoods& row = province_goods_lists[static_cast<size_t>(current_province)];
    // Each context owns three entries after the first one of the row: context 2 reads entries 4, 5
    // and 6.
    for (int32_t i = 0; i < 3; ++i) popup_availability[i] = row[1 + 3 * (context - 1) + i];
  }
}

// run_popup_menu calls this when it ends, so marks set for one list do not colour rows with the
// same keys in the next.
void clear_popup_marks() { std::fill(popup_marks, popup_marks + POPUP_KEYS, int16_t{0}); }

// Must run before the menu is drawn or hit-tested: it sets visible and marked on the rows and the
// popup sizes that draw_popup_menu and hovered_row read.
PopupPlace place_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group) {
  popup_choice = 0;
  popup_row_count = 0;
  popup_text_width = 0;
  popup_height = 0;
  popup_price_width = 0;
  int32_t widest = 0;
  int32_t largest = 0;
  for (int32_t j = 0; j < count; ++j) {
    PopupItem& row = list[j];
    const int16_t key = row.availability_key;
    row.visible = highest_population >= row.population_threshold && key_offered(key) ? 1 : 0;
    // The range test comes first because a key need not be an index into popup_marks.
    row.marked = key >= 0 && key < POPUP_KEYS && popup_marks[key] != 0 ? 1 : 0;
    if (!row.visible) continue;
    ++popup_row_count;
    widest = std::max(widest, text_key_width(group, row.text_index));
    largest = std::max(largest, row_price(row));
  }
  popup_price_width = price_column_width(largest);
  popup_text_width = widest + 48;
  popup_height = ROW_PITCH * popup_row_count + 32;

  const int32_t width = popup_text_width + popup_price_width;
  // The price column pushes the box to the left. With a text width of 148, a price width of 64 and
  // x 500, at.x is 436; 436 + 212 passes 620, so the next step moves it to 408.
  PopupPlace at{std::max(x - popup_price_width, 0), std::max(y, TOP_LIMIT)};
  // The whole box, price column included, stays left of the right margin.
  if (at.x + width >= RIGHT_LIMIT) at.x = std::max(RIGHT_LIMIT - width, 0);
  // 18 rows need 392 pixels, so a box asked for at y 100 would end at 492 and is moved up to 68.
  if (at.y + 32 + ROW_PITCH * popup_row_count >= BOTTOM_LIMIT) {
    at.y = std::max(BOTTOM_LIMIT - 32 - ROW_PITCH * popup_row_count, 0);
  }
  return at;
}

void draw_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group, int32_t highlighted) {
  // Whole cells only, one fewer than the frame run_popup_menu draws: widths of 148 and 64 give (9
  // + 4 - 1) * 16 = 192.
  const int32_t inner_width = (popup_text_width / CELL + popup_price_width / CELL - 1) * CELL;
  fill_rect(x + 8, y + 8, inner_width, popup_height - 24, LIGHT);
  // Counts the rows drawn, while j runs over the whole list, so hidden rows leave no gap.
  int32_t i = 0;
  for (int32_t j = 0; j < count; ++j) {
    const PopupItem& row = list[j];
    if (!row.visible) continue;
    const int32_t row_y = y + 12 + ROW_PITCH * i;
    uint8_t colour = row.marked ? MARKED : DARK;
    // highlighted counts visible rows from 1; 0 matches none. The highlight colour replaces the
    // marked one.
    if (i == highlighted - 1) {
      fill_rect(x + 8, row_y - 1, inner_width, 15, DARK);
      colour = LIGHT;
    }
    draw_text_key(group, row.text_index, x + 8, row_y, main_font, colour);
    const int32_t price = row_price(row);
    if (price > 0) draw_number(price, PRICE_PREFIX, PRICE_SUFFIX, x + popup_text_width - 16, row_y, main_font, colour);
    ++i;
  }
  mark_pixels(x, y, popup_text_width + popup_price_width, popup_height, 2);
}

int32_t run_popup_menu(PopupItem* list, int32_t count, int32_t x, int32_t y, int32_t group) {
  const PopupPlace at = place_popup_menu(list, count, x, y, group);
  restore_under_cursor();
  skip_cursor_restore = 1;
  draw_nine_patch_box(at.x, at.y, (popup_text_width + popup_price_width) / CELL, popup_height / CELL);
  mark_refresh_all();
  // Keeps the press that opened the pop-up from choosing a row in the first pass.
  left_pressed = 0;

  int32_t chosen = 0;  // the visible row chosen, 0 none
  for (;;) {
    begin_dialog_frame();
    draw_popup_menu(list, count, at.x, at.y, group, popup_choice);
    end_dialog_frame();
    const int32_t r = hovered_row(at);
    popup_choice = r;
    // The release of the press that opened the pop-up does not choose.
    if (left_released && !take_click_near_origin(cursor_x, cursor_y)) {
      if (r != 0) {
        chosen = r;
        break;
      }
      // A release off the rows closes the pop-up, except over the panel region, where it stays
      // open.
      if (!mouse_in_panel_region(hot_region)) break;
    }
    if (left_pressed && r != 0) {
      chosen = r;
      break;
    }
    if (right_pressed) break;
  }

  popup_choice = 0;
  const int32_t j = chosen != 0 ? visible_row(list, count, chosen) : -1;
  if (j >= 0) {
    // The handler gets the row's result_code in button_param1, and button_param2 passes through
    // unchanged. The Cancel row's handler runs as well.
    run_handler(list[j].handler, list[j].result_code, button_param2);
    // Written after the handler, so this result stands even if the handler changed popup_choice.
    // With rows shown, hidden, shown, shown, the second visible row gives 3 and the third, being
    // the last, gives 0.
    popup_choice = chosen == popup_row_count ? 0 : j + 1;  // the last row is Cancel
  }
  mark_refresh_all();
  wait_buttons_released();
  clear_popup_marks();
  // Returned even if nothing was chosen; popup_choice tells the outcome.
  return 1;
}

// ---- Click origin ----

void set_click_origin(int32_t x, int32_t y) {
  click_origin_x = x;
  click_origin_y = y;
  click_origin_set = 1;
}

bool take_click_near_origin(int32_t x, int32_t y) {
  // The slack is inclusive: from (100, 50) a release at (104, 46) is near and one at (105, 50) is
  // not. The differences are taken in 64 bits so that they cannot overflow.
  const bool near = click_origin_set != 0 && std::abs(int64_t{x} - click_origin_x) <= CLICK_SLACK &&
                    std::abs(int64_t{y} - click_origin_y) <= CLICK_SLACK;
  // Cleared whatever the answer, so one origin excuses a single release at most.
  click_origin_set = 0;
  return near;
}

void clear_click_origin() { click_origin_set = 0; }

void reset_controls() {
  button_param1 = button_param2 = 0;
  popup_choice = 0;
  std::fill(popup_availability, popup_availability + POPUP_KEYS, KEY_ALWAYS);
  clear_popup_marks();
  popup_row_count = popup_text_width = popup_height = popup_price_width = 0;
  close_icon_x = close_icon_y = 0;
  slider_value = nullptr;
  slider_min = slider_max = slider_step = 0;
  click_origin_x = click_origin_y = 0;
  click_origin_set = 0;
}
