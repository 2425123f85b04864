// SPDX-License-Identifier: MIT
// The status bar, the panel line and the notices on the real host with mkdata's fonts and texts:
// what each shows frame by frame, when it is redrawn, and the census and annual summary panels.
#include "game/screens/status_bar.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/ui/build_tools.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/golden.h"
#include "tests/support/shell_fixture.h"

namespace {

using StatusBarTest = ShellTest;

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * screen_width + x]; }

int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) n += at(c, r) == colour;
  }
  return n;
}

std::vector<uint8_t> grab(int32_t x, int32_t y, int32_t w, int32_t h) {
  std::vector<uint8_t> pixels;
  for (int32_t r = y; r < y + h; ++r) pixels.insert(pixels.end(), frame_buffer + r * 640 + x, frame_buffer + r * 640 + x + w);
  return pixels;
}

// A plain screen on the city palette, the bar's memory fresh.
void open_screen() {
  ShellTest::start_graphics();
  set_palette(city_palette);
  fill_rect(0, 0, 640, 480, 40);
  reset_status_bar();
  year = -250;
  month = 3;
  treasury = 5000;
}

bool warning_shown() { return count_colour(312, 6, 120, 13, 11) > 20; }
bool date_shown() { return count_colour(304, 6, 200, 13, 16) > 20 && !warning_shown(); }

