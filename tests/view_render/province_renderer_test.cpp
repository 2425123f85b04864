// SPDX-License-Identifier: MIT
// The province renderer on the synthetic sheets: the fixture province in every zoom and
// orientation against stored pictures, and the geometry of labels, goods, armies, markers and
// flags on the index frame.
#include "game/view/province_renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/gfx/text_file.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/view/city_figures.h"
#include "game/view/city_renderer.h"
#include "game/view/part_tables.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/view_render/province_fixture.h"

namespace {

using ProvinceRenderer = ProvinceViewTest;

std::vector<uint8_t> frame() { return std::vector<uint8_t>(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES); }

TEST_F(ProvinceRenderer, FixtureProvinceInEveryZoomAndOrientation) {
  for (int32_t zoom = 0; zoom < 3; ++zoom) {
    for (int32_t orientation = 0; orientation < 8; orientation += 2) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " orientation " << orientation);
      clear_frame();
      build_fixture_province();
      draw_province_fixture(zoom, orientation);
      EXPECT_EQ(bad_sprite_count, 0);
      const std::string name = "province_view_z" + std::to_string(zoom) + "_o" + std::to_string(orientation);
      EXPECT_TRUE(frame_matches_golden(name, GoldenRect{0, 24, 480, view_bottom - 24}));
    }
  }
}

// Nothing is drawn outside the map view, however the window is scrolled; the four rows below
// the view stop at the table's last row.
TEST_F(ProvinceRenderer, StaysInsideTheMapView) {
  build_fixture_province();
  for (int32_t zoom = 0; zoom < 3; ++zoom) {
    for (const auto& scroll : {std::pair{0, 0}, std::pair{80, 160}, std::pair{36, 66}}) {
      std::memset(frame_buffer, 200, FRAME_BUFFER_BYTES);
      use_province_view(zoom);
      build_view_table(4);
      scroll_x = scroll.first;
      scroll_y = scroll.second;
      clamp_scroll();
      draw_province_view();
      int32_t outside = 0;
      for (int32_t y = 0; y < screen_height; ++y) {
        for (int32_t x = 0; x < screen_width; ++x) {
          const bool inside = x < view_right && y >= 24 && y < view_bottom;
          outside += !inside && frame_buffer[y * screen_width + x] != 200;
        }
      }
      EXPECT_EQ(outside, 0) << "zoom " << zoom << " scroll " << scroll.first << "," << scroll.second;
      EXPECT_EQ(bad_sprite_count, 0);
    }
  }
}

// The province's sprites by bank: bank 0 turns by the house rows from 336, 4 and 8 by the
// province tables, 16 like the ground code its sprite byte names; bank 12 and the empty banks
// draw nothing and are not counted as broken.
TEST_F(ProvinceRenderer, FeatureSpritesByBankAndOrientation) {
  EXPECT_EQ(tile_rotation_table[336 + 2][1], 5);         // a bank-0 corner piece, turned once
  EXPECT_EQ(province_part_table_a[40][1], 43);           // a 3x3 block's corner
  EXPECT_EQ(province_part_table_b[1][2], 2);             // a 2x2 block, turned twice
  EXPECT_EQ(province_part_table_b[150][3], building_part_table_b[150][3]);
  EXPECT_EQ(province_part_table_c[77][2], 77);
  EXPECT_EQ(tile_rotation_table[128 + 16 + 42][1] + 16, 54 + 16);  // bank 16, sprite 16 + 42
  EXPECT_EQ(tile_rotation_table[144 + 115][1], 112);
  EXPECT_EQ(tile_rotation_table[144 + 20][3], 20);

  struct Case {
    uint8_t bank, sprite;
    int32_t orientation;
    const SpriteSheet* sheet;
    int32_t index;  // -1: nothing drawn
  } cases[] = {
      {0, 2, 2, &house_sheet, 5},           {4, 8, 0, &building_sheet_a, 8},
      {8, 1, 4, &building_sheet_b, 2},      {16, 16 + 90, 6, &ground_sheet, 91 + 16},
      {12, 0, 0, nullptr, -1},              {20, 0, 0, nullptr, -1},
      {28, 0, 0, nullptr, -1},              {4, 200, 0, nullptr, -1},
  };
  for (const Case& k : cases) {
    clear_frame();
    use_province_view(0);
    view_orientation = k.orientation;
    reset_province_map();
    ProvinceCell& cell = province_cell(30, 30);
    cell.code = ProvinceCode::CITY;
    cell.draw = k.bank;
    cell.sprite = k.sprite;
    render_cell_offset = province_offset(30, 30);
    bad_sprite_count = 0;
    blit_x = 200;
    blit_y = 200;
    draw_province_ground_sprite(0);
    const std::vector<uint8_t> drawn = frame();
    clear_frame();
    if (k.index >= 0) {
      blit_x = 200;
      blit_y = 200;
      blit_sprite_index = k.index;
      draw_floor_of_sheet(*k.sheet, 0);
    }
    EXPECT_EQ(drawn, frame()) << int(k.bank) << " " << int(k.sprite);
    EXPECT_EQ(bad_sprite_count, 0) << int(k.bank);
    if (k.index >= 0) {
      EXPECT_GT(FRAME_BUFFER_BYTES - count_pixels(0), 0) << int(k.bank);
    }
  }
  view_orientation = 0;
}

