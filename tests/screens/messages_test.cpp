// SPDX-License-Identifier: MIT
// The message window on the real host, headless and on virtual time, on mkdata's data and
// films: the pages' geometry, how the window closes and what closing it does, the goods
// spinner and dispatch, the letters' tax and the final appeal, and the amount dialogs.
#include "game/screens/messages.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/sprite_sheet.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/ui/forum_commands.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_flags.h"
#include "host/clock.h"
#include "host/cutscene.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using MessagesTest = ShellTest;

constexpr int32_t NORMAL_END = 1;
constexpr uint8_t DARK = 16;
constexpr int32_t FIRE_ALERT = 82, RAIDERS = 91, GOODS_REQUEST = 135, LAST_REMINDER = 138;
constexpr int32_t WORST_REPLY = 125, HEAVY_TAX = 146;
constexpr int32_t FIRE_CELL = city_offset(30, 40);
constexpr int32_t RAID_CELL = province_offset(20, 25);
constexpr GoldenRect NEWS_PAGE = {80, 64, 352, 368};
constexpr GoldenRect LETTER_PAGE = {80, 64, 352, 400};

// The city view on mkdata's data, behind the page a frame of coloured bands to be greyed, and
// the pointer parked right of the page.
void open_city_view() {
  ShellTest::start_graphics();
  settings.animations_enabled = 1;  // the films, not their stills
  sound_enabled = 0;                // and no sound device for their tracks
  reset_view_state();
  set_palette(city_palette);
  for (int32_t band = 0; band < 8; ++band) fill_rect(0, band * 60, 640, 60, static_cast<uint8_t>(64 + 8 * band));
  harness().set_pointer(600, 20, 0);
  run_plain_frame();  // the game clock's seconds are fresh, as after any frame
}

// The colour mkdata gives block (bx, by) of a film's frame: its README's rule.
uint8_t film_block_colour(int32_t film, int32_t frame, int32_t bx, int32_t by) {
  return static_cast<uint8_t>(96 + 8 * ((by / 4 + film) % 20) + (bx / 4 + frame) % 8);
}

// The film's first frame at (96, 80), 320 x 152 pixels in blocks of 4.
bool shows_first_film_frame(int32_t film) {
  for (int32_t y = 0; y < 152; ++y) {
    for (int32_t x = 0; x < 320; ++x) {
      if (frame_buffer[(80 + y) * 640 + 96 + x] != film_block_colour(film, 0, x / 4, y / 4)) return false;
    }
  }
  return true;
}

// Frame pixels in 32..63, the greyed ramp.
bool greyed(int32_t x, int32_t y) {
  const uint8_t p = frame_buffer[y * 640 + x];
  return p >= 32 && p <= 63;
}

// The page's tile frame of rows rows from (80, 64), 22 cells wide, and the bar at y 232.
void expect_page_frame(int32_t rows) {
  const int32_t right = 80 + 21 * 16, bottom = 64 + (rows - 1) * 16;
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 80, 64));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_TOP_RIGHT, right, 64));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BOTTOM_LEFT, 80, bottom));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BOTTOM_RIGHT, right, bottom));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BAR_LEFT, 80, 232));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BAR_RIGHT, right, 232));
  // Everything outside the page is a grey picture of the screen.
  EXPECT_TRUE(greyed(79, 64) && greyed(80 + 22 * 16, 200) && greyed(200, 63) && greyed(200, bottom + 16));
}

// Dark text pixels in a band of 16 rows from (x, y).
int32_t text_in(int32_t x, int32_t y, int32_t width) { return count_colour(x, y, width, 16, DARK); }

// True when the view shows the cell: its view-table entry lies in the scrolled window.
bool cell_in_view(int32_t offset) {
  for (int32_t i = 0; i < VIEW_TABLE_ROWS; ++i) {
    for (int32_t j = 0; j < VIEW_TABLE_COLUMNS; ++j) {
      if (view_table[i * VIEW_TABLE_COLUMNS + j] != offset) continue;
      return scroll_x <= j && j < scroll_x + view_columns && scroll_y <= i && i < scroll_y + view_rows;
    }
  }
  return false;
}

// Runs the window, closed by the click of `button` at (x, y) three presents on.
void show_and_click(int32_t kind, int32_t value, int32_t x, int32_t y, int32_t button) {
  click_after(3, x, y, button);
  show_message(kind, kind >= 120 ? 1 : 0, value);
}
void show_and_dismiss(int32_t kind, int32_t value) { show_and_click(kind, value, 600, 20, RIGHT); }