TEST_F(StatusBarTest, StaffingWarningAlternatesWithTheDate) {
  const GameRun run = run_game([] {
    open_screen();
    staffing_shortfalls = 3;
    for (int32_t call = 1; call <= 200; ++call) {
      fill_rect(302, 5, 336, 15, 40);
      draw_status_bar();
      const bool drawn = at(302, 5) == 26;
      // Drawn at the first call (the month is new), then at every flip of the phase.
      ASSERT_EQ(drawn, call == 1 || call % 40 == 0) << call;
      if (!drawn) continue;
      const bool warning = (call / 40) % 2 == 0;
      ASSERT_EQ(warning_shown(), warning) << call;
      ASSERT_EQ(date_shown(), !warning) << call;
    }
    // The cohort panel holds the date; the battle never shows the warning or the treasury.
    reset_status_bar();
    ui_mode = 5;
    draw_status_bar();
    EXPECT_TRUE(date_shown());
    ui_mode = 0;
    reset_status_bar();
    view_kind = 2;
    fill_rect(302, 5, 336, 15, 40);
    draw_status_bar();
    EXPECT_TRUE(date_shown());
    EXPECT_EQ(count_colour(540, 6, 98, 13, 16), 0);
    view_kind = 0;
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, RedrawnOnlyWhenTheMoneyOrTheMonthChangesOrAsked) {
  const GameRun run = run_game([] {
    open_screen();
    draw_status_bar();
    const struct {
      void (*change)();
      bool redrawn;
    } cases[] = {
        {[] {}, false},
        {[] { treasury = 5001; }, true},
        {[] { month = 4; }, true},
        {[] { status_bar_dirty = 1; }, true},
        {[] { year = 3; }, false},  // the year shows with the next month
    };
    for (const auto& c : cases) {
      c.change();
      put_pixel(303, 19, 99);
      draw_status_bar();
      EXPECT_EQ(at(303, 19) == 26, c.redrawn);
    }
    EXPECT_EQ(status_bar_dirty, 0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, NegativeTreasuryShowsTheMinusInTheWarningColourEvenAtItsLowest) {
  const GameRun run = run_game([] {
    open_screen();
    treasury = -120;
    draw_status_bar();
    EXPECT_GT(count_colour(560, 6, 78, 13, 11), 10);
    EXPECT_EQ(count_colour(560, 6, 78, 13, 16), 0);
    // The lowest treasury draws as the largest amount draw_number can show.
    treasury = INT32_MIN;
    year = INT32_MIN;
    draw_status_bar();
    const std::vector<uint8_t> shown = grab(560, 5, 78, 15);
    fill_rect(560, 5, 78, 15, 26);
    draw_number(INT32_MAX, '-', " Dn", 560, 6, main_font, 11);
    EXPECT_EQ(grab(560, 5, 78, 15), shown);
    month = 99;  // a damaged saved month draws some text, and nothing beyond the frame
    draw_status_bar();
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// ---- The panel line ----

int32_t line_ink() { return count_colour(488, 267, 144, 15, 16); }

TEST_F(StatusBarTest, PanelLineCyclesPriceAndNameWhileAPricedToolIsOverTheMap) {
  const GameRun run = run_game([] {
    open_screen();
    cursor_on_map = 1;
    highlighted_build_button = 21;  // Commerce
    popup_result = 1;               // its market row
    popup_group = 16;
    select_market_tool();
    panel_feedback_countdown = 31;  // as a panel click leaves it
    std::vector<int32_t> ink;
    for (int32_t frame = 0; frame < 140; ++frame) {
      draw_panel_tooltip();
      ink.push_back(line_ink());
    }
    const int32_t name = ink[0], price = ink[33];
    EXPECT_NE(name, price);
    for (int32_t frame = 0; frame < 140; ++frame) {
      // 33 frames of the name (32..64), then 32 of the price (0..31), and so on.
      const int32_t phase = frame % 65;
      EXPECT_EQ(ink[static_cast<size_t>(frame)], phase < 33 ? name : price) << frame;
    }
    // With a click mode the line stays on the name.
    ui_mode = 4;
    for (int32_t frame = 0; frame < 70; ++frame) {
      draw_panel_tooltip();
      ASSERT_EQ(line_ink(), name) << frame;
    }
    ui_mode = 0;
    // A placement under way shows its cost.
    placement_cost = 1234;
    draw_panel_tooltip();
    const int32_t cost = line_ink();
    EXPECT_NE(cost, price);
    EXPECT_NE(cost, name);
    // Unchanged text is not drawn again.
    put_pixel(489, 280, 99);
    draw_panel_tooltip();
    EXPECT_EQ(at(489, 280), 99);
    EXPECT_EQ(refresh_grid[16 * REFRESH_COLUMNS + 30], 1);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, PanelLineOffTheMapNamesTheButtonUnderThePointer) {
  const GameRun run = run_game([] {
    open_screen();
    cursor_on_map = 0;
    highlighted_build_button = 19;
    const struct {
      uint8_t view;
      int32_t region;
      uint8_t dirty;
      int32_t group, index;
    } cases[] = {
        {0, 24, 0, 0x32, 24}, {0, 0, 0, 0x32, 19}, {0, 24, 1, 0x32, 19}, {1, 21, 0, 0x33, 21}, {1, 2, 0, 0x33, 2},
    };
    for (const auto& c : cases) {
      view_kind = c.view;
      hot_region = c.region;
      status_bar_dirty = c.dirty;
      draw_panel_tooltip();
      const std::vector<uint8_t> shown = grab(488, 267, 144, 15);
      fill_rect(488, 267, 144, 15, 26);
      draw_text_key(c.group, c.index, 490, 268, main_font, 16);
      EXPECT_EQ(grab(488, 267, 144, 15), shown) << c.region;
    }
    view_kind = 0;
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// ---- Notices ----

TEST_F(StatusBarTest, PauseNoticeShowsWhilePausedAndUnpausingMarksTheWholeScreen) {
  const GameRun run = run_game([] {
    open_screen();
    settings.game_paused = 1;
    init_refresh_grid();
    draw_pause_notice();
    EXPECT_NE(at(128, 32), 40);
    EXPECT_NE(at(128 + 14 * 16 - 1, 32 + 4 * 16 - 1), 40);
    EXPECT_EQ(at(128 + 14 * 16, 40), 40);
    EXPECT_EQ(refresh_grid[29 * REFRESH_COLUMNS + 39], 1);  // the change marks everything
    init_refresh_grid();
    draw_pause_notice();
    EXPECT_EQ(refresh_grid[29 * REFRESH_COLUMNS + 39], 0);  // no change: no marks
    settings.game_paused = 0;
    fill_rect(0, 0, 640, 480, 40);
    draw_pause_notice();
    EXPECT_EQ(refresh_grid[29 * REFRESH_COLUMNS + 39], 1);
    EXPECT_EQ(count_colour(128, 32, 224, 64, 40), 224 * 64);  // the box is gone with the redraw
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, QueryNoticeOnlyInQueryMode) {
  const GameRun run = run_game([] {
    open_screen();
    ui_mode = 1;
    draw_query_mode_notice();
    EXPECT_EQ(count_colour(479, 368, 160, 112, 40), 160 * 112);
    ui_mode = 4;
    init_refresh_grid();
    draw_query_mode_notice();
    EXPECT_LT(count_colour(479, 368, 160, 112, 40), 160 * 112 / 4);  // the box of 10 x 7 cells
    EXPECT_NE(at(479, 368), 40);
    EXPECT_NE(at(638, 479), 40);
    EXPECT_EQ(at(478, 400), 40);
    EXPECT_GT(count_colour(488, 440, 152, 32, 16), 20);  // the wrapped line
    EXPECT_EQ(refresh_grid[22 * REFRESH_COLUMNS + 29], 1);
    EXPECT_EQ(refresh_grid[29 * REFRESH_COLUMNS + 39], 1);
    EXPECT_EQ(refresh_grid[21 * REFRESH_COLUMNS + 29], 0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// True when the 24 x 24 close icon (system sheet record 51) is at (x, y).
bool close_icon_at(int32_t x, int32_t y) {
  const uint8_t* r = sprite_record(system_sheet, 51);
  if (r == nullptr) return false;
  const uint8_t* pixels = system_sheet.data + record_data_offset(r);
  for (int32_t row = 0; row < 24; ++row) {
    if (std::memcmp(frame_buffer + (y + row) * 640 + x, pixels + row * record_width(r), 24) != 0) return false;
  }
  return true;
}

TEST_F(StatusBarTest, FastTimeNoticeDrawnWhileNewOrWhenThePopulationChanges) {
  const GameRun run = run_game([] {
    open_screen();
    population = 1234;
    fast_forward = 2;
    draw_fast_time_notice();
    EXPECT_TRUE(close_icon_at(352, 224));
    EXPECT_NE(at(80, 96), 40);
    EXPECT_EQ(at(80 + 320, 96), 40);
    EXPECT_NE(at(80 + 319, 96 + 175), 40);
    EXPECT_GT(count_colour(112, 228, 200, 14, 16), 20);  // the population and "Citizens"
    EXPECT_TRUE(frame_matches_golden("screen_fast_time", GoldenRect{80, 96, 320, 176}));
    fast_forward = 5;
    fill_rect(0, 0, 640, 480, 40);
    draw_fast_time_notice();
    EXPECT_EQ(at(80, 96), 40);  // the same population: not drawn again
    population = 1300;
    draw_fast_time_notice();
    EXPECT_NE(at(80, 96), 40);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, CensusPanel) {
  const GameRun run = run_game([] {
    open_screen();
    population = 4321;
    employment = 87;
    const int64_t before = ShellTest::presents();
    show_census();
    EXPECT_EQ(ShellTest::presents(), before + 1);
    EXPECT_TRUE(close_icon_at(352, 224));
    EXPECT_GT(count_colour(112, 184, 250, 14, 16), 40);
    EXPECT_GT(count_colour(112, 208, 200, 14, 16), 30);
    EXPECT_GT(count_colour(144, 240, 200, 14, 16), 30);  // "Right Click to Exit"
    EXPECT_TRUE(frame_matches_golden("screen_census", GoldenRect{80, 96, 320, 176}));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(StatusBarTest, AnnualSummaryShowsEachChangeUpOrDown) {
  const GameRun run = run_game([] {
    open_screen();
    last_year_population = 2500;
    prior_year_population = 2500;   // unchanged: UP by 0
    last_year_funds = -300;
    prior_year_funds = 1200;        // DOWN by 1500
    last_year_population_tax = 800;
    prior_year_population_tax = 650;
    last_year_industry_tax = 100;
    prior_year_industry_tax = 400;
    show_annual_summary();
    // The bevel frame at (48, 112), 384 x 112, and the close icon at (420, 244).
    EXPECT_EQ(at(100, 112), 31);
    EXPECT_EQ(at(431, 150), 31);
    EXPECT_EQ(at(100, 223), 18);
    EXPECT_EQ(at(48, 150), 18);
    EXPECT_TRUE(close_icon_at(420, 244));
    // The changes from x 288: UP in the dark colour, DOWN in the warning colour.
    const int32_t rows[4] = {128, 146, 164, 182};
    const bool up[4] = {true, false, true, false};
    for (int32_t i = 0; i < 4; ++i) {
      EXPECT_EQ(count_colour(288, rows[i], 140, 14, 11) > 20, !up[i]) << rows[i];
      EXPECT_EQ(count_colour(288, rows[i], 140, 14, 16) > 20, up[i]) << rows[i];
    }
    EXPECT_GT(count_colour(64, 146, 220, 14, 11), 10);  // the negative funds
    EXPECT_TRUE(frame_matches_golden("screen_annual_summary", GoldenRect{16, 48, 448, 240}));
    // The widest change there is, from the lowest funds to the highest, draws within range.
    last_year_funds = INT32_MIN;
    prior_year_funds = INT32_MAX;
    show_annual_summary();
    const std::vector<uint8_t> shown = grab(288, 146, 176, 15);
    fill_rect(288, 146, 176, 15, 0);
    text_advance = 0;
    draw_text_key(0x49, 8, 288, 146, main_font, 11);
    draw_number(INT32_MAX, 0, "Dn)", 288 + text_advance, 146, main_font, 11);
    const std::vector<uint8_t> expected = grab(288, 146, 176, 15);
    for (size_t i = 0; i < shown.size(); ++i) {
      if (expected[i] == 11) {
        ASSERT_EQ(shown[i], 11) << i;
      }
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
