// SPDX-License-Identifier: MIT
// Lowest-free-slot creation of battle figures, formations and missiles.
#include "game/sim/battle_tables.h"

#include <cstring>

#include "game/battle/missile_flight.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/tones.h"

// Hands out records in the fixed tables of battlefield missiles, soldiers and formations. Each
// creator takes the lowest free slot, zeroes the record, fills it and leaves the slot number in
// its new_ variable, returning only 1 or 0. Slot 0 is never handed out. A formation has to be set
// up before its soldiers, because create_soldier reads values from the formation's record.
int32_t new_soldier = 0;
int32_t new_formation = 0;
int32_t new_missile = 0;

namespace {

// Slot 0 is skipped because 0 is the answer for a full table. A zeroed record counts as free, so
// clearing one releases its slot.
template <typename Record, int N>
int32_t lowest_free(Record (&table)[N], int in_use_field) {
  for (int32_t slot = 1; slot < N; ++slot) {
    if (table[slot].bytes[in_use_field] == 0) return slot;
  }
  return 0;
}

}  // namespace

int32_t create_missile(const SpriteSheet* sheet, int32_t side, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
  if (!battle_on_map(x0, y0)) return 0;
  const int32_t slot = lowest_free(missiles, MissileField::IN_USE);
  if (slot == 0) {
    beep_high();
    return 0;
  }
  uint8_t* m = missiles[slot].bytes;
  std::memset(m, 0, sizeof missiles[slot]);
  m[MissileField::IN_USE] = 1;
  m[MissileField::SIDE] = uint8_t(side);
  // Positions are kept at seven units to a cell, so a shot from column 10 to column 12 runs from
  // 70 to 84.
  store_i16_at(m, MissileField::X, int16_t(x0 * 7));
  store_i16_at(m, MissileField::Y, int16_t(y0 * 7));
  store_i16_at(m, MissileField::TARGET_X, int16_t(x1 * 7));
  store_i16_at(m, MissileField::TARGET_Y, int16_t(y1 * 7));
  m[MissileField::CELL_X] = uint8_t(x0);
  m[MissileField::CELL_Y] = uint8_t(y0);
  store_i32_at(m, MissileField::CELL_OFFSET, battle_offset(x0, y0));
  m[MissileField::DIRECTION] = uint8_t(direction_between(x0, y0, x1, y1, 0));
  set_sheet_ref(m, MissileField::SHEET, sheet);
  m[MissileField::HEIGHT] = 0;
  new_missile = slot;
  init_missile_line();
  return 1;
}

int32_t create_soldier(int32_t type, int32_t x, int32_t dx, int32_t y, int32_t dy, int32_t side, int32_t formation) {
  const int32_t cx = x + dx;
  const int32_t cy = y + dy;
  if (!battle_on_map(cx, cy) || formation < 0 || formation >= FORMATION_SLOTS) return 0;
  const int32_t slot = lowest_free(battle_soldiers, SoldierField::IN_USE);
  if (slot == 0) return 0;
  BattleCell& cell = battle_cell(cx, cy);
  if (cell.soldier != 0) return 0;

  const uint8_t* f = battle_formations[formation].bytes;
  uint8_t* s = battle_soldiers[slot].bytes;
  std::memset(s, 0, sizeof battle_soldiers[slot]);
  s[SoldierField::IN_USE] = 1;
  s[SoldierField::SIDE] = uint8_t(side);
  s[SoldierField::TYPE] = uint8_t(type);
  s[SoldierField::X] = s[SoldierField::TARGET_X] = uint8_t(cx);
  s[SoldierField::Y] = s[SoldierField::TARGET_Y] = uint8_t(cy);
  store_i32_at(s, SoldierField::CELL_OFFSET, battle_offset(cx, cy));
  cell.soldier = uint8_t(slot);
  s[SoldierField::FORMATION] = uint8_t(formation);
  // The index is the formation's present figure count, which is only read here; the caller has to
  // raise it between two soldiers for their indexes to differ.
  s[SoldierField::INDEX] = f[FormationField::FIGURE_COUNT];
  s[SoldierField::SLOT_DX] = uint8_t(dx);
  s[SoldierField::SLOT_DY] = uint8_t(dy);
  s[SoldierField::MOVE_FLAGS] = 1;
  // The direction byte is read as signed: 255 is -1 and gives 4, any other value gives 0.
  // create_formation leaves it 0, so it must be set before the soldiers are created.
  const uint8_t facing = int8_t(f[FormationField::SIDE_DIRECTION]) == -1 ? 4 : 0;  // the player faces south
  s[SoldierField::FACING] = s[SoldierField::SLOT_FACING] = facing;
  new_soldier = slot;
  return 1;
}

int32_t create_formation(int32_t type, int32_t x, int32_t y, int32_t side) {
  const int32_t slot = lowest_free(battle_formations, FormationField::IN_USE);
  if (slot == 0) return 0;
  uint8_t* f = battle_formations[slot].bytes;
  std::memset(f, 0, sizeof battle_formations[slot]);
  f[FormationField::IN_USE] = 1;
  f[FormationField::TYPE] = uint8_t(type);
  f[FormationField::ANCHOR_X] = f[FormationField::NEW_ANCHOR_X] = uint8_t(x);
  f[FormationField::ANCHOR_Y] = f[FormationField::NEW_ANCHOR_Y] = uint8_t(y);
  f[FormationField::BYTE_24] = 0;
  f[FormationField::SIDE] = uint8_t(side);
  new_formation = slot;
  return 1;
}

void delete_soldier(int32_t slot) {
  if (slot <= 0 || slot >= SOLDIER_SLOTS) return;
  const int32_t offset = load_i32_at(battle_soldiers[slot].bytes, SoldierField::CELL_OFFSET);
  // The cell is released only while it still names this slot, so another soldier recorded there
  // stays. This has to come before the memset, which wipes the offset.
  if (battle_offset_valid(offset) && battle_cell_at(offset).soldier == slot) battle_cell_at(offset).soldier = 0;
  std::memset(&battle_soldiers[slot], 0, sizeof battle_soldiers[slot]);
}

void clear_missile_record(Missile& record) { std::memset(&record, 0, sizeof record); }

// Zeroes the records from slot 1 on; the soldier bytes of the map cells are not touched here.
void clear_all_soldiers() { std::memset(&battle_soldiers[1], 0, sizeof(BattleSoldier) * (SOLDIER_SLOTS - 1)); }
void clear_all_missiles() { std::memset(&missiles[1], 0, sizeof(Missile) * (MISSILE_SLOTS - 1)); }
void clear_all_formations() { std::memset(&battle_formations[1], 0, sizeof(Formation) * (FORMATION_SLOTS - 1)); }

void reset_battle_tables() {
  new_soldier = 0;
  new_formation = 0;
  new_missile = 0;
}
