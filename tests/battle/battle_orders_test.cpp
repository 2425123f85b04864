// SPDX-License-Identifier: MIT
// Battle selection and orders on hand-made fields: clicks and boxes, shape changes while
// deploying and fighting, move previews with their marks and refusals, and volleys.
#include "game/battle/battle_orders.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>
#include <vector>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/game_frame.h"
#include "game/gfx/input_poll.h"
#include "game/sim/record_bytes.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_geometry.h"
#include "tests/battle/battle_fixture.h"

namespace {

namespace S = SoldierField;
namespace F = FormationField;
using battle_fixture::figure;
using battle_fixture::formation;
using Orders = battle_fixture::Field;

constexpr int32_t ROW_24 = 24 * BATTLE_ROW_BYTES;

// A formation in slot f of figures from slot `first` at the given cells, in line order.
void line(int32_t f, uint8_t side, int32_t first, std::initializer_list<std::pair<int, int>> cells,
          uint8_t type = SoldierType::HEAVY_INFANTRY) {
  formation(f, side, type);
  int32_t slot = first;
  for (const auto& c : cells) figure(slot++, c.first, c.second, f, side, type);
}

bool is_selected(int32_t slot) { return soldier_bytes(slot)[S::SELECTED] != 0; }
int32_t selected_count() {
  int32_t n = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) n += soldier_bytes(slot)[S::IN_USE] != 0 && is_selected(slot);
  return n;
}
void select(std::initializer_list<int32_t> slots) {
  for (int32_t s : slots) soldier_bytes(s)[S::SELECTED] = 1;
  update_formation_stats();
}
uint8_t mark(int32_t x, int32_t y) { return battle_cell(x, y).view_flags & CellView::LOW_BITS; }
int32_t marked_cells() {
  int32_t n = 0;
  for (const BattleCell& c : battle_grid) n += (c.view_flags & (CellView::SELECTED | CellView::PREVIEW)) != 0;
  return n;
}
std::pair<int, int> cell_of(int32_t slot) { return {signed_byte(soldier_bytes(slot), S::X), signed_byte(soldier_bytes(slot), S::Y)}; }

void deploying() {
  battle_state = BattleState::DEPLOYING;
  battle_deploy_limit = ROW_24;
}
void fighting() {
  battle_state = BattleState::FIGHTING;
  battle_deploy_limit = BATTLE_GRID_BYTES;
}
void point_at(int32_t x, int32_t y) {
  click_cell_x = x;
  click_cell_y = y;
}

// Two player formations and an enemy one; a click on the enemy after a player selection shows
// the enemy formation alone, and any order then clears the selection and does nothing.
TEST_F(Orders, ClicksSelectWholeFormationsAndEnemiesShowAlone) {
  line(1, 1, 1, {{10, 10}, {11, 10}});
  line(2, 1, 3, {{10, 12}, {11, 12}});
  line(3, 0, 5, {{10, 40}, {11, 40}});
  soldier_bytes(2)[S::STATE] = SoldierState::DYING;
  update_formation_stats();
  toggle_formation_selection(1, 0);
  EXPECT_TRUE(is_selected(1));
  EXPECT_FALSE(is_selected(2));  // a dying figure stays out
  toggle_formation_selection(4, 0);
  EXPECT_EQ(selected_count(), 3);  // the second formation joins
  toggle_formation_selection(3, 0);
  EXPECT_EQ(selected_count(), 1);  // a click again toggles it off
  toggle_formation_selection(6, 0);
  EXPECT_EQ(selected_count(), 2);
  EXPECT_TRUE(is_selected(5) && is_selected(6));
  update_formation_stats();
  EXPECT_EQ(selection_is_player, 0);
  deploying();
  formation_bytes(3)[F::SHAPE] = OrderShape::LINE;
  order_selected_formations(OrderShape::COLUMN);
  EXPECT_EQ(selected_count(), 0);
  EXPECT_EQ(formation_bytes(3)[F::SHAPE], OrderShape::LINE);
  EXPECT_EQ(cell_of(6), (std::pair{11, 40}));
  select_player_soldiers();
  EXPECT_EQ(selected_count(), 4);  // every player figure in use, the dying one too
  clear_soldier_selection();
  EXPECT_EQ(selected_count(), 0);
}

