// SPDX-License-Identifier: MIT
// The status bar (date, treasury, the staffing warning), the side panel's information line, the
// notices over the map views (paused, query mode, accelerated time), the census panel and the
// clerks' annual summary.
#include "game/screens/status_bar.h"

#include <climits>
#include <cstdlib>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/sound/sound_control.h"
#include "game/ui/build_tools.h"
#include "game/ui/controls.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"

// Draws the top bar, the side panel's information line, the map notices, the census panel and the
// annual summary from the game's current figures. The bar and the information line are called
// repeatedly and remember what they last drew, so an unchanged call costs no drawing. The pause
// and accelerated-time notices keep a similar memory, while the census and the summary are drawn
// in full and presented at once. Text that follows other text on a line is placed through the
// shared text_advance, which has to be zeroed before the line's first piece. reset_status_bar puts
// all of this memory back to its starting values.
uint8_t status_bar_dirty = 0;
int32_t report_title_redraw_count = 0;

namespace {

// ---- Layout ----
constexpr uint8_t DARK = 16, LIGHT = 26, WARNING = 11;
// All four values are pixels, whereas the COLS and ROWS constants of the panels below count tiles.
struct Box {
  int32_t x, y, width, height;
};
// Status bar.
constexpr Box STATUS_BAR = {302, 5, 336, 15};
constexpr int32_t PHASE_CALLS = 40;
constexpr int32_t DATE_X = 304, TEXT_Y = 6, WARNING_X = 312, TREASURY_X = 560;
constexpr int32_t MONTH_GAP = 8;
constexpr int32_t ALARM_EVERY = 8;  // warnings drawn per alarm sound
// Panel line.
constexpr Box PANEL_LINE = {488, 267, 144, 15};
constexpr int32_t LINE_X = 490, LINE_Y = 268, PRICE_Y = 269;
// While a tool is priced the count runs 0..64 and wraps: 0..31 show the price and 32..64 the name,
// so a cycle is 32 calls of price and 33 of name.
constexpr int32_t FEEDBACK_HELD = 33, FEEDBACK_NAME_FROM = 32, FEEDBACK_WRAP = 64;
constexpr int32_t CITY_NAMES = 0x32, OTHER_NAMES = 0x33, COST_GROUP = 0x34;
// Notices.
constexpr int32_t NOTICE_GROUP = 0x9;
constexpr int32_t PAUSE_X = 128, PAUSE_Y = 32, PAUSE_COLS = 14, PAUSE_ROWS = 4, PAUSE_TEXTURE = 15;
constexpr int32_t PAUSE_TEXT_X = 160, PAUSE_TEXT_Y = 52;
constexpr int32_t QUERY_GROUP = 0x4a;
constexpr int32_t QUERY_BOX_X = 479, QUERY_BOX_Y = 368, QUERY_COLS = 10, QUERY_ROWS = 7;
constexpr int32_t WRAP_ALL = 99;  // every line of a wrapped text at the same x and width
// The accelerated-time notice and the census share one panel.
constexpr int32_t PAGE_X = 80, PAGE_Y = 96, PAGE_COLS = 20, PAGE_ROWS = 11, PAGE_TEXTURE = 28;
constexpr int32_t PAGE_CLOSE_X = 352, PAGE_CLOSE_Y = 224, PAGE_TEXT_X = 112;
constexpr int32_t FAST_GROUP = 0x4c, CITIZENS_GROUP = 0x1e, CENSUS_GROUP = 0x4b;
// Annual summary.
constexpr int32_t SUMMARY_GROUP = 0x49;
constexpr int32_t SUMMARY_FRAME_X = 16, SUMMARY_FRAME_Y = 48, SUMMARY_COLS = 28, SUMMARY_ROWS = 15;
constexpr int32_t SUMMARY_TEXTURE = 15;
constexpr Box SUMMARY_BEVEL = {48, 112, 384, 112};
constexpr int32_t SUMMARY_CLOSE_X = 420, SUMMARY_CLOSE_Y = 244;
constexpr int32_t SUMMARY_LABEL_X = 64, SUMMARY_CHANGE_X = 288;

// ---- Memory of what was drawn last ----
int32_t phase_countdown = PHASE_CALLS;
// 0 lets the staffing warning take the date's place, 1 shows the date; with no shortfall both
// phases show the date.
uint8_t phase = 0;
// -1 matches no real month, so the first call after a reset draws the bar whatever the treasury
// holds.
int32_t shown_month = -1;
int32_t shown_treasury = 0;
// Counts redraws that showed the warning, not calls; it starts again at 0 when the alarm sounds.
int32_t warnings_drawn = 0;
int32_t line_price = -1;  // the last price drawn, -1 after a name
int32_t line_name = -1;   // the last name drawn as group << 16 | index, -1 after a price
uint8_t shown_paused = 0;
int32_t shown_population = -1;

// A magnitude or difference in 64 bits, cut to what draw_number can show.
int32_t drawable(int64_t v) {
  // Negating in 64 bits keeps the extreme case defined: INT32_MIN becomes 2147483648 and is then
  // cut to 2147483647.
  if (v < 0) v = -v;
  return v > INT32_MAX ? INT32_MAX : static_cast<int32_t>(v);
}

// Text after the last one drawn on the same line; text_advance was zeroed at the line's start.
int32_t after(int32_t x) { return x + text_advance; }

// An amount with its suffix, '-' and the warning colour when negative.
void draw_money(int64_t amount, const char* suffix, int32_t x, int32_t y, uint8_t colour) {
  draw_number(drawable(amount), amount < 0 ? '-' : 0, suffix, x, y, main_font, amount < 0 ? WARNING : colour);
}

// The year is drawn without its sign, and the text after it tells the eras apart: -300 gives 300
// with entry 0, 300 gives 300 with entry 1. Each piece starts where the previous one ended, so the
// order of the three calls matters.
void draw_date() {
  text_advance = 0;
  draw_number(drawable(year), 0, " ", DATE_X, TEXT_Y, main_font, DARK);
  draw_text_key(0x1a, year >= 0 ? 1 : 0, after(DATE_X), TEXT_Y, main_font, DARK);
  draw_text_key(0x19, month, after(DATE_X) + MONTH_GAP, TEXT_Y, main_font, DARK);
}

// Clears the line, draws the price and records it. Setting line_name to -1 makes the next name
// count as new, even if it is the one shown before this price.
void draw_line_price(int32_t price) {
  fill_rect(PANEL_LINE.x, PANEL_LINE.y, PANEL_LINE.width, PANEL_LINE.height, LIGHT);
  text_advance = 0;
  draw_text_key(COST_GROUP, 0, LINE_X, LINE_Y, main_font, DARK);
  draw_number(price > 0 ? price : 0, 0, " Dn", after(LINE_X), PRICE_Y, main_font, DARK);
  line_price = price;
  line_name = -1;
  mark_refresh_rect(480, 267, 10, 2, 1);
}

void draw_line_name(int32_t group, int32_t index) {
  fill_rect(PANEL_LINE.x, PANEL_LINE.y, PANEL_LINE.width, PANEL_LINE.height, LIGHT);
  draw_text_key(group, index, LINE_X, LINE_Y, main_font, DARK);
  // Packs both numbers into one key, for example group 0x32 with index 5 gives 0x320005. The mask
  // keeps a negative index from overwriting the group's bits; draw_panel_tooltip has to build its
  // key the same way.
  line_name = group << 16 | (index & 0xffff);
  line_price = -1;
  mark_refresh_rect(480, 267, 10, 2, 1);
}

// One row of the summary: the label and last year's value, then the change against the year before.
void draw_summary_row(int32_t y, int32_t label, int32_t last, int32_t prior, const char* suffix,
                      const char* change_suffix, bool signed_value) {
  text_advance = 0;
  draw_text_key(SUMMARY_GROUP, label, SUMMARY_LABEL_X, y, main_font, DARK);
  if (signed_value) {
    draw_money(last, suffix, after(SUMMARY_LABEL_X), y, DARK);
  } else {
    draw_number(drawable(last), 0, suffix, after(SUMMARY_LABEL_X), y, main_font, DARK);
  }
  // An equal value counts as up. With 900 against 1000 the row takes text 8 and the number 100 in
  // the warning colour; the number itself carries no sign, so only the text and colour give the
  // direction.
  const bool up = last >= prior;
  const uint8_t colour = up ? DARK : WARNING;
  text_advance = 0;
  draw_text_key(SUMMARY_GROUP, up ? 7 : 8, SUMMARY_CHANGE_X, y, main_font, colour);
  draw_number(drawable(int64_t{last} - prior), 0, change_suffix, after(SUMMARY_CHANGE_X), y, main_font, colour);
}

void draw_page_panel() {
  draw_textured_panel_from(PAGE_X, PAGE_Y, PAGE_COLS, PAGE_ROWS, PAGE_TEXTURE);
  draw_close_icon(PAGE_CLOSE_X, PAGE_CLOSE_Y);
}

// A label and the number after it, in the main font.
void draw_labelled_number(int32_t group, int32_t index, int32_t value, const char* suffix, int32_t x, int32_t y) {
  text_advance = 0;
  draw_text_key(group, index, x, y, main_font, DARK);
  draw_number(drawable(value), 0, suffix, after(x), y, main_font, DARK);
}

}  // namespace

