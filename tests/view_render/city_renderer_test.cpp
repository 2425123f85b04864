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
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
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

// The frame's pixels in a box of (x, y, w, h) equal those of the reference frame.
bool box_matches(const std::vector<uint8_t>& reference, int32_t x, int32_t y, int32_t w, int32_t h) {
  for (int32_t yy = y; yy < y + h; ++yy)
    for (int32_t xx = x; xx < x + w; ++xx)
      if (frame_buffer[yy * screen_width + xx] != reference[size_t(yy * screen_width + xx)]) return false;
  return true;
}

// The debug switches print a cell byte on the even rows, 20 and 10 pixels into the cell's box:
// the scratch byte, or the flag byte when that switch is on; a negative byte by its magnitude
// in colour 3, any other in colour 63. Odd rows show none.
TEST_F(CityRenderer, DebugNumbers) {
  struct Case {
    int32_t x, y;  // the cell; its view row r and column c at this scroll
    uint8_t scratch, flags;
    uint8_t b, c;  // the debug switches
    int32_t shown, colour;  // -1: nothing
  } cases[] = {
      {40, 41, 0xfe, 0, 0, 1, 2, 3},     // row 18, column 3
      {41, 42, 42, 0, 0, 1, 42, 63},     // row 20, column 3
      {40, 41, 0xfe, 0x20, 1, 0, 32, 63},  // the flag byte: a road
      {40, 41, 0, 0, 1, 1, 0, 63},
      {40, 40, 99, 0, 0, 1, -1, 0},      // row 17: an odd row
  };
  // Plain ground everywhere, nothing on it, drawn at zoom 0 and orientation 0 round (40, 40).
  auto draw_flat_city = [] {
    for (CityCell& c : city_map) {
      c = CityCell{};
      c.code = 10;
    }
    flags_shown = 0;
    draw_fixture(0, 0);
  };
  for (const Case& k : cases) {
    debug_flag_b = debug_flag_c = 0;
    draw_flat_city();
    std::vector<uint8_t> reference(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    const int32_t r = 1 + k.x + k.y - scroll_y, c = (80 + k.x - k.y) / 2 - scroll_x;
    const int32_t x = view_cell_screen_x(c, r) + 20, y = view_cell_screen_y(r) + 10;
    city_cell(k.x, k.y).scratch = k.scratch;
    city_cell(k.x, k.y).flags = k.flags;
    debug_flag_b = k.b;
    debug_flag_c = k.c;
    draw_fixture(0, 0);
    std::vector<uint8_t> shown(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    std::memcpy(frame_buffer, reference.data(), FRAME_BUFFER_BYTES);
    if (k.shown >= 0) draw_number(k.shown, 0, nullptr, x, y, main_font, uint8_t(k.colour));
    reference.assign(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    std::memcpy(frame_buffer, shown.data(), FRAME_BUFFER_BYTES);
    EXPECT_TRUE(box_matches(reference, x - 2, y - 2, 30, 14)) << k.x << "," << k.y << " shows " << k.shown;
  }
  // Every even row's cells carry a number: the plain zeros of the last case in colour 63.
  EXPECT_GT(count_pixels(63), 0);
  EXPECT_EQ(count_pixels(3), 0);
  debug_flag_b = debug_flag_c = 0;
}

// In overlay mode a cell's floor is the overlay sprite its colour names: colour - 118, plus 2 on
// a house and 1 on another building from sprite 8 on; 150 is sprite 32 in the land-value report;
// colour 0 on a building, road or wall is sprite 7 (houses) or 0 where the report hides them.
TEST_F(CityRenderer, OverlayFloorsReplaceTheCells) {
  struct Case {
    int32_t x, y;
    uint8_t colour;
    int32_t sprite;
  };
  const struct {
    uint8_t report;
    std::vector<Case> cells;
  } reports[] = {
      {1, {{40, 39, 126, 10}, {39, 41, 126, 9}, {38, 44, 126, 8}, {42, 38, 119, 1}, {41, 37, 150, 32}}},
      {2, {{36, 40, 0, 0}, {40, 38, 0, 7}, {39, 41, 124, 6}}},
  };
  for (const auto& report : reports) {
    build_fixture_city();
    use_zoom(0);
    use_overlay_sheet(0);
    build_view_table(0);
    scroll_x = 36;
    scroll_y = 64;
    overlay_mode = 1;
    overlay_report = report.report;
    // Every other cell shows sprite 1 and hides its building, so no body covers the floors.
    std::memset(overlay_map, 119, sizeof overlay_map);
    for (const Case& k : report.cells) overlay_map[k.y * CITY_SIZE + k.x] = k.colour;
    view_full_redraw = 1;
    draw_city_view();
    EXPECT_EQ(bad_sprite_count, 0);
    const std::vector<uint8_t> drawn(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    for (const Case& k : report.cells) {
      const int32_t r = 1 + k.x + k.y - scroll_y, c = (80 + k.x - k.y) / 2 - scroll_x;
      ASSERT_TRUE(r > 0 && r < view_rows && c > 0 && c < view_columns);
      // The floor of the expected sprite alone, and of its neighbour in the sheet.
      auto floor_of = [&](int32_t sprite) {
        clear_frame();
        blit_x = view_cell_screen_x(c, r);
        blit_y = view_cell_screen_y(r);
        blit_sprite_index = sprite;
        draw_floor_of_sheet(figure_sheet, 0);
        return std::vector<uint8_t>(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
      };
      const std::vector<uint8_t> expected = floor_of(k.sprite), other = floor_of(k.sprite + 1);
      // The inner pixels of the cell's diamond: its own floor, whatever its neighbours draw.
      int32_t same = 0, differ = 0, inner = 0;
      for (int32_t row = 2; row < 2 * view_row_height - 2; ++row) {
        const int32_t q = row < view_row_height ? row : 2 * view_row_height - 1 - row;
        const int32_t y = view_cell_screen_y(r) + row;
        const int32_t left = view_cell_screen_x(c, r) + view_half_width - 2 - 2 * q + 2;
        for (int32_t x = left; x < left + 4 * q - 2; ++x) {
          const size_t at = size_t(y * screen_width + x);
          ++inner;
          same += drawn[at] == expected[at];
          differ += expected[at] != other[at];
        }
      }
      EXPECT_EQ(same, inner) << "cell " << k.x << "," << k.y << " sprite " << k.sprite;
      EXPECT_GT(differ, 0) << "sprites " << k.sprite << " and " << k.sprite + 1 << " look alike";
    }
  }
  overlay_mode = 0;
  overlay_report = 0;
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

// Each animated part is its top-sheet sprite at its offset from the pen, or nothing: shows by
// their timers, arches not at the smallest zoom, the business's sign and goods pile, flames,
// the epidemic, the praefecture and the gateway's arch; the left-edge half cell moves it left.
TEST_F(CityRenderer, AnimatedPartsFollowTheirRules) {
  struct Case {
    const char* what;
    uint8_t code, sprite, state, part;
    int32_t zoom, orientation, arena, coliseum;
    uint8_t left_state;  // byte 9 of the cell west of it
    int32_t half;        // the part argument
    int32_t expect, dx, dy;  // top-sheet sprite (-1 none) and its offset from the pen
  } cases[] = {
      {"arena before its show", 231, 0, 0, 0, 0, 0, 5, 0, 0, 0, -1, 0, 0},
      {"arena show", 231, 0, 0, 0, 0, 0, 6, 0, 0, 0, 59, 0, 4},
      {"arena show turned", 231, 0, 0, 0, 0, 2, 6, 0, 0, 0, 59, 61, -27},
      {"arena show, left-edge half", 231, 0, 0, 0, 0, 0, 6, 0, 0, 1, 59, -30, 4},
      {"coliseum before its show", 232, 0, 0, 0, 0, 0, 0, 8, 0, 0, -1, 0, 0},
      {"coliseum show", 232, 0, 0, 0, 1, 6, 0, 9, 0, 0, 60, -28, -24},
      {"arch at zoom 0", 213, 102, 0, 0, 0, 0, 0, 0, 0, 0, 56, 16, 0},
      {"arch at zoom 1", 213, 102, 0, 0, 1, 0, 0, 0, 0, 0, 56, 8, 0},
      {"no arch at zoom 2", 213, 102, 0, 0, 2, 0, 0, 0, 0, 0, -1, 0, 0},
      {"business sign of good 3", 250, 0, 0, 0, 0, 0, 0, 0, 0, 0, 12, 32, -18},
      {"business sign turned", 250, 0, 0, 0, 1, 4, 0, 0, 0, 0, 12, 19, -40},
      {"goods pile of output 5", 250, 0, 0, 1, 0, 0, 0, 0, 0x50, 0, 29, -54, 22},
      {"no goods below output 1", 250, 0, 0, 1, 0, 0, 0, 0, 0x0f, 0, -1, 0, 0},
      {"flames", 3, 0, 3, 0, 0, 0, 0, 0, 0, 0, 3, 31, 3},
      {"flames at zoom 1", 3, 0, 3, 0, 1, 0, 0, 0, 0, 0, 3, 15, 1},
      {"epidemic", 130, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8, 20, -2},
      {"praefecture", 227, 0, 2, 0, 0, 0, 0, 0, 0, 0, 35, 28, -30},
      {"gateway arch", 192, 0, 0, 0, 0, 2, 0, 0, 0, 0, 33, 0, -23},
      {"plain ground", 40, 0, 0, 0, 0, 0, 0, 0, 0, 0, -1, 0, 0},
  };
  for (const Case& k : cases) {
    reset_city_map();
    CityCell& cell = city_cell(40, 40);
    cell.code = k.code;
    cell.sprite = k.sprite;
    cell.state = k.state;
    cell.part = k.part;
    cell.good = 3;
    city_cell(39, 40).state = k.left_state;
    arena_show_timer = k.arena;
    coliseum_show_timer = k.coliseum;
    city_anim_half = city_anim_eighth = 0;
    use_zoom(k.zoom);
    view_orientation = k.orientation;
    render_cell_offset = city_offset(40, 40);
    clear_frame();
    blit_x = 200;
    blit_y = 200;
    draw_city_animated_parts(k.half);
    EXPECT_EQ(blit_x, 200) << k.what;  // the pen stays
    const std::vector<uint8_t> drawn(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    clear_frame();
    if (k.expect >= 0) draw_sprite(top_sheet, k.expect, 200 + k.dx, 200 + k.dy);
    EXPECT_EQ(std::memcmp(drawn.data(), frame_buffer, FRAME_BUFFER_BYTES), 0) << k.what;
    if (k.expect >= 0) {
      EXPECT_GT(FRAME_BUFFER_BYTES - count_pixels(0), 0) << k.what;
    }
  }
  view_orientation = 0;
  // Flames also sound the fire and raise the alert.
  reset_city_map();
  city_cell(40, 40).code = 3;
  render_cell_offset = city_offset(40, 40);
  city_alert = 0;
  ambient_sounds[6] = AmbientSoundRecord{};
  draw_city_animated_parts(0);
  EXPECT_EQ(ambient_sounds[6].triggered, 1);
  EXPECT_GE(ambient_sounds[6].counter, 190);
  EXPECT_EQ(city_alert, 10);
}

}  // namespace
