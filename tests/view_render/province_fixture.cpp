// SPDX-License-Identifier: MIT
// Painting the fixture province.
#include "tests/view_render/province_fixture.h"

#include "game/data_loader.h"
#include "game/gfx/text_file.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/text/game_text.h"

namespace {

int32_t read_built_text(const char* name, void* buffer, int32_t length, int32_t offset) {
  int32_t count = 0;
  return gametext_read_virtual_file(name, buffer, length, offset, &count) ? count : 0;
}

void put(int32_t x, int32_t y, uint8_t code, uint8_t flags, uint8_t bank = 0, uint8_t sprite = 0, uint8_t bits = 0) {
  ProvinceCell& c = province_cell(x, y);
  c = ProvinceCell{};
  c.code = code;
  c.flags = flags;
  c.draw = bank;
  c.sprite = sprite;
  c.army = bits;
}

// An n x n site anchored at (x, y): byte 7 the part (bit 0 a column on, bit 1 a row on) for
// 2x2 blocks, sprites from base along the footprint's diamond rows as the part tables read them.
void block(int32_t x, int32_t y, int32_t n, uint8_t code, uint8_t flags, uint8_t bank, uint8_t base) {
  for (int32_t b = 0; b < n; ++b) {
    for (int32_t a = 0; a < n; ++a) {
      int32_t rank = 0;
      for (int32_t bb = 0; bb < n; ++bb) {
        for (int32_t aa = 0; aa < n; ++aa) rank += (aa + bb < a + b || (aa + bb == a + b && aa < a)) ? 1 : 0;
      }
      put(x + a, y + b, code, flags, bank, static_cast<uint8_t>(base + rank),
          n == 2 ? static_cast<uint8_t>(b * 2 + a) : 0);
    }
  }
}

constexpr uint8_t SITE = ProvinceFlag::SITE;
constexpr uint8_t BANK_HOUSE = 0, BANK_A = 4, BANK_B = 8, BANK_GROUND = 16;

}  // namespace

void ProvinceViewTest::SetUp() {
  CityViewTest::SetUp();
  ASSERT_GT(load_text_file_from(read_built_text, "q7.eng"), 0);
}

void ProvinceViewTest::TearDown() { CityViewTest::TearDown(); }

void ProvinceViewTest::use_province_view(int32_t zoom) {
  use_province_zoom(zoom);
  view_kind = 1;
  map_width = map_height = PROVINCE_SIZE;
  map_cell_size = PROVINCE_CELL_BYTES;
  map_margin_a = map_margin_b = 10;
}

int32_t ProvinceViewTest::put_army(int32_t slot, uint8_t kind, int32_t x, int32_t y, uint8_t l1, uint8_t l2,
                                   uint8_t l3, uint8_t facing, uint8_t step, uint8_t supply) {
  ArmyRecord& a = armies[slot];
  a = ArmyRecord{};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = kind;
  a.x = static_cast<uint8_t>(x);
  a.y = static_cast<uint8_t>(y);
  store_i32(a.cell_offset, province_offset(x, y));
  a.layers[0] = l1;
  a.layers[1] = l2;
  a.layers[2] = l3;
  a.facing = facing;
  a.sub_step = step;
  a.supply = supply;
  province_cell(x, y).army = static_cast<uint8_t>(slot);
  return slot;
}

