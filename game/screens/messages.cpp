// SPDX-License-Identifier: MIT
// The message window: the news and letter pages over a greyed screen with their film, the goods
// spinner and "Go to Area?", what closing them does, and the Emperor's side of gifts and requests.
#include "game/screens/messages.h"

#include <algorithm>

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/map_flags.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"
#include "game/ui/construction.h"
#include "game/ui/controls.h"
#include "game/ui/forum_commands.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_driver.h"
#include "host/clock.h"
#include "host/cutscene.h"

// ---- Static tables ----
const int32_t request_interval_by_difficulty[5] = {20, 15, 10, 5, 2};

const uint8_t message_on_province[MESSAGE_KINDS] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 80..89
    1, 1, 1, 1, 1, 1, 1, 1, 0, 0,  // 90..99: the cohorts, the armies and the illegal order
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 100..109
    0, 0, 0, 1, 1, 0, 0, 0, 0, 0,  // 110..119: a town captured, destruction
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 120..129
    0, 0, 0, 0, 0, 0, 0, 0, 0, 0,  // 130..139
    0, 0, 0, 0, 1, 0, 0,           // 140..146: the light Imperial tax
};

const char news_videos[NEWS_KINDS][14] = {
    "congrat.smk",  "sick.smk",     "fire.smk",     "warning.smk",  "congrat.smk",   // 80..84
    "warning.smk",  "robbery.smk",  "rioters.smk",  "robbery.smk",  "robbery.smk",   // 85..89
    "warning.smk",  "armywarn.smk", "armywarn.smk", "armywarn.smk", "armywarn.smk",  // 90..94
    "armywarn.smk", "armywarn.smk", "warning.smk",  "warning.smk",  "warning.smk",   // 95..99
    "warning.smk",  "warning.smk",  "warning.smk",  "warning.smk",  "congrat.smk",   // 100..104
    "congrat.smk",  "congrat.smk",  "congrat.smk",  "congrat.smk",  "congrat.smk",   // 105..109
    "congrat.smk",  "congrat.smk",  "congrat.smk",  "armywarn.smk", "armywarn.smk",  // 110..114
    "congrat.smk",  "congrat.smk",  "null.smk",     "null.smk",     "null.smk",      // 115..119
};

// ---- The window's state ----
int32_t message_goto_position = 0;
int32_t goods_request_shown = 0;
int32_t units_to_send = 0;
int32_t seconds_mark = 0;

