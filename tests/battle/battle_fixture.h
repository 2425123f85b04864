// SPDX-License-Identifier: MIT
// Small hand-made battlefields for the tests of movement, melee, missiles and morale: figures
// and formations put straight into the tables, as deployment would leave them.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/game_state.h"
#include "game/sim/record_bytes.h"

namespace battle_fixture {

// A formation in use with its morale and ceiling; first..last and men come from the recount.
inline uint8_t* formation(int32_t slot, uint8_t side, uint8_t type, int32_t morale = 50) {
  namespace F = FormationField;
  uint8_t* f = formation_bytes(slot);
  std::memset(f, 0, sizeof(Formation));
  f[F::IN_USE] = 1;
  f[F::SIDE] = side;
  f[F::TYPE] = type;
  f[F::MORALE] = f[F::MORALE_CEILING] = static_cast<uint8_t>(morale);
  f[F::SIDE_DIRECTION] = static_cast<uint8_t>(side == 1 ? -1 : 1);
  return f;
}

// A standing figure in formation at the centre of cell (x, y), with its type's values.
inline uint8_t* figure(int32_t slot, int32_t x, int32_t y, int32_t formation, uint8_t side, uint8_t type = 1) {
  namespace S = SoldierField;
  uint8_t* s = soldier_bytes(slot);
  std::memset(s, 0, sizeof(BattleSoldier));
  s[S::IN_USE] = 1;
  s[S::SIDE] = side;
  s[S::TYPE] = type;
  s[S::BODY] = type == SoldierType::WAR_ELEPHANTS ? 2 : 0;
  s[S::X] = s[S::TARGET_X] = static_cast<uint8_t>(x);
  s[S::Y] = s[S::TARGET_Y] = static_cast<uint8_t>(y);
  store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
  battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
  s[S::FORMATION] = static_cast<uint8_t>(formation);
  s[S::STATE] = SoldierState::STAND;
  s[S::MOVE_FLAGS] = MoveFlag::AT_CENTRE;
  s[S::IN_FORMATION] = 1;
  s[S::SPACING] = 1;
  s[S::ROWS] = 1;
  s[S::SIDE_DIRECTION] = static_cast<uint8_t>(side == 1 ? -1 : 1);
  s[S::FACING] = s[S::SLOT_FACING] = side == 1 ? 4 : 0;
  s[S::MEN] = 5;
  s[S::ATTACK] = soldier_type_values[type < SoldierType::COUNT ? type : 0][0];
  s[S::DEFENCE] = soldier_type_values[type < SoldierType::COUNT ? type : 0][1];
  return s;
}

// One tick of a single figure, through its type handler.
inline void tick(int32_t slot) {
  current_soldier = slot;
  SoldierTypeTable[soldier_bytes(slot)[SoldierField::TYPE]]();
}

inline void walk_to(uint8_t* s, uint8_t state, int32_t x, int32_t y) {
  s[SoldierField::STATE] = state;
  s[SoldierField::TARGET_X] = static_cast<uint8_t>(x);
  s[SoldierField::TARGET_Y] = static_cast<uint8_t>(y);
}

class Field : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
};

}  // namespace battle_fixture
