// SPDX-License-Identifier: MIT
// Army searches by screen position and the pointer's map cell.
#include "game/sim/pointer_queries.h"

#include "game/game_frame.h"
#include "game/maths.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/army_selection.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"

namespace {

// Works out what the pointer is on or near, and leaves the answers in shared variables for the
// rest of the game to read. The two nearest-army searches share one scan over the army table,
// which returns the distance and writes the slot it found. The hover and cursor functions both
// start from cursor_map_offset, a byte offset into the current map.
constexpr int32_t NO_ARMY_NEAR = 9999;

int32_t nearest_army(int32_t x, int32_t y, uint8_t first_kind, uint8_t last_kind, int32_t& found) {
  int32_t best = NO_ARMY_NEAR;
  found = 0;
  for (int32_t slot = 0; slot < ARMY_SLOTS; ++slot) {
    const ArmyRecord& a = armies[slot];
    if (a.slot_state != ArmySlot::ACTIVE || a.kind < first_kind || a.kind > last_kind) continue;
    const int32_t sx = load_i16(a.screen_x);
    const int32_t sy = load_i16(a.screen_y);
    // A zero in either screen coordinate counts as not drawn.
    if (sx == 0 || sy == 0) continue;
    const int32_t d = chebyshev_distance(sx, sy, x, y);
    if (d < best) {
      best = d;
      found = slot;
    }
  }
  return best;
}

// The army a province cell's byte 7 names, or 0; sites keep other bits there.
int32_t army_named_by(const ProvinceCell& cell) {
  // The slot range is tested here because the byte is used as an index right after.
  if ((cell.flags & ProvinceFlag::SITE) || cell.army == 0 || cell.army >= ARMY_SLOTS) return 0;
  return armies[cell.army].slot_state != ArmySlot::FREE ? cell.army : 0;
}

}  // namespace

int32_t nearest_player_army(int32_t x, int32_t y) {
  return nearest_army(x, y, ArmyKind::LEGION, ArmyKind::LEGION, selected_army);
}

int32_t nearest_enemy_army(int32_t x, int32_t y) {
  return nearest_army(x, y, ArmyKind::ENEMY_ARMY, ArmyKind::REBELS, nearest_enemy);
}

void update_hovered_army() {
  // Cleared first, so each early return below leaves no army hovered.
  hovered_army = 0;
  if (view_kind != 1 || ui_mode != 0 || !cursor_on_map) return;
  const int32_t offset = cursor_map_offset;
  if (!province_offset_valid(offset)) return;
  const ProvinceCell& under = province_cell_at(offset);
  if (under.flags & ProvinceFlag::SITE) return;
  const int32_t here = army_named_by(under);
  if (here != 0 && load_i32(armies[here].cell_offset) == offset) {
    hovered_army = here;
    return;
  }
  // An army stepping off the cell still shows under the pointer until it has left.
  const int32_t cx = (offset % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES;
  const int32_t cy = offset / PROVINCE_ROW_BYTES;
  for (int32_t y = cy - 1; y <= cy + 1; ++y) {
    for (int32_t x = cx - 1; x <= cx + 1; ++x) {
      if (!province_on_map(x, y)) continue;
      const int32_t slot = army_named_by(province_cell(x, y));
      // The scan runs on after a match, so with two matches the later cell in row order wins.
      if (slot != 0 && load_i32(armies[slot].previous_offset) == offset) hovered_army = slot;
    }
  }
}

void update_cursor_cell() {
  // With 8-byte cells and a width of 60, offset 976 is cell 122, column 2, row 2. Sizes of zero
  // give 0 instead of a division by zero.
  cursor_cell = map_cell_size > 0 ? cursor_map_offset / map_cell_size : 0;
  cursor_column = map_width > 0 ? cursor_cell % map_width : 0;
  cursor_row = map_width > 0 ? cursor_cell / map_width : 0;
}

int32_t is_border_cell(int32_t x, int32_t y) {
  return x <= 0 || x >= map_width - 1 || y <= 0 || y >= map_height - 1;
}
