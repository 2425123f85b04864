// SPDX-License-Identifier: MIT
// Battle selection and orders: clicks and boxes that select formations, shape changes, moves
// with their previews, and volleys at a target area.
#include "game/battle/battle_orders.h"

#include "game/battle/battle_records.h"
#include "game/battle/deployment.h"
#include "game/sim/record_bytes.h"
#include "game/ui/dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"

int32_t move_preview_count = 0;
int32_t volley_area_x = 0;
int32_t volley_area_y = 0;

namespace {

namespace S = SoldierField;
namespace F = FormationField;

constexpr uint8_t MARK_PREVIEW = 0x0e;     // inside the box, the target area or a move preview
constexpr uint8_t MARK_UNDER_ENEMY = 0x0a;  // a move-preview cell that holds an enemy figure
constexpr int32_t VOLLEY_REACH = 5;         // the target area runs 5 cells each way from the pointer
constexpr int32_t DISENGAGE_QUESTION = 4;   // "Disengage?"
constexpr int32_t QUESTION_X = 160, QUESTION_Y = 160;

// A preview or box mark: the changed bit set, the two mark bits replaced.
void mark_cell(int32_t x, int32_t y, uint8_t mark) {
  uint8_t& flags = battle_cell(x, y).view_flags;
  flags = static_cast<uint8_t>((flags & ~(CellView::SELECTED | CellView::PREVIEW)) | mark);
}

bool selected(const uint8_t* s) { return s[S::IN_USE] != 0 && s[S::SELECTED] != 0; }

uint8_t* formation_of(const uint8_t* s) { return live_formation(s[S::FORMATION]); }

bool is_player(const uint8_t* s) { return s[S::SIDE] == 1; }

void deselect_side(int32_t side) {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (side < 0 || s[S::SIDE] == side) s[S::SELECTED] = 0;
  }
}

// A player's figure keeps the player's selection and drops the enemy's; an enemy's drops all.
void deselect_for(const uint8_t* clicked) { deselect_side(is_player(clicked) ? 0 : -1); }

// Every figure of the formation that is not dying: selected (1), or toggled (-1).
void set_formation_selection(int32_t formation, int32_t value) {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] == 0 || s[S::FORMATION] != formation || s[S::STATE] == SoldierState::DYING) continue;
    s[S::SELECTED] = value < 0 ? static_cast<uint8_t>(s[S::SELECTED] == 0 ? 1 : 0) : static_cast<uint8_t>(value);
  }
  selected_troop_type = 0;
}

bool formation_in_melee(const uint8_t* f) { return f != nullptr && load_i32_at(f, F::IN_MELEE) > 0; }

// The cell a figure's slot takes from its formation's new anchor: the formation's shape and
// the figure's place in it, as the move itself computes them, so preview and move agree.
SlotOffset new_slot(int32_t slot, const uint8_t* f) {
  return formation_slot_offset(f[F::SHAPE], soldier_bytes(slot)[S::INDEX], slot);
}

// True when a selected figure of an enemy formation is met before any order: the selection is
// then dropped and the order does nothing.
bool enemy_selected() {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s)) continue;
    const uint8_t* f = formation_of(s);
    if (f != nullptr && f[F::SIDE] != 1) {
      clear_soldier_selection();
      return true;
    }
  }
  return false;
}

}  // namespace

void toggle_formation_selection(int32_t slot, int32_t) {
  const uint8_t* s = live_soldier(slot);
  if (s == nullptr) return;
  deselect_for(s);
  set_formation_selection(s[S::FORMATION], -1);
}

void select_in_rectangle() {
  const int32_t x0 = selection_anchor_x < click_cell_x ? selection_anchor_x : click_cell_x;
  const int32_t x1 = selection_anchor_x < click_cell_x ? click_cell_x : selection_anchor_x;
  const int32_t y0 = selection_anchor_y < click_cell_y ? selection_anchor_y : click_cell_y;
  const int32_t y1 = selection_anchor_y < click_cell_y ? click_cell_y : selection_anchor_y;
  for (int32_t y = y0 < 0 ? 0 : y0; y <= y1 && y < BATTLE_SIZE; ++y) {
    for (int32_t x = x0 < 0 ? 0 : x0; x <= x1 && x < BATTLE_SIZE; ++x) {
      const uint8_t* s = live_soldier(battle_cell(x, y).soldier);
      if (s == nullptr) {
        mark_cell(x, y, MARK_PREVIEW);
        continue;
      }
      deselect_for(s);
      set_formation_selection(s[S::FORMATION], 1);
    }
  }
}

