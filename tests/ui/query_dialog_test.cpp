// SPDX-License-Identifier: MIT
// The tile-information dialog on the real host, headless, on mkdata's data: the page it opens
// on, its page, help and go-to-city buttons, the person's box and the ways it closes.
#include "game/ui/query_dialog.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/help_viewer.h"
#include "game/screens/query_panel.h"
#include "game/sim/city_map.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/game_main.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/panel_input.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace panel_input;
using QueryDialogTest = ShellTest;

// Page, help and close controls: the middle of each on the screen.
constexpr Point PAGE_BUTTON[3] = {{56, 424}, {104, 424}, {152, 424}};
constexpr Point HELP_BUTTON[3] = {{248, 424}, {296, 424}, {344, 424}};
constexpr Point CLOSE_ICON = {420, 428};
constexpr Point CITY_BUTTON = {260, 274};

// A screen point whose pick is the map cell at offset (the table scanned over the map view).
Point screen_point(int32_t offset) {
  // The pick reads the pointer from cursor_x and cursor_y, so the scan has to move them and put
  // them back. cursor_map_offset is not restored and keeps the value of the last pick. A cell that
  // no scanned point picks gives (-1, -1).
  const int32_t saved_x = cursor_x, saved_y = cursor_y;
  Point found{-1, -1};
  // The break leaves just the inner loop; found.x < 0 in this condition is what ends the outer one
  // after a hit.
  for (int32_t y = view_origin_y; y < view_bottom && found.x < 0; y += 2) {
    for (int32_t x = view_origin_x + 4; x < view_right - 4 && x < 470; x += 2) {
      cursor_x = x;
      cursor_y = y;
      if (pick_map_cell(1) == 1 && cursor_map_offset == offset) {
        found = {x, y};
        break;
      }
    }
  }
  cursor_x = saved_x;
  cursor_y = saved_y;
  return found;
}

// The pointer parked on the cell and latched by the frames' polls.
void point_at(int32_t offset) {
  const Point p = screen_point(offset);
  // A fatal assertion returns from this helper alone, so the calling test goes on after the
  // failure. It stands before pointer_after so that (-1, -1) is never fed in as a pointer
  // position.
  ASSERT_GE(p.x, 0) << "cell " << offset << " is not on the screen";
  pointer_after(1, p.x, p.y, 0);
  settle(3);
  ASSERT_EQ(cursor_x, p.x);
}

void enter_city() {
  reset_view_state();
  enter_view_mode();
}

// The map cell under a screen point (column, row), for painting where the view looks.
struct Cell {
  int32_t x, y;
};
// The byte offset of the pick is split into column and row with the sizes of the view being shown.
// In the city, with 80 cells of 20 bytes to a row, offset 64600 gives row 64600 / 1600 = 40 and
// column 600 / 20 = 30.
Cell cell_under(int32_t sx, int32_t sy) {
  const int32_t saved_x = cursor_x, saved_y = cursor_y;
  cursor_x = sx;
  cursor_y = sy;
  const int32_t on_map = pick_map_cell(1);
  const int32_t offset = cursor_map_offset;
  cursor_x = saved_x;
  cursor_y = saved_y;
  // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that returns
  // a value.
  EXPECT_EQ(on_map, 1) << sx << ", " << sy;
  const int32_t size = view_kind == 1 ? PROVINCE_CELL_BYTES : CITY_CELL_BYTES;
  const int32_t row = view_kind == 1 ? PROVINCE_ROW_BYTES : CITY_ROW_BYTES;
  return {(offset % row) / size, offset / row};
}

void paint_block(int32_t x, int32_t y, int32_t side, uint8_t code) {
  for (int32_t r = 0; r < side; ++r) {
    for (int32_t c = 0; c < side; ++c) {
      // Parts are numbered row by row from the top left: a block of side 3 has 0, 1, 2 in its
      // first row and 4 in its middle. Fields not named here become zero, so whatever the cell
      // held before is wiped.
      city_cell(x + c, y + r) = {.code = code, .flags = CityFlag::BUILDING, .part = static_cast<uint8_t>(r * side + c)};
    }
  }
}

// Buttons 3 to 5 are the page buttons, in the order of the page values, so a page number can index
// the result directly, as states[k.page] does below.
std::array<uint8_t, 3> page_states() {
  return {query_buttons[3].state, query_buttons[4].state, query_buttons[5].state};
}

