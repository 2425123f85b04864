// SPDX-License-Identifier: MIT
// The battle view's input, once a frame after the present: the menu bar, the battle panel,
// scrolling, and on the field the selection, its dragged box and the move and volley orders.
#include "game/battle/battle_driver.h"
#include "game/battle/battle_orders.h"
#include "game/battle/battle_records.h"
#include "game/game_frame.h"
#include "game/gfx/input_poll.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/battle_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace {

constexpr int32_t NOTICE_CUT = 2;  // a click lets the set-up notice go after two more frames

void cut_notice() {
  if (battle_notice_frames > NOTICE_CUT) battle_notice_frames = NOTICE_CUT;
}

void take_field_click() {
  if (ui_mode == 1) {
    order_selection_move();
  } else if (ui_mode == 2) {
    order_volley_at_area();
  } else if (ui_mode == 0 && zoom_level == 1) {
    const int32_t slot = battle_cell(click_cell_x, click_cell_y).soldier;
    if (live_soldier(slot) != nullptr) {
      toggle_formation_selection(slot, 0);
    } else {
      clear_soldier_selection();
      selection_anchor_x = click_cell_x;
      selection_anchor_y = click_cell_y;
      selection_dragging = 1;
    }
  }
}

}  // namespace

void handle_battle_input() {
  if (zoom_press_frames != 0) ++zoom_press_frames;
  if (run_menu_bar(menu_bar, MENU_BAR_TITLES, draw_battle_view) != 0) return;
  if (dispatch_battle_panel() != 0) return;

  scroll_view();
  const bool on_field = cursor_on_map != 0 && battle_on_map(cursor_column, cursor_row);
  if (on_field) {
    click_cell_x = cursor_column;
    click_cell_y = cursor_row;
    click_cell_index = cursor_cell;
    click_cell_offset = battle_offset(cursor_column, cursor_row);
    if (ui_mode == 1) preview_move_target();
    if (ui_mode == 2) preview_volley_area();
  } else {
    selection_dragging = 0;
  }
  if (left_pressed != 0 && on_field) take_field_click();
  if (left_held != 0 && on_field && selection_dragging != 0) select_in_rectangle();
  if (left_released != 0) selection_dragging = 0;

  if (left_pressed != 0) cut_notice();
  if (right_pressed != 0) {
    ui_mode = 0;
    panel_redraw_count = 1;
    cut_notice();
  }
}
