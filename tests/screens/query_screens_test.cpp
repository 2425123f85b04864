// SPDX-License-Identifier: MIT
// The query panel and the map reports drawn on the real host from mkdata's data: the panel's
// frame, buttons and texts where the layout puts them for each page, the legend of a report,
// the report's name on the strip, and golden images of each.
#include "game/screens/query_panel.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/help_viewer.h"
#include "game/screens/status_bar.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/ui/query_dialog.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using QueryScreenTest = ShellTest;

// Pixels lie row by row, 640 to a row, so at(200, 47) reads byte 30280. Nothing is bounds-checked:
// x must stay within 0..639 and y within 0..479.
uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * 640 + x]; }



// Every non-zero pixel of the transparent sprite at (x, y).
bool shows_shape(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y) {
  // An index without a record counts as not shown, so the caller gets a failed check instead of a
  // null read.
  const uint8_t* r = sprite_record(sheet, index);
  if (r == nullptr) return false;
  const int32_t w = record_width(r), h = record_height(r);
  const uint8_t* pixels = sheet.data + record_data_offset(r);
  for (int32_t row = 0; row < h; ++row) {
    for (int32_t c = 0; c < w; ++c) {
      const uint8_t p = pixels[row * w + c];
      // Colour 0 is transparent and is skipped, as are pixels past the right and lower edges. Only
      // those two edges are tested, so x and y must not be negative.
      if (p != 0 && y + row < 480 && x + c < 640 && at(x + c, y + row) != p) return false;
    }
  }
  return true;
}

// Colour 40 goes down last, over whatever entering the view drew. Later checks take 40 to mean
// untouched, such as the line just above a panel's frame.
void enter_city() {
  reset_view_state();
  enter_view_mode();
  fill_rect(0, 0, 640, 480, 40);
}

// The cell's offset must be set before query_city_cell runs, and the page after it, so that the
// page asked for is drawn whatever the query itself chose.
void show_city_query(int32_t x, int32_t y, uint8_t page) {
  query_cell_offset = city_offset(x, y);
  query_city_cell();
  query_page = page;
  // Page numbers double as button places 0..2: page 1 leaves the states 0, 1, 0, with exactly one
  // button pressed.
  for (int32_t i = 0; i < 3; ++i) query_buttons[QUERY_PAGE_BUTTON + i].state = i == page ? 1 : 0;
  query_button_count = 6;
  show_query_panel();
}

// The panel's frame, interior, close icon, bevel and buttons for its row, by the layout.
void expect_panel_at_row(int32_t row, int32_t buttons) {
  // A higher row means a shorter panel, since the bottom stays at 480: row 0 starts at y 48 and
  // row 9 at y 192.
  const int32_t top = 16 * (row + 3);
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, 8, top)) << row;
  // The frame is 28 tiles of 16 pixels wide, so its right corners stand at 8 + 432 = 440.
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 1, 8 + 27 * 16, top)) << row;
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 3, 8, 464)) << row;
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, 8 + 27 * 16, 464)) << row;
  EXPECT_EQ(at(200, top - 1), 40) << row;  // nothing above the frame
  EXPECT_TRUE(shows_sprite(system_sheet, 51, 408, 416)) << row;
  // The bevel loses in height what its top moves down, so its last line stays at 399: row 0 gives
  // 160 + 240 - 1 and row 9 gives 304 + 96 - 1.
  const int32_t bevel_top = 16 * (row + 10), bevel_bottom = bevel_top + 16 * (15 - row) - 1;
  EXPECT_EQ(bevel_bottom, 399);
  EXPECT_EQ(at(200, bevel_top), 31) << row;
  // The side edges are sampled at y 350, which lies inside the bevel for rows up to 11, where it
  // starts at 336. Colour 31 marks the top and right edges, 18 the left and bottom ones.
  EXPECT_EQ(at(431, 350), 31) << row;
  EXPECT_EQ(at(200, bevel_bottom), 18) << row;
  EXPECT_EQ(at(32, 350), 18) << row;
  EXPECT_TRUE(shows_sprite(system_sheet, 56, 232, 408)) << row;
  EXPECT_TRUE(shows_sprite(system_sheet, 58, 280, 408)) << row;
  EXPECT_TRUE(shows_sprite(system_sheet, 60, 328, 408)) << row;
  const int16_t page_sprites[3] = {52, 62, 54};
  const int16_t page_x[3] = {40, 88, 136};
  for (int32_t i = 0; i < 3; ++i) {
    // A page button has two sprites, n and, when pressed, n + 1. Either one counts here, because
    // which page is open differs from test to test.
    const bool shown = shows_sprite(system_sheet, page_sprites[i], page_x[i], 408) ||
                       shows_sprite(system_sheet, page_sprites[i] + 1, page_x[i], 408);
    // The comparison works both ways: with 6 buttons each page button must be there, with 3 none
    // of them may be.
    EXPECT_EQ(shown, buttons == 6) << row << " page button " << i;
  }
}

