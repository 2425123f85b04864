// SPDX-License-Identifier: MIT
// The city renderer on the synthetic sheets: the fixture city in every zoom and orientation,
// compared with stored pictures, and the cell rules that a picture alone does not pin down.
#include "game/view/city_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/sim/city_map.h"
#include "game/sim/map_flags.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/view/overlays.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_figures.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/view_render/city_fixture.h"

namespace {

using CityRenderer = CityViewTest;

TEST_F(CityRenderer, FixtureCityInEveryZoomAndOrientation) {
  for (int32_t zoom = 0; zoom < 3; ++zoom) {
    for (int32_t orientation = 0; orientation < 8; orientation += 2) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " orientation " << orientation);
      clear_frame();
      build_fixture_city();
      draw_fixture(zoom, orientation);
      EXPECT_EQ(bad_sprite_count, 0);
      const std::string name = "city_view_z" + std::to_string(zoom) + "_o" + std::to_string(orientation);
      EXPECT_TRUE(frame_matches_golden(name, GoldenRect{0, 24, 480, view_bottom - 24}));
    }
  }
}

// Nothing is drawn outside the map view, however the window is scrolled.
TEST_F(CityRenderer, StaysInsideTheMapView) {
  build_fixture_city();
  for (int32_t zoom = 0; zoom < 3; ++zoom) {
    for (const auto& scroll : {std::pair{0, 0}, std::pair{80, 160}, std::pair{36, 66}}) {
      std::memset(frame_buffer, 200, FRAME_BUFFER_BYTES);
      use_zoom(zoom);
      build_view_table(2);
      scroll_x = scroll.first;
      scroll_y = scroll.second;
      clamp_scroll();
      view_full_redraw = 1;
      draw_city_view();
      int32_t outside = 0;
      for (int32_t y = 0; y < screen_height; ++y) {
        for (int32_t x = 0; x < screen_width; ++x) {
          const bool inside = x < view_right && y >= 24 && y < view_bottom;
          outside += !inside && frame_buffer[y * screen_width + x] != 200;
        }
      }
      EXPECT_EQ(outside, 0) << "zoom " << zoom << " scroll " << scroll.first << "," << scroll.second;
    }
  }
}

// Banks 24 and 28 draw nothing; damaged records are skipped and counted, never read past.
TEST_F(CityRenderer, EmptyBanksAndBrokenRecords) {
  build_fixture_city();
  draw_fixture(0, 0);
  std::vector<uint8_t> before(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);

  city_cell(40, 39).draw = 24;  // a house in the empty bank
  clear_frame();
  draw_fixture(0, 0);
  EXPECT_EQ(bad_sprite_count, 0);
  EXPECT_NE(std::memcmp(before.data(), frame_buffer, FRAME_BUFFER_BYTES), 0);

  // A house sheet cut short and a walker whose sprite has no record.
  build_fixture_city();
  use_zoom(0);
  house_sheet.size = 200;
  store_i16(walkers[1].draw_sprite, 30000);
  build_view_table(0);
  scroll_x = 36;
  scroll_y = 66;
  draw_city_view();
  EXPECT_GT(bad_sprite_count, 4);
}

// The debug switches print a cell byte on every cell of the even rows.
TEST_F(CityRenderer, DebugNumbers) {
  build_fixture_city();
  draw_fixture(0, 0);
  const int32_t plain = count_pixels(63);
  debug_flag_c = 1;
  city_cell(40, 41).scratch = 0xfe;  // -2, on an even view row: shown as 2 in colour 3
  draw_fixture(0, 0);
  EXPECT_GT(count_pixels(63), plain);
  EXPECT_GT(count_pixels(3), 0);
}

