// SPDX-License-Identifier: MIT
// Byte layout of the map cells and the object records, and the static tables keyed by code.
#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_records.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"

namespace {

// Pins down the byte layout that offsets, records and code tables rely on. Map cells are addressed
// by byte offset as well as by column and row, and both ways have to meet at the same address.
// Record fields are measured from the start of a record, and fields that are not aligned are
// written and read through the load and store helpers. The last tests check the tables for
// building sizes, house sprites and part order against each other and against computed values.
// Tests here use no map fixture and depend on no order.
int32_t byte_distance(const void* from, const void* to) {
  return int32_t(static_cast<const uint8_t*>(to) - static_cast<const uint8_t*>(from));
}

TEST(MapRecords, CellOffsetsMatchTheRowLayout) {
  // A city cell takes 20 bytes and a row 80 cells, 1600 bytes: 79 * 20 + 79 * 1600 = 127980.
  // Province cells take 8 bytes in rows of 60, so 59 * 8 + 59 * 480 = 28792.
  EXPECT_EQ(city_offset(79, 79), 127980);
  EXPECT_EQ(byte_distance(city_map, &city_cell(79, 79)), 127980);
  EXPECT_EQ(byte_distance(city_map, &city_cell(3, 2)), 3 * 20 + 2 * 1600);
  EXPECT_EQ(province_offset(59, 59), 28792);
  EXPECT_EQ(byte_distance(province_map, &province_cell(59, 59)), 28792);
  EXPECT_EQ(byte_distance(battle_grid, &battle_cell(51, 51)), (51 * 52 + 51) * 4);
  EXPECT_EQ(&city_cell_at(127980), &city_cell(79, 79));
  EXPECT_EQ(&province_cell_at(28792), &province_cell(59, 59));
}

// A valid offset is not negative, lies below the map's size and is a multiple of the cell size.
// The same number can be valid on one map only: 28800 is city cell 1440 but the first byte past
// the province map, and 20 is no multiple of 8.
TEST(MapRecords, OffsetValidityRejectsWhatNamesNoCell) {
  struct Case {
    int32_t offset;
    bool city, province;
  } cases[] = {{0, true, true},           {20, true, false},         {8, false, true},
               {127980, true, false},     {128000, false, false},    {28792, false, true},
               {28800, true, false},      {-20, false, false},       {21, false, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(city_offset_valid(c.offset), c.city) << c.offset;
    EXPECT_EQ(province_offset_valid(c.offset), c.province) << c.offset;
  }
}

// The sizes are written out as numbers so that a changed cell or record shows up here: 80 * 80 *
// 20 = 128000 for the city, 60 * 60 * 8 = 28800 for the province, and 20 slots of 4 bytes for each
// flag list.
TEST(MapRecords, TableSizesAreTheSavedSizes) {
  struct Case {
    const char* name;
    size_t size, expected;
  } cases[] = {
      {"city_map", sizeof city_map, 128000},       {"province_map", sizeof province_map, 28800},
      {"fire_sectors", sizeof fire_sectors, 100},  {"walkers", sizeof walkers, 11658},
      {"armies", sizeof armies, 4550},             {"battle_grid", sizeof battle_grid, 10816},
      {"battle_formations", sizeof battle_formations, 3978},
      {"battle_soldiers", sizeof battle_soldiers, 201 * 96},
      {"missiles", sizeof missiles, 201 * 49},     {"city_flags", sizeof city_flags, 80},
      {"province_flags", sizeof province_flags, 80}, {"event_markers", sizeof event_markers, 80},
  };
  for (const Case& c : cases) EXPECT_EQ(c.size, c.expected) << c.name;
}

// Inserting or widening a field shifts those behind it, so a change near the front of a record
// fails many rows at once. Offsets such as 163 for the army's previous cell leave no room for
// alignment padding.
TEST(MapRecords, FieldOffsetsAreTheRecordLayouts) {
  CityCell cc{};
  ProvinceCell pc{};
  WalkerRecord w{};
  ArmyRecord a{};
  struct Case {
    const char* name;
    const void* record;
    const void* field;
    int32_t expected;
  } cases[] = {
      {"city code", &cc, &cc.code, 0},           {"city scratch", &cc, &cc.scratch, 2},
      {"city part", &cc, &cc.part, 5},           {"city walker1", &cc, &cc.walker1, 7},
      {"city walker2", &cc, &cc.walker2, 8},     {"city access", &cc, &cc.access, 10},
      {"city entertainment", &cc, &cc.entertainment, 12},
      {"city land value", &cc, &cc.land_value, 15}, {"city security", &cc, &cc.security, 17},
      {"city good", &cc, &cc.good, 19},          {"province army", &pc, &pc.army, 7},
      {"province step cost", &pc, &pc.step_cost, 5},
      {"walker offset", &w, &w.cell_offset, 6},  {"walker sub x", &w, &w.sub_x, 10},
      {"walker dest", &w, &w.dest_x, 12},        {"walker state", &w, &w.state, 16},
      {"walker route", &w, &w.route, 20},        {"walker margin", &w, &w.route_margin, 30},
      {"walker age", &w, &w.age, 36},            {"walker meters", &w, &w.houses_meter, 38},
      {"walker target", &w, &w.target_offset, 40}, {"walker target slot", &w, &w.target_walker, 44},
      {"walker serial", &w, &w.serial, 46},      {"walker target serial", &w, &w.target_serial, 48},
      {"walker variant", &w, &w.sprite_variant, 50}, {"walker wander", &w, &w.wander, 51},
      {"walker sprite", &w, &w.draw_sprite, 52}, {"walker lift", &w, &w.lift, 54},
      {"army kind", &a, &a.kind, 4},             {"army offset", &a, &a.cell_offset, 8},
      {"army state", &a, &a.state, 18},          {"army route", &a, &a.route, 24},
      {"army byte 34", &a, &a.wait_reset, 34},   {"army moves", &a, &a.move_flags, 37},
      {"army legion", &a, &a.legion, 40},        {"army home", &a, &a.home_offset, 44},
      {"army followed", &a, &a.followed, 48},    {"army serial", &a, &a.serial, 50},
      {"army screen x", &a, &a.screen_x, 54},    {"army screen y", &a, &a.screen_y, 56},
      {"army year", &a, &a.year_formed, 58},     {"army cohorts", &a, &a.cohorts, 62},
      {"army troops", &a, &a.troops, 118},       {"army total", &a, &a.total_troops, 138},
      {"army change", &a, &a.monthly_change, 142}, {"army cohorts used", &a, &a.cohorts_used, 146},
      {"army morale", &a, &a.morale, 148},       {"army ship target", &a, &a.ship_target_x, 150},
      {"army good", &a, &a.good, 153},           {"army name", &a, &a.name, 155},
      {"army nation", &a, &a.nation, 157},       {"army mode", &a, &a.legion_mode, 160},
      {"army fort timer", &a, &a.fort_timer, 161}, {"army previous", &a, &a.previous_offset, 163},
  };
  for (const Case& c : cases) EXPECT_EQ(byte_distance(c.record, c.field), c.expected) << c.name;
}

TEST(MapRecords, UnalignedFieldsKeepTheirBytesLittleEndian) {
  WalkerRecord w{};
  // The field starts at byte 6, which is not a multiple of 4, so it goes through the helpers and
  // not through an int32_t pointer. 127980 is 0x1f3ec and is laid out as ec, f3, 01, 00.
  store_i32(w.cell_offset, 127980);
  store_i16(w.serial, -2);
  uint8_t raw[sizeof w];
  std::memcpy(raw, &w, sizeof w);
  EXPECT_EQ(raw[6] | raw[7] << 8 | raw[8] << 16 | raw[9] << 24, 127980);
  EXPECT_EQ(raw[46], 0xfe);
  EXPECT_EQ(raw[47], 0xff);
  EXPECT_EQ(load_i32(w.cell_offset), 127980);
  EXPECT_EQ(load_i16(w.serial), -2);

  // Two steps share a byte, so 20 steps fill the 10 bytes from offset 20 up to the margin at 30.
  // Steps 6 and 7 end up in byte 3 as 0x76. Setting one step must leave the other half of its byte
  // as it was.
  for (int k = 0; k < 20; ++k) set_walker_route_step(w, k, uint8_t(k & 7));
  EXPECT_EQ(w.route[0], 0x10);  // step 0 low nibble, step 1 high nibble
  EXPECT_EQ(w.route[3], 0x76);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(walker_route_step(w, k), k & 7) << k;
}

TEST(MapCodes, BuildingSizesFollowTheCodeTable) {
  struct Case {
    int code, side;
  } cases[] = {{130, 1}, {155, 1}, {156, 2}, {159, 2}, {160, 3}, {161, 3}, {162, 1}, {166, 2}, {170, 3},
               {182, 4}, {185, 4}, {186, 0}, {187, 0}, {190, 1}, {222, 1}, {223, 2}, {228, 3}, {229, 2},
               {232, 3}, {236, 3}, {237, 4}, {240, 4}, {241, 0}, {242, 0}, {243, 2}, {244, 3}, {246, 0},
               {249, 0}, {250, 3}, {251, 3}, {252, 2}, {255, 2}};
  // The cases sit mostly at the edges of runs of equal size, such as 155 and 156, where the side
  // goes from 1 to 2. A side of 0 is a table value too, so code that divides by the side or loops
  // over it has to expect it.
  for (const Case& c : cases) EXPECT_EQ(building_size_by_code[c.code], c.side) << c.code;
}

// Level n belongs to code 130 + n, so the 32 levels end at code 161. Each row starts with the
// first sprite and the side, and a level uses side * side sprites: level 30 has side 3, so level
// 31 starts 9 sprites later. Changing one level's side therefore moves the first sprite of all
// later levels.
TEST(MapCodes, HouseLevelSpritesAgreeWithTheSizes) {
  int next_sprite = 0;
  for (int level = 0; level < 32; ++level) {
    const uint8_t* row = house_level_sprites[level];
    EXPECT_EQ(row[1], building_size_by_code[130 + level]) << level;
    EXPECT_EQ(row[0], next_sprite) << level;  // each level's parts follow the last one's
    EXPECT_EQ(row[2] | row[3], 0) << level;
    next_sprite += row[1] * row[1];
  }
}

// The rank is worked out by counting, for each part, the parts that come before it, so the table
// is compared with the rule and not with a copy of itself. For side 2 the ranks of parts 0 to 3
// are 0, 2, 1, 3: parts 1 and 2 lie on the same diagonal, and part 2 has the smaller column.
TEST(MapCodes, PartOffsetsRankPartsBackToFront) {
  for (int side = 1; side <= 4; ++side) {
    for (int i = 0; i < side * side; ++i) {
      const int r = i / side, c = i % side;
      int rank = 0;  // parts drawn before this one: smaller r + c, or equal with smaller c
      for (int j = 0; j < side * side; ++j) {
        const int rj = j / side, cj = j % side;
        rank += rj + cj < r + c || (rj + cj == r + c && cj < c);
      }
      EXPECT_EQ(part_sprite_offsets[side][i], rank) << "side " << side << " part " << i;
    }
  }
}

}  // namespace