namespace {

// ---- Layout: the pages, the spinner strip and the amount dialogs ----
constexpr uint8_t DARK = 16;          // the pages' text
constexpr uint8_t OWN_COLOURS = 0;    // the font's own colours
constexpr int32_t VIDEO_X = 96, VIDEO_Y = 80, VIDEO_WIDTH = 320, VIDEO_HEIGHT = 152;
constexpr int32_t VIDEO_COLUMNS = 20, VIDEO_ROWS = 10;  // its refresh cells
constexpr int32_t VIDEO_MODE = VIDEO_MODE_NATURAL;
constexpr const char* LETTER_VIDEO = "message.smk";

struct PageLayout {
  int16_t frame_rows, interior_rows;  // the tile frame from (80, 64), 22 cells wide
  int16_t close_x, close_y;           // the close icon
};
constexpr int32_t FRAME_X = 80, FRAME_Y = 64, FRAME_COLUMNS = 22;
constexpr int32_t INTERIOR_X = 96, INTERIOR_Y = 80, INTERIOR_COLUMNS = 20;
constexpr int32_t BAR_Y = 232;  // the bar of tiles between the film and the text
constexpr PageLayout NEWS_PAGE = {23, 21, 384, 384};
constexpr PageLayout LETTER_PAGE = {25, 23, 384, 416};

constexpr int32_t TITLE_X = 112, TITLE_Y = 252;
constexpr int32_t BODY_X = 104, BODY_Y = 284, BODY_WIDTH = 312;
constexpr int32_t REMOVE_X = 128, NEWS_REMOVE_Y = 400, LETTER_REMOVE_Y = 432;
constexpr int32_t GOTO_TEXT_X = 208, GOTO_TEXT_Y = 376;
constexpr int32_t GOTO_X = 304, GOTO_Y = 368;
constexpr int32_t STOLEN_TITLE_GAP = 4;  // 8 pixels after the amount: the advance's own 4 and 4 more

// The goods request.
constexpr int32_t REQUEST_LINE_X = 136, REQUEST_LINE_Y = 340;
constexpr int32_t STOCK_LINE_X = 104, STOCK_LINE_Y = 376;
constexpr int32_t SPINNER_X = 272, SPINNER_Y = 398;
constexpr int32_t DISPATCH_X = 136, DISPATCH_Y = 432;
constexpr int32_t STRIP_X = 96, STRIP_Y = 392, STRIP_COLUMNS = 18, STRIP_ROWS = 2, STRIP_MARK_COLUMNS = 20;
constexpr int32_t UNITS_LABEL_X = 104, UNITS_VALUE_X = 352, UNITS_Y = 404;
constexpr uint8_t STRIP_TEXTURE = 13;

// Any other letter.
constexpr int32_t FAVOUR_X = 104, FAVOUR_Y = 392, TRIBUTE_Y = 408;

// The amount dialogs.
constexpr uint8_t AMOUNT_TEXTURE = 20;
constexpr int32_t GIFT_ROW = 4, APPEAL_ROW = 16;
constexpr int32_t AMOUNT_BUTTONS_X = 352;
constexpr int32_t AMOUNT_FIELD_X = 416, AMOUNT_VALUE_X = 424, AMOUNT_MARK_X = 320;
constexpr int32_t DIALOG_TEXT_X = 192;
constexpr int32_t GIFT_FRAME_X = 160, GIFT_FRAME_Y = 32, GIFT_FRAME_COLUMNS = 22, GIFT_FRAME_ROWS = 8;
constexpr int32_t GIFT_LINES_Y[3] = {64, 88, 120};
constexpr int32_t APPEAL_PANEL_X = 160, APPEAL_PANEL_Y = 128, APPEAL_PANEL_COLUMNS = 22, APPEAL_PANEL_ROWS = 14;
constexpr int32_t APPEAL_QUESTION_Y = 152, APPEAL_AVERAGE_Y = 176, APPEAL_SAVINGS_Y = 200;
constexpr int32_t APPEAL_LINES_Y[3] = {256, 280, 312};

// ---- Text keys ----
constexpr int32_t MESSAGE_TEXTS = 0x4f;  // 0 "Right Click to remove this message.", 1 "Go to Area?"
constexpr int32_t ROME_TEXTS = 0x26;
constexpr int32_t GOODS_NAMES = 0x10;     // a good g is 0x10/(g + 1)
constexpr int32_t BUILDING_NAMES = 0x3c;  // a city code c is 0x3c/(c - 120)
constexpr int32_t SAVINGS_TEXTS = 0x1f;   // 1 "You have savings of"
constexpr int32_t FAVOUR_TEXT = 1, TRIBUTE_TEXT = 2, UNITS_OF = 15, YOU_HAVE = 16, IN_WAREHOUSES = 17;
constexpr int32_t DISPATCH_TEXT = 18, UNITS_TO_SEND = 19, GIFT_QUESTION = 23;
constexpr int32_t AVERAGE_GIFT_TEXT = 27, APPEAL_QUESTION = 39, TAXED_TEXT = 40;

// ---- Kinds ----
constexpr int32_t HAIL = 80, THEFT = 86, LATER_THEFT = 89, NEW_STRUCTURE = 115;
constexpr int32_t FIRST_REQUEST_KIND = 135, LAST_REQUEST_KIND = 138;
constexpr int32_t FIRST_GIFT_REPLY = 125, LAST_GIFT_REPLY = 132;
constexpr int32_t FIRST_TAX_LETTER = 144;  // 144..146: the Imperial tax, light to heavy
constexpr int32_t REPLY_LETTERS = 7;                 // gift_reply_letter 0..6

constexpr int32_t WINDOW_SECONDS = 12;  // the window closes in the first whole second after these
constexpr int32_t COHORT_PANEL_MODE = 5;  // pump_message waits from this ui_mode up

int32_t saturate(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

bool on_province(int32_t kind) { return message_on_province[kind - FIRST_MESSAGE_KIND] != 0; }

bool valid_requested_good() { return requested_goods >= 0 && requested_goods < GOOD_COUNT; }

// The greyed screen behind a page, then the page's tile frame, texture and the film's bar.
void draw_page_frame(const PageLayout& page) {
  restore_under_cursor();
  grey_out_frame();
  mark_refresh_all();
  svc_present_frame();
  draw_tile_frame(FRAME_X, FRAME_Y, FRAME_COLUMNS, page.frame_rows);
  fill_textured_tiles(INTERIOR_X, INTERIOR_Y, INTERIOR_COLUMNS, page.interior_rows);
  draw_tile_bar(FRAME_X, BAR_Y, FRAME_COLUMNS);
}

void draw_body(int32_t kind) {
  draw_text_key_wrapped(kind, 1, BODY_X, BODY_Y, BODY_WIDTH, 1, BODY_X, BODY_WIDTH, main_font, DARK);
}

// Shows the page's film; the page is kept for the next frame's cursor restore.
void open_page_video(const char* name) {
  mark_refresh_all();
  video_open(name, VIDEO_X, VIDEO_Y, VIDEO_MODE);
  skip_cursor_restore = 1;
}

// Text of a key followed by a number and its suffix, each where the last one ended.
void draw_key_and_number(int32_t group, int32_t index, int32_t value, const char* suffix, int32_t x, int32_t y,
                         uint8_t colour) {
  text_advance = 0;
  draw_text_key(group, index, x, y, main_font, colour);
  draw_number(value, 0, suffix, x + text_advance, y, main_font, colour);
}

void draw_goods_request() {
  goods_request_shown = 1;
  if (requested_amount == 0) requested_amount = 1;
  text_advance = 0;
  draw_number(requested_amount, 0, nullptr, REQUEST_LINE_X, REQUEST_LINE_Y, big_font, DARK);
  draw_text_key(ROME_TEXTS, UNITS_OF, REQUEST_LINE_X + text_advance, REQUEST_LINE_Y, big_font, DARK);
  draw_text_key(GOODS_NAMES, requested_goods + 1, REQUEST_LINE_X + text_advance, REQUEST_LINE_Y, big_font, DARK);
  text_advance = 0;
  draw_text_key(ROME_TEXTS, YOU_HAVE, STOCK_LINE_X, STOCK_LINE_Y, main_font, DARK);
  draw_number(requested_goods_stock(), 0, nullptr, STOCK_LINE_X + text_advance, STOCK_LINE_Y, main_font, DARK);
  draw_text_key(ROME_TEXTS, IN_WAREHOUSES, STOCK_LINE_X + text_advance, STOCK_LINE_Y, main_font, DARK);
  draw_units_to_send();
  draw_buttons(SPINNER_X, SPINNER_Y, message_units_buttons, 2);
  draw_text_key(ROME_TEXTS, DISPATCH_TEXT, DISPATCH_X, DISPATCH_Y, main_font, DARK);
}

void draw_favour_and_tribute(int32_t kind) {
  text_advance = 0;
  draw_text_key(ROME_TEXTS, FAVOUR_TEXT, FAVOUR_X, FAVOUR_Y, main_font, OWN_COLOURS);
  draw_text_key(ROME_TEXTS, favor_verdict(imperial_favor), FAVOUR_X + text_advance, FAVOUR_Y, main_font, OWN_COLOURS);
  if (kind < FIRST_TAX_LETTER) {
    draw_key_and_number(ROME_TEXTS, TRIBUTE_TEXT, annual_tribute, " Dn.", FAVOUR_X, TRIBUTE_Y, DARK);
  } else {
    draw_key_and_number(ROME_TEXTS, TAXED_TEXT, imperial_tax, " Dn.", FAVOUR_X, TRIBUTE_Y, DARK);
  }
  draw_text_key(MESSAGE_TEXTS, 0, REMOVE_X, LETTER_REMOVE_Y, main_font, DARK);
  // deliberate: the tax leaves the savings when its letter is drawn, once per showing.
  if (kind >= FIRST_TAX_LETTER) personal_savings = std::max(saturate(int64_t(personal_savings) - imperial_tax), 0);
}

// The favour's change for a shipment of p percent of what was asked.
int32_t shipment_favour_change(int32_t p) {
  if (p <= 0) return -20;
  if (p <= 24) return -15;
  if (p < 50) return -10;
  if (p < 75) return -5;
  if (p >= 100) return 20;
  return (random7 & 3) - 1;
}

// The page's film closed and its area cleared to the dark colour.
void close_page_video() {
  video_close();
  fill_rect(VIDEO_X, VIDEO_Y, VIDEO_WIDTH, VIDEO_HEIGHT, DARK);
  mark_refresh_rect(VIDEO_X, VIDEO_Y, VIDEO_COLUMNS, VIDEO_ROWS, 1);
  svc_present_frame();
}

// The view's palette and, unless a jump switched views and so drew it, its whole screen.
void redraw_view(bool switched) {
  if (view_kind == 1) {
    set_palette(province_palette);
  } else if (view_kind == 2) {
    set_palette(picture_palette);
  } else {
    set_palette(city_palette);
  }
  if (switched) return;
  if (view_kind == 1) {
    show_province_interface(0);
  } else if (view_kind == 2) {
    show_battle_interface(0);
  } else {
    show_city_interface(0);
  }
}

// The window's loop: true when it was closed by "Go to Area?".
bool run_message_window(int32_t value) {
  for (;;) {
    modal_done = 0;
    skip_key_command = 1;  // no key is a game command inside the window
    begin_dialog_frame();
    video_step(VIDEO_X, VIDEO_Y, VIDEO_MODE);
    if (goods_request_shown != 0) {
      if (advisor_values_dirty != 0) {
        advisor_values_dirty = 0;
        draw_units_to_send();
      }
      draw_buttons(SPINNER_X, SPINNER_Y, message_units_buttons, 2);
    }
    if (value != 0) draw_buttons(GOTO_X, GOTO_Y, message_goto_button, 1);
    end_dialog_frame();
    if (goods_request_shown != 0) handle_buttons(SPINNER_X, SPINNER_Y, message_units_buttons, 2);
    if (value != 0) handle_buttons(GOTO_X, GOTO_Y, message_goto_button, 1);
    if (right_click != 0 || test_close_icon() || current_seconds > seconds_mark + WINDOW_SECONDS) return false;
    if (modal_done == 1) return true;
  }
}

// The amount dialogs open with the last dialog's amount, kept within the savings.
void clamp_gift_amount() { gift_amount = std::clamp(gift_amount, 0, std::max(personal_savings, 0)); }

void draw_gift_lines(const int32_t (&y)[3]) {
  for (int32_t i = 0; i < 3; ++i) draw_text_key(ROME_TEXTS, GIFT_QUESTION + i, DIALOG_TEXT_X, y[i], main_font, DARK);
}

}  // namespace

int32_t favor_verdict(int32_t favour) {
  if (favour <= 0) return 3;
  if (favour >= 200) return 14;
  return favour / 20 + 4;
}

int32_t requested_goods_stock() {
  return valid_requested_good() ? load_i32(commodities[requested_goods].held) : 0;
}

void dispatch_requested_goods() {
  take_warehouse_goods(units_to_send, requested_goods);
  const int32_t p = requested_amount != 0 ? saturate(int64_t(units_to_send) * 100 / requested_amount) : 0;
  requested_amount = saturate(int64_t(requested_amount) - units_to_send);
  const int32_t owed = requested_amount;
  // An early, small shipment neither pleases nor angers.
  if (goods_request_countdown >= -1 && p < 75) return;
  imperial_favor = std::clamp(imperial_favor + shipment_favour_change(p), 0, 200);
  if (owed <= 0) {
    requested_amount = 0;
    goods_request_countdown = request_interval_by_difficulty[skill_row()];
  } else if (goods_request_countdown <= -2) {
    if (imperial_favor > 10) {
      goods_request_countdown = -1;  // another year
      final_appeal_state = 0;
    } else if (goods_request_countdown <= -3) {
      ask_final_appeal();
    }
  }
}

void pump_message() {
  if (ui_mode >= COHORT_PANEL_MODE) return;
  message_pending = 0;
  MessageSlot& slot = message_ring[message_read_index & (MESSAGE_SLOTS - 1)];
  const MessageSlot taken = slot;
  slot = MessageSlot{};
  message_read_index = (message_read_index + 1) & (MESSAGE_SLOTS - 1);
  if (taken.kind == 0) return;
  show_message(taken.kind, taken.kind >= FIRST_LETTER_KIND ? 1 : 0, taken.value);
}

void show_message(int32_t kind, int32_t is_letter, int32_t value) {
  dialog_answer = 0;
  // A kind outside the texts can only come from a damaged save.
  if (kind < FIRST_MESSAGE_KIND || kind > LAST_MESSAGE_KIND) return;
  if (tutorial_mode != 0) return;
  if ((kind == THEFT || kind == LATER_THEFT) && amount_stolen <= 0) return;
  // The page follows the kind, so no caller's flag can ask for a page the kind has no texts for.
  is_letter = kind >= FIRST_LETTER_KIND ? 1 : 0;

  free_view_sheets();
  free_battle_sheets();
  flush_keys();
  build_warning_posted = 0;
  voice_clip_stop();
  seconds_mark = current_seconds;
  const uint8_t saved_ui_mode = ui_mode;
  ui_mode = 0;
  skip_key_command = 1;
  fast_forward = 0;
  message_goto_position = value;
  goods_request_shown = 0;
  units_to_send = 0;
  if (is_letter != 0) {
    draw_letter_page(kind);
  } else {
    draw_news_page(kind, value);
  }
  if (!run_message_window(value)) message_goto_position = 0;

  if (goods_request_shown != 0) {
    dispatch_requested_goods();
  } else if (kind >= FIRST_GIFT_REPLY && kind <= LAST_GIFT_REPLY && final_appeal_state == 2) {
    game_mode = 1;  // the failed appeal's answer ends the career
  }
  close_page_video();
  ui_mode = saved_ui_mode;
  forget_view_sheets();
  load_view_graphics(view_kind, zoom_level);

  int32_t jumped = 0;
  if (message_goto_position != 0) {
    fast_forward = 0;
    jumped = on_province(kind) ? jump_province_view_to(message_goto_position) : jump_city_view_to(message_goto_position);
  }
  redraw_view(jumped == 1);
  if (value != 0) {
    markers_on_province = on_province(kind) ? 1 : 0;
    set_event_marker(value);
  }
  mark_refresh_map_area(4);
  advisor_values_dirty = 1;
  invalidate_undo_snapshots();  // the freed sheets shared the work buffer
}

void draw_news_page(int32_t kind, int32_t value) {
  if (kind < FIRST_MESSAGE_KIND || kind >= FIRST_LETTER_KIND) return;
  draw_page_frame(NEWS_PAGE);
  text_advance = 0;
  if (kind == HAIL) {
    draw_text_key(kind, 0, TITLE_X, TITLE_Y, big_font, DARK);
    draw_string(settings.governor_name, TITLE_X + text_advance, TITLE_Y, big_font, DARK);
  } else if (kind == THEFT || kind == LATER_THEFT) {
    draw_number(amount_stolen, 0, "Dn", TITLE_X, TITLE_Y, big_font, DARK);
    draw_text_key(kind, 0, TITLE_X + text_advance + STOLEN_TITLE_GAP, TITLE_Y, big_font, DARK);
  } else if (kind == NEW_STRUCTURE) {
    draw_text_key(BUILDING_NAMES, unlocked_structure - 120, TITLE_X, TITLE_Y, big_font, DARK);
  } else {
    draw_text_key(kind, 0, TITLE_X, TITLE_Y, big_font, DARK);
  }
  draw_text_key(MESSAGE_TEXTS, 0, REMOVE_X, NEWS_REMOVE_Y, main_font, DARK);
  draw_body(kind);
  draw_close_icon(NEWS_PAGE.close_x, NEWS_PAGE.close_y);
  if (value != 0) {
    draw_text_key(MESSAGE_TEXTS, 1, GOTO_TEXT_X, GOTO_TEXT_Y, main_font, DARK);
    draw_buttons(GOTO_X, GOTO_Y, message_goto_button, 1);
  }
  open_page_video(news_videos[kind - FIRST_MESSAGE_KIND]);
}

void draw_letter_page(int32_t kind) {
  if (kind < FIRST_LETTER_KIND || kind > LAST_MESSAGE_KIND) return;
  draw_page_frame(LETTER_PAGE);
  text_advance = 0;
  draw_text_key(kind, 0, TITLE_X, TITLE_Y, big_font, DARK);
  draw_string(settings.governor_name, TITLE_X + text_advance, TITLE_Y, big_font, DARK);
  draw_body(kind);
  draw_close_icon(LETTER_PAGE.close_x, LETTER_PAGE.close_y);
  // An unknown good (a damaged save) counts as no request.
  if (kind >= FIRST_REQUEST_KIND && kind <= LAST_REQUEST_KIND && valid_requested_good()) {
    draw_goods_request();
  } else {
    draw_favour_and_tribute(kind);
  }
  open_page_video(LETTER_VIDEO);
}

void draw_units_to_send() {
  random_nibble_cursor = STRIP_TEXTURE;
  fill_textured_tiles(STRIP_X, STRIP_Y, STRIP_COLUMNS, STRIP_ROWS);
  draw_text_key(ROME_TEXTS, UNITS_TO_SEND, UNITS_LABEL_X, UNITS_Y, main_font, OWN_COLOURS);
  draw_number(units_to_send, 0, nullptr, UNITS_VALUE_X, UNITS_Y, main_font, OWN_COLOURS);
  mark_refresh_rect(STRIP_X, STRIP_Y, STRIP_MARK_COLUMNS, STRIP_ROWS, 1);
}

void evaluate_gift() {
  const int64_t g = gift_amount;
  const int32_t against_average = g < average_gift ? -1 : g == average_gift ? 0 : 1;
  const int64_t t = annual_tribute;
  int32_t against_tribute = 1;
  if (g < t) {
    against_tribute = -1;
  } else if (g == t) {
    against_tribute = 0;
  } else if (g >= 10 * t) {
    against_tribute = 6;
  } else if (g >= 7 * t) {
    against_tribute = 5;
  } else if (g >= 5 * t) {
    against_tribute = 4;
  } else if (g >= 3 * t) {
    against_tribute = 3;
  } else if (g >= 2 * t) {
    against_tribute = 2;
  }
  const int32_t step = against_average + against_tribute;
  imperial_favor = std::clamp(saturate(int64_t(imperial_favor) + 10 * step), 0, 200);
  personal_savings = saturate(int64_t(personal_savings) - g);
  gift_reply_letter = static_cast<uint8_t>(std::clamp(step, -1, REPLY_LETTERS - 2) + 1);
  // The reply comes three months on: months 10 and 11 reply in months 1 and 2 of next year.
  const int32_t m = std::clamp(month, 0, 11);
  gift_reply_month = static_cast<uint8_t>(m <= 9 ? m + 3 : m - 9);
  gift_total = saturate(int64_t(gift_total) + g);
  gift_count = saturate(int64_t(gift_count) + 1);
  average_gift = gift_count > 0 ? gift_total / gift_count : 0;
  if (final_appeal_state != 0) {
    if (step < 0) {
      final_appeal_state = 2;
      imperial_favor = 0;
    } else {
      final_appeal_state = 0;
    }
  }
}

void show_gift_dialog() {
  clamp_gift_amount();
  restore_under_cursor();
  draw_tile_frame(GIFT_FRAME_X, GIFT_FRAME_Y, GIFT_FRAME_COLUMNS, GIFT_FRAME_ROWS);
  random_nibble_cursor = AMOUNT_TEXTURE;
  fill_textured_tiles(GIFT_FRAME_X + 16, GIFT_FRAME_Y + 16, GIFT_FRAME_COLUMNS - 2, GIFT_FRAME_ROWS - 2);
  draw_gift_lines(GIFT_LINES_Y);
  draw_buttons(AMOUNT_BUTTONS_X, 16 * GIFT_ROW - 8, gift_buttons, 3);
  draw_gift_amount(GIFT_ROW);
  skip_cursor_restore = 1;
  svc_present_frame();
}

void show_final_appeal() {
  clamp_gift_amount();
  restore_under_cursor();
  random_nibble_cursor = AMOUNT_TEXTURE;
  draw_tile_frame(APPEAL_PANEL_X, APPEAL_PANEL_Y, APPEAL_PANEL_COLUMNS, APPEAL_PANEL_ROWS);
  fill_textured_tiles(APPEAL_PANEL_X + 16, APPEAL_PANEL_Y + 16, APPEAL_PANEL_COLUMNS - 2, APPEAL_PANEL_ROWS - 2);
  draw_text_key(ROME_TEXTS, APPEAL_QUESTION, DIALOG_TEXT_X, APPEAL_QUESTION_Y, main_font, DARK);
  draw_key_and_number(ROME_TEXTS, AVERAGE_GIFT_TEXT, average_gift, " Dn)", DIALOG_TEXT_X, APPEAL_AVERAGE_Y, DARK);
  draw_key_and_number(SAVINGS_TEXTS, 1, personal_savings, " Dn", DIALOG_TEXT_X, APPEAL_SAVINGS_Y, DARK);
  draw_gift_lines(APPEAL_LINES_Y);
  draw_buttons(AMOUNT_BUTTONS_X, 16 * APPEAL_ROW - 8, gift_buttons, 3);
  draw_gift_amount(APPEAL_ROW);
  // As the gift dialog: the panel is not painted over by the block saved before it.
  skip_cursor_restore = 1;
  svc_present_frame();
}

void draw_gift_amount(int32_t row) {
  random_nibble_cursor = AMOUNT_TEXTURE;
  fill_textured_tiles(AMOUNT_FIELD_X, row * 16 - 4, 5, 1);
  if (gift_amount < 0) gift_amount = 0;
  draw_number(gift_amount, 0, " Dn", AMOUNT_VALUE_X, row * 16, main_font, DARK);
  mark_refresh_rect(AMOUNT_MARK_X, row * 16 - 16, 15, 2, 2);
}

void init_emperor_relations() {
  reset_message_ring();  // the ring, both indexes, the pending flag and the robbery warning
  goods_request_countdown = request_interval_by_difficulty[skill_row()];
  milestones_reached = 0;
  structures_unlocked = 0;
  gift_reply_month = 0;
  gift_reply_letter = 0;
  welcome_letter_sent = 0;
  final_appeal_state = 0;
  requested_amount = 0;
  requested_goods = 0;
  tribute_review_countdown = 3;
  // The greeting goes straight into the first slot: no mood, and nothing pending for the riots.
  message_ring[0] = MessageSlot{HAIL, 0};
  message_write_index = 1;
}

void reset_message_window() {
  message_goto_position = 0;
  goods_request_shown = 0;
  units_to_send = 0;
  seconds_mark = 0;
}
