// SPDX-License-Identifier: MIT
// Creation, deletion and clearing of battle figures, formations and missiles.
#include <gtest/gtest.h>

#include <cstring>

#include "game/sim/battle_tables.h"

#include "game/data_loader.h"
#include "game/sim/record_bytes.h"
#include "tests/support/map_fixture.h"

namespace {

using BattleTables = MapTest;

// Creation returns 1 and leaves the slot number in new_formation. Numbering starts at 1, so the
// fifty-first request finds no free slot and returns 0. Clearing the table makes slot 1 the next
// one given out.
TEST_F(BattleTables, FormationsTakeSlotsOneToFifty) {
  for (int i = 1; i <= 50; ++i) {
    ASSERT_EQ(create_formation(5, i % 52, 40, 0), 1) << i;
    EXPECT_EQ(new_formation, i);
  }
  EXPECT_EQ(create_formation(5, 1, 1, 0), 0);
  const uint8_t* f = battle_formations[7].bytes;
  EXPECT_EQ(f[FormationField::IN_USE], 1);
  EXPECT_EQ(f[FormationField::TYPE], 5);
  // The loop passed i % 52 as the column, which for slots 1 to 50 is the slot number itself.
  EXPECT_EQ(f[FormationField::ANCHOR_X], 7);
  EXPECT_EQ(f[FormationField::NEW_ANCHOR_Y], 40);
  clear_all_formations();
  ASSERT_EQ(create_formation(1, 3, 3, 1), 1);
  EXPECT_EQ(new_formation, 1);
}

TEST_F(BattleTables, SoldierStandsInItsSlotAndFacesBySide) {
  struct Case {
    int8_t side_direction;
    uint8_t facing;
  } cases[] = {{-1, 4}, {1, 0}};
  for (const Case& c : cases) {
    // Without both resets the second pass would meet the first pass's soldier in slot 1 and on
    // cell (12, 9).
    reset_battle_records();
    reset_battle_tables();
    ASSERT_EQ(create_formation(1, 10, 10, 1), 1);
    battle_formations[1].bytes[FormationField::SIDE_DIRECTION] = uint8_t(c.side_direction);
    battle_formations[1].bytes[FormationField::FIGURE_COUNT] = 3;
    // The cell is the anchor plus the slot offset: 10 + 2 = 12 across, 10 - 1 = 9 down, so the
    // byte offset is (9 * 52 + 12) * 4 = 1920.
    ASSERT_EQ(create_soldier(1, 10, 2, 10, -1, 1, 1), 1);
    const uint8_t* s = battle_soldiers[new_soldier].bytes;
    EXPECT_EQ(new_soldier, 1);
    EXPECT_EQ(s[SoldierField::X], 12);
    EXPECT_EQ(s[SoldierField::Y], 9);
    EXPECT_EQ(s[SoldierField::TARGET_X], 12);
    EXPECT_EQ(load_i32_at(s, SoldierField::CELL_OFFSET), (9 * 52 + 12) * 4);
    EXPECT_EQ(int8_t(s[SoldierField::SLOT_DY]), -1);
    EXPECT_EQ(s[SoldierField::INDEX], 3);
    EXPECT_EQ(s[SoldierField::MOVE_FLAGS], 1);
    EXPECT_EQ(s[SoldierField::FACING], c.facing);
    EXPECT_EQ(s[SoldierField::SLOT_FACING], c.facing);
    EXPECT_EQ(battle_cell(12, 9).soldier, 1);
  }
}

TEST_F(BattleTables, SoldierOnATakenCellIsNotCreated) {
  ASSERT_EQ(create_formation(1, 0, 0, 1), 1);
  ASSERT_EQ(create_soldier(1, 4, 0, 4, 0, 1, 1), 1);
  // Another anchor and offset reach the same cell: 3 + 1 and 5 - 1 give (4, 4).
  EXPECT_EQ(create_soldier(1, 3, 1, 5, -1, 1, 1), 0);
  EXPECT_EQ(battle_soldiers[2].bytes[SoldierField::IN_USE], 0);
  EXPECT_EQ(create_soldier(1, 51, 1, 0, 0, 1, 1), 0);  // off the field
  // Deleting must free both the cell and the record, or the next creation would fail or take slot
  // 2.
  delete_soldier(1);
  EXPECT_EQ(battle_cell(4, 4).soldier, 0);
  ASSERT_EQ(create_soldier(2, 4, 0, 4, 0, 1, 1), 1);
  EXPECT_EQ(new_soldier, 1);
}

TEST_F(BattleTables, MissileStartsOnItsCellAndFliesTowardTheTarget) {
  // Positions are cell numbers times 7: cell (3, 4) gives 21 and 28, target column 9 gives 63.
  ASSERT_EQ(create_missile(&battle_roman_sheet_c, 1, 3, 4, 9, 4), 1);
  const uint8_t* m = missiles[new_missile].bytes;
  EXPECT_EQ(load_i16_at(m, MissileField::X), 21);
  EXPECT_EQ(load_i16_at(m, MissileField::Y), 28);
  EXPECT_EQ(load_i16_at(m, MissileField::TARGET_X), 63);
  EXPECT_EQ(m[MissileField::CELL_X], 3);
  EXPECT_EQ(load_i32_at(m, MissileField::CELL_OFFSET), (4 * 52 + 3) * 4);
  EXPECT_EQ(m[MissileField::DIRECTION], 2);
  EXPECT_EQ(m[MissileField::SIDE], 1);
  EXPECT_EQ(sheet_ref_slot(m, MissileField::SHEET), &battle_roman_sheet_c);
  ASSERT_EQ(create_missile(&battle_roman_sheet_c, 0, 6, 6, 6, 6), 1);
  EXPECT_EQ(missiles[2].bytes[MissileField::DIRECTION], 8);  // the same cell: no direction
}

TEST_F(BattleTables, FullMissileTableYieldsZero) {
  for (int i = 0; i < 200; ++i) ASSERT_EQ(create_missile(nullptr, 0, 1, 1, 5, 5), 1) << i;
  EXPECT_EQ(create_missile(nullptr, 0, 1, 1, 5, 5), 0);
  // The refused creation leaves new_missile at the last slot filled.
  EXPECT_EQ(new_missile, 200);
  clear_missile_record(missiles[120]);
  ASSERT_EQ(create_missile(nullptr, 0, 1, 1, 5, 5), 1);
  // A hole in the middle of the table is found and reused.
  EXPECT_EQ(new_missile, 120);
  clear_all_missiles();
  clear_all_soldiers();
  for (const Missile& m : missiles) EXPECT_EQ(m.bytes[MissileField::IN_USE], 0);
}

}  // namespace