// The dragged box: every formation met row by row is selected (an enemy's clears what came
// before it), and the empty cells inside get the box mark.
TEST_F(Orders, TheDraggedBoxSelectsFormationsAndMarksItsEmptyCells) {
  line(1, 1, 1, {{10, 10}, {11, 10}, {20, 10}});
  line(2, 1, 4, {{30, 30}});
  line(3, 0, 5, {{12, 14}});
  update_formation_stats();
  selection_anchor_x = 12;
  selection_anchor_y = 11;
  point_at(9, 9);  // the box runs from either corner
  select_in_rectangle();
  EXPECT_EQ(selected_count(), 3);  // the whole first formation, also its figure outside the box
  EXPECT_FALSE(is_selected(4));
  EXPECT_EQ(marked_cells(), 4 * 3 - 2);
  EXPECT_EQ(mark(9, 9), 0x0e);
  EXPECT_EQ(mark(10, 10), 0);
  point_at(12, 14);
  select_in_rectangle();
  EXPECT_EQ(selected_count(), 1);
  EXPECT_TRUE(is_selected(5));
}

// Deploying, a move preview is valid only when every target cell lies on the field above row
// 24 and holds no figure that stays where it is, of either side; figures then jump at once.
TEST_F(Orders, DeploymentMovesArePreviewedAndPlacedAtOnce) {
  const struct {
    const char* what;
    int32_t px, py;
    std::vector<std::pair<int, int>> others;  // enemy figures standing about
    bool valid;
  } cases[] = {
      {"a free place", 20, 15, {}, true},
      {"row 24 and below", 20, 24, {}, false},
      {"off the field", 50, 15, {}, false},
      {"an enemy above row 24 (a resumed battle)", 20, 15, {{21, 15}}, false},
      {"a figure of its own that moves along", 12, 10, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_game_state();
    line(1, 1, 1, {{10, 10}, {11, 10}, {12, 10}, {13, 10}});
    line(2, 0, 10, {});
    int32_t slot = 10;
    for (const auto& o : c.others) figure(slot++, o.first, o.second, 2, 0);
    deploying();
    select({1, 2, 3, 4});
    ui_mode = 1;
    point_at(c.px, c.py);
    preview_move_target();
    EXPECT_EQ(move_preview_count, c.valid ? 4 : 0);
    EXPECT_EQ(marked_cells(), c.valid ? 4 : 0);
    order_selection_move();
    EXPECT_EQ(ui_mode, 0);
    EXPECT_EQ(selected_count(), c.valid ? 0 : 4);
    const int32_t dx = c.valid ? c.px - 11 : 0, dy = c.valid ? c.py - 10 : 0;
    for (int32_t s = 1; s <= 4; ++s) {
      const auto cell = cell_of(s);
      EXPECT_EQ(cell, (std::pair{9 + s + dx, 10 + dy})) << s;
      EXPECT_EQ(battle_cell(cell.first, cell.second).soldier, s);
      EXPECT_EQ(soldier_bytes(s)[S::STATE], SoldierState::STAND);
    }
    int32_t on_grid = 0;
    for (const BattleCell& cell : battle_grid) on_grid += cell.soldier != 0;
    EXPECT_EQ(on_grid, 4 + static_cast<int32_t>(c.others.size()));
  }
}

// Two formations whose slots, counted afresh from their anchors, would meet in one cell: the
// instant move is refused while deploying, allowed while fighting (the figures walk).
TEST_F(Orders, ADeploymentMoveNeverPutsTwoFiguresInOneCell) {
  for (bool deploy : {true, false}) {
    reset_game_state();
    line(1, 1, 1, {{10, 10}, {14, 10}});  // a gap: its second slot is the anchor + 1
    line(2, 1, 3, {{11, 10}, {12, 10}});
    deploy ? deploying() : fighting();
    select({1, 2, 3, 4});
    point_at(17, 10);
    preview_move_target();
    EXPECT_EQ(move_preview_count, deploy ? 0 : 4) << deploy;
  }
}

// Fighting, target cells held by enemies are accepted and show 0x0a; the figures REFORM toward
// their new slots, while a formation in melee is asked to disengage (tests/shell).
TEST_F(Orders, FightingMovesWalkOntoEnemiesAndKeepRouters) {
  line(1, 1, 1, {{10, 10}, {11, 10}, {12, 10}});
  line(2, 0, 10, {{21, 20}});
  fighting();
  soldier_bytes(3)[S::STATE] = SoldierState::ROUT;
  soldier_bytes(1)[S::MOVE_FLAGS] = MoveFlag::AT_CENTRE | MoveFlag::ARRIVED;
  select({1, 2, 3});
  ui_mode = 1;
  point_at(20, 20);  // the box of the two that do not rout is (10..11, 10): centre 10
  preview_move_target();
  EXPECT_EQ(move_preview_count, 2);
  EXPECT_EQ(mark(20, 20), 0x0e);
  EXPECT_EQ(mark(21, 20), 0x0a);
  order_selection_move();
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(selected_count(), 0);
  for (int32_t s = 1; s <= 2; ++s) {
    const uint8_t* f = soldier_bytes(s);
    EXPECT_EQ(f[S::STATE], SoldierState::REFORM);
    EXPECT_EQ(f[S::TARGET_X], 19 + s);
    EXPECT_EQ(f[S::TARGET_Y], 20);
    EXPECT_EQ(f[S::MOVE_FLAGS] & MoveFlag::ARRIVED, 0);
    EXPECT_EQ(cell_of(s), (std::pair{9 + s, 10}));  // they walk there
  }
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::ROUT);
  EXPECT_EQ(formation_bytes(1)[F::NEW_ANCHOR_X], 20);
}