// Redraws only when the phase flips, every 40 calls, or when the dirty flag, the treasury or the
// month calls for it. The countdown runs before that test, so the blinking keeps its pace on calls
// that draw nothing.
void draw_status_bar() {
  bool flipped = false;
  if (--phase_countdown <= 0) {
    phase = phase != 0 ? 0 : 1;
    phase_countdown = PHASE_CALLS;
    flipped = true;
  }
  // staffing_shortfalls is not compared here, so a change in it alone waits for the next redraw,
  // at most 40 calls away.
  if (!flipped && status_bar_dirty == 0 && treasury == shown_treasury && month == shown_month) return;
  shown_treasury = treasury;
  shown_month = month;
  status_bar_dirty = 0;
  fill_rect(STATUS_BAR.x, STATUS_BAR.y, STATUS_BAR.width, STATUS_BAR.height, LIGHT);
  // Forces the date in this mode. The phase stays at 1 afterwards, so the warning can return only
  // after a later flip.
  if (ui_mode == 5) phase = 1;
  if (staffing_shortfalls != 0 && phase == 0 && view_kind != 2) {
    draw_text_key(NOTICE_GROUP, 3, WARNING_X, TEXT_Y, main_font, WARNING);
    // If only flips cause redraws, the warning is drawn once in 80 calls and the sound comes about
    // every 640; other redraws during the warning phase bring it sooner.
    if (++warnings_drawn >= ALARM_EVERY) {
      warnings_drawn = 0;
      play_sound_any_channel("a09.wav", 1);
    }
  } else {
    draw_date();
  }
  if (view_kind != 2) draw_money(treasury, " Dn", TREASURY_X, TEXT_Y, DARK);
  mark_refresh_rect(235, 0, 26, 2, 1);
}