void select_player_soldiers() {
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[S::IN_USE] != 0 && is_player(s)) s[S::SELECTED] = 1;
  }
}

void clear_soldier_selection() { deselect_side(-1); }

void order_selected_formations(int32_t shape) {
  int32_t last = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || s[S::FORMATION] == last) continue;
    last = s[S::FORMATION];
    const uint8_t* f = live_formation(last);
    if (f == nullptr) continue;
    if (f[F::SIDE] != 1) {
      clear_soldier_selection();
      return;
    }
    if (battle_state == BattleState::DEPLOYING) {
      if (formation_fits_at(last, shape) != 0) place_formation(last, shape);
    } else {
      order_formation_move(last, shape, 0);
    }
  }
}

void preview_move_target() {
  move_preview_count = 0;
  int32_t min_x = BATTLE_SIZE, max_x = -1, min_y = BATTLE_SIZE, max_y = -1, count = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || s[S::STATE] == SoldierState::ROUT) continue;
    const int32_t x = signed_byte(s, S::X), y = signed_byte(s, S::Y);
    if (x < min_x) min_x = x;
    if (x > max_x) max_x = x;
    if (y < min_y) min_y = y;
    if (y > max_y) max_y = y;
    ++count;
  }
  if (count == 0) return;
  const int32_t dx = click_cell_x - (min_x + (max_x - min_x) / 2);
  const int32_t dy = click_cell_y - (min_y + (max_y - min_y) / 2);

  int32_t last = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || s[S::STATE] == SoldierState::ROUT || s[S::FORMATION] == last) continue;
    last = s[S::FORMATION];
    uint8_t* f = live_formation(last);
    if (f == nullptr) continue;
    f[F::NEW_ANCHOR_X] = static_cast<uint8_t>(f[F::ANCHOR_X] + dx);
    f[F::NEW_ANCHOR_Y] = static_cast<uint8_t>(f[F::ANCHOR_Y] + dy);
  }

  const bool deploying = battle_state == BattleState::DEPLOYING;
  bool taken[BATTLE_CELLS] = {};
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || s[S::STATE] == SoldierState::ROUT) continue;
    const uint8_t* f = formation_of(s);
    if (f == nullptr) return;
    const SlotOffset o = new_slot(slot, f);
    const int32_t x = signed_byte(f, F::NEW_ANCHOR_X) + o.dx, y = signed_byte(f, F::NEW_ANCHOR_Y) + o.dy;
    if (!battle_on_map(x, y) || battle_offset(x, y) >= battle_deploy_limit) return;
    const uint8_t* other = live_soldier(battle_cell(x, y).soldier);
    // Deploying, the figures jump at once: a cell held by any figure that stays put, of either
    // side (a resumed battle may have enemies above row 24), or one that two moved figures
    // would share, would put two figures in one cell.
    if (other != nullptr && other[S::SELECTED] == 0 && (deploying || is_player(other))) return;
    if (deploying && taken[y * BATTLE_SIZE + x]) return;
    taken[y * BATTLE_SIZE + x] = true;
  }
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || s[S::STATE] == SoldierState::ROUT) continue;
    const uint8_t* f = formation_of(s);
    const SlotOffset o = new_slot(slot, f);
    const int32_t x = signed_byte(f, F::NEW_ANCHOR_X) + o.dx, y = signed_byte(f, F::NEW_ANCHOR_Y) + o.dy;
    const uint8_t* other = live_soldier(battle_cell(x, y).soldier);
    mark_cell(x, y, other != nullptr && !is_player(other) ? MARK_UNDER_ENEMY : MARK_PREVIEW);
  }
  move_preview_count = count;
}