// A click without a valid preview only leaves the mode and asks for the panel again.
TEST_F(Orders, AClickWithoutAValidMoveLeavesTheMode) {
  line(1, 1, 1, {{10, 10}});
  deploying();
  select({1});
  ui_mode = 1;
  panel_redraw_count = 0;
  point_at(10, 30);
  preview_move_target();
  order_selection_move();
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(panel_redraw_count, 1);
  EXPECT_TRUE(is_selected(1));
  EXPECT_EQ(cell_of(1), (std::pair{10, 10}));
}

// Shape changes while deploying place a formation at once, or leave it as it was when a slot
// would fall at row 24 or beyond, off the field or on another formation's figure.
TEST_F(Orders, DeploymentShapeChangesFitOrLeaveTheFormation) {
  const struct {
    const char* what;
    int32_t row;
    bool blocker;
    bool fits;
  } cases[] = {{"room for a column", 10, false, true},
               {"the column would reach row 24", 21, false, false},
               {"a figure of another formation in the way", 10, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    reset_game_state();
    line(1, 1, 1, {{10, c.row}, {11, c.row}, {12, c.row}, {13, c.row}});
    line(2, 1, 5, {});
    if (c.blocker) figure(5, 10, c.row + 2, 2, 1);
    deploying();
    select({1, 2, 3, 4});
    order_selected_formations(OrderShape::COLUMN);
    EXPECT_EQ(formation_bytes(1)[F::SHAPE], c.fits ? OrderShape::COLUMN : OrderShape::LINE);
    for (int32_t s = 1; s <= 4; ++s) {
      const std::pair<int, int> expected = c.fits ? std::pair{10, c.row + s - 1} : std::pair{9 + s, c.row};
      EXPECT_EQ(cell_of(s), expected) << s;
    }
  }
}

// Fighting, a shape order gives the figures their new slots as targets and a charge charges.
TEST_F(Orders, FightingShapeOrdersSetTargetsOrCharge) {
  line(1, 1, 1, {{10, 10}, {11, 10}});
  line(2, 1, 3, {{20, 10}});
  fighting();
  select({1, 2});
  order_selected_formations(OrderShape::COLUMN);
  EXPECT_EQ(soldier_bytes(2)[S::TARGET_X], 10);
  EXPECT_EQ(soldier_bytes(2)[S::TARGET_Y], 11);
  EXPECT_EQ(soldier_bytes(2)[S::IN_FORMATION], 0);
  clear_soldier_selection();
  select({3});
  order_selected_formations(OrderShape::CHARGE);
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::CHARGE);
  EXPECT_EQ(soldier_bytes(1)[S::STATE], SoldierState::STAND);
}