void ProvinceViewTest::build_fixture_province() {
  reset_province_map();
  for (ArmyRecord& a : armies) a = ArmyRecord{};
  current_province = 5;  // neighbours north 1, east 0
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y) {
    for (int32_t x = 0; x < PROVINCE_SIZE; ++x) put(x, y, static_cast<uint8_t>((x * 7 + y * 3) % 32), 0);
  }
  // The sea east of column 35, its coast turning with the view.
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y) {
    put(35, y, static_cast<uint8_t>(42 + y % 16), ProvinceFlag::WATER);
    for (int32_t x = 36; x < PROVINCE_SIZE; ++x)
      put(x, y, static_cast<uint8_t>(32 + (x + y) % 8), ProvinceFlag::WATER | ProvinceFlag::CLOSED);
  }
  // Roads: a straight run east-west on row 31, north-south on column 27, crossing at (27, 31).
  for (int32_t x = 23; x <= 33; ++x) put(x, 31, ProvinceCode::ROAD_FIRST, ProvinceFlag::ROAD, BANK_HOUSE, 0);
  for (int32_t y = 24; y <= 30; ++y) put(27, y, ProvinceCode::ROAD_FIRST + 1, ProvinceFlag::ROAD, BANK_HOUSE, 1);
  put(27, 31, ProvinceCode::ROAD_FIRST + 2, ProvinceFlag::ROAD, BANK_HOUSE, 10);
  put(27, 32, ProvinceCode::ROAD_FIRST + 3, ProvinceFlag::ROAD, BANK_HOUSE, 2);
  // A wall with a fort in it, and a gate where the road crosses.
  for (int32_t x = 23; x <= 26; ++x) put(x, 27, ProvinceCode::WALL_FIRST, ProvinceFlag::WALL, BANK_HOUSE, 16);
  put(27, 27, ProvinceCode::FORT, ProvinceFlag::TOWER, BANK_B, 140);
  put(28, 27, ProvinceCode::WALL_FIRST + 1, ProvinceFlag::WALL | ProvinceFlag::ROAD, BANK_HOUSE, 18);
  // Sites.
  block(30, 28, 2, ProvinceCode::CITY, SITE, BANK_B, 0);
  block(32, 32, 2, ProvinceCode::TOWN_FIRST, SITE, BANK_B, 4);
  block(24, 32, 2, ProvinceCode::FARM_FIRST, SITE, BANK_B, 8);
  block(21, 23, 3, ProvinceCode::MOUNTAINS_FIRST, ProvinceFlag::CLOSED, BANK_A, 40);
  put(33, 25, ProvinceCode::HILLS_FIRST, ProvinceFlag::CLOSED, BANK_A, 0);
  put(29, 33, ProvinceCode::WORK_CAMP, SITE, BANK_B, 112);
  put(31, 34, ProvinceCode::WAREHOUSE, SITE, BANK_B | WAREHOUSE_HOLDS_GOODS, 113, 3 << 4 | 5);
  put(33, 35, ProvinceCode::WAREHOUSE, SITE, BANK_B, 113);
  put(26, 29, ProvinceCode::TOWN_SITE, SITE, BANK_B, 114);
  put(34, 29, ProvinceCode::TRIBE_FIRST + 1, SITE, BANK_B, 115);
  put(30, 24, ProvinceCode::LAND_EXIT_FIRST, SITE, BANK_B, 116);
  put(36, 30, ProvinceCode::SEA_EXIT_FIRST + 1, SITE | ProvinceFlag::WATER, BANK_B, 117);
  put(35, 27, ProvinceCode::SHIPYARD_FIRST, SITE | ProvinceFlag::WATER, BANK_GROUND, 16 + 42);
  // Armies of every kind: three layers, a legion in its fort without its third, one part-way
  // between cells, bands of two layers and ships of one.
  put_army(1, ArmyKind::LEGION, 28, 31, 2, 18, 60, 2);
  put_army(2, ArmyKind::LEGION, 27, 27, 3, 19, 55, 0, 0, 48);
  put_army(3, ArmyKind::ENEMY_ARMY, 26, 30, 36, 26, 70, 4, 8);
  put_army(4, ArmyKind::BARBARIANS, 32, 30, 12, 45, 0, 6);
  put_army(5, ArmyKind::RAIDERS, 25, 34, 13, 48, 0, 1, 4);
  put_army(6, ArmyKind::REBELS, 33, 27, 10, 44, 0, 3);
  put_army(7, ArmyKind::MERCHANT_SHIP, 37, 31, 80, 0, 0, 2);
  put_army(8, ArmyKind::ENEMY_SHIP, 38, 28, 95, 0, 0);
  put_army(9, ArmyKind::BARBARIAN_SHIP, 37, 34, 87, 0, 0);
  // A traced route ending in its target marker, one of its cells under the legion.
  for (const auto& [x, y] : {std::pair{29, 32}, std::pair{30, 32}, std::pair{28, 31}}) province_cell(x, y).draw |= 0x40;
  province_cell(31, 32).draw |= 0x80;
  // The player's flag and the last event's marker.
  flags_shown = 1;
  province_cell(28, 33).scratch = MARK_PROVINCE_FLAG;
  province_cell(26, 25).scratch = MARK_EVENT;
}

void ProvinceViewTest::draw_province_fixture(int32_t zoom, int32_t orientation) {
  use_province_view(zoom);
  build_view_table(orientation);
  scroll_x = 40 - view_columns / 2;
  scroll_y = (81 - view_rows / 2) & ~1;
  clamp_scroll();
  draw_province_view();
}

bool ProvinceViewTest::view_cell_of(int32_t x, int32_t y, int32_t& column, int32_t& row) {
  const int32_t offset = province_offset(x, y);
  for (int32_t r = 0; r <= view_rows; ++r) {
    for (int32_t c = 0; c <= view_columns; ++c) {
      const int32_t t = r + scroll_y, u = c + scroll_x;
      if (t >= VIEW_TABLE_ROWS || u >= VIEW_TABLE_COLUMNS) continue;
      if (view_table[t * VIEW_TABLE_COLUMNS + u] == offset) {
        column = c;
        row = r;
        return true;
      }
    }
  }
  return false;
}