// Reaches from the panel's top to the foot of the screen; row 9 gives x 8, y 192, 448 wide and 288
// high.
GoldenRect panel_rect(int32_t row) { return {8, 16 * (row + 3), 448, 480 - 16 * (row + 3)}; }

TEST_F(QueryScreenTest, HousePanelAdviceAndTheShrinkingLine) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    // A large house (level 10, falls below 20) at land value 10, without forum access.
    city_cell(30, 30) = {.code = 140, .flags = CityFlag::BUILDING, .amenities = AmenityBit::PRIMITIVE_WATER,
                         .land_value = 10};
    show_city_query(30, 30, QUERY_BUILDING);
    // The row comes from the game's own reading of the cell and page, not from the test;
    // expect_panel_at_row then holds the drawing to it.
    EXPECT_EQ(query_panel_row, 9);
    expect_panel_at_row(9, 6);
    EXPECT_TRUE(shows_sprite(system_sheet, 53, 40, 408));  // page 0 pressed
    EXPECT_EQ(current_help_topic, 145);
    // Text checks ask only for a minimum of pixels in the text's colour, which proves that a line
    // is there. The golden image pins its exact shape.
    EXPECT_GT(count_colour(56, 320, 352, 32, 16), 20);  // the advice (60) from row + 11
    EXPECT_GT(count_colour(72, 280, 330, 14, 13), 20);  // shrinking, in colour 13
    EXPECT_TRUE(frame_matches_golden("query_house", panel_rect(9)));
  });
  // A run that ends early could leave checks inside the lambda unreached, so the result is tested
  // as well, with the run's output printed on failure.
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, BusinessPanelAtRowFive) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    // Lays out a 3 x 3 building: part p sits p % 3 columns right and p / 3 rows down, so part 4
    // lands on (31, 31).
    for (int32_t p = 0; p < 9; ++p) {
      city_cell(30 + p % 3, 30 + p / 3) = {.code = 250, .flags = CityFlag::BUILDING, .part = static_cast<uint8_t>(p)};
    }
    // This has to follow the loop, whose assignment for part 0 replaces the whole cell and would
    // clear the state again. The packed value is 48 + 4 + 1 = 53.
    city_cell(30, 30).state = 3 << 4 | 1 << 2 | 1;  // output 3, a market, some workers
    city_cell(30, 30).good = 2;
    city_cell(29, 31) = {.code = 90, .flags = CityFlag::ROAD, .access = 0x04};
    // Commodity 2 is the good just given to the cell, so the surplus line draws on these figures.
    store_i32(commodities[2].supply_percent, 40);
    store_i32(commodities[2].held, 12);
    // The query opens on part 4 in the middle, while state and good stand only on part 0's cell,
    // so the panel has to find its way back to (30, 30).
    show_city_query(31, 31, QUERY_BUILDING);
    EXPECT_EQ(query_panel_row, 5);
    expect_panel_at_row(5, 6);
    EXPECT_EQ(current_help_topic, 625);
    EXPECT_EQ(choose_business_advice(), 49);
    EXPECT_GT(count_colour(56, 256, 352, 14, 16), 10);   // output line
    EXPECT_GT(count_colour(56, 272, 352, 14, 16), 20);   // advice
    EXPECT_GT(count_colour(56, 336, 352, 14, 16), 20);   // producing
    EXPECT_GT(count_colour(56, 352, 352, 14, 16), 20);   // surplus
    EXPECT_TRUE(frame_matches_golden("query_business", panel_rect(5)));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, PeoplePanelBoxesPicturesNameAndQuote) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    city_cell(30, 30) = {.code = 90, .flags = CityFlag::ROAD};
    const uint8_t kinds[2] = {WalkerKind::FORUM, WalkerKind::SOLDIER};
    // Walkers 3 and 4 are filled in by hand; a cell refers to its walker by that table index in
    // walker1.
    for (int32_t i = 0; i < 2; ++i) {
      WalkerRecord& w = walkers[3 + i];
      w.in_use = 1;
      w.kind = kinds[i];
      w.x = w.y = 30;
      w.sprite_variant = static_cast<uint8_t>(5 + i);
    }
    city_cell(30, 30).walker1 = 3;
    // The second walker is on the neighbouring cell, yet the query on (30, 30) must count two
    // people, so the cells around it are searched too.
    city_cell(31, 30).walker1 = 4;
    show_city_query(30, 30, QUERY_PEOPLE);
    EXPECT_EQ(query_panel_row, 7);
    expect_panel_at_row(7, 6);
    const int32_t box_y = 16 * 7 + 168;
    for (int32_t i = 0; i < 2; ++i) {
      const int32_t x = 48 + 40 * i;
      EXPECT_EQ(at(x + 10, box_y), 31) << i;
      EXPECT_EQ(at(x, box_y + 10), 18) << i;
      EXPECT_EQ(at(x + 1, box_y + 1), 20) << i;
    }
    // Each picture stands 7 pixels right of and 8 below its box's corner. The box shows through
    // its transparent pixels, so only the non-zero ones are compared.
    EXPECT_TRUE(shows_shape(figure_sheet, 54, 55, 16 * 18));
    EXPECT_TRUE(shows_shape(figure_sheet, 110, 95, 16 * 18));
    // The selection frame lies two pixels outside the 24 x 32 box, from (46, 278) to (73, 313). A
    // frame round the second box would start at x 86.
    EXPECT_EQ(at(46, 16 * 7 + 166), 10);  // the selected one's frame
    EXPECT_EQ(at(46 + 27, 16 * 7 + 166 + 35), 10);
    EXPECT_NE(at(86, 16 * 7 + 166), 10);
    EXPECT_GT(count_colour(128, 16 * 7 + 170, 150, 14, 16), 10);  // "2 people in"
    EXPECT_GT(count_colour(88, 16 * 7 + 220, 200, 14, 16), 20);   // "Titus - Forum Clerk"
    EXPECT_GT(count_colour(88, 16 * 7 + 236, 336, 14, 16), 20);   // the quote
    EXPECT_TRUE(frame_matches_golden("query_people", panel_rect(7)));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, AWalkerOutsideTheTablesHasNoPictureOrName) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    // A reference into the table, so the later changes to kind and sprite_variant take effect at
    // the next query without touching the cell.
    WalkerRecord& w = walkers[9];
    w.in_use = 1;
    w.kind = 12;
    w.sprite_variant = 200;
    city_cell(30, 30).walker1 = 9;
    show_city_query(30, 30, QUERY_PEOPLE);
    const int32_t box_y = 16 * 7 + 168;
    // All 660 interior pixels must still have the box's fill colour 20; a single pixel of a
    // picture would break the equality.
    EXPECT_EQ(count_colour(49, box_y + 1, 22, 30, 20), 22 * 30);  // an empty box
    EXPECT_EQ(count_colour(88, 16 * 7 + 220, 300, 14, 16), 0);   // no name, no kind
    EXPECT_GT(count_colour(88, 16 * 7 + 236, 336, 14, 16), 20);  // on the way: quote 15
    // A citizen whose name lies past the pool.
    w.kind = WalkerKind::MARKET;
    show_city_query(30, 30, QUERY_PEOPLE);
    EXPECT_TRUE(shows_shape(figure_sheet, 27, 55, 16 * 18));
    // With variant 200 only the kind's name is drawn. This count is the baseline that variant 0
    // must exceed once a personal name joins it on the same line.
    const int32_t kind_only = count_colour(88, 16 * 7 + 220, 300, 14, 16);
    EXPECT_GT(kind_only, 10);
    w.sprite_variant = 0;
    show_city_query(30, 30, QUERY_PEOPLE);
    EXPECT_GT(count_colour(88, 16 * 7 + 220, 300, 14, 16), kind_only);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, ServicesPanelAtTheTopRow) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    city_cell(30, 30) = {.code = 215, .flags = CityFlag::BUILDING};  // a well: every line grey
    population_growth = 2;
    industry_growth = -9;  // a damaged value reads as the lowest verdict
    show_city_query(30, 30, QUERY_SERVICES);
    EXPECT_EQ(query_panel_row, 0);
    expect_panel_at_row(0, 6);
    // Eleven lines stand 16 pixels apart, from y 172 to 332. Grey is colour 41, and neither of the
    // two other text colours may appear on any of them.
    for (int32_t k = 0; k < 11; ++k) {
      EXPECT_GT(count_colour(56, 172 + 16 * k, 180, 14, 41), 10) << k;
      EXPECT_EQ(count_colour(56, 172 + 16 * k, 180, 14, 16) + count_colour(56, 172 + 16 * k, 180, 14, 11), 0) << k;
    }
    for (int32_t d = 0; d < 6; ++d) EXPECT_GT(count_colour(248, 172 + 16 * d, 180, 14, 41), 10) << d;
    // The growth box runs from y 352 to 391, light edge on top and dark edge below, under the last
    // service line.
    EXPECT_EQ(at(100, 352), 31);  // the growth box
    EXPECT_EQ(at(100, 391), 18);
    EXPECT_GT(count_colour(56, 356, 140, 14, 16), 10);
    EXPECT_GT(count_colour(208, 356, 140, 14, 16), 10);
    EXPECT_GT(count_colour(208, 374, 140, 14, 16), 10);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, ProvincePanelOfATownAndOfTheCity) {
  const GameRun run = run_game([] {
    start_graphics();
    reset_view_state();
    city_province_offset = province_offset(20, 20);
    switch_to_province_view();
    // The fill comes after the switch of view, because expect_panel_at_row wants plain 40 above
    // the frame.
    fill_rect(0, 0, 640, 480, 40);
    province_cell(30, 30) = {.code = 151, .draw = 0x20, .sprite = 53};
    query_cell_offset = province_offset(30, 30);
    query_province_cell();
    query_button_count = 3;
    show_query_panel();
    expect_panel_at_row(9, 3);
    EXPECT_EQ(current_help_topic, 790);
    EXPECT_GT(count_colour(56, 320, 336, 14, 16), 20);  // "A village of some size."
    // Sprite 33 belongs to the city's cell alone; its absence here gives the check after the
    // second query its meaning.
    EXPECT_FALSE(shows_sprite(system_sheet, 33, 248, 262));
    EXPECT_TRUE(frame_matches_golden("query_province_town", panel_rect(9)));
    // The city's own cell: its line and the way there.
    province_cell(30, 30) = {.code = 146, .sprite = 20};
    // query_cell_offset still points at (30, 30), so the replaced cell is read. The city's offset
    // was set to (20, 20), so it is the cell's code that makes this the city.
    query_province_cell();
    show_query_panel();
    EXPECT_TRUE(shows_sprite(system_sheet, 33, 248, 262));
    EXPECT_GT(count_colour(152, 16 * 9 + 72 + 52, 200, 14, 16), 10);
    EXPECT_EQ(choose_province_status(), 6);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// ---- Map reports ----

TEST_F(QueryScreenTest, LandValueLegendIsTheMapsOwnTiles) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    overlay_report = REPORT_LAND_VALUE;
    // While the overlay sheet is in, figure_sheet holds the overlay tiles that the swatches are
    // compared with; it is swapped back at the end.
    swap_overlay_sheet(1);
    show_map_report();
    EXPECT_EQ(overlay_mode, 0);
    EXPECT_EQ(at(481, 49), 16);
    EXPECT_EQ(at(638, 206), 16);
    EXPECT_EQ(at(485, 53), 16);
    EXPECT_EQ(at(634, 72), 16);
    for (int32_t i = 0; i < 9; ++i) {
      EXPECT_EQ(at(487 + 16 * i, 145), 16) << i;
      // The swatch is grade i's overlay tile (colour 126 + 3i, tile 8 + 3i) at half size.
      const uint8_t* r = sprite_record(figure_sheet, 8 + 3 * i);
      ASSERT_NE(r, nullptr);
      const int32_t w = record_width(r), h = record_height(r);
      const uint8_t* pixels = figure_sheet.data + record_data_offset(r);
      int32_t matched = 0;
      EXPECT_EQ(at(487 + 16 * i, 161), 16) << i;  // 17 x 17 frames sharing their edges
      EXPECT_EQ(at(503 + 16 * i, 153), 16) << i;
      for (int32_t j = 0; j < 15; ++j) {
        for (int32_t c = 0; c < 15; ++c) {
          // The swatch takes every second pixel around the tile's centre: for a tile 58 wide, c =
          // 0..14 reads columns 15 to 43.
          const int32_t sx = w / 2 - 14 + 2 * c, sy = h / 2 - 14 + 2 * j;
          if (sx < 0 || sy < 0 || sx >= w || sy >= h || pixels[sy * w + sx] == 0) continue;
          ASSERT_EQ(at(488 + 16 * i + c, 146 + j), pixels[sy * w + sx]) << i;
          ++matched;
        }
      }
      // Points that are transparent or off the tile were skipped, so without this minimum, out of
      // 225, the loop could pass having compared nothing.
      EXPECT_GT(matched, 100) << i;
    }
    EXPECT_GT(count_colour(496, 170, 40, 14, 16), 5);  // Low
    EXPECT_GT(count_colour(592, 170, 40, 14, 16), 5);  // High
    EXPECT_TRUE(frame_matches_golden("report_legend_land_value", GoldenRect{480, 48, 160, 160}));
    // Three rows for water: the swatches' frames and their texts.
    overlay_report = REPORT_WATER;
    show_map_report();
    for (int32_t i = 0; i < 3; ++i) {
      EXPECT_EQ(at(487, 145 + 20 * i), 16) << i;
      EXPECT_GT(count_colour(512, 148 + 20 * i, 100, 14, 16), 10) << i;
    }
    // In a gradient, x 508 would lie on the top edge of the second swatch, which spans 503 to 519.
    EXPECT_NE(at(508, 145), 16);  // no gradient
    swap_overlay_sheet(0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, SwatchReadsOnlyInsideASmallTile) {
  const GameRun run = run_game([] {
    start_graphics();
    reset_view_state();
    // The zoom has to be set before the overlay sheet is swapped in, so that the far zoom's small
    // tiles are the ones loaded.
    zoom_level = 2;
    enter_view_mode();
    swap_overlay_sheet(1);
    fill_rect(480, 100, 40, 40, 40);
    draw_report_swatch(126, 490, 110);
    const uint8_t* r = sprite_record(figure_sheet, 8);
    ASSERT_NE(r, nullptr);
    ASSERT_LT(record_width(r), 32);  // the far zoom's tile is smaller than the block reads
    EXPECT_EQ(at(489, 109), 16);
    EXPECT_EQ(at(505, 125), 16);
    int32_t drawn = 0;
    for (int32_t y = 110; y < 125; ++y) {
      for (int32_t x = 490; x < 505; ++x) drawn += at(x, y) != 40;
    }
    EXPECT_GT(drawn, 0);
    // Half-size sampling of a w x h tile can give at most half of each side, rounded up: 14 x 7
    // gives 7 * 4 = 28. More pixels would mean reads outside the tile.
    EXPECT_LE(drawn, (record_width(r) + 1) / 2 * ((record_height(r) + 1) / 2));
    // Colours without an overlay tile of their own draw the frame alone.
    for (int32_t colour : {100, 153, 255}) {
      fill_rect(480, 100, 40, 40, 40);
      draw_report_swatch(colour, 490, 110);
      EXPECT_EQ(at(489, 109), 16) << colour;
      // The area is refilled for each colour, so all 15 x 15 pixels inside the frame must still be
      // 40. Grades end at 126 + 24 = 150, which makes 153 the first step past them.
      EXPECT_EQ(count_colour(490, 110, 15, 15, 40), 225) << colour;
    }
    swap_overlay_sheet(0);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(QueryScreenTest, ReportTitleWhileItsCountRuns) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    overlay_report = REPORT_SECURITY;
    overlay_changed = 0;
    const auto title_drawn = [] { return count_colour(482, 28, 122, 16, 26) > 0; };
    // A count of 2 allows two drawings, each taking one off; the third call, on a wiped strip,
    // must draw nothing.
    report_title_redraw_count = 2;
    draw_map_report_title();
    EXPECT_TRUE(title_drawn());
    EXPECT_GT(count_colour(484, 29, 100, 14, 16), 10);  // "Security"
    for (int32_t y = 48; y <= 208; ++y) {
      ASSERT_EQ(at(478, y), 31) << y;
      ASSERT_EQ(at(479, y), 18) << y;
    }
    EXPECT_EQ(at(604, 36), 40);  // the overview's part of the strip is left alone
    EXPECT_EQ(report_title_redraw_count, 1);
    draw_map_report_title();
    EXPECT_EQ(report_title_redraw_count, 0);
    fill_rect(470, 24, 170, 190, 40);
    draw_map_report_title();
    EXPECT_FALSE(title_drawn());
    // A report just chosen is named once more, then not again.
    overlay_changed = 1;
    // The count is already 0, so the changed flag alone causes this drawing, and the call clears
    // it.
    draw_map_report_title();
    EXPECT_TRUE(title_drawn());
    EXPECT_EQ(overlay_changed, 0);
    fill_rect(470, 24, 170, 190, 40);
    draw_map_report_title();
    EXPECT_FALSE(title_drawn());
    // Only in the city view; a damaged report number names the first report.
    overlay_report = 77;
    report_title_redraw_count = 1;
    view_kind = 1;
    draw_map_report_title();
    EXPECT_FALSE(title_drawn());
    view_kind = 0;
    // The call in the other view must not use up the count of 1: the title appears now without the
    // count being set again.
    draw_map_report_title();
    EXPECT_TRUE(title_drawn());
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
