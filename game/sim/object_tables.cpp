// SPDX-License-Identifier: MIT
// The walker and army tables: lowest-free-slot creation, deletion, occupancy rebuilds and queries.
#include "game/sim/object_tables.h"

#include <cstring>

#include "game/maths.h"
#include "game/random.h"
#include "game/sim/city_map.h"
#include "game/sim/map_cursor.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"

// Keeps two fixed tables of records and the slot numbers written in map cells in step with each
// other. Creation tests the cell first, takes the lowest free slot from 1 up, fills the zeroed
// record and then writes the slot into the cell. Deletion clears the cell's mark before zeroing
// the record, because the record's cell_offset is what finds the cell. A 0 in a cell means nobody
// is there, so creation starts at slot 1. The rebuild functions derive the marks again from the
// records alone.
WalkerRecord walkers[WALKER_SLOTS];
ArmyRecord armies[ARMY_SLOTS];
int32_t new_walker = 0;
int32_t new_army = 0;
uint8_t attacker_variant_counter = 0;
uint8_t walker_variant_counter = 0;

namespace {

// A tag that lets a follower notice its target's slot was reused; not unique.
int16_t next_serial() { return int16_t((int64_t(months_played) + random7) & 0x7fff); }

// Byte 7 of a province cell is an army mark only off sites: there it holds a site's own
// bits or a warehouse's stock, which an army must never overwrite or clear.
bool province_army_byte_free(const ProvinceCell& cell) { return (cell.flags & ProvinceFlag::SITE) == 0; }

// Clears the army mark of a slot that is in use, and only when the cell names that slot.
void clear_army_mark(int32_t slot) {
  const ArmyRecord& a = armies[slot];
  if (a.slot_state == ArmySlot::FREE) return;  // a free record's offset 0 is no cell of it
  const int32_t offset = load_i32(a.cell_offset);
  if (!province_offset_valid(offset)) return;
  ProvinceCell& cell = province_cell_at(offset);
  if (province_army_byte_free(cell) && cell.army == slot) cell.army = 0;
}

// A cell holds up to two walkers, so the mark may be in either field. Nothing moves up: with
// walkers 7 and 9 on a cell, deleting 7 leaves walker1 at 0 and walker2 at 9, and the next
// creation there fills walker1.
void clear_walker_mark(int32_t slot) {
  const int32_t offset = load_i32(walkers[slot].cell_offset);
  if (!city_offset_valid(offset)) return;
  CityCell& cell = city_cell_at(offset);
  if (cell.walker1 == slot) {
    cell.walker1 = 0;
  } else if (cell.walker2 == slot) {
    cell.walker2 = 0;
  }
}

}  // namespace

// Every refusal comes before the first write, so a 0 result leaves the table, the cell, the
// variant counters and new_walker as they were.
int32_t create_walker(int32_t kind, int32_t x, int32_t y, int32_t road_only) {
  if (!city_on_map(x, y)) return 0;
  CityCell& cell = city_cell(x, y);
  if (cell.walker1 != 0 && cell.walker2 != 0) return 0;
  if (cell.flags & CityFlag::NO_WALKER) return 0;
  // A road-only walker needs the ROAD flag; another walker only needs a cell without
  // OFF_ROAD_BLOCK.
  if (road_only ? (cell.flags & CityFlag::ROAD) == 0 : (cell.flags & CityFlag::OFF_ROAD_BLOCK) != 0) return 0;
  int32_t slot = 1;
  while (slot < WALKER_SLOTS && walkers[slot].in_use) ++slot;
  if (slot == WALKER_SLOTS) return 0;

  WalkerRecord& w = walkers[slot];
  std::memset(&w, 0, sizeof w);
  w.in_use = 1;
  store_i16(w.serial, next_serial());
  w.kind = uint8_t(kind);
  // The destination starts as the walker's own cell, so a new walker has nowhere to go until one
  // is set.
  w.x = w.dest_x = int8_t(x);
  w.y = w.dest_y = int8_t(y);
  store_i32(w.cell_offset, city_offset(x, y));
  // Only the low 8 bits are kept: x = 20 gives 320, stored as 64.
  w.sub_x = uint8_t(x * 16);
  w.sub_y = uint8_t(y * 16);
  w.facing = 1;
  w.route_margin = 5;
  w.road_pace = road_only != 0;
  w.sprite_variant = kind == WalkerKind::ATTACKER ? attacker_variant_counter : walker_variant_counter;
  // Both counters move at every creation, whatever the kind.
  attacker_variant_counter = (attacker_variant_counter + 1) & 15;
  walker_variant_counter = (walker_variant_counter + 1) & 31;

  // One of the two fields is free here, since a full cell was refused above.
  if (cell.walker1 == 0) {
    cell.walker1 = uint8_t(slot);
  } else {
    cell.walker2 = uint8_t(slot);
  }
  cell.draw |= DRAW_REDRAW;
  new_walker = slot;
  return 1;
}

