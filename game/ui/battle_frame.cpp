// SPDX-License-Identifier: MIT
// The battle frame: the figures recounted every frame and run when a tick is due at zoom 1,
// the view drawn (in quick mode every 21st frame), the panels and minimap, present, input.
#include "game/ui/battle_frame.h"

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/screens/battle_panels.h"
#include "game/screens/status_bar.h"
#include "game/services.h"
#include "game/sim/map_flags.h"
#include "game/sim/pointer_queries.h"
#include "game/sound/sound_control.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/battle_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_driver.h"
#include "host/clock.h"

// Runs one battle frame in a fixed order: simulation, pointer and button polling, drawing,
// present, and last the player's orders, which therefore reach the simulation with a later frame's
// tick. The pixels under the cursor are put back before drawing starts and saved again after the
// panels are drawn, just before the cursor goes on top. The only state kept here is the counter
// that thins out drawing in quick mode.
int32_t quick_mode_draw_counter = 0;

void reset_battle_frame() { quick_mode_draw_counter = 0; }

namespace {

constexpr int32_t ORIENTATION_X = 612;
constexpr int32_t ORIENTATION_Y = 26;
constexpr int32_t QUICK_DRAW_EVERY = 20;  // the counter passes 20: every 21st frame

// In quick mode the counter climbs from 1 to 20 without drawing; the next call makes it 21, resets
// it and draws. A jumped view is drawn at once and leaves the counter alone.
void draw_battle_field() {
  if (battle_quick_mode != 0 && view_jumped == 0) {
    if (++quick_mode_draw_counter > QUICK_DRAW_EVERY) {
      quick_mode_draw_counter = 0;
      draw_battle_view();
      mark_refresh_battle_view();
    }
    return;
  }
  draw_battle_view();
}

}  // namespace

void run_battle_frame() {
  ++frame_count;
  const uint64_t elapsed = clock_take_elapsed_ms();
  frame_ms = elapsed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(elapsed);
  battle_frame_bookkeeping();
  // The due check runs every frame so that its time keeps adding up; zoom 2 stands still.
  const bool due = check_sim_step_due();
  if ((due || battle_quick_mode != 0) && zoom_level == 1) run_battle_tick();

  restore_under_cursor();
  poll_input();
  // The view is redrawn in full on the notice's last two frames, when the count falls to 1 and
  // then to 0.
  if (battle_notice_frames != 0) {
    --battle_notice_frames;
    if (battle_notice_frames <= 1) {
      mark_refresh_battle_view();
      view_full_redraw = 1;
    }
  }
  draw_battle_field();

  draw_sprite(misc_sheet, view_orientation / 2, ORIENTATION_X, ORIENTATION_Y);
  prev_cursor_on_map = cursor_on_map;
  cursor_on_map = pick_map_cell(0) != 0 ? 1 : 0;
  if (cursor_on_map != 0) update_cursor_cell();
  draw_status_bar();
  draw_battle_strengths();
  draw_battle_group_panel();
  if (view_jumped != 0) mark_refresh_battle_view();
  // A pending request redraws the whole minimap and uses up one count; other frames only advance
  // it by a step.
  if (minimap_redraw_count != 0) {
    draw_battle_minimap_rows(0, 52, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
    --minimap_redraw_count;
  } else {
    step_battle_minimap();
  }
  draw_panel_button_states();
  save_under_cursor();
  draw_cursor(state_cursor_shapes[0]);
  mark_refresh_cursor();
  svc_present_frame();

  if (view_settle_redraw != 0) {
    minimap_redraw_count = 1;
    clear_highlight();
    mark_refresh_all();
  }
  handle_battle_input();
  if (quit_dialog_request != 0) {
    ask_quit();
    quit_dialog_request = 0;
  }
  // Once the loop is to end, scrolling and sound service are skipped.
  if (main_loop_break != 0) return;
  clamp_scroll();
  if (battle_quick_mode == 0) ambient_sound_tick();
  audio_service();
}