// ---- The pages ----

TEST_F(MessagesTest, TheFireNewsPageShowsItsFilmTextsAndGoToArea) {
  const GameRun run = run_game([] {
    open_city_view();
    static bool checked;
    checked = false;
    check_after(2, [] {  // the grey picture, then the page with the film's first frame
      checked = true;
      expect_page_frame(23);
      EXPECT_TRUE(shows_first_film_frame(2));  // fire.smk
      EXPECT_GT(text_in(112, 252, 200), 40);   // "Fire Alert!" in the big font
      EXPECT_GT(text_in(104, 284, 312), 40);   // the body
      EXPECT_GT(text_in(208, 376, 90), 20);    // "Go to Area?"
      EXPECT_GT(text_in(128, 400, 240), 40);   // "Right Click to remove this message."
      EXPECT_TRUE(shows_sprite(system_sheet, 51, 384, 384));  // the close icon
      EXPECT_TRUE(shows_sprite(system_sheet, 33, 304, 368));  // the "Go to Area?" button
      EXPECT_TRUE(frame_matches_golden("message_news_fire", NEWS_PAGE));
    });
    // Once closed, the film's area is presented cleared before the view comes back.
    static bool cleared;
    cleared = false;
    for (uint64_t k = 4; k <= 8; ++k) {
      check_after(k, [] { cleared = cleared || (!video_is_open() && count_colour(96, 80, 320, 152, DARK) == 320 * 152); });
    }
    show_and_dismiss(FIRE_ALERT, FIRE_CELL);
    EXPECT_TRUE(checked);
    EXPECT_TRUE(cleared);
    EXPECT_FALSE(video_is_open());
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// A goods request in the province's warehouses: good 3, 7 units held on two cells.
void stock_good_3() {
  requested_goods = 3;
  store_i32(commodities[3].held, 7);
  province_cell(10, 10).code = ProvinceCode::WAREHOUSE;
  province_cell(10, 10).army = 3 << 4 | 4;
  province_cell(11, 10).code = ProvinceCode::WAREHOUSE;
  province_cell(11, 10).army = 3 << 4 | 3;
}

TEST_F(MessagesTest, TheGoodsRequestLetterShowsTheRequestTheStockAndTheSpinner) {
  const GameRun run = run_game([] {
    open_city_view();
    stock_good_3();
    requested_amount = 5;
    std::memcpy(settings.governor_name, "Marcus", 7);
    static bool checked;
    checked = false;
    check_after(2, [] {
      checked = true;
      expect_page_frame(25);
      EXPECT_TRUE(shows_first_film_frame(7));  // message.smk
      EXPECT_GT(text_in(112, 252, 200), 40);   // "To" and the governor
      EXPECT_GT(text_in(136, 340, 280), 40);   // 5 units of the good
      EXPECT_GT(text_in(104, 376, 300), 40);   // "You have 7 unit(s) ..."
      EXPECT_GT(text_in(136, 432, 260), 40);   // "Click right to dispatch and Exit"
      EXPECT_TRUE(shows_sprite(system_sheet, 35, 272, 398));  // the spinner
      EXPECT_TRUE(shows_sprite(system_sheet, 37, 304, 398));
      EXPECT_TRUE(shows_sprite(system_sheet, 51, 384, 416));  // the close icon
      EXPECT_EQ(goods_request_shown, 1);
      EXPECT_TRUE(frame_matches_golden("message_letter_goods_request", LETTER_PAGE));
    });
    show_and_dismiss(GOODS_REQUEST, 0);
    EXPECT_TRUE(checked);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- Closing the window ----

TEST_F(MessagesTest, ARightClickOrTheCloseIconClosesWithoutAJump) {
  const struct {
    int32_t x, y, button;
  } closes[] = {{600, 20, RIGHT}, {396, 396, LEFT}};  // anywhere, and the close icon at (384, 384)
  for (const auto& c : closes) {
    const GameRun run = run_game([&c] {
      open_city_view();
      ui_mode = 3;
      fast_forward = 2;
      const int32_t x = scroll_x, y = scroll_y;
      show_and_click(RAIDERS, RAID_CELL, c.x, c.y, c.button);
      EXPECT_EQ(message_goto_position, 0);
      EXPECT_EQ(view_kind, 0);
      EXPECT_EQ(scroll_x, x);
      EXPECT_EQ(scroll_y, y);
      // Fast time stays off; the input state and the view's sheets come back.
      EXPECT_EQ(fast_forward, 0);
      EXPECT_EQ(ui_mode, 3);
      EXPECT_NE(figure_sheet.data, nullptr);
      EXPECT_EQ(advisor_values_dirty, 1);
      // The place is still the first event marker, on the province map.
      EXPECT_EQ(event_markers.offset[0], RAID_CELL);
      EXPECT_EQ(markers_on_province, 1);
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.x;
  }
}

TEST_F(MessagesTest, AWindowLeftAloneClosesInTheThirteenthSecond) {
  const GameRun run = run_game([] {
    open_city_view();
    // Most of the wait in one step of the virtual clock, the rest frame by frame.
    harness().at_present(now() + 3, [] { ShellTest::advance_clock(11500); });
    const uint64_t opened = ShellTest::game_clock_ms();
    show_message(FIRE_ALERT, 0, FIRE_CELL);
    const uint64_t open_for = ShellTest::game_clock_ms() - opened;
    EXPECT_EQ(current_seconds, seconds_mark + 13);
    EXPECT_GT(open_for, 12000u);
    EXPECT_LE(open_for, 13020u);
    EXPECT_EQ(message_goto_position, 0);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(MessagesTest, GoToAreaJumpsToTheCellOnItsMapAndMarksIt) {
  const struct {
    int32_t kind, cell;
    uint8_t on_province;
  } cases[] = {{RAIDERS, RAID_CELL, 1}, {FIRE_ALERT, FIRE_CELL, 0}};
  for (const auto& c : cases) {
    const GameRun run = run_game([&c] {
      open_city_view();
      fast_forward = 2;
      show_and_click(c.kind, c.cell, 316, 380, LEFT);  // the button at (304, 368)
      EXPECT_EQ(message_goto_position, c.cell);
      EXPECT_EQ(fast_forward, 0);
      // From the city view the raid switches to the province view; either way the cell is in view.
      EXPECT_EQ(view_kind, c.on_province);
      EXPECT_TRUE(cell_in_view(c.cell)) << c.kind;
      EXPECT_EQ(event_markers.offset[0], c.cell);
      EXPECT_EQ(event_marker_cursor, 0);
      EXPECT_EQ(markers_on_province, c.on_province);
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.kind;
  }
}

// ---- The goods request ----

TEST_F(MessagesTest, TheSpinnerStopsAtTheStockAndClosingDispatches) {
  const GameRun run = run_game([] {
    open_city_view();
    stock_good_3();
    requested_amount = 10;
    goods_request_countdown = 1;  // the first request: an early small shipment changes nothing
    imperial_favor = 100;
    pointer_after(3, 284, 410, LEFT);  // held on "more" at (272, 398)
    static bool checked;
    checked = false;
    check_after(200, [] {
      checked = true;
      EXPECT_EQ(units_to_send, 7);
      EXPECT_GT(text_in(352, 404, 16), 10);  // the count redrawn in the strip
    });
    pointer_after(201, 284, 410, 0);
    click_after(203, 600, 20, RIGHT);
    show_message(GOODS_REQUEST, 1, 0);
    EXPECT_TRUE(checked);
    EXPECT_EQ(units_to_send, 7);
    EXPECT_EQ(province_cell(10, 10).army, 3 << 4);  // both warehouses emptied, their good kept
    EXPECT_EQ(province_cell(11, 10).army, 3 << 4);
    EXPECT_EQ(requested_amount, 3);
    EXPECT_EQ(imperial_favor, 100);
    EXPECT_EQ(goods_request_countdown, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- Letters ----

TEST_F(MessagesTest, TheImperialTaxIsTakenOnceWhenItsLetterShowsAndLeavesNoDebt) {
  const struct {
    int32_t savings, tax, left;
  } cases[] = {{1000, 400, 600}, {300, 500, 0}};
  for (const auto& c : cases) {
    const GameRun run = run_game([&c] {
      open_city_view();
      personal_savings = c.savings;
      imperial_tax = c.tax;
      static int32_t while_open;
      while_open = -1;
      check_after(6, [] { while_open = personal_savings; });
      click_after(8, 600, 20, RIGHT);
      show_message(HEAVY_TAX, 1, 0);
      EXPECT_EQ(while_open, c.left);
      EXPECT_EQ(personal_savings, c.left);
      EXPECT_EQ(imperial_tax, c.tax);
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.savings;
  }
}

TEST_F(MessagesTest, AFailedAppealsReplyEndsTheCareer) {
  const struct {
    int32_t appeal, kind, mode;
  } cases[] = {{2, WORST_REPLY, 1}, {2, 132, 1}, {0, WORST_REPLY, 0}, {1, WORST_REPLY, 0}, {2, 133, 0}};
  for (const auto& c : cases) {
    const GameRun run = run_game([&c] {
      open_city_view();
      final_appeal_state = c.appeal;
      game_mode = 0;
      show_and_dismiss(c.kind, 0);
      EXPECT_EQ(game_mode, c.mode) << c.appeal << " " << c.kind;
    });
    EXPECT_EQ(run.result, NORMAL_END);
  }
}

TEST_F(MessagesTest, NothingShowsInTheTutorialForATheftOfNothingOrADamagedKind) {
  const GameRun run = run_game([] {
    open_city_view();
    const struct {
      int32_t kind, tutorial, stolen;
    } dropped[] = {{FIRE_ALERT, 1, 0}, {86, 0, 0}, {89, 0, -5}, {79, 0, 0}, {147, 0, 0}, {-1, 0, 0}};
    for (const auto& d : dropped) {
      tutorial_mode = d.tutorial;
      amount_stolen = d.stolen;
      dialog_answer = 1;
      const uint64_t before = now();
      show_message(d.kind, d.kind >= 120 ? 1 : 0, FIRE_CELL);
      EXPECT_EQ(now(), before) << d.kind;
      EXPECT_EQ(dialog_answer, 0);
      EXPECT_EQ(event_markers.offset[0], FLAG_FREE);
    }
    // A theft of something shows.
    tutorial_mode = 0;
    amount_stolen = 250;
    const uint64_t before = now();
    show_and_dismiss(86, 0);
    EXPECT_GT(now(), before);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(MessagesTest, AnUnknownRequestedGoodCountsAsNoRequest) {
  const GameRun run = run_game([] {
    open_city_view();
    for (int32_t good : {-1, 16, 200}) {
      requested_goods = good;
      requested_amount = 4;
      goods_request_countdown = -3;
      imperial_favor = 0;
      show_and_dismiss(LAST_REMINDER, 0);
      EXPECT_EQ(goods_request_shown, 0) << good;
      EXPECT_EQ(requested_amount, 4);
      EXPECT_EQ(game_mode, 0);  // no appeal
    }
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- The ring read one slot a frame ----

TEST_F(MessagesTest, TheReaderSweepsTheRingOneSlotAPump) {
  const GameRun run = run_game([] {
    open_city_view();
    message_read_index = 5;
    message_write_index = 3;
    push_message(100, 0, 0);  // slot 3
    push_message(104, 0, 0);  // slot 4
    // Slots 5..15 and 0..2 are empty: fourteen pumps show nothing.
    const uint64_t before = now();
    for (int32_t i = 0; i < 14; ++i) pump_message();
    EXPECT_EQ(now(), before);
    EXPECT_EQ(message_read_index, 3);
    EXPECT_EQ(message_pending, 0);
    // The cohort panel and the selection modes hold the reader.
    ui_mode = 5;
    pump_message();
    EXPECT_EQ(message_read_index, 3);
    ui_mode = 0;
    click_after(3, 600, 20, RIGHT);
    pump_message();  // slot 3's window
    EXPECT_GT(now(), before);
    EXPECT_EQ(message_ring[3].kind, 0);
    EXPECT_EQ(message_ring[4].kind, 104);
    const uint64_t second = now();
    click_after(3, 600, 20, RIGHT);
    pump_message();  // slot 4's
    EXPECT_GT(now(), second);
    EXPECT_EQ(message_ring[4].kind, 0);
    EXPECT_EQ(message_read_index, 5);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- The goods dispatch ----

TEST_F(MessagesTest, TheDispatchWeighsTheShipmentByPercentAndReminder) {
  struct Case {
    int32_t countdown, amount, sent, favour, r7;
    int32_t favour_after, amount_after, countdown_after, appeal_after, mode_after;
  };
  // Skill 2: a settled request comes back in 10 years. The appeal state starts at 1 to show
  // when another year clears it.
  const Case cases[] = {
      {1, 10, 5, 100, 0, 100, 5, 1, 1, 0},     // first request, half: nothing happens
      {0, 10, 7, 100, 0, 100, 3, 0, 1, 0},     // a reminder answered with 70 %: still nothing
      {1, 10, 8, 100, 3, 102, 2, 1, 1, 0},     // 80 %: -1..+2 by the random value
      {1, 10, 8, 100, 0, 99, 2, 1, 1, 0},
      {1, 10, 10, 100, 0, 120, 0, 10, 1, 0},   // all of it: +20, settled
      {0, 10, 12, 195, 0, 200, 0, 10, 1, 0},   // more than asked, favour capped
      {-1, 10, 0, 100, 0, 100, 10, -1, 1, 0},  // the second reminder answered with nothing: still nothing
      {-2, 100, 24, 200, 0, 185, 76, -1, 0, 0},  // the last: 24 % -15, and another year
      {-2, 100, 25, 200, 0, 190, 75, -1, 0, 0},  // 25 % -10
      {-2, 100, 49, 200, 0, 190, 51, -1, 0, 0},
      {-2, 100, 50, 200, 0, 195, 50, -1, 0, 0},  // 50 % -5
      {-2, 100, 74, 200, 0, 195, 26, -1, 0, 0},
      {-2, 100, 75, 200, 0, 199, 25, -1, 0, 0},  // 75 % by the random value
      {-2, 10, 0, 25, 0, 5, 10, -2, 1, 0},     // favour spent, but the appeal waits a year
      {-3, 10, 0, 10, 0, 0, 10, -3, 1, 1},     // a year later the appeal opens: refused, lost
  };
  const GameRun run = run_game([&cases] {
    open_city_view();
    settings.skill_level = 2;
    stock_good_3();
    for (const Case& c : cases) {
      goods_request_countdown = c.countdown;
      requested_amount = c.amount;
      units_to_send = c.sent;
      imperial_favor = c.favour;
      random7 = c.r7;
      final_appeal_state = 1;
      game_mode = 0;
      if (c.mode_after == 1) click_after(3, 600, 20, RIGHT);  // the appeal dialog refused
      dispatch_requested_goods();
      const int32_t row = static_cast<int32_t>(&c - cases);
      EXPECT_EQ(imperial_favor, c.favour_after) << "row " << row;
      EXPECT_EQ(requested_amount, c.amount_after) << "row " << row;
      EXPECT_EQ(goods_request_countdown, c.countdown_after) << "row " << row;
      EXPECT_EQ(final_appeal_state, c.appeal_after) << "row " << row;
      EXPECT_EQ(game_mode, c.mode_after) << "row " << row;
    }
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- The amount dialogs ----

// The amount dialog's frames until an answer or a right click, as its callers run it.
void run_gift_dialog() {
  modal_done = 0;
  dialog_answer = 0;
  do {
    run_amount_frame(4);
  } while (modal_done == 0 && right_click == 0);
}

// The three buttons of the gift dialog at (352, 56).
constexpr int32_t MORE_X = 364, LESS_X = 388, BUTTON_Y = 68, ACCEPT_Y = 92;

TEST_F(MessagesTest, TheGiftDialogKeepsItsAmountWithinTheSavings) {
  struct Click {
    int32_t x, y, button;
  };
  constexpr Click MORE = {MORE_X, BUTTON_Y, LEFT}, LESS = {LESS_X, BUTTON_Y, LEFT}, ACCEPT = {MORE_X, ACCEPT_Y, LEFT};
  constexpr Click CANCEL = {600, 20, RIGHT};
  const struct {
    int32_t remembered, savings, opens_at;
    std::vector<Click> clicks;
    int32_t amount_after, answer, done;
  } cases[] = {
      {500, 300, 300, {MORE, LESS, ACCEPT}, 299, 1, 1},  // opens at the savings; "more" stops there
      {1, 1, 1, {LESS, LESS, ACCEPT}, 0, 0, 1},          // "less" stops at 0; accepting 0 answers no
      {40, 0, 0, {MORE, CANCEL}, 0, 0, 0},               // no savings: 0, and "more" does nothing
  };
  const GameRun run = run_game([&cases] {
    open_city_view();
    for (const auto& c : cases) {
      gift_amount = c.remembered;
      personal_savings = c.savings;
      show_gift_dialog();
      EXPECT_EQ(gift_amount, c.opens_at);
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 160, 32));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BOTTOM_RIGHT, 160 + 21 * 16, 32 + 7 * 16));
      EXPECT_TRUE(shows_sprite(system_sheet, 35, 352, 56));
      EXPECT_TRUE(shows_sprite(system_sheet, 37, 376, 56));
      EXPECT_TRUE(shows_sprite(system_sheet, 33, 352, 80));
      EXPECT_GT(text_in(424, 64, 60), 10);   // the amount and " Dn"
      EXPECT_GT(text_in(192, 64, 150), 40);  // "Amount of gift?"
      for (size_t i = 0; i < c.clicks.size(); ++i) click_after(2 + 3 * i, c.clicks[i].x, c.clicks[i].y, c.clicks[i].button);
      run_gift_dialog();
      EXPECT_EQ(gift_amount, c.amount_after) << c.remembered;
      EXPECT_EQ(dialog_answer, c.answer) << c.remembered;
      EXPECT_EQ(modal_done, c.done) << c.remembered;
    }
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(MessagesTest, TheFinalAppealIsAGiftOrTheEnd) {
  const struct {
    int32_t savings, remembered, average, accept;
    int32_t appeal_after, favour_after, mode_after, savings_after;
  } cases[] = {
      {100, 1000, 0, 1, 0, 30, 0, 0},  // all the savings, above the average and twice the tribute: +3
      {100, 10, 200, 1, 2, 0, 0, 90},  // 10 Dn, below both: the appeal fails, the reply ends it
      {100, 10, 0, 0, 1, 0, 1, 100},   // refused with a right click: lost at once
  };
  for (const auto& c : cases) {
    const GameRun run = run_game([&c] {
      open_city_view();
      personal_savings = c.savings;
      gift_amount = c.remembered;
      average_gift = gift_total = c.average;
      gift_count = c.average != 0 ? 1 : 0;
      annual_tribute = 45;
      imperial_favor = 0;
      game_mode = 0;
      static bool drawn;
      drawn = false;
      check_after(1, [] {
        drawn = true;
        EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 160, 128));
        EXPECT_TRUE(shows_sprite(panel_tiles_sheet, TILE_BOTTOM_RIGHT, 160 + 21 * 16, 128 + 13 * 16));
        EXPECT_TRUE(shows_sprite(system_sheet, 35, 352, 248));
        EXPECT_TRUE(shows_sprite(system_sheet, 33, 352, 272));
        EXPECT_GT(text_in(192, 152, 250), 40);  // the question
        EXPECT_GT(text_in(192, 200, 250), 40);  // the savings
        EXPECT_GT(text_in(424, 256, 60), 10);   // the amount
        EXPECT_EQ(final_appeal_state, 1);
      });
      if (c.accept) {
        click_after(3, 364, 284);  // accept at (352, 272)
      } else {
        click_after(3, 600, 20, RIGHT);
      }
      ask_final_appeal();
      EXPECT_TRUE(drawn);
      EXPECT_EQ(final_appeal_state, c.appeal_after);
      EXPECT_EQ(imperial_favor, c.favour_after);
      EXPECT_EQ(game_mode, c.mode_after);
      EXPECT_EQ(personal_savings, c.savings_after);
      EXPECT_EQ(modal_done, 1);
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.remembered;
  }
}

TEST_F(MessagesTest, TheAppealPanelIsNotPaintedOverByThePointersOldBlock) {
  const GameRun run = run_game([] {
    open_city_view();
    harness().set_pointer(250, 180, 0);  // over the appeal's panel
    run_plain_frame();                   // the block under the pointer saved from the bands
    static uint8_t drawn, after_a_frame;
    check_after(1, [] { drawn = frame_buffer[202 * 640 + 272]; });  // in the block, off the arrow
    check_after(2, [] { after_a_frame = frame_buffer[202 * 640 + 272]; });
    click_after(3, 600, 20, RIGHT);
    personal_savings = 50;
    ask_final_appeal();
    EXPECT_EQ(after_a_frame, drawn);
    EXPECT_NE(drawn, frame_buffer[202 * 640]);  // the panel, not the band beside it
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

}  // namespace