// The cell is tested before a slot is searched for, and a failure of either kind returns 0 with
// new_army unchanged.
int32_t create_army(int32_t kind, int32_t x, int32_t y, int32_t terrain_rule) {
  if (!province_on_map(x, y)) return 0;
  ProvinceCell& cell = province_cell(x, y);
  if (cell.army != 0) return 0;
  if (terrain_rule == 1 && (cell.flags & ProvinceFlag::WATER) == 0) return 0;
  // Rule 2 refuses the cell when any of the low five flag bits is set.
  if (terrain_rule == 2 && (cell.flags & 0x1f) != 0) return 0;
  int32_t slot = 1;
  while (slot < ARMY_DEFENDERS_SLOT && armies[slot].slot_state != ArmySlot::FREE) ++slot;
  if (slot == ARMY_DEFENDERS_SLOT) return 0;  // 25 is kept for a village's defenders

  ArmyRecord& a = armies[slot];
  std::memset(&a, 0, sizeof a);
  a.slot_state = ArmySlot::ACTIVE;
  a.morale = 2;
  store_i16(a.serial, next_serial());
  a.kind = uint8_t(kind);
  a.x = a.dest_x = uint8_t(x);
  a.y = a.dest_y = uint8_t(y);
  // One offset seeds three fields: where the army is, where it was, and its home. The home offset
  // is the one that mark_army_at and legion_number_at match.
  const int32_t offset = province_offset(x, y);
  store_i32(a.cell_offset, offset);
  store_i32(a.previous_offset, offset);
  store_i32(a.home_offset, offset);
  a.sub_x = uint8_t(x * 16);
  a.sub_y = uint8_t(y * 16);
  a.facing = 1;
  a.wait_reset = 5;
  a.move_flags |= 1;
  cell.army = uint8_t(slot);
  cell.draw |= DRAW_REDRAW;
  new_army = slot;
  return 1;
}

void delete_walker(int32_t slot) {
  if (slot <= 0 || slot >= WALKER_SLOTS) return;
  clear_walker_mark(slot);
  std::memset(&walkers[slot], 0, sizeof walkers[slot]);
}

// Slot 0 is accepted here, unlike in delete_walker, though create_army does not hand it out. The
// mark has to go first, while the record still names its cell.
void delete_army(int32_t slot) {
  if (slot < 0 || slot >= ARMY_SLOTS) return;
  clear_army_mark(slot);
  clear_army_record(armies[slot]);
}

// Zeroing also frees the slot, because ArmySlot::FREE is 0. The map is not touched, so a caller
// that needs the cell's mark removed uses delete_army.
void clear_army_record(ArmyRecord& record) { std::memset(&record, 0, sizeof record); }

// Goes slot by slot instead of wiping the table at once, so that the marks in the city cells go
// too.
void clear_all_walkers() {
  for (int32_t slot = 1; slot < WALKER_SLOTS; ++slot) delete_walker(slot);
}

void clear_all_armies() {
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) delete_army(slot);
}

// Makes pending armies permanent but only reports the marked ones; remove_marked_armies does the
// deleting.
int32_t settle_army_states() {
  int32_t marked = 0;
  for (ArmyRecord& a : armies) {
    if (a.slot_state == ArmySlot::PENDING) a.slot_state = ArmySlot::ACTIVE;
    if (a.slot_state == ArmySlot::REMOVING) marked = 1;
  }
  return marked;
}

void remove_marked_armies() {
  for (int32_t slot = 0; slot < ARMY_SLOTS; ++slot) {
    if (armies[slot].slot_state == ArmySlot::REMOVING) delete_army(slot);
  }
}

// Works only before settle_army_states has run: after that a pending army is ACTIVE and can't be
// told from the older ones.
void revert_army_states() {
  for (ArmyRecord& a : armies) {
    if (a.slot_state == ArmySlot::PENDING) {
      clear_army_record(a);  // a free slot is all zero; the map undo restores the cell marks
    } else if (a.slot_state == ArmySlot::REMOVING) {
      a.slot_state = ArmySlot::ACTIVE;
    }
  }
}

// Matches the home cell, not the present one, so an army away from its fort is still found. An
// army already marked is skipped, as it is no longer ACTIVE.
int32_t mark_army_at(int32_t offset) {
  for (int32_t slot = 0; slot < ARMY_SLOTS; ++slot) {
    ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::ACTIVE && load_i32(a.home_offset) == offset) {
      a.slot_state = ArmySlot::REMOVING;
      return slot;
    }
  }
  return ARMY_NONE;
}