// An exit's label stands off the pen by the screen direction of its neighbour: (-8, -8) for a
// north exit in orientation 0, (-w - 60, -12) in orientation 2, w the name's width; "Road to"
// stands 20 rows above; a neighbour entry of 0 names text (6, 0).
TEST_F(ProvinceRenderer, ExitLabelsNameTheNeighbour) {
  struct Case {
    uint8_t code;
    int32_t orientation;
    int32_t name_index;  // text group 6
    int32_t dx, dy;      // from the pen once moved on, w not yet taken off
    bool minus_width;
  } cases[] = {
      {ProvinceCode::LAND_EXIT_FIRST, 0, 2, -8, -8, false},  // north of province 5: province 1
      {ProvinceCode::LAND_EXIT_FIRST, 2, 2, -60, -12, true},
      {ProvinceCode::LAND_EXIT_FIRST + 1, 0, 0, 0, 40, false},  // east of province 5: province 0
      {ProvinceCode::SEA_EXIT_FIRST + 2, 0, 10, -60, 44, true},  // south: province 9
  };
  for (const Case& k : cases) {
    reset_province_map();
    current_province = 5;
    use_province_view(0);
    view_orientation = k.orientation;
    ProvinceCell& cell = province_cell(30, 30);
    cell.code = k.code;
    cell.flags = ProvinceFlag::SITE;
    cell.draw = 12;  // no sprite: the label alone
    render_cell_offset = province_offset(30, 30);
    clear_frame();
    blit_x = 200;
    blit_y = 200;
    draw_province_feature_top(0);
    EXPECT_EQ(blit_x, 200 + view_tile_width);  // the pen moved on
    const std::vector<uint8_t> drawn = frame();
    clear_frame();
    find_text_key(6, k.name_index);
    const int32_t w = measure_string_width(text_string, main_font);
    const int32_t x = 260 + k.dx - (k.minus_width ? w : 0), y = 200 + k.dy;
    draw_text_key(6, k.name_index, x, y, main_font, 32);
    draw_text_key(27, 0, x, y - 20, main_font, 32);
    EXPECT_EQ(drawn, frame()) << int(k.code) << " " << k.orientation;
    EXPECT_GT(count_pixels(32), 0);
  }
  view_orientation = 0;
}

// A warehouse shows the top-sheet sprite of its good at the pen plus (-40, -24), (-20, -12),
// (-10, -6) once the pen moved on, and nothing without goods; on a left-edge half cell the pile
// stands where it would on a whole cell.
TEST_F(ProvinceRenderer, WarehousesShowTheirGoods) {
  struct Case {
    int32_t zoom, part;
    bool goods;
    int32_t dx, dy;  // from the cell's box
  } cases[] = {{0, 0, true, 20, -24}, {1, 0, true, 8, -12}, {2, 0, true, 2, -6},
               {0, 3, true, 20, -24}, {0, 0, false, 0, 0}};
  for (const Case& k : cases) {
    reset_province_map();
    use_province_view(k.zoom);
    ProvinceCell& cell = province_cell(30, 30);
    cell.code = ProvinceCode::WAREHOUSE;
    cell.flags = ProvinceFlag::SITE;
    cell.draw = uint8_t(12 | (k.goods ? WAREHOUSE_HOLDS_GOODS : 0));
    cell.army = 6 << 4 | 3;
    render_cell_offset = province_offset(30, 30);
    clear_frame();
    blit_x = 200 + (k.part == 3 ? view_half_width : 0);
    blit_y = 200;
    draw_province_feature_top(k.part);
    const std::vector<uint8_t> drawn = frame();
    clear_frame();
    if (k.goods) draw_sprite(top_sheet, 15, 200 + k.dx, 200 + k.dy);
    EXPECT_EQ(drawn, frame()) << k.zoom << " " << k.part;
  }
}

