// SPDX-License-Identifier: MIT
// The modal boxes, pop-ups, the menu bar and the member frames run on the real host, headless,
// on mkdata's data, with the pointer moved and clicked at chosen presents.
#include "game/ui/dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <vector>

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/cursor.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/tutorial.h"
#include "game/sim/empire.h"
#include "game/sim/record_bytes.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using DialogsTest = ShellTest;

// Polls bare frames until the left (or right) button went down, as a screen's loop would
// before it hands the press to a control.
void wait_for_press(bool right = false) {
  do {
    run_plain_frame();
  } while (!(right ? right_pressed : left_pressed));
}

// The game on mkdata's data with the city palette, a plain dark frame and the pointer parked.
void open_screen() {
  ShellTest::start_graphics();
  set_palette(city_palette);
  fill_rect(0, 0, 640, 480, 40);
}

// The transparent sprite (a pointer shape) at (x, y): every non-zero pixel of it is on the frame.
bool shows_shape(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr) return false;
  const int32_t w = record_width(record), h = record_height(record);
  const uint8_t* pixels = sheet.data + record_data_offset(record);
  for (int32_t r = 0; r < h; ++r) {
    for (int32_t c = 0; c < w; ++c) {
      const uint8_t p = pixels[r * w + c];
      if (p != 0 && frame_buffer[(y + r) * 640 + x + c] != p) return false;
    }
  }
  return true;
}

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * 640 + x]; }

// ---- Yes/no ----