// Lower slots win a crowded cell: with walkers 3, 8 and 12 on one cell, 3 becomes walker1, 8
// becomes walker2 and 12 loses its record.
void rebuild_walker_occupancy() {
  for (CityCell& cell : city_map) cell.walker1 = cell.walker2 = 0;
  for (int32_t slot = 1; slot < WALKER_SLOTS; ++slot) {
    WalkerRecord& w = walkers[slot];
    if (!w.in_use) continue;
    const int32_t offset = load_i32(w.cell_offset);
    CityCell* cell = city_offset_valid(offset) ? &city_cell_at(offset) : nullptr;
    if (cell && cell->walker1 == 0) {
      cell->walker1 = uint8_t(slot);
    } else if (cell && cell->walker2 == 0) {
      cell->walker2 = uint8_t(slot);
    } else {
      std::memset(&w, 0, sizeof w);  // a third walker on one cell (or one off the map) is dropped
    }
  }
}

// Unlike a walker, an army whose cell is a site or already taken keeps its record and just goes
// unmarked. Pending and marked armies get their marks as well, since only FREE slots are skipped.
void rebuild_army_occupancy() {
  for (ProvinceCell& cell : province_map) {
    if (province_army_byte_free(cell)) cell.army = 0;
  }
  for (int32_t slot = 1; slot < ARMY_SLOTS; ++slot) {
    const ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::FREE) continue;
    const int32_t offset = load_i32(a.cell_offset);
    if (!province_offset_valid(offset)) continue;
    ProvinceCell& cell = province_cell_at(offset);
    if (province_army_byte_free(cell) && cell.army == 0) cell.army = uint8_t(slot);
  }
}

// x and y serve only the edge tests; the cells come from cell_cursor, which must already point at
// (x, y). For size 3 at (10, 10) the loop looks at columns 10 to 12 of rows 9 and 13, and rows 10
// to 12 of columns 9 and 13.
int32_t has_road_access(int32_t x, int32_t y, int32_t size, int32_t any) {
  auto road_at = [any](int32_t offset) {
    if (!city_offset_valid(offset)) return false;
    const CityCell& c = city_cell_at(offset);
    return (c.flags & CityFlag::ROAD) != 0 && (any || (c.access & 0x0c) != 0);
  };
  const int32_t anchor = cell_cursor;
  for (int32_t i = 0; i < size; ++i) {
    const int32_t along_x = anchor + i * CITY_CELL_BYTES;  // cell i of the top row
    const int32_t along_y = anchor + i * CITY_ROW_BYTES;   // cell i of the left column
    if (y > 0 && road_at(along_x - CITY_ROW_BYTES)) return 1;
    if (y < CITY_SIZE - size && road_at(along_x + size * CITY_ROW_BYTES)) return 1;
    // Without the x test, one cell left of column 0 would be the last cell of the row above, which
    // is still a valid offset.
    if (x > 0 && road_at(along_y - CITY_CELL_BYTES)) return 1;
    if (x < CITY_SIZE - size && road_at(along_y + size * CITY_CELL_BYTES)) return 1;
  }
  return 0;
}

// Only the signs of the differences count, so any slant gives a diagonal: from (4, 6) to (9, 5) sx
// is 1 and sy is -1, which gives 1. For equal cells a current of 3 gives 11, outside 0..7, so the
// caller can tell and still recover the old facing.
int32_t direction_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t current) {
  // Indexed by sign(dy) + 1, then sign(dx) + 1.
  static constexpr int8_t by_signs[3][3] = {{7, 0, 1}, {6, -1, 2}, {5, 4, 3}};
  const int32_t sx = (x2 > x1) - (x2 < x1);
  const int32_t sy = (y2 > y1) - (y2 < y1);
  const int32_t d = by_signs[sy + 1][sx + 1];
  return d < 0 ? current + 8 : d;
}

// Compares with the place the army was last drawn, not its map cell, so x and y must be in the
// same screen units.
int32_t army_distance(int32_t slot, int32_t x, int32_t y) {
  if (slot < 0 || slot >= ARMY_SLOTS) return 999;
  const ArmyRecord& a = armies[slot];
  const int32_t sx = load_i16(a.screen_x);
  const int32_t sy = load_i16(a.screen_y);
  if (sx == 0 && sy == 0) return 999;
  return chebyshev_distance(sx, sy, x, y);
}

int32_t legion_number_at(int32_t offset) {
  for (const ArmyRecord& a : armies) {
    if (a.slot_state == ArmySlot::ACTIVE && load_i32(a.home_offset) == offset) return a.legion;
  }
  return 0;
}

// Wipes the records without touching the maps, so marks in the cells stay unless the maps are
// reset or the occupancy is rebuilt.
void reset_object_tables() {
  std::memset(walkers, 0, sizeof walkers);
  std::memset(armies, 0, sizeof armies);
  new_walker = 0;
  new_army = 0;
  attacker_variant_counter = 0;
  walker_variant_counter = 0;
}