// An army's layers stand on one another above the pen's row: the base at x + X - width / 2 - 2
// and y + 24 + dy - H1 - H2 - H3; the screen position is the last layer drawn, 8 right of its
// left; a base alone leaves it unset; in a fort the third layer is left off.
TEST_F(ProvinceRenderer, ArmiesStackTheirLayersAndMarkTheirPosition) {
  use_province_view(0);
  auto height = [](int32_t sprite) { return record_height(sprite_record(figure_sheet, sprite)); };
  auto width = [](int32_t sprite) { return record_width(sprite_record(figure_sheet, sprite)); };
  struct Case {
    const char* what;
    uint8_t l1, l2, l3, supply, facing, step;
    int32_t part;
    int32_t stored;  // the layer whose position is stored, 0 none
  } cases[] = {
      {"three layers", 2, 18, 60, 0, 0, 0, 0, 3},
      {"in a fort", 2, 18, 60, 48, 0, 0, 0, 2},
      {"base alone", 80, 0, 0, 0, 0, 0, 0, 0},
      {"part-way, facing east", 36, 26, 70, 0, 2, 5, 0, 3},
      {"first half cell", 12, 45, 0, 0, 0, 0, 1, 2},
      {"pen not moved", 12, 45, 0, 0, 0, 0, 2, 2},
  };
  for (const Case& k : cases) {
    reset_province_map();
    for (ArmyRecord& a : armies) a = ArmyRecord{};
    put_army(4, ArmyKind::ENEMY_ARMY, 30, 30, k.l1, k.l2, k.l3, k.facing, k.step, k.supply);
    render_cell_offset = province_offset(30, 30);
    clear_frame();
    blit_x = 200;
    blit_y = 200;
    draw_province_army(k.part);
    EXPECT_EQ(blit_x, 200) << k.what;  // the pen stays
    const std::vector<uint8_t> drawn = frame();
    const int32_t t = k.facing & 7;
    const int32_t dx = figure_step_offsets_x[0][t][k.step], dy = figure_step_offsets_y[0][t][k.step];
    const int32_t centre = k.part == 1 ? dx : k.part == 2 ? dx + 30 : dx + 30 - 60;
    const int32_t w = width(k.l1);
    const int32_t h1 = height(k.l1), h2 = k.l2 ? height(k.l2) : 0, h3 = k.l3 ? height(k.l3) : 0;
    const int32_t left = 200 + centre - w / 2 - 2;
    const int32_t top = 200 + 24 + dy - h1 - h2 - h3;
    clear_frame();
    draw_sprite(figure_sheet, k.l1, left, top);
    if (k.l2) draw_sprite(figure_sheet, k.l2, left, top + h1);
    if (k.l3 && k.supply == 0) draw_sprite(figure_sheet, k.l3, left, top + h1 + h2);
    EXPECT_EQ(drawn, frame()) << k.what;
    const int16_t sx = load_i16(armies[4].screen_x), sy = load_i16(armies[4].screen_y);
    if (k.stored == 0) {
      EXPECT_EQ(sx, 0) << k.what;
      EXPECT_EQ(sy, 0) << k.what;
    } else {
      EXPECT_EQ(sx, left + 8) << k.what;
      EXPECT_EQ(sy, k.stored == 3 ? top + h1 + h2 : top + h1) << k.what;
    }
  }
}

// Route markers: the target marker, sprite 6 taken as 16 x 28, over the path marker, sprite 8
// taken as 7 x 7, centred on the cell and standing on its middle row; the flag at the cell's
// centre column. A slot past the table, an army leaving or a site cell draws none of them; on a
// warehouse, whose 0x40 says it holds goods, the flag alone.
TEST_F(ProvinceRenderer, MarkersAndFlagsOfACell) {
  use_province_view(1);
  const uint8_t* target = sprite_record(cursor_sheet, 6);
  const uint8_t* path = sprite_record(cursor_sheet, 8);
  ASSERT_NE(target, nullptr);
  struct Case {
    const char* what;
    uint8_t draw, army, flags, scratch, slot_state, code;
    bool drawn;
  } cases[] = {
      {"target", 0xc0, 0, 0, 0, 0, 0, true},   {"path", 0x40, 0, 0, 0, 0, 0, true},
      {"flag", 0, 0, 0, MARK_PROVINCE_FLAG, 0, 0, true}, {"event", 0, 0, 0, MARK_EVENT, 0, 0, true},
      {"slot past the table", 0xc0, 30, 0, MARK_EVENT, 0, 0, false},
      {"army leaving", 0xc0, 3, 0, MARK_EVENT, ArmySlot::REMOVING, 0, false},
      {"site", 0xc0, 0, ProvinceFlag::SITE, MARK_EVENT, 0, 0, false},
      {"warehouse", 0x40, 0, 0, MARK_EVENT, 0, ProvinceCode::WAREHOUSE, true},
  };
  for (const Case& k : cases) {
    reset_province_map();
    for (ArmyRecord& a : armies) a = ArmyRecord{};
    armies[3].slot_state = k.slot_state;
    flags_shown = 1;
    ProvinceCell& cell = province_cell(30, 30);
    cell.draw = k.draw;
    cell.army = k.army;
    cell.flags = k.flags;
    cell.scratch = k.scratch;
    cell.code = k.code;
    render_cell_offset = province_offset(30, 30);
    clear_frame();
    blit_x = 200;
    blit_y = 200;
    draw_province_army(2);
    const std::vector<uint8_t> drawn = frame();
    clear_frame();
    if (k.drawn) {
      const int32_t m = 200 + view_half_width - 2;
      if (k.draw && k.code != ProvinceCode::WAREHOUSE) {
        const bool big = (k.draw & 0x80) != 0;
        const int32_t w = big ? 16 : 7, h = big ? 28 : 7;
        const int32_t offset = record_data_offset(big ? target : path);
        // The marker's first w x h bytes read as rows of w.
        for (int32_t y = 0; y < h; ++y)
          for (int32_t x = 0; x < w; ++x) {
            const uint8_t v = cursor_sheet.data[offset + y * w + x];
            const int32_t px = m - (w >> 2) + x, py = 200 + view_row_height - h + y;
            if (v != 0 && py >= 24) frame_buffer[py * screen_width + px] = v;
          }
      }
      if (k.scratch) {
        const int32_t sprite = (k.scratch == MARK_EVENT ? 14 : 11) + 1;
        draw_sprite(cursor_sheet, sprite, m, 200 + view_row_height - record_height(sprite_record(cursor_sheet, sprite)));
      }
    }
    EXPECT_EQ(drawn, frame()) << k.what;
    if (k.drawn) {
      EXPECT_GT(FRAME_BUFFER_BYTES - count_pixels(0), 0) << k.what;
    }
  }
  flags_shown = 0;
}