// Picks either a price or a name, then draws it only if it differs from what the line holds. A
// pending placement cost comes first, then the hovered region when the cursor is off the map, then
// the alternation of tool price and name; the highlighted button's name is the fallback.
void draw_panel_tooltip() {
  // Holds the count in the name part: 33 becomes 34 below, past both the price range and the
  // forced redraw at 32.
  if (ui_mode != 0) panel_feedback_countdown = FEEDBACK_HELD;
  const int32_t names = view_kind == 0 ? CITY_NAMES : OTHER_NAMES;
  int32_t price = -1, group = names, index = highlighted_build_button;
  bool forced = false;
  if (placement_cost != 0) {
    price = placement_cost;
  } else if (cursor_on_map == 0) {
    if (hot_region != 0 && status_bar_dirty == 0) index = hot_region;
  } else if (tool_price != 0) {
    if (++panel_feedback_countdown > FEEDBACK_WRAP) panel_feedback_countdown = 0;
    // At exactly 32 the name is drawn even if line_name already matches it.
    forced = panel_feedback_countdown == FEEDBACK_NAME_FROM;
    if (panel_feedback_countdown < FEEDBACK_NAME_FROM) {
      price = tool_price;
    } else if (popup_result != 0) {
      group = popup_group;
      // popup_result is one-based because 0 means no result.
      index = popup_result - 1;
    }
  }
  if (price >= 0) {
    if (forced || price != line_price) draw_line_price(price);
  } else if (forced || (group << 16 | (index & 0xffff)) != line_name) {
    draw_line_name(group, index);
  }
}

// The box is drawn on every call while the game is paused, but the whole screen is marked only on
// the call where the state changes.
void draw_pause_notice() {
  if (settings.game_paused != shown_paused) mark_refresh_all();  // resuming erases the box
  shown_paused = settings.game_paused;
  if (settings.game_paused == 0) return;
  draw_textured_panel_from(PAUSE_X, PAUSE_Y, PAUSE_COLS, PAUSE_ROWS, PAUSE_TEXTURE);
  draw_text_key(NOTICE_GROUP, 2, PAUSE_TEXT_X, PAUSE_TEXT_Y, big_font, 0);
}