// A volley order sends only the shooters out of melee; their formation aims at the 11 x 11
// area from the pointer less 5, which the preview marks clipped to the field.
TEST_F(Orders, VolleysGoOnlyToShootersOutOfMelee) {
  line(1, 1, 1, {{10, 10}, {11, 10}}, SoldierType::ROMAN_SLINGERS);
  line(2, 1, 3, {{10, 12}});
  line(3, 1, 4, {{10, 14}}, SoldierType::ROMAN_SLINGERS);
  formation_bytes(1)[F::MAY_SHOOT] = 1;
  formation_bytes(3)[F::MAY_SHOOT] = 1;
  soldier_bytes(4)[S::STATE] = SoldierState::MELEE;
  fighting();
  select({1, 2, 3, 4});
  ui_mode = 2;
  point_at(2, 30);
  preview_volley_area();
  EXPECT_EQ(marked_cells(), 8 * 11);  // columns 0..7 of rows 25..35
  EXPECT_EQ(mark(0, 25), 0x0e);
  EXPECT_EQ(volley_area_x, -3);
  panel_redraw_count = 0;
  order_volley_at_area();
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(selected_count(), 0);
  for (int32_t s = 1; s <= 2; ++s) {
    EXPECT_EQ(soldier_bytes(s)[S::STATE], SoldierState::VOLLEY);
    EXPECT_EQ(cell_of(s), (std::pair{int(soldier_bytes(s)[S::TARGET_X]), int(soldier_bytes(s)[S::TARGET_Y])}));
  }
  EXPECT_EQ(signed_byte(formation_bytes(1), F::VOLLEY_X), -3);
  EXPECT_EQ(signed_byte(formation_bytes(1), F::VOLLEY_Y), 25);
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::STAND);  // may not shoot
  EXPECT_EQ(soldier_bytes(4)[S::STATE], SoldierState::MELEE);
  EXPECT_EQ(panel_redraw_count, 0);

  // Nobody able to shoot: nothing is marked, and the click asks for the panel again.
  reset_game_state();
  line(2, 1, 3, {{10, 12}});
  fighting();
  select({3});
  point_at(20, 20);
  preview_volley_area();
  EXPECT_EQ(marked_cells(), 0);
  order_volley_at_area();
  EXPECT_EQ(panel_redraw_count, 1);
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::STAND);
}

// ---- The battle input on the field, one frame at a time from the latched input ----

void input_frame(int32_t x, int32_t y, bool pressed, bool held, bool released = false, bool right = false) {
  cursor_x = 200;
  cursor_y = 200;  // on the map, off the menu bar and the panel
  cursor_on_map = x >= 0 ? 1 : 0;
  cursor_column = x;
  cursor_row = y;
  cursor_cell = y * BATTLE_SIZE + x;
  left_pressed = pressed ? 1 : 0;
  left_held = held ? 1 : 0;
  left_released = released ? 1 : 0;
  right_pressed = right ? 1 : 0;
  handle_battle_input();
  update_formation_stats();
}

TEST_F(Orders, TheBattleInputSelectsDragsAndOrders) {
  line(1, 1, 1, {{10, 10}, {11, 10}});
  line(2, 1, 3, {{20, 12}});
  line(3, 0, 4, {{30, 40}});
  update_formation_stats();
  deploying();
  zoom_level = 1;
  ui_mode = 0;

  input_frame(10, 10, true, true);  // a figure: its formation toggles
  EXPECT_TRUE(is_selected(1) && is_selected(2));
  EXPECT_EQ(selection_dragging, 0);
  input_frame(10, 10, false, false, true);
  input_frame(11, 10, true, true);
  EXPECT_EQ(selected_count(), 0);

  input_frame(5, 5, true, true);  // an empty cell starts a box
  EXPECT_EQ(selection_dragging, 1);
  EXPECT_EQ(selection_anchor_x, 5);
  input_frame(21, 13, false, true);
  EXPECT_EQ(selected_count(), 3);  // both player formations lie in the box
  input_frame(21, 13, false, false, true);
  EXPECT_EQ(selection_dragging, 0);
  input_frame(6, 6, true, true);
  input_frame(-1, -1, false, true);  // the pointer leaves the field: the box ends
  EXPECT_EQ(selection_dragging, 0);
  EXPECT_EQ(selected_count(), 0);

  // Move-target mode: the preview follows the pointer, a press places the formation.
  input_frame(10, 10, true, true);
  input_frame(10, 10, false, false, true);
  ui_mode = 1;
  input_frame(14, 16, false, false);
  EXPECT_EQ(move_preview_count, 2);
  EXPECT_EQ(mark(14, 16), 0x0e);
  input_frame(14, 16, true, true);
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(cell_of(1), (std::pair{14, 16}));

  // At the far zoom a click on a figure selects nothing.
  zoom_level = 2;
  input_frame(20, 12, true, true);
  EXPECT_EQ(selected_count(), 0);
  zoom_level = 1;

  // A press shortens the set-up notice to two frames; a right press leaves any mode.
  battle_notice_frames = 50;
  input_frame(-1, -1, true, true);
  EXPECT_EQ(battle_notice_frames, 2);
  battle_notice_frames = 50;
  ui_mode = 2;
  panel_redraw_count = 0;
  input_frame(-1, -1, false, false, false, true);
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(panel_redraw_count, 1);
  EXPECT_EQ(battle_notice_frames, 2);
  zoom_press_frames = 1;
  input_frame(-1, -1, false, false);
  EXPECT_EQ(zoom_press_frames, 2);
}

}  // namespace