TEST_F(CityRenderer, OverlayFloorsReplaceTheCells) {
  build_fixture_city();
  draw_fixture(0, 0);
  std::vector<uint8_t> plain(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
  overlay_mode = 1;
  overlay_report = 1;
  for (uint8_t& v : overlay_map) v = 126;  // land value: sprite 8, 9 on buildings, 10 on houses
  draw_fixture(0, 0);
  EXPECT_NE(std::memcmp(plain.data(), frame_buffer, FRAME_BUFFER_BYTES), 0);
  EXPECT_EQ(bad_sprite_count, 0);
}

// At zoom 0 and orientation 6, a walker facing 5 moves in relative direction 7: one step
// into its move it is drawn 28 rows lower than at the move's start.
TEST_F(CityRenderer, WalkerStepOffsets) {
  EXPECT_EQ(figure_step_offsets_y[0][7][1], 28);
  EXPECT_EQ(figure_step_offsets_x[0][1][1], -56);
  EXPECT_EQ(figure_step_offsets_x[2][5][3], 9);
  EXPECT_EQ(figure_step_offsets_y[1][2][1], -6);

  auto top_row = [&](uint8_t step) {
    build_fixture_city();
    for (WalkerRecord& w : walkers) w = WalkerRecord{};
    for (CityCell& c : city_map) c.walker1 = c.walker2 = 0;
    flags_shown = 0;
    walkers[1].facing = 5;
    walkers[1].sub_step = step;
    store_i16(walkers[1].draw_sprite, 3);
    city_cell(40, 40).walker1 = 1;
    use_zoom(0);
    build_view_table(6);
    scroll_x = 36;
    scroll_y = 66;
    std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
    draw_city_figure_pass();
    for (int32_t y = 0; y < screen_height; ++y) {
      for (int32_t x = 0; x < screen_width; ++x) {
        if (frame_buffer[y * screen_width + x] != 0) return y;
      }
    }
    return -1;
  };
  const int32_t at_start = top_row(0);
  ASSERT_GE(at_start, 0);
  EXPECT_EQ(top_row(1), at_start + 28);
}

// The aqueduct lift: 2 rows lower on an aqueduct and for 16 frames after, else 2 rows higher.
TEST_F(CityRenderer, AqueductLift) {
  build_fixture_city();
  use_zoom(0);
  build_view_table(0);
  walkers[9] = WalkerRecord{};
  walkers[9].facing = 2;
  store_i16(walkers[9].draw_sprite, 3);
  city_cell(40, 40).walker1 = 9;
  render_cell_offset = city_offset(40, 40);
  draw_cell_figures(0);
  EXPECT_EQ(walkers[9].lift, 0);
  city_cell(40, 40).flags |= CityFlag::AQUEDUCT;
  draw_cell_figures(0);
  EXPECT_EQ(walkers[9].lift, 16);
  city_cell(40, 40).flags = 0;
  draw_cell_figures(0);
  EXPECT_EQ(walkers[9].lift, 15);
}

// A broken first walker ends the cell: the second walker and the flag are not drawn either.
TEST_F(CityRenderer, BrokenWalkerEndsItsCell) {
  build_fixture_city();
  use_zoom(0);
  build_view_table(0);
  walkers[9] = WalkerRecord{};
  walkers[10] = WalkerRecord{};
  store_i16(walkers[10].draw_sprite, 3);
  CityCell& cell = city_cell(40, 40);
  cell.walker1 = 10;
  cell.scratch = MARK_CITY_FLAG;
  flags_shown = 1;
  render_cell_offset = city_offset(40, 40);
  blit_x = 200;
  blit_y = 200;
  draw_cell_figures(0);
  const int32_t drawn = FRAME_BUFFER_BYTES - count_pixels(0);
  EXPECT_GT(drawn, 0);
  clear_frame();
  cell.walker1 = 9;
  cell.walker2 = 10;
  store_i16(walkers[9].draw_sprite, -5);  // no such record
  bad_sprite_count = 0;
  draw_cell_figures(0);
  EXPECT_EQ(count_pixels(0), FRAME_BUFFER_BYTES);
  EXPECT_EQ(bad_sprite_count, 1);
}

// Shows are timed by the month; arches are left out at the smallest zoom.
TEST_F(CityRenderer, AnimatedPartsFollowTheirRules) {
  auto draws_something = [&](uint8_t code, uint8_t sprite, int32_t zoom) {
    reset_city_map();
    city_cell(40, 40).code = code;
    city_cell(40, 40).sprite = sprite;
    city_cell(40, 40).good = 3;
    use_zoom(zoom);
    render_cell_offset = city_offset(40, 40);
    std::memset(frame_buffer, 0, FRAME_BUFFER_BYTES);
    blit_x = 200;
    blit_y = 200;
    draw_city_animated_parts(0);
    for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) {
      if (frame_buffer[i] != 0) return true;
    }
    return false;
  };
  arena_show_timer = 5;
  EXPECT_FALSE(draws_something(231, 0, 0));
  arena_show_timer = 6;
  EXPECT_TRUE(draws_something(231, 0, 0));
  EXPECT_TRUE(draws_something(213, 102, 1));  // ground code 86: an arch
  EXPECT_FALSE(draws_something(213, 102, 2));
  EXPECT_TRUE(draws_something(250, 0, 0));    // the business's sign
  EXPECT_FALSE(draws_something(40, 0, 0));    // plain ground has no part
  city_alert = 0;
  ambient_sounds[6] = AmbientSoundRecord{};
  EXPECT_TRUE(draws_something(3, 0, 0));      // burning rubble: flames, the fire's sound, the alert
  EXPECT_EQ(ambient_sounds[6].triggered, 1);
  EXPECT_GE(ambient_sounds[6].counter, 190);
  EXPECT_EQ(city_alert, 10);
}

}  // namespace