void draw_query_mode_notice() {
  if (ui_mode != 4) return;
  draw_nine_patch_box(QUERY_BOX_X, QUERY_BOX_Y, QUERY_COLS, QUERY_ROWS);
  draw_text_key(QUERY_GROUP, 0, 488, 380, big_font, 0);
  draw_text_key(QUERY_GROUP, 1, 538, 410, big_font, 0);
  draw_text_key_wrapped(QUERY_GROUP, 2, 488, 440, 152, WRAP_ALL, 488, 152, main_font, DARK);
  mark_refresh_rect(478, 366, 11, 8, 1);
}

void draw_fast_time_notice() {
  // Up to a fast_forward of 2 the panel is drawn on every call, so it appears even if the
  // population equals the one last shown; after that only a new population redraws it.
  if (population == shown_population && fast_forward > 2) return;
  draw_page_panel();
  mark_refresh_all();
  draw_text_key(FAST_GROUP, 0, PAGE_TEXT_X, 120, big_font, 0);
  draw_text_key_wrapped(FAST_GROUP, 1, PAGE_TEXT_X, 160, 240, WRAP_ALL, PAGE_TEXT_X, 240, main_font, DARK);
  text_advance = 0;
  draw_number(drawable(population), 0, " ", PAGE_TEXT_X, 228, main_font, DARK);
  draw_text_key(CITIZENS_GROUP, 1, after(PAGE_TEXT_X), 228, main_font, DARK);
  shown_population = population;
}

void show_census() {
  restore_under_cursor();
  draw_page_panel();
  draw_text_key(CENSUS_GROUP, 0, PAGE_TEXT_X, 120, big_font, 0);
  draw_text_key(CENSUS_GROUP, 1, PAGE_TEXT_X, 148, main_font, DARK);
  draw_labelled_number(CENSUS_GROUP, 2, population, nullptr, PAGE_TEXT_X, 184);
  draw_labelled_number(CENSUS_GROUP, 3, employment, "%", PAGE_TEXT_X, 208);
  draw_text_key(NOTICE_GROUP, 1, 144, 240, main_font, DARK);
  svc_present_frame();
  skip_cursor_restore = 1;
}

void show_annual_summary() {
  restore_under_cursor();
  draw_tile_frame(SUMMARY_FRAME_X, SUMMARY_FRAME_Y, SUMMARY_COLS, SUMMARY_ROWS);
  // Setting the cursor before the fill starts the texture at the same point on every showing. The
  // fill is inset by one 16-pixel tile on each side, hence 26 x 13 tiles inside the 28 x 15 frame.
  random_nibble_cursor = SUMMARY_TEXTURE;
  fill_textured_tiles(SUMMARY_FRAME_X + 16, SUMMARY_FRAME_Y + 16, SUMMARY_COLS - 2, SUMMARY_ROWS - 2);
  draw_close_icon(SUMMARY_CLOSE_X, SUMMARY_CLOSE_Y);
  draw_bevel_frame(SUMMARY_BEVEL.x, SUMMARY_BEVEL.y, SUMMARY_BEVEL.width, SUMMARY_BEVEL.height);
  text_advance = 0;
  draw_text_key(SUMMARY_GROUP, 0, 48, 76, big_font, 0);
  draw_text_key(SUMMARY_GROUP, 1, after(48), 84, main_font, DARK);
  draw_summary_row(128, 3, last_year_population, prior_year_population, " ", ")", false);
  // Funds are the one row drawn as signed, since they can be below zero; the other rows would lose
  // a minus sign in drawable.
  draw_summary_row(146, 4, last_year_funds, prior_year_funds, "Dn", "Dn)", true);
  draw_summary_row(164, 5, last_year_population_tax, prior_year_population_tax, "Dn", "Dn)", false);
  draw_summary_row(182, 6, last_year_industry_tax, prior_year_industry_tax, "Dn", "Dn)", false);
  draw_text_key_wrapped(SUMMARY_GROUP, 2, 48, 240, 300, WRAP_ALL, 48, 300, main_font, DARK);
  skip_cursor_restore = 1;
  svc_present_frame();
}

// The -1 values make the bar, the information line and the accelerated-time notice draw afresh on
// their next call. A new remembered value above needs its starting value here too.
void reset_status_bar() {
  status_bar_dirty = 0;
  report_title_redraw_count = 0;
  phase_countdown = PHASE_CALLS;
  phase = 0;
  shown_month = -1;
  shown_treasury = 0;
  warnings_drawn = 0;
  line_price = -1;
  line_name = -1;
  shown_paused = 0;
  shown_population = -1;
}
