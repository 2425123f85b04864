// SPDX-License-Identifier: MIT
// The battlefield grid and the soldier, formation and missile tables, with the record sizes and
// the field positions the table operations write.
#pragma once

#include <cstddef>
#include <cstdint>

// The soldier and missile records hold sprite-sheet pointers in memory, which fixes their sizes.
static_assert(sizeof(void*) == 8, "battle records are laid out for 64-bit pointers");

// One battlefield cell.
struct BattleCell {
  uint8_t ground;         // 0: ground tile 0..31, 36..43 marks where figures died
  uint8_t soldier;        // 1: soldier slot standing here, 0 empty
  uint8_t view_flags;     // 2: low four bits, read and cleared by the battle renderer
  uint8_t first_missile;  // 3: first missile in the cell, rebuilt every tick
};
static_assert(sizeof(BattleCell) == 4);

constexpr int32_t BATTLE_SIZE = 52;
constexpr int32_t BATTLE_CELL_BYTES = 4;
constexpr int32_t BATTLE_ROW_BYTES = BATTLE_SIZE * BATTLE_CELL_BYTES;  // 208
constexpr int32_t BATTLE_CELLS = BATTLE_SIZE * BATTLE_SIZE;
constexpr int32_t BATTLE_GRID_BYTES = BATTLE_CELLS * BATTLE_CELL_BYTES;  // 10,816

// The records are byte blocks until their behaviour is written; fields are reached by position
// through record_bytes.h. Only the positions the table operations need are named here.
struct BattleSoldier {
  uint8_t bytes[96];
};
struct Formation {
  uint8_t bytes[78];
};
struct Missile {
  uint8_t bytes[49];
};
static_assert(sizeof(BattleSoldier) == 96 && sizeof(Formation) == 78 && sizeof(Missile) == 49);

namespace SoldierField {
constexpr int IN_USE = 0, SIDE = 1, TYPE = 5, FACING = 6, X = 8, Y = 9;
constexpr int SHEET = 10, RIDER_SHEET = 18;  // sprite-sheet pointers
constexpr int CELL_OFFSET = 26;              // i32
constexpr int TARGET_X = 32, TARGET_Y = 33, MOVE_FLAGS = 44;
constexpr int FORMATION = 51, INDEX = 52, SLOT_DX = 53, SLOT_DY = 54, SLOT_FACING = 70;
constexpr int STATE = 36;  // SoldierState
}  // namespace SoldierField

namespace SoldierState {
constexpr uint8_t DYING = 2;
}  // namespace SoldierState

namespace FormationField {
constexpr int ANCHOR_X = 0, ANCHOR_Y = 1, SIDE = 22, BYTE_24 = 24, IN_USE = 27, TYPE = 28;
constexpr int NEW_ANCHOR_X = 34, NEW_ANCHOR_Y = 35, FIGURE_COUNT = 46, SIDE_DIRECTION = 52;
}  // namespace FormationField

namespace MissileField {
constexpr int X = 0, Y = 2, TARGET_X = 4, TARGET_Y = 6;  // i16, in sevenths of a cell
constexpr int SHEET = 8;                                 // sprite-sheet pointer
constexpr int CELL_X = 16, CELL_Y = 17, HEIGHT = 33, IN_USE = 39, DIRECTION = 43, SIDE = 44;
constexpr int CELL_OFFSET = 45;  // i32
}  // namespace MissileField

// ---- The tables (saved; soldiers and missiles packed on the way out) ----
constexpr int32_t SOLDIER_SLOTS = 201;    // 1..200 used
constexpr int32_t FORMATION_SLOTS = 51;   // 1..50 used
constexpr int32_t MISSILE_SLOTS = 201;    // 1..200 used
extern BattleCell battle_grid[BATTLE_CELLS];           // cell (x, y) at byte (y*52 + x)*4
extern BattleSoldier battle_soldiers[SOLDIER_SLOTS];
extern Formation battle_formations[FORMATION_SLOTS];
extern Missile missiles[MISSILE_SLOTS];

constexpr int32_t battle_offset(int32_t x, int32_t y) { return (y * BATTLE_SIZE + x) * BATTLE_CELL_BYTES; }
constexpr bool battle_on_map(int32_t x, int32_t y) { return x >= 0 && x < BATTLE_SIZE && y >= 0 && y < BATTLE_SIZE; }
constexpr bool battle_offset_valid(int32_t offset) {
  return offset >= 0 && offset < BATTLE_GRID_BYTES && offset % BATTLE_CELL_BYTES == 0;
}
inline BattleCell& battle_cell(int32_t x, int32_t y) { return battle_grid[y * BATTLE_SIZE + x]; }
inline BattleCell& battle_cell_at(int32_t offset) { return battle_grid[offset / BATTLE_CELL_BYTES]; }
inline uint8_t& battle_byte(BattleCell& cell, int32_t n) { return reinterpret_cast<uint8_t*>(&cell)[n]; }

void reset_battle_records();  // called by reset_sim_state: the field and the three tables empty
