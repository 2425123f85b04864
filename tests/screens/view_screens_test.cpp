// SPDX-License-Identifier: MIT
// The view screens on the real host: the side panels from their interface sheets, the lines,
// titles, bars and palettes of each view, checked by their geometry and against golden images
// that leave out the map view and the minimap; and what a missing or damaged sheet does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/status_bar.h"
#include "game/services.h"
#include "game/sim/finance.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/ui/menu_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/golden.h"
#include "tests/support/shell_fixture.h"
#include "tools/battlerun/sample_battles.h"

namespace {

using ViewScreenTest = ShellTest;

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * screen_width + x]; }

// True when picture `index` of the sheet's bytes is on the frame at its home position, from row
// `first` of it (the status bar covers the top of picture 0).
bool picture_shown(const std::string& sheet, int32_t index, int32_t first = 0) {
  const SpriteSheet s{reinterpret_cast<uint8_t*>(const_cast<char*>(sheet.data())), static_cast<int32_t>(sheet.size()),
                      static_cast<int32_t>(sheet.size())};
  const uint8_t* r = sprite_record(s, index);
  if (r == nullptr) return false;
  const int32_t w = record_width(r), h = record_height(r), x = record_home_x(r), y = record_home_y(r);
  const uint8_t* pixels = s.data + record_data_offset(r);
  for (int32_t row = first; row < h; ++row) {
    if (std::memcmp(frame_buffer + (y + row) * screen_width + x, pixels + row * w, static_cast<size_t>(w)) != 0) {
      return false;
    }
  }
  return true;
}

int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) n += at(c, r) == colour;
  }
  return n;
}

bool palette_is(const uint8_t* palette) {
  // Colour 0 is forced black on every whole-palette change.
  return std::memcmp(current_palette + 3, palette + 3, PALETTE_BYTES - 3) == 0;
}

void the_year(int32_t y, int32_t m, int32_t money) {
  year = y;
  month = m;
  treasury = money;
}