TEST_F(DialogsTest, YesClosesNineFramesAfterItsReleaseDrawnPressed) {
  const GameRun run = run_game([] {
    open_screen();
    constexpr int32_t X = 160, Y = 160;  // Yes at (192, 208), No at (240, 208)
    const uint64_t base = now();
    check_after(2, [] {
      EXPECT_TRUE(shows_sprite(system_sheet, 29, X + 32, Y + 48));  // released Yes
      EXPECT_TRUE(shows_sprite(system_sheet, 31, X + 80, Y + 48));
    });
    pointer_after(2, 200, 220, LEFT);
    pointer_after(5, 200, 220, 0);
    pointer_after(6, 400, 420, 0);
    check_after(10, [] {
      // Counting down: the pressed Yes stays on screen.
      EXPECT_TRUE(shows_sprite(system_sheet, 30, X + 32, Y + 48));
      EXPECT_TRUE(shows_sprite(system_sheet, 31, X + 80, Y + 48));
      // The box: a 12 x 8 textured panel from (x - 16, y - 16), its text from (x + 16, y + 16).
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, X - 16, Y - 16));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 1, X - 16 + 11 * 16, Y - 16));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 3, X - 16, Y - 16 + 7 * 16));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, X - 16 + 11 * 16, Y - 16 + 7 * 16));
      EXPECT_GT(count_colour(X + 16, Y + 16, 150, 16, 16), 20);  // "Start a New Game?"
      EXPECT_TRUE(frame_matches_golden("ui_yes_no_box", GoldenRect{X - 16, Y - 16, 192, 128}));
    });
    ask_yes_no(1, X, Y);
    EXPECT_EQ(now() - (base + 5), 9u);  // the release reached the frame after present base + 5
    EXPECT_EQ(dialog_answer, 1);
    EXPECT_EQ(modal_done, 1);
    EXPECT_EQ(view_full_redraw, 1);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, NoAnswersTheWrappedQuestionAndTheOfferAlsoAnswersTheInnerLoop) {
  const GameRun run = run_game([] {
    open_screen();
    click_after(3, 250, 220);  // No of the box at (160, 160)
    ask_yes_no_text(11, 160, 160);
    EXPECT_EQ(dialog_answer, 0);
    EXPECT_EQ(modal_done, 1);

    // The province offer: Yes at (368 + 32, 272 + 48).
    for (int32_t answer : {1, 0}) {
      inner_modal_done = 7;
      click_after(2, answer ? 410 : 458, 330);
      run_confirm_dialog();
      EXPECT_EQ(dialog_answer, answer);
      EXPECT_EQ(inner_modal_done, answer);
      EXPECT_EQ(modal_done, 0);
    }
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Member frames ----

int32_t pass_number = 0;
int32_t fired_in = -1;
int32_t redrawn_in = -1;
void fire_and_dirty() {
  fired_in = pass_number;
  advisor_values_dirty = 1;
}
void note_redraw() { redrawn_in = pass_number; }
DialogButton member_buttons[1] = {{320, 104, 19, 24, fire_and_dirty, 0, 0, 0, BUTTON_REPEAT, 0, 0}};
DialogButton accept_buttons[1] = {{320, 104, 19, 24, accept_dialog, 0, 0, 0, BUTTON_REPEAT, 0, 0}};

MemberFrame fixture_row(uint8_t handled, uint8_t exit = EXIT_BY_BUTTONS, uint8_t page = 0) {
  return MemberFrame{MEMBER_PLAIN, {{member_buttons, 80, 80, 1, nullptr}, {}}, handled, nullptr, note_redraw, nullptr,
                     exit, page, nullptr, 0};
}

TEST_F(DialogsTest, MemberButtonsHandledBeforeThePresentShowTheirChangeInThatFrame) {
  const GameRun run = run_game([] {
    open_screen();
    const struct {
      uint8_t handled;
      int32_t redraw_delay;
    } cases[] = {{BUTTONS_BEFORE_PRESENT, 0}, {BUTTONS_AFTER_PRESENT, 1}};
    for (const auto& c : cases) {
      const MemberFrame row = fixture_row(c.handled);
      fired_in = redrawn_in = -1;
      click_after(2, 410, 190);  // the button at (80 + 320, 80 + 104)
      for (pass_number = 0; pass_number < 8; ++pass_number) run_member_frame(row);
      EXPECT_GE(fired_in, 0);
      EXPECT_EQ(redrawn_in - fired_in, c.redraw_delay) << int{c.handled};
      EXPECT_EQ(advisor_values_dirty, 0);
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, AcceptEndsALoopThatStopsOnAnyValueAtOnce) {
  const GameRun run = run_game([] {
    open_screen();
    MemberFrame row = fixture_row(BUTTONS_AFTER_PRESENT);
    row.buttons[0].list = accept_buttons;
    pointer_after(2, 410, 190, LEFT);
    const uint64_t pressed = now() + 2;
    modal_done = 0;
    while (modal_done == 0) run_member_frame(row);
    EXPECT_EQ(modal_done, 10);
    EXPECT_EQ(now(), pressed + 2);  // seen by the next frame, fired by the one after
    EXPECT_EQ(left_held, 1);        // while still held
    pointer_after(1, 410, 190, 0);  // let go
    run_plain_frame();
    run_plain_frame();
    EXPECT_EQ(left_held, 0);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, RightClickLeavesByTheRowsExit) {
  const GameRun run = run_game([] {
    open_screen();
    const struct {
      uint8_t exit, page;
      int32_t done;
      uint8_t previous;
    } cases[] = {{EXIT_RIGHT_CLICK_TO_FORUM, 1, 2, 1}, {EXIT_RIGHT_CLICK_TO_FORUM, 7, 2, 7}, {EXIT_RIGHT_CLICK, 0, 1, 9},
                 {EXIT_BY_BUTTONS, 0, 0, 9}};
    for (const auto& c : cases) {
      const MemberFrame row = fixture_row(BUTTONS_AFTER_PRESENT, c.exit, c.page);
      forum_page = 4;
      forum_previous_page = 9;
      modal_done = 0;
      click_after(1, 300, 300, RIGHT);
      for (int32_t i = 0; i < 4 && modal_done == 0; ++i) run_member_frame(row);
      EXPECT_EQ(modal_done, c.done) << int{c.exit};
      EXPECT_EQ(forum_previous_page, c.previous);
      EXPECT_EQ(forum_page, c.done == 2 ? 0 : 4);
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, ForumButtonsAndTheForumPointer) {
  const GameRun run = run_game([] {
    open_screen();
    forum_button_hovered = 3;  // SCRIBE, at (0, 432)
    draw_forum_buttons();
    MemberFrame row = fixture_row(BUTTONS_AFTER_PRESENT);
    row.buttons[0].list = nullptr;
    row.forum_pointer = 1;
    pointer_after(1, 100, 441, 0);  // over SCRIBE, right of its label
    for (int32_t i = 0; i < 3; ++i) run_member_frame(row);
    const int32_t places[12][2] = {{160, 432}, {480, 408}, {480, 432}, {0, 432},   {160, 456}, {320, 456},
                                   {160, 408}, {0, 456},   {320, 432}, {480, 456}, {0, 408},   {320, 408}};
    for (int32_t i = 0; i < 12; ++i) {
      const int32_t x = places[i][0], y = places[i][1];
      // A strip of nine textured tiles at (x + 8, y + 5) with its label from (x + 12, y + 7).
      EXPECT_EQ(count_colour(x + 8, y + 5, 144, 16, 40), 0) << i;
      EXPECT_EQ(at(x + 7, y + 12), 40) << i;
      EXPECT_EQ(at(x + 152, y + 12), 40) << i;
      const int32_t lit = count_colour(x + 12, y + 7, 80, 12, 11), dark = count_colour(x + 12, y + 7, 80, 12, 16);
      EXPECT_EQ(lit > 0, i == 3) << i;
      EXPECT_EQ(dark > 0, i != 3) << i;
    }
    EXPECT_TRUE(shows_shape(cursor_sheet, 21, 100, 441));
    EXPECT_TRUE(frame_matches_golden("ui_forum_buttons_hovered", GoldenRect{0, 400, 640, 80}));
    forum_button_hovered = 0;  // off a button: the pointer of ui_mode
    draw_forum_buttons();
    run_member_frame(row);
    EXPECT_TRUE(shows_shape(cursor_sheet, 0, 100, 441));
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Pop-ups ----

int32_t chosen_code = -1;
int32_t cancelled = 0;
void note_row() { chosen_code = button_param1; }
void note_cancel() { ++cancelled; }

// The commerce list: the market, one row per good (its key and result code), Cancel.
std::vector<PopupItem> commerce_rows() {
  std::vector<PopupItem> rows = {{0, 0, note_row, 0, KEY_ALWAYS, 0, 0, 15}};
  for (int16_t k = 0; k < GOOD_COUNT; ++k) rows.push_back({k, static_cast<int16_t>(k + 1), note_row, 0, k, 0, 0, 16});
  rows.push_back({0, 17, note_cancel, 0, KEY_ALWAYS, 0, 0, 0});
  return rows;
}
constexpr int32_t COMMERCE = 16;

// Opens a pop-up as a panel button does: the press remembered, the list at the pointer's
// left, the remembered press forgotten afterwards.
PopupPlace open_like_a_panel(std::vector<PopupItem>& rows, bool* returned) {
  wait_for_press();
  const int32_t x = cursor_x - 128, y = cursor_y - 48;
  PopupPlace place = place_popup_menu(rows.data(), static_cast<int32_t>(rows.size()), x, y, COMMERCE);
  set_click_origin(cursor_x, cursor_y);
  run_popup_menu(rows.data(), static_cast<int32_t>(rows.size()), x, y, COMMERCE);
  clear_click_origin();
  *returned = true;
  return place;
}

int32_t row_y(PopupPlace place, int32_t r) { return place.y + 7 + 20 * (r - 1) + 10; }

TEST_F(DialogsTest, PopupIgnoresTheOpeningReleaseAndChoosesARow) {
  const GameRun run = run_game([] {
    open_screen();
    for (int32_t k = 0; k < GOOD_COUNT; ++k) store_i32(commodities[k].status, k < 4 ? 1 + k % 2 : 0);
    set_allowed_categories(0);
    std::vector<PopupItem> rows = commerce_rows();
    // Market, Wheat, Grapes, Cattle, Wool, Cancel: the box opens at (352, 160) for a press at (480, 208).
    const PopupPlace expected = place_popup_menu(rows.data(), static_cast<int32_t>(rows.size()), 352, 160, COMMERCE);
    bool returned = false;
    chosen_code = -1;
    pointer_after(1, 480, 208, LEFT);
    pointer_after(4, 480, 208, 0);  // the opening press let go on its button: still open
    check_after(8, [&returned, expected] {
      EXPECT_FALSE(returned);
      // The box: nine-patch pieces at its corners, the light interior, the hovered row's bar.
      const int32_t cols = (popup_text_width + popup_price_width) / 16, rows_ = popup_height / 16;
      // (the interior, from 8 pixels in, covers the pieces' inner halves)
      EXPECT_TRUE(shows_sprite(system_sheet, 0, expected.x, expected.y, 0, 8));
      EXPECT_TRUE(shows_sprite(system_sheet, 1, expected.x + 16, expected.y, 0, 8));
      EXPECT_TRUE(shows_sprite(system_sheet, 2, expected.x + (cols - 1) * 16, expected.y, 0, 8));
      EXPECT_TRUE(shows_sprite(system_sheet, 6, expected.x, expected.y + (rows_ - 1) * 16, 8, 8));
      EXPECT_EQ(at(expected.x + 8, expected.y + 8), 26);
      const int32_t inner = (popup_text_width / 16 + popup_price_width / 16 - 1) * 16;
      const int32_t bar = expected.y + 11 + 20 * 2;  // row 3 (Grapes) under the pointer
      EXPECT_EQ(at(expected.x + 8 + inner - 1, bar), 16);
      EXPECT_EQ(at(expected.x + 8 + inner - 1, bar - 1), 26);
      // Wheat (row 2) and Cattle (row 4) come from partners: marked; Market and Wool are not.
      auto colour_in_row = [expected](int32_t r, uint8_t colour) {
        return count_colour(expected.x + 8, expected.y + 11 + 20 * (r - 1), popup_text_width - 24, 15, colour);
      };
      EXPECT_GT(colour_in_row(2, 11), 0);
      EXPECT_GT(colour_in_row(4, 11), 0);
      EXPECT_EQ(colour_in_row(1, 11), 0);
      EXPECT_EQ(colour_in_row(5, 11), 0);
      EXPECT_GT(colour_in_row(3, 26), 20);  // the hovered label in the light colour
      // Prices from (x' + text width - 16).
      EXPECT_GT(count_colour(expected.x + popup_text_width - 16, expected.y + 11, popup_price_width, 15, 16), 0);
      EXPECT_EQ(count_colour(expected.x + 8 + inner - 24, expected.y + 11 + 20 * 5, 24, 15, 16), 0);  // Cancel: none
      EXPECT_TRUE(frame_matches_golden("ui_popup_prices_marked",
                                       GoldenRect{expected.x, expected.y, popup_text_width + popup_price_width,
                                                  popup_height}));
    });
    pointer_after(6, expected.x + 30, row_y(expected, 3), 0);
    click_after(10, expected.x + 30, row_y(expected, 3));
    open_like_a_panel(rows, &returned);
    EXPECT_EQ(chosen_code, 1);  // Grapes
    EXPECT_EQ(button_param1, 1);
    EXPECT_EQ(popup_choice, 3);  // its place in the whole list
    for (int16_t mark : popup_marks) EXPECT_EQ(mark, 0);  // cleared on closing
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, PopupClosesOnEmptyMapOrRightPressAndCancelLeavesNoChoice) {
  const GameRun run = run_game([] {
    open_screen();
    std::vector<PopupItem> rows = commerce_rows();  // nothing offered: Market and Cancel
    const PopupPlace place = place_popup_menu(rows.data(), static_cast<int32_t>(rows.size()), 352, 160, COMMERCE);
    const struct {
      int32_t x, y, button;
      int32_t code, cancels, choice;
    } cases[] = {
        {100, 420, LEFT, -1, 0, 0},                        // a release on empty map
        {300, 420, RIGHT, -1, 0, 0},                       // a right press anywhere
        {place.x + 30, row_y(place, 2), LEFT, -1, 1, 0},   // Cancel
        {place.x + 30, row_y(place, 1), LEFT, 0, 0, 1},    // the market
    };
    for (const auto& c : cases) {
      chosen_code = -1;
      cancelled = 0;
      bool returned = false;
      click_after(1, 480, 208);  // the opening click, pressed and let go on its button
      click_after(5, c.x, c.y, c.button);
      open_like_a_panel(rows, &returned);
      EXPECT_EQ(chosen_code, c.code) << c.x << "," << c.y;
      EXPECT_EQ(cancelled, c.cancels) << c.x << "," << c.y;
      EXPECT_EQ(popup_choice, c.choice) << c.x << "," << c.y;
    }
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Menu bar ----

int32_t menu_ran = 0;
template <int32_t Code>
void run_item() {
  menu_ran = Code;
}
const MenuBarItem file_items[] = {{0, 1, run_item<11>}, {20, 2, run_item<12>}, {40, 3, run_item<13>}, {60, 4, run_item<14>}};
const MenuBarItem option_items[] = {{0, 1, run_item<21>}, {20, 2, run_item<22>}, {40, 3, run_item<23>},
                                    {60, 4, run_item<24>}, {80, 5, run_item<25>}};
const MenuBarItem speed_items[] = {{0, 1, run_item<31>}, {20, 2, run_item<32>}, {40, 3, run_item<33>}};
const MenuBarItem help_items[] = {{0, 1, run_item<41>}, {20, 2, run_item<42>}, {40, 3, run_item<43>},
                                  {60, 4, run_item<44>}, {80, 5, run_item<45>}};
MenuBarEntry menu_bar_fixture[4];

void reset_menu_bar() {
  menu_bar_fixture[0] = {10, 0, 6, 1, file_items, 4};
  menu_bar_fixture[1] = {0, 0, 6, 2, option_items, 5};
  menu_bar_fixture[2] = {0, 0, 6, 3, speed_items, 3};
  menu_bar_fixture[3] = {0, 0, 6, 4, help_items, 5};
  draw_menu_titles(menu_bar_fixture, 4, 0);  // the layout: every title's left and right
}

void paint_map() { fill_rect(0, 24, 480, 456, 40); }

int32_t item_y(int32_t index) { return 6 + 20 * index + 30; }  // inside item index (0-based)

TEST_F(DialogsTest, MenuBarRunsTheItemReleasedOnAndSwitchesMenusWhileDragging) {
  const GameRun run = run_game([] {
    open_screen();
    reset_menu_bar();
    const MenuBarEntry& file = menu_bar_fixture[0];
    const MenuBarEntry& options = menu_bar_fixture[1];
    EXPECT_EQ(file.left_x, 10);
    EXPECT_GT(options.left_x, file.right_x + 31);
    const int32_t fx = file.left_x + 4, ox = options.left_x + 4;
    const struct {
      const char* what;
      std::vector<std::pair<uint64_t, std::array<int32_t, 3>>> steps;  // after k presents: x, y, buttons
      int32_t ran;
    } cases[] = {
        {"press on File, release on Load", {{1, {fx, 8, LEFT}}, {3, {fx, item_y(1), LEFT}}, {5, {fx, item_y(1), 0}}}, 12},
        {"drag to Options, release on Sound",
         {{1, {fx, 8, LEFT}}, {3, {ox, 8, LEFT}}, {5, {ox, item_y(1), LEFT}}, {7, {ox, item_y(1), 0}}}, 22},
        {"release on the title, then press on Quit",
         {{1, {fx, 8, LEFT}}, {2, {fx, 8, 0}}, {4, {fx, item_y(3), 0}}, {6, {fx, item_y(3), LEFT}}, {6, {fx, item_y(3), 0}}},
         14},
        {"a right press runs nothing", {{1, {fx, 8, LEFT}}, {3, {fx, item_y(1), LEFT}}, {5, {fx, item_y(1), LEFT | RIGHT}},
                                        {5, {fx, item_y(1), 0}}}, 0},
        {"a press off the menu closes it", {{1, {fx, 8, LEFT}}, {2, {fx, 8, 0}}, {4, {400, 300, LEFT}}, {4, {400, 300, 0}}}, 0},
    };
    for (const auto& c : cases) {
      menu_ran = 0;
      ui_mode = 3;
      for (const auto& [k, s] : c.steps) pointer_after(k, s[0], s[1], s[2]);
      wait_for_press();
      EXPECT_EQ(run_menu_bar(menu_bar_fixture, 4, paint_map), 1) << c.what;
      EXPECT_EQ(menu_ran, c.ran) << c.what;
      EXPECT_EQ(ui_mode, 3) << c.what;
      EXPECT_EQ(left_held, 0);
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, MenuBarDrawsTheOpenMenuAndOpensNothingInTheTutorial) {
  const GameRun run = run_game([] {
    open_screen();
    reset_menu_bar();
    const MenuBarEntry& file = menu_bar_fixture[0];
    const int32_t fx = file.left_x + 4;
    pointer_after(1, fx, 8, LEFT);
    pointer_after(3, fx, item_y(1), LEFT);
    check_after(5, [&file] {
      // The open title on a dark bar, the drop-down of 9 columns from (left, y + 18), Load lit.
      EXPECT_EQ(at(file.left_x - 2, 5), 16);
      EXPECT_EQ(at(menu_bar_fixture[1].left_x - 2, 5), 26);
      EXPECT_EQ(at(file.left_x, 24), 26);
      EXPECT_EQ(at(file.left_x + 143, 24 + 83), 26);
      EXPECT_EQ(at(file.left_x + 144, 24 + 40), 40);
      EXPECT_EQ(at(file.left_x, 24 + 84), 40);
      EXPECT_EQ(at(file.left_x + 143, 6 + 20 + 23), 16);
      EXPECT_EQ(at(file.left_x + 143, 6 + 20 + 22), 26);
      EXPECT_EQ(at(file.left_x + 143, 6 + 20 + 38), 26);
      EXPECT_GT(count_colour(file.left_x + 16, 6 + 20 + 23, 100, 15, 26), 20);  // "Load" in the light colour
      EXPECT_TRUE(frame_matches_golden("ui_menu_open", GoldenRect{0, 0, 320, 128}));
    });
    pointer_after(6, 400, 300, 0);  // let go off the menu: it stays open
    click_after(8, 400, 300);       // and the next press closes it
    wait_for_press();
    run_menu_bar(menu_bar_fixture, 4, paint_map);
    EXPECT_EQ(menu_ran, 0);

    tutorial_mode = 1;
    click_after(1, fx, 8);
    wait_for_press();
    const uint64_t before = now();
    EXPECT_EQ(run_menu_bar(menu_bar_fixture, 4, paint_map), 0);
    EXPECT_EQ(now(), before);
    tutorial_mode = 0;
    run_plain_frame();  // the release
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Slider ----

TEST_F(DialogsTest, SamplesSliderStaysWithinItsRange) {
  const GameRun run = run_game([] {
    open_screen();
    static int32_t samples = 3;
    static std::vector<int32_t> seen;
    seen.clear();
    constexpr int32_t X = 112, Y = 144;  // '+' at (144, 172), '-' at (176, 172)
    for (int32_t k = 1; k < 140; ++k) check_after(k, [] { seen.push_back(samples); });
    pointer_after(2, 150, 180, LEFT);
    pointer_after(70, 150, 180, 0);
    check_after(72, [] { EXPECT_EQ(samples, 4); });
    pointer_after(74, 182, 180, LEFT);
    pointer_after(140, 182, 180, 0);
    check_after(142, [] { EXPECT_EQ(samples, 1); });
    click_after(145, 300, 300, RIGHT);
    run_setting_slider(5, &samples, 1, 4, 1, X, Y, 2);
    for (int32_t v : seen) {
      EXPECT_GE(v, 1);
      EXPECT_LE(v, 4);
    }
    EXPECT_EQ(slider_value, &samples);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(DialogsTest, GameSpeedSliderShowsTenthsAndTheCloseIconEndsIt) {
  static std::vector<uint8_t> kind1, kind2;
  const GameRun run = run_game([] {
    open_screen();
    constexpr int32_t X = 160, Y = 160;
    auto field = [] {
      std::vector<uint8_t> pixels;
      for (int32_t r = Y + 30; r < Y + 46; ++r) pixels.insert(pixels.end(), frame_buffer + r * 640 + X + 92, frame_buffer + r * 640 + X + 140);
      return pixels;
    };
    static int32_t speed = 100;
    static int32_t plain = 10;
    pointer_after(1, 600, 450, 0);  // the pointer off the box
    check_after(3, [field] { kind1 = field(); });
    click_after(4, X + 190, Y + 60);  // the close icon at (x + 180, y + 52)
    run_setting_slider(1, &speed, 10, 100, 0, X, Y, 1);
    check_after(3, [field] { kind2 = field(); });
    click_after(4, X + 190, Y + 60);
    run_setting_slider(1, &plain, 1, 100, 0, X, Y, 2);
    EXPECT_EQ(kind1, kind2);  // 100 in tenths is drawn as 10

    // Down from 50 in steps of 10 to 0, drawn 5 .. 0.
    speed = 50;
    pointer_after(1, 600, 450, 0);
    check_after(3, [] {
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, X - 16, Y - 16));
      EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, X - 16 + 14 * 16, Y - 16 + 6 * 16));
      EXPECT_TRUE(shows_sprite(system_sheet, 51, X + 180, Y + 52));  // close icon
      EXPECT_TRUE(shows_sprite(system_sheet, 35, X + 32, Y + 28));   // '+'
      EXPECT_TRUE(shows_sprite(system_sheet, 37, X + 64, Y + 28));   // '-'
      EXPECT_GT(count_colour(X + 100, Y + 34, 20, 14, 16), 5);       // the value
      EXPECT_GT(count_colour(X + 16, Y + 8, 150, 14, 16), 20);       // the title
      EXPECT_GT(count_colour(X + 16, Y + 60, 150, 14, 16), 20);      // "Click Right to Exit"
      EXPECT_TRUE(frame_matches_golden("ui_slider", GoldenRect{X - 16, Y - 16, 240, 112}));
    });
    pointer_after(5, X + 70, Y + 34, LEFT);
    pointer_after(80, X + 70, Y + 34, 0);
    check_after(82, [] { EXPECT_EQ(speed, 0); });
    click_after(84, 300, 400, RIGHT);
    run_setting_slider(1, &speed, 10, 100, 0, X, Y, 1);
    EXPECT_EQ(modal_done, 1);  // a right click counts down from 4
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Information box ----

TEST_F(DialogsTest, VersionBoxWaitsForAClick) {
  const GameRun run = run_game([] {
    open_screen();
    static bool returned = false;
    returned = false;
    check_after(12, [] {
      EXPECT_FALSE(returned);  // a dozen frames and no click: still waiting
      EXPECT_TRUE(shows_sprite(system_sheet, 0, 160, 256));
      EXPECT_TRUE(shows_sprite(system_sheet, 2, 160 + 19 * 16, 256));
      EXPECT_TRUE(shows_sprite(system_sheet, 6, 160, 256 + 4 * 16));
      EXPECT_TRUE(shows_sprite(system_sheet, 8, 160 + 19 * 16, 256 + 4 * 16));
      EXPECT_GT(count_colour(176, 268, 200, 14, 16), 20);  // the title
      EXPECT_GT(count_colour(176, 284, 200, 14, 16), 20);  // the version
      EXPECT_GT(count_colour(256, 316, 150, 14, 16), 20);  // "Click to Continue"
    });
    click_after(14, 500, 100);
    show_info_box(0, 160, 256);
    returned = true;
    EXPECT_EQ(modal_done, 1);
    EXPECT_GE(now(), 14u);

    click_after(2, 500, 100, RIGHT);  // a right click closes it too
    show_info_box(4, 80, 160);
    EXPECT_GT(count_colour(96, 176, 200, 14, 16), 20);  // 11/4 and 11/5
    EXPECT_GT(count_colour(96, 192, 200, 14, 16), 20);
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