TEST_F(QueryDialogTest, OpensOnTheHousePageTheRoadsPeopleOrTheBuilding) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    const Cell b = cell_under(200, 200);
    // The three targets stand two columns apart in one row, which leaves the temple's 2 by 2 block
    // clear of the road and the house.
    const int32_t house = city_offset(b.x, b.y), road = city_offset(b.x + 2, b.y), temple = city_offset(b.x + 4, b.y);
    city_cell_at(house) = {.code = 140, .flags = CityFlag::BUILDING};
    city_cell_at(road) = {.code = 90, .flags = CityFlag::ROAD};
    paint_block(b.x + 4, b.y, 2, 166);
    // The remembered page is set away from the building page, so the house case shows that the
    // dialog takes it up. Mode 4 is set so that the 0 seen while the dialog runs and the 4 seen
    // after it are both real changes.
    house_query_page = QUERY_SERVICES;
    ui_mode = 4;
    struct Case {
      const char* what;
      int32_t offset;
      uint8_t page;
    };
    bool checked = false;
    // The temple is pointed at one cell to the right of its corner, on part 1 of the block, so the
    // page must not depend on hitting part 0.
    for (const Case& k : {Case{"house", house, QUERY_SERVICES}, Case{"road", road, QUERY_PEOPLE},
                          Case{"temple", temple + CITY_CELL_BYTES, QUERY_BUILDING}}) {
      point_at(k.offset);
      // Cleared for each case, since a check that never ran would otherwise pass unnoticed on the
      // strength of the case before.
      checked = false;
      check_after(2, [k, &checked] {
        checked = true;
        EXPECT_EQ(query_page, k.page) << k.what;
        std::array<uint8_t, 3> states{};
        states[k.page] = 1;
        EXPECT_EQ(page_states(), states) << k.what;
        EXPECT_EQ(query_button_count, 6) << k.what;
        EXPECT_EQ(ui_mode, 0) << k.what;
      });
      // run_query_dialog does not return until something closes it, so the check and the closing
      // click are scheduled beforehand by present count: the check at 2, the right click at 3.
      click_after(3, 300, 300, RIGHT);
      const int64_t before = presents();
      run_query_dialog();
      EXPECT_GT(presents(), before + 2) << k.what;
      EXPECT_TRUE(checked) << k.what;
      EXPECT_EQ(ui_mode, 4) << k.what;  // the query mode the click came in
      EXPECT_EQ(view_full_redraw, 1) << k.what;
    }
    // The road and the temple opened on other pages after the house, yet the page remembered for
    // houses has not moved.
    EXPECT_EQ(house_query_page, QUERY_SERVICES);
    // The page a house was left on is the next house's.
    point_at(house);
    click_after(2, PAGE_BUTTON[1].x, PAGE_BUTTON[1].y);
    click_after(5, 300, 300, RIGHT);
    run_query_dialog();
    EXPECT_EQ(query_page, QUERY_PEOPLE);
    EXPECT_EQ(house_query_page, QUERY_PEOPLE);
    settle();
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryDialogTest, PressingTheShownPagesButtonKeepsItPressed) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    const Cell b = cell_under(200, 200);
    paint_block(b.x, b.y, 2, 166);
    point_at(city_offset(b.x, b.y));
    std::array<uint8_t, 3> after_same{}, after_other{};
    // The schedule leaves presents between a click and its check: same page at 2, looked at by 4,
    // another page at 5, looked at by 8, close icon at 9.
    click_after(2, PAGE_BUTTON[0].x, PAGE_BUTTON[0].y);
    check_after(4, [&] { after_same = page_states(); EXPECT_EQ(query_page, QUERY_BUILDING); });
    click_after(5, PAGE_BUTTON[2].x, PAGE_BUTTON[2].y);
    check_after(8, [&] {
      after_other = page_states();
      EXPECT_EQ(query_page, QUERY_SERVICES);
      EXPECT_EQ(query_panel_row, 0);
    });
    click_after(9, CLOSE_ICON.x, CLOSE_ICON.y);
    // Zeroed first, so that the 1 expected afterwards can come from nothing but this run of the
    // dialog.
    inner_modal_done = 0;
    run_query_dialog();
    EXPECT_EQ(after_same, (std::array<uint8_t, 3>{1, 0, 0}));
    EXPECT_EQ(after_other, (std::array<uint8_t, 3>{0, 0, 1}));
    EXPECT_EQ(inner_modal_done, 1);  // the close icon, unlike a right click, ends the caller's loop too
    EXPECT_EQ(help_loop_done, 1);
    EXPECT_EQ(house_query_page, QUERY_BUILDING);  // a temple leaves the houses' page alone
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryDialogTest, ReplacedHelpTopicOpensItsFamilyAndTheDialogStaysOpen) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    const Cell b = cell_under(200, 200);
    paint_block(b.x, b.y, 3, 170);  // a basilica: topic 265, its second help 266
    point_at(city_offset(b.x + 1, b.y + 1));
    // Starting values that no expectation below accepts, so a check that never ran fails the test.
    int32_t viewer_topic = -1, viewer_home = -1, topic_after = -1;
    bool dialog_after = false;
    click_after(2, HELP_BUTTON[1].x, HELP_BUTTON[1].y);
    check_after(10, [&] {
      viewer_topic = current_help_topic;
      viewer_home = help_home_topic;
    });
    click_after(11, 300, 300, RIGHT);  // closes the viewer only
    // Three signs that the dialog outlived the viewer: the loop flag the viewer ended on is clear
    // again, the close icon is back at the dialog's x of 408, and the queried tile is still the
    // basilica.
    check_after(22, [&] {
      topic_after = current_help_topic;
      dialog_after = help_loop_done == 0 && close_icon_x == 408 && query_tile == 170;
    });
    click_after(24, 300, 300, RIGHT);
    run_query_dialog();
    // The button's own topic would be 266, but the viewer must stand on 236, with 236 as its home
    // topic too.
    EXPECT_EQ(viewer_topic, 236);
    EXPECT_EQ(viewer_home, 236);
    EXPECT_TRUE(dialog_after);
    EXPECT_EQ(topic_after, 265);  // the panel drawn again names its own topic
    EXPECT_EQ(help_loop_done, 1);
    EXPECT_EQ(view_kind, 0);
    settle();
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryDialogTest, ProvinceOffersTheHelpButtonsAndOnTheCityTheWayThere) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    // Set before the switch, because the first showing of the province centres the camera on this
    // cell.
    city_province_offset = province_offset(30, 30);
    switch_to_province_view();
    const Cell b = cell_under(200, 200);
    // Lays the city out as a 2 by 2 block: part 3 goes to column 1, row 1 and gets sprite 11.
    for (int32_t part = 0; part < 4; ++part) {
      province_cell(b.x + part % 2, b.y + part / 2) = {.code = 146, .flags = ProvinceFlag::SITE,
                                                       .sprite = static_cast<uint8_t>(8 + part)};
    }
    province_cell(b.x + 4, b.y) = {.code = 5};
    // Woodland: three buttons and no way to the city.
    point_at(province_offset(b.x + 4, b.y));
    check_after(2, [] {
      EXPECT_EQ(query_button_count, 3);
      EXPECT_EQ(query_buttons_shown(), 3);
      EXPECT_EQ(query_city_button_shown(), 0);
      EXPECT_EQ(query_panel_row, 9);
    });
    click_after(3, CITY_BUTTON.x, CITY_BUTTON.y);  // nothing there
    click_after(5, 300, 300, RIGHT);
    run_query_dialog();
    // Still on the province, so the click where the city button would be had no effect.
    EXPECT_EQ(view_kind, 1);
    // The city's own cell: the go-to-city button takes the governor home and closes.
    point_at(province_offset(b.x + 1, b.y + 1));
    check_after(2, [] {
      EXPECT_EQ(query_tile, 146);
      EXPECT_EQ(query_city_button_shown(), 1);
      EXPECT_EQ(current_help_topic, 760);
    });
    // No right click is scheduled this time: the button itself has to close the dialog for the
    // call to return.
    click_after(3, CITY_BUTTON.x, CITY_BUTTON.y);
    run_query_dialog();
    EXPECT_EQ(view_kind, 0);
    EXPECT_EQ(ui_mode, 0);
    EXPECT_EQ(house_query_page, QUERY_BUILDING);  // the city's code is no house
    settle();
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryDialogTest, AClickOnAPersonsBoxSelectsIt) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    const Cell b = cell_under(200, 200);
    const int32_t road = city_offset(b.x, b.y);
    city_cell_at(road) = {.code = 90, .flags = CityFlag::ROAD};
    // The two people must be linked both ways: each record names its cell, and the cell's walker1
    // and walker2 name slots 3 and 4.
    for (uint8_t slot : {3, 4}) {
      walkers[slot].in_use = 1;
      walkers[slot].kind = slot == 3 ? WalkerKind::FORUM : WalkerKind::SOLDIER;
      walkers[slot].x = static_cast<int8_t>(b.x);
      walkers[slot].y = static_cast<int8_t>(b.y);
      store_i32(walkers[slot].cell_offset, road);
    }
    city_cell_at(road).walker1 = 3;
    city_cell_at(road).walker2 = 4;
    point_at(road);
    int32_t selected_before = -1, selected_after = -1;
    uint8_t frame_colour = 0;
    check_after(2, [&] { selected_before = query_selected_person; });
    // This comes to (100, 296), which is 12 right and 16 down from (88, 280), the second person's
    // box; the first one starts 40 pixels further left.
    click_after(3, 48 + 40 + 12, 16 * 7 + 168 + 16);
    check_after(6, [&] {
      selected_after = query_selected_person;
      // One byte per pixel, 640 to a row: the pixel read is (86, 278), two left of and two above
      // the second box, where the selection frame is drawn.
      frame_colour = frame_buffer[(16 * 7 + 166) * 640 + 86];
    });
    click_after(7, 20, 200);  // outside every box: nothing changes
    click_after(9, 300, 300, RIGHT);
    run_query_dialog();
    EXPECT_EQ(query_page, QUERY_PEOPLE);
    EXPECT_EQ(query_people_count, 2);
    // Selection is an index into the people listed, so 0 is the first person and 1 the second.
    EXPECT_EQ(selected_before, 0);
    EXPECT_EQ(selected_after, 1);
    EXPECT_EQ(frame_colour, 10);
    EXPECT_EQ(query_selected_person, 1);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryDialogTest, NothingOffTheMap) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    pointer_after(1, 600, 300, 0);  // over the side panel
    settle(3);
    const int64_t before = presents();
    // A marker value: if the dialog had looked up a tile, 77 would be overwritten. No closing
    // click is scheduled, as the call must return without presenting a frame.
    query_tile = 77;
    run_query_dialog();
    EXPECT_EQ(presents(), before);
    EXPECT_EQ(query_tile, 77);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