TEST_F(ViewScreenTest, CityScreen) {
  const GameRun run = run_game([] {
    start_graphics();
    the_year(-250, 3, 5000);
    reset_view_state();
    enter_view_mode();
    const std::string sheet = data_file("int_city.pl8");
    // The two lines beside the minimap, above the panel's pictures 2 and 3.
    for (int32_t y = 48; y <= 207; ++y) {
      ASSERT_EQ(at(478, y), 31) << y;
      ASSERT_EQ(at(479, y), 18) << y;
    }
    EXPECT_TRUE(picture_shown(sheet, 0, 24));  // the strip above the minimap
    EXPECT_TRUE(picture_shown(sheet, 3));
    // The menu titles from x 10 at y 6 on the light bars, and the status bar's light box.
    EXPECT_EQ(menu_bar[0].left_x, 10);
    EXPECT_GT(count_colour(10, 6, menu_bar[0].right_x - 10, 12, 16), 10);
    EXPECT_EQ(at(302, 5), 26);
    EXPECT_EQ(at(637, 19), 26);
    EXPECT_GT(count_colour(304, 6, 200, 13, 16), 20);  // the date
    EXPECT_GT(count_colour(560, 6, 70, 13, 16), 10);   // the treasury
    EXPECT_EQ(count_colour(302, 5, 336, 15, 11), 0);
    EXPECT_TRUE(palette_is(city_palette));
    EXPECT_EQ(panel_redraw_count, 1);  // two asked, one drawn with the screen
    EXPECT_EQ(status_bar_dirty, 0);
    EXPECT_EQ(report_title_redraw_count, 1);
    EXPECT_TRUE(frame_matches_golden("screen_city_panel", GoldenRect{480, 208, 160, 272}));
    EXPECT_TRUE(frame_matches_golden("screen_status_bar", GoldenRect{0, 0, 640, 24}));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(ViewScreenTest, ProvinceScreen) {
  const GameRun run = run_game([] {
    start_graphics();
    the_year(12, 11, -40);
    reset_view_state();
    city_province_offset = 0;
    switch_to_province_view();
    const std::string sheet = data_file("int_prov.pl8");
    EXPECT_TRUE(picture_shown(sheet, 0, 24));
    EXPECT_TRUE(picture_shown(sheet, 3));
    EXPECT_NE(at(478, 100), 31);  // no lines beside the province's minimap
    EXPECT_TRUE(palette_is(province_palette));
    EXPECT_GT(count_colour(560, 6, 70, 13, 11), 10);  // a debt in the warning colour
    view_full_redraw = 0;
    report_title_redraw_count = 0;
    show_province_interface(0);
    EXPECT_EQ(view_full_redraw, 0);  // left to the view's own requests
    EXPECT_EQ(report_title_redraw_count, 0);
    EXPECT_TRUE(frame_matches_golden("screen_province_panel", GoldenRect{480, 208, 160, 272}));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(ViewScreenTest, BattleScreen) {
  const GameRun run = run_game([] {
    start_graphics();
    the_year(-100, 0, 777);
    sample_battles::put_armies(sample_battles::FIXTURES[0]);
    armies[2].name = 13;  // the Gauls
    reset_battle_controls();
    prepare_battle_view(1);
    set_up_battlefield();
    enter_view_mode();
    const std::string sheet = data_file("int_batl.pl8");
    EXPECT_TRUE(picture_shown(sheet, 1));
    EXPECT_TRUE(picture_shown(sheet, 2));
    EXPECT_GT(count_colour(50, 370, 100, 14, 16), 10);  // the enemy's name
    EXPECT_GT(count_colour(50, 424, 100, 14, 16), 10);  // "Romans"
    EXPECT_EQ(view_full_redraw, 4);
    const std::string palette = data_file("batlfix2.256");
    ASSERT_GE(palette.size(), 768u);
    EXPECT_EQ(std::memcmp(picture_palette, palette.data(), 768), 0);
    EXPECT_TRUE(palette_is(picture_palette));
    // The battle frame draws the bar the screen asked for: the date, no treasury.
    EXPECT_EQ(status_bar_dirty, 1);
    draw_status_bar();
    EXPECT_GT(count_colour(304, 6, 200, 13, 16), 20);
    EXPECT_EQ(count_colour(560, 6, 70, 13, 16), 0);
    // The panel right of the battle minimap, and the bars along the top.
    EXPECT_TRUE(frame_matches_golden("screen_battle_panel", GoldenRect{282, 360, 358, 120}));
    EXPECT_TRUE(frame_matches_golden("screen_battle_bars", GoldenRect{0, 0, 640, 24}));
    // The far zoom leaves its left columns black; an enemy outside the army table has no name.
    battle_zoom_out();
    fill_rect(0, 24, 640, 456, 77);
    battle_enemy_army = 26;
    show_battle_interface(0);
    EXPECT_EQ(count_colour(0, 24, 6, 336, 0), 6 * 336);
    EXPECT_EQ(count_colour(50, 370, 100, 14, 16), 0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(ViewScreenTest, MissingSheetKeepsTheScreen) {
  const GameRun run = run_game([this] {
    start_graphics();
    reset_view_state();
    enter_view_mode();
    for (const char* name : {"int_city.pl8", "int_prov.pl8", "int_batl.pl8"}) hide(name);
    fill_rect(0, 0, 640, 480, 77);
    uint8_t palette[PALETTE_BYTES];
    std::memcpy(palette, current_palette, sizeof palette);
    show_city_interface(0);
    show_province_interface(0);
    show_battle_interface(0);
    EXPECT_EQ(count_colour(0, 0, 640, 480, 77), 640 * 480);
    EXPECT_EQ(std::memcmp(palette, current_palette, sizeof palette), 0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(ViewScreenTest, PicturesPastTheSheetsBytesDrawNothing) {
  const std::string sheet = data_file("int_city.pl8");
  const SpriteSheet whole{reinterpret_cast<uint8_t*>(const_cast<char*>(sheet.data())), static_cast<int32_t>(sheet.size()),
                          static_cast<int32_t>(sheet.size())};
  const int32_t second_starts = record_data_offset(sprite_record(whole, 1));
  const GameRun run = run_game([this, &sheet, second_starts] {
    start_graphics();
    reset_view_state();
    // Pictures 1 and on lose their pixels; then picture 0 its records too.
    for (const size_t keep : {static_cast<size_t>(second_starts) + 100, size_t{8 + 16}}) {
      replace("int_city.pl8", sheet.substr(0, keep));
      city_panel_index.size = 0;  // so the button states draw no piece from the cut file
      fill_rect(0, 0, 640, 480, 77);
      show_city_interface(0);
      EXPECT_EQ(picture_shown(sheet, 0, 24), keep > 100) << keep;
      EXPECT_FALSE(picture_shown(sheet, 1)) << keep;
      EXPECT_EQ(count_colour(480, 408, 160, 72, 77), 160 * 72) << keep;  // picture 3's place
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