void order_selection_move() {
  if (move_preview_count == 0) {
    ui_mode = 0;
    panel_redraw_count = 1;
    return;
  }
  if (enemy_selected()) return;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s) || !formation_in_melee(formation_of(s))) continue;
    const uint8_t mode = ui_mode;
    ask_yes_no(DISENGAGE_QUESTION, QUESTION_X, QUESTION_Y);
    if (dialog_answer != 1) {
      ui_mode = mode;  // the question's box reset it; the player may still pick another cell
      return;
    }
    break;
  }

  const bool deploying = battle_state == BattleState::DEPLOYING;
  if (deploying) {
    // Only the figures that move leave their cells: a routing figure stays where the grid has it.
    for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
      const uint8_t* s = soldier_bytes(slot);
      if (!selected(s) || s[S::STATE] == SoldierState::ROUT || formation_of(s) == nullptr) continue;
      const int32_t offset = load_i32_at(s, S::CELL_OFFSET);
      if (battle_offset_valid(offset) && battle_cell_at(offset).soldier == slot) battle_cell_at(offset).soldier = 0;
    }
  }
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (!selected(s)) continue;
    s[S::SELECTED] = 0;
    if (s[S::STATE] == SoldierState::ROUT) continue;
    ui_mode = 0;
    const uint8_t* f = formation_of(s);
    if (f == nullptr) continue;
    const SlotOffset o = new_slot(slot, f);
    s[S::SLOT_DX] = static_cast<uint8_t>(o.dx);
    s[S::SLOT_DY] = static_cast<uint8_t>(o.dy);
    const int32_t x = signed_byte(f, F::NEW_ANCHOR_X) + o.dx, y = signed_byte(f, F::NEW_ANCHOR_Y) + o.dy;
    if (!deploying) {
      if (formation_in_melee(f)) {
        s[S::STATE] = SoldierState::REDEPLOY;
      } else {
        s[S::STATE] = SoldierState::REFORM;
        s[S::MOVE_FLAGS] = static_cast<uint8_t>(s[S::MOVE_FLAGS] & ~MoveFlag::ARRIVED);
      }
      s[S::TARGET_X] = static_cast<uint8_t>(x);
      s[S::TARGET_Y] = static_cast<uint8_t>(y);
    } else if (battle_on_map(x, y)) {
      s[S::X] = static_cast<uint8_t>(x);
      s[S::Y] = static_cast<uint8_t>(y);
      store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
      battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
    }
  }
}

void preview_volley_area() {
  bool shooters = false;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS && !shooters; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    if (!selected(s)) continue;
    const uint8_t* f = formation_of(s);
    shooters = f != nullptr && f[F::MAY_SHOOT] != 0 && !formation_in_melee(f);
  }
  if (!shooters) return;
  volley_area_x = click_cell_x - VOLLEY_REACH;
  volley_area_y = click_cell_y - VOLLEY_REACH;
  for (int32_t y = volley_area_y; y <= click_cell_y + VOLLEY_REACH; ++y) {
    for (int32_t x = volley_area_x; x <= click_cell_x + VOLLEY_REACH; ++x) {
      if (battle_on_map(x, y)) mark_cell(x, y, MARK_PREVIEW);
    }
  }
}

void order_volley_at_area() {
  ui_mode = 0;
  if (enemy_selected()) return;
  int32_t ordered = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (!selected(s)) continue;
    s[S::SELECTED] = 0;
    uint8_t* f = formation_of(s);
    if (s[S::STATE] == SoldierState::ROUT || f == nullptr || f[F::MAY_SHOOT] == 0 || formation_in_melee(f)) continue;
    s[S::STATE] = SoldierState::VOLLEY;
    s[S::TARGET_X] = s[S::X];
    s[S::TARGET_Y] = s[S::Y];
    f[F::VOLLEY_X] = static_cast<uint8_t>(volley_area_x);
    f[F::VOLLEY_Y] = static_cast<uint8_t>(volley_area_y);
    ++ordered;
  }
  if (ordered == 0) panel_redraw_count = 1;
}

void reset_battle_orders() {
  move_preview_count = 0;
  volley_area_x = volley_area_y = 0;
}