// Broken records are skipped and counted, never read past: a cut feature sheet, an army whose
// base has no record (the cell ends there: no marker either), a damaged second layer.
TEST_F(ProvinceRenderer, BrokenRecordsAreCounted) {
  build_fixture_province();
  draw_province_fixture(0, 0);
  EXPECT_EQ(bad_sprite_count, 0);
  building_sheet_b.size = 8 + 16 * 100;  // the single sites' records (112 on) are gone
  draw_province_view();
  EXPECT_GT(bad_sprite_count, 0);

  // An army whose base or second layer has no record: the cell's marker goes with it.
  for (const auto& [base, second, drawn] : {std::tuple{100, 45, false}, std::tuple{12, 100, true}}) {
    reset_province_map();
    for (ArmyRecord& a : armies) a = ArmyRecord{};
    use_province_view(0);
    std::vector<uint8_t> damaged(figure_sheet.data, figure_sheet.data + figure_sheet.size);
    poke_record(damaged, 100, 4, 400000, 3);  // a data offset no sprite may have
    figure_sheet = SpriteSheet{damaged.data(), int32_t(damaged.size()), int32_t(damaged.size())};
    put_army(2, ArmyKind::RAIDERS, 30, 30, uint8_t(base), uint8_t(second), 0);
    province_cell(30, 30).draw = 0xc0;
    render_cell_offset = province_offset(30, 30);
    clear_frame();
    bad_sprite_count = 0;
    blit_x = blit_y = 200;
    draw_province_army(0);
    EXPECT_EQ(bad_sprite_count, 1) << base;
    EXPECT_EQ(count_pixels(0) < FRAME_BUFFER_BYTES, drawn) << base;  // the base alone
    EXPECT_EQ(load_i16(armies[2].screen_x), 0) << base;
    if (drawn) {
      const std::vector<uint8_t> with_base = frame();
      clear_frame();
      const int32_t w = record_width(sprite_record(figure_sheet, base));
      const int32_t h = record_height(sprite_record(figure_sheet, base));
      const int32_t h2 = record_height(sprite_record(figure_sheet, second));  // its height still counts
      draw_sprite(figure_sheet, base, 200 + 30 - 60 - w / 2 - 2, 200 + 24 - h - h2);
      EXPECT_EQ(with_base, frame());
    }
  }
}

// Each frame sounds the province's ambience and each feature drawn its own.
TEST_F(ProvinceRenderer, TheViewFeedsTheAmbientSounds) {
  build_fixture_province();
  reset_ambient_sounds();
  init_province_ambient_sounds();
  draw_province_fixture(1, 0);
  EXPECT_EQ(ambient_sounds[1].triggered, 1);
  int32_t triggered = 0;
  for (int32_t r = 2; r < AMBIENT_RECORDS; ++r) triggered += ambient_sounds[r].triggered;
  EXPECT_GT(triggered, 1);  // the sites and the armies
  EXPECT_EQ(ambient_sounds[9].triggered, 1);  // legions
  EXPECT_EQ(ambient_sounds[10].triggered, 1);  // rebels
}

}  // namespace
