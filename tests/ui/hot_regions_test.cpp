// SPDX-License-Identifier: MIT
// Hot regions, scrolling, view jumps and minimap clicks on the real host, and the empire map's
// province masks in the work buffer.
#include "game/ui/hot_regions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/status_bar.h"
#include "game/settings_files.h"
#include "game/sim/city_map.h"
#include "game/sim/province_map.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/sdl/events.h"
#include "tests/support/golden.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/panel_input.h"

namespace {

using namespace panel_input;
using HotRegionTest = ShellTest;

// The zoom is set after the reset and before enter_view_mode(), so that the view is entered at the
// zoom asked for.
void enter_city(int32_t zoom = 0) {
  reset_view_state();
  zoom_level = static_cast<uint8_t>(zoom);
  enter_view_mode();
}

// Goes through a freshly entered city, since the province view is reached by a switch from it, and
// sets the city's place in the province before that switch.
void enter_province() {
  enter_city();
  city_province_offset = province_offset(30, 30);
  switch_to_province_view();
}

// Points on both sides of the region borders. In the city the panel starts at x 480 and region 1
// gives way to region 2 between y 23 and 24; in the province, 499 is still outside region 2 and
// 500 inside it at the right height.
TEST_F(HotRegionTest, RegionUnderThePointer) {
  const GameRun run = run_game([] {
    start_graphics();
    const struct {
      uint8_t view;
      int32_t x, y, region, in_region;  // in_region: mouse_in_panel_region(region)
    } cases[] = {
        {0, 100, 10, 1, 0},   {0, 500, 23, 1, 1},   {0, 500, 24, 2, 1},   {0, 639, 47, 2, 1},
        {0, 480, 207, 2, 1},  {0, 479, 100, 0, 0},  {0, 300, 300, 0, 0},  {0, 481, 213, 4, 1},
        {0, 639, 246, 0, 1},  {0, 590, 380, 27, 1}, {1, 500, 50, 0, 1},   {1, 500, 68, 2, 1},
        {1, 499, 100, 0, 1},  {1, 619, 187, 2, 1},  {1, 590, 340, 22, 1}, {1, 500, 380, 0, 1},
    };
    for (const auto& c : cases) {
      if (c.view == 1) {
        enter_province();
      } else {
        enter_city();
      }
      cursor_x = c.x;
      cursor_y = c.y;
      find_hot_region();
      EXPECT_EQ(hot_region, c.region) << int{c.view} << " " << c.x << "," << c.y;
      // Regions 0 and 1 are asked about as 2, whose answer holds for more of the panel than its
      // own area: at (500, 23) the hot region is 1, yet mouse_in_panel_region(2) gives 1.
      const int32_t asked = c.region >= 2 ? c.region : 2;
      EXPECT_EQ(mouse_in_panel_region(asked), c.in_region) << int{c.view} << " " << c.x << "," << c.y;
    }
    enter_city();
    cursor_x = 590;
    cursor_y = 380;
    EXPECT_EQ(mouse_in_panel_region(27), 1);
    EXPECT_EQ(mouse_in_panel_region(14), 0);  // another picture
    EXPECT_EQ(mouse_in_panel_region(1), 0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Holds exactly the arrow keys of `keys` (bit 0 Left, 1 Right, 2 Up, 3 Down) from now on.
void hold_arrows(int32_t keys) {
  // Remembers the keys across calls, and across tests in the same process, so whoever holds a key
  // has to release it with hold_arrows(0).
  static int32_t held = 0;
  const int32_t codes[4] = {APP_KEY_LEFT, APP_KEY_RIGHT, APP_KEY_UP, APP_KEY_DOWN};
  for (int32_t bit = 0; bit < 4; ++bit) {
    const int32_t mask = 1 << bit;
    // Only changes are sent. Going from Right to Up and Down together gives one release and two
    // presses.
    if ((keys & mask) == (held & mask)) continue;
    AppEvent e = {};
    e.type = (keys & mask) != 0 ? APP_EVENT_KEY_DOWN : APP_EVENT_KEY_UP;
    e.key.key = codes[bit];
    e.key.down = (keys & mask) != 0 ? 1 : 0;
    ShellTest::host().send(e);
  }
  held = keys;
}

constexpr int32_t KEY_LEFT = 1, KEY_RIGHT = 2, KEY_UP = 4, KEY_DOWN = 8;

// An arrow key overrules the pointer on its own axis only: Down with the pointer at the top moves
// down, while Up with the pointer at the left edge moves up and left. Opposite keys cancel and
// still silence the pointer on that axis. A step is one column or two rows, and four times that at
// zoom 2.
TEST_F(HotRegionTest, ScrollByTheEdgesAndTheArrowKeys) {
  const GameRun run = run_game([] {
    start_graphics();
    const struct {
      const char* what;
      int32_t keys, x, y, zoom, dx, dy;
    } cases[] = {
        {"pointer at the top", 0, 300, 0, 0, 0, -2},
        {"pointer at the top over the panel", 0, 600, 0, 0, 0, -2},
        {"pointer at the bottom", 0, 300, 480, 0, 0, 2},
        {"pointer one row short of the bottom", 0, 300, 479, 0, 0, 0},
        {"pointer at the left", 0, 0, 200, 0, -1, 0},
        {"pointer at the right", 0, 640, 200, 0, 1, 0},
        {"pointer one short of the right", 0, 639, 200, 0, 0, 0},
        {"pointer in a corner", 0, 0, 0, 0, -1, -2},
        {"pointer in the middle", 0, 300, 200, 0, 0, 0},
        {"Up", KEY_UP, 300, 200, 0, 0, -2},
        {"Down", KEY_DOWN, 300, 200, 0, 0, 2},
        {"Left", KEY_LEFT, 300, 200, 0, -1, 0},
        {"Right", KEY_RIGHT, 300, 200, 0, 1, 0},
        {"Up and Down cancel, the pointer at the top counts for nothing", KEY_UP | KEY_DOWN, 300, 0, 0, 0, 0},
        {"Left and Right cancel, the pointer at the left too", KEY_LEFT | KEY_RIGHT, 0, 200, 0, 0, 0},
        {"Up with the pointer at the left", KEY_UP, 0, 200, 0, -1, -2},
        {"Down with the pointer at the top", KEY_DOWN, 300, 0, 0, 0, 2},
        {"far zoom: four columns", 0, 640, 200, 2, 4, 0},
        {"far zoom: eight rows", KEY_DOWN, 300, 200, 2, 0, 8},
    };
    settings.scroll_speed = 100;
    for (const auto& c : cases) {
      enter_city(c.zoom);
      scroll_x = 20;
      // The near zooms start at row 40 to leave room for a step up. Zoom 2 starts at row 0, and
      // the check below subtracts the same start.
      scroll_y = 0 + (c.zoom == 2 ? 0 : 40);
      hold_arrows(c.keys);
      cursor_x = c.x;
      cursor_y = c.y;
      frame_ms = 20;  // a step is due every 20 ms at speed 100
      view_jumped = 0;
      scroll_view();
      EXPECT_EQ(scroll_x - 20, c.dx) << c.what;
      EXPECT_EQ(scroll_y - (c.zoom == 2 ? 0 : 40), c.dy) << c.what;
      EXPECT_EQ(view_jumped, c.dx != 0 || c.dy != 0 ? 1 : 0) << c.what;
    }
    // The cases below use the pointer alone, and an arrow still held would overrule it.
    hold_arrows(0);
    // At the edge of the table nothing moves.
    enter_city();
    scroll_x = 0;
    scroll_y = 0;
    cursor_x = cursor_y = 0;
    view_jumped = 0;
    scroll_view();
    EXPECT_EQ(scroll_x, 0);
    EXPECT_EQ(scroll_y, 0);
    EXPECT_EQ(view_jumped, 0);
    // Neither the far battle zoom nor the cohort panel scrolls.
    for (int32_t which = 0; which < 2; ++which) {
      enter_city();
      if (which == 0) {
        view_kind = 2;
        set_battle_view_geometry(2);
      } else {
        ui_mode = 5;
      }
      scroll_x = 10;
      scroll_y = 2;
      cursor_x = cursor_y = 0;
      scroll_view();
      EXPECT_EQ(scroll_x, 10) << which;
      EXPECT_EQ(scroll_y, 2) << which;
      ui_mode = 0;
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Frame times add up until a step is due. At speed 100 it takes 20 ms, so frames of 19 ms move on
// the second call; at speed 10 it takes 470 ms, so frames of 100 ms move on the fifth.
TEST_F(HotRegionTest, ScrollStepsArePacedByTheScrollSpeed) {
  const GameRun run = run_game([] {
    start_graphics();
    const struct {
      int32_t speed, frame, due_on;  // due_on: the call that first moves, 0 never
    } cases[] = {{100, 19, 2}, {100, 20, 1}, {10, 100, 5}, {10, 470, 1}, {10, 469, 2}, {0, 1000, 0}};
    for (const auto& c : cases) {
      enter_city();
      settings.scroll_speed = c.speed;
      // Time carried over from the previous case would bring the first step forward.
      scroll_accumulator_ms = 0;
      cursor_x = 300;
      cursor_y = 0;
      int32_t moved_on = 0;
      // Eight calls at most, so that speed 0, which never moves, ends with moved_on still 0.
      for (int32_t call = 1; call <= 8 && moved_on == 0; ++call) {
        scroll_y = 40;
        frame_ms = c.frame;
        scroll_view();
        if (scroll_y != 40) {
          moved_on = call;
        } else {
          EXPECT_EQ(view_jumped, 0);  // a step not due is put back
        }
      }
      EXPECT_EQ(moved_on, c.due_on) << c.speed << " " << c.frame;
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// A jump returns 2 when the view was already the right one, 1 when it had to switch first and 0
// when the offset is no cell.
TEST_F(HotRegionTest, JumpsFindTheOffsetOrLeaveTheScroll) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    // Cell records are 20 bytes, 80 to a row, so column 30 of row 40 is at 3230 * 20 = 64600. Its
    // entry's column 35 less 4 gives scroll_x 31, and row 71 less 13 gives scroll_y 58.
    const int32_t city_cell = (40 * 80 + 30) * 20;  // entry (71, 35)
    EXPECT_EQ(jump_city_view_to(city_cell), 2);
    EXPECT_EQ(scroll_x, 31);
    EXPECT_EQ(scroll_y, 58);
    EXPECT_EQ(view_jumped, 1);
    // An offset between two records, a negative one, the first past the table (the last cell is at
    // 127980) and one beyond OFF_MAP.
    for (const int32_t bad : {city_cell + 1, -20, 80 * 80 * 20, OFF_MAP + 3}) {
      scroll_x = 12;
      scroll_y = 34;
      view_jumped = 0;
      EXPECT_EQ(jump_city_view_to(bad), 0) << bad;
      EXPECT_EQ(scroll_x, 12);
      EXPECT_EQ(scroll_y, 34);
      EXPECT_EQ(view_jumped, 0);
    }
    // From the city to the province: the view switches first, with the province's camera.
    province_zoom = 1;
    province_orientation = 0;
    zoom_level = 0;
    view_orientation = 2;
    // The view switches even though the offset is then refused, so a result of 0 does not mean
    // that nothing changed.
    EXPECT_EQ(jump_province_view_to(1), 0);  // not a cell
    EXPECT_EQ(view_kind, 1);
    EXPECT_EQ(zoom_level, 1);
    EXPECT_EQ(city_orientation, 2);  // the city's kept
    EXPECT_EQ(map_width, 60);
    // The way back restores the city's orientation, 2, and leaves the province's zoom at 1 for its
    // next visit.
    EXPECT_EQ(jump_city_view_to(city_cell), 1);
    EXPECT_EQ(view_kind, 0);
    EXPECT_EQ(view_orientation, 2);
    EXPECT_EQ(province_zoom, 1);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// A cell is two pixels wide, so an offset of (10, 21) is column 5, row 10. Its entry (16, 37) is
// centred by taking 12 rows and 4 columns off, which gives scroll (33, 4). For the last case 158 -
// 12 = 146 is past the end and is held at 130.
TEST_F(HotRegionTest, MinimapClickCentresOnTheCellUnderThePointer) {
  const GameRun run = run_game([] {
    start_graphics();
    const struct {
      uint8_t view;
      int32_t dx, dy, sx, sy;
    } cases[] = {
        {0, 10, 21, 33, 4},    // column 5, row 10: entry (16, 37)
        {0, 11, 23, 33, 4},    // the same cell: rows go by pairs
        {1, 10, 21, 33, 24},   // the province's margins move the entry to (36, 37)
        {0, 159, 159, 36, 130},  // column 79, row 78: entry (158, 40), clamped
    };
    for (const auto& c : cases) {
      if (c.view == 1) {
        enter_province();
      } else {
        enter_city();
      }
      cursor_x = minimap_x + c.dx;
      cursor_y = minimap_y + c.dy;
      find_hot_region();
      // The click handlers look at hot_region, so the rest means nothing without it. A failed
      // ASSERT returns from the lambda only; the check of run.result still happens.
      ASSERT_EQ(hot_region, 2);
      left_pressed = 0;
      EXPECT_EQ(c.view == 1 ? province_minimap_click() : city_minimap_click(), 0);  // only on a press
      left_pressed = 1;
      EXPECT_EQ(c.view == 1 ? province_minimap_click() : city_minimap_click(), 1);
      EXPECT_EQ(scroll_x, c.sx) << c.dx << "," << c.dy;
      EXPECT_EQ(scroll_y, c.sy) << c.dx << "," << c.dy;
      // The button still counts as pressed here, so the region alone makes the click fail.
      hot_region = 1;
      EXPECT_EQ(city_minimap_click(), 0);  // only on the minimap
    }
    left_pressed = 0;
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Middle of row r, counted from 1, in a popup with 7 pixels above its first row and 20 per row.
// Row 3 is at place.y + 7 + 40 + 10.
int32_t row_y(PopupPlace place, int32_t r) { return place.y + 7 + 20 * (r - 1) + 10; }

TEST_F(HotRegionTest, StripLeftOf604OpensTheReportPopup) {
  const GameRun run = run_game([] {
    start_graphics();
    for (const bool choose : {true, false}) {
      enter_city();
      overlay_report = REPORT_TAX;
      overlay_changed = 0;
      // A filler that neither report yields in the cells checked, so a map that was not recomputed
      // is noticed.
      std::memset(overlay_map, 7, sizeof overlay_map);
      city_cell(21, 43).flags |= 0x80;  // a reservoir's cell: unsuitable for the water report
      report_title_redraw_count = panel_redraw_count = minimap_redraw_count = 0;
      set_allowed_categories(0);
      // Works out beforehand where the popup will stand, so that the click on a row can be aimed
      // before the popup is opened.
      const PopupPlace place = place_popup_menu(map_report_popup, MAP_REPORT_ROWS, 500, 54, 53);
      EXPECT_EQ(popup_row_count, 11);
      pointer_after(1, 520, 30, LEFT);
      pointer_after(2, 520, 30, 0);
      if (choose) {
        // Queued ahead of city_minimap_click(), which does not return until the popup is closed.
        // The right click in the other round closes it without a choice.
        click_after(5, place.x + 30, row_y(place, 3));  // Water
      } else {
        click_after(5, 300, 300, RIGHT);
      }
      // Frames run until the scheduled press arrives; only then is there a click to handle.
      do {
        run_plain_frame();
      } while (left_pressed == 0);
      find_hot_region();
      ASSERT_EQ(hot_region, 2);
      EXPECT_EQ(city_minimap_click(), 0);
      EXPECT_EQ(overlay_report, choose ? REPORT_WATER : REPORT_TAX);
      EXPECT_EQ(overlay_changed, choose ? 1 : 0);
      // Recomputed either way, by the report shown then.
      EXPECT_EQ(overlay_map[43 * 80 + 21], choose ? OVERLAY_UNSUITABLE : 0);
      EXPECT_EQ(overlay_map[4321], 0);
      EXPECT_EQ(report_title_redraw_count, 1);
      EXPECT_EQ(panel_redraw_count, 1);
      EXPECT_EQ(minimap_redraw_count, 1);
      settle();
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// city_minimap_click() keeps control while the button is down, so the test checks the picture and
// lets go of the button from inside the clock's wait callback.
TEST_F(HotRegionTest, StripFrom604ShowsTheOverviewWhileAButtonIsHeld) {
  int32_t waits_held = 0;
  const GameRun run = run_game([&waits_held] {
    start_graphics();
    enter_city();
    overlay_report = REPORT_LAND_VALUE;
    const int32_t walkers = figure_sheet.size;
    pointer_after(1, 620, 40, LEFT);
    do {
      run_plain_frame();
    } while (left_pressed == 0);
    find_hot_region();
    ASSERT_EQ(hot_region, 2);
    // The release comes after a number of paced waits, however long the engine holds on.
    VirtualClock& clock = harness().clock();
    // The callback already in place is kept and called first on every wait, so whatever it
    // schedules goes on.
    auto scheduler = clock.on_wait;
    int32_t waits = 0;
    bool legend_held = false;
    clock.on_wait = [&](uint64_t deadline) {
      scheduler(deadline);
      if (++waits == 30) {
        // The chosen report's legend stands over the minimap while the button is down.
        legend_held = frame_matches_golden("report_legend_land_value", GoldenRect{480, 48, 160, 160});
        harness().set_pointer(620, 40, 0);
      }
    };
    init_refresh_grid();
    EXPECT_EQ(city_minimap_click(), 0);
    // The replacement refers to locals of this lambda and must not stay installed after they are
    // gone.
    clock.on_wait = scheduler;
    waits_held = waits;
    EXPECT_TRUE(legend_held);
    int32_t legend_edge = 0;  // the legend's outer frame, gone with the minimap drawn back
    // Counts the frame's colour down column 481 over 158 rows. A full count would mean that the
    // legend's edge is still standing.
    for (int32_t y = 49; y < 207; ++y) legend_edge += frame_buffer[y * 640 + 481] == 16;
    EXPECT_LT(legend_edge, 158);
    EXPECT_EQ(figure_sheet.size, walkers);  // the walkers back in their slot
    EXPECT_GE(refresh_grid[3 * REFRESH_COLUMNS + 30], 1);  // the minimap's cells
    EXPECT_GE(refresh_grid[13 * REFRESH_COLUMNS + 39], 1);
    EXPECT_GE(refresh_grid[29 * REFRESH_COLUMNS + 0], 1);  // and every other
  });
  EXPECT_EQ(run.result, 1) << run.out;
  // The overview lasts until the release at the 30th wait and must end within two more.
  EXPECT_GE(waits_held, 30);
  EXPECT_LE(waits_held, 32);
}

// ---- The empire map's masks: 44 records of 10 x 8 pixels, set but for their first column ----

class EmpireMaskTest : public FrameTest {
 protected:
  // Value 0 is the clear part of a mask, so column 0 of each record lies inside the rectangle but
  // picks nothing.
  std::vector<uint8_t> masks(int32_t records) {
    SheetBuilder b;
    for (int32_t i = 0; i < records; ++i) {
      b.add(10, 8, [](int32_t x, int32_t) -> uint8_t { return x == 0 ? 0 : 5; });
    }
    return b.build();
  }
  // Provinces count from 1 and the origins from 0. dx and dy are measured from the mask's top left
  // corner.
  int32_t province_at(int32_t province, int32_t dx, int32_t dy) {
    cursor_x = empire_province_origins[province - 1][0] + dx;
    cursor_y = empire_province_origins[province - 1][1] + dy;
    find_empire_province_at_mouse();
    return hovered_empire_province;
  }
};

// (9, 7) is the last pixel of a 10 x 8 mask and x 10 the first outside. The final look at (0, 0)
// follows a hit on province 1, so the old answer must be cleared.
TEST_F(EmpireMaskTest, ProvinceUnderThePointerByItsMask) {
  install_buffer_sheet(masks(44));
  EXPECT_EQ(province_at(7, 5, 4), 7);
  EXPECT_EQ(province_at(7, 0, 4), 0);   // the mask's clear column
  EXPECT_EQ(province_at(7, 10, 4), 0);  // right of the mask
  EXPECT_EQ(province_at(44, 9, 7), 44);
  EXPECT_EQ(province_at(1, 1, 0), 1);
  cursor_x = cursor_y = 0;
  find_empire_province_at_mouse();
  EXPECT_EQ(hovered_empire_province, 0);
}

// Province n uses record n - 1, so a sheet of six records ends at province 6. Pixels missing from
// a record that is present must also count as no hit.
TEST_F(EmpireMaskTest, ShortSheetsPickNoProvinceWhereTheyEnd) {
  install_buffer_sheet(masks(6));
  EXPECT_EQ(province_at(6, 5, 4), 6);
  EXPECT_EQ(province_at(7, 5, 4), 0);  // no record 6
  std::vector<uint8_t> cut = masks(44);
  // 65 of the last mask's 80 pixels remain: rows 0 to 5 and the first five of row 6. Pixel (5, 6)
  // is number 65 counting from 0, the first one gone, while (5, 0) is still there.
  cut.resize(cut.size() - 15);  // province 44's last row and a half are missing
  install_buffer_sheet(cut);
  EXPECT_EQ(province_at(44, 5, 0), 44);
  EXPECT_EQ(province_at(44, 5, 6), 0);
  EXPECT_EQ(province_at(44, 5, 7), 0);
}

}  // namespace
