// SPDX-License-Identifier: MIT
// The main game frame: simulation steps when due, input, drawing, present, palette cycling, map input.
#include "game/game_frame.h"

#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/random.h"
#include "game/screens/advisor_pages.h"
#include "game/screens/battle_panels.h"
#include "game/screens/messages.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/building_placement.h"
#include "game/sim/map_flags.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/pointer_queries.h"
#include "game/sim/walkers.h"
#include "game/sound/sound_control.h"
#include "game/ui/army_selection.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"
#include "host/clock.h"

// Runs one frame of the city or province view and holds the timers and request flags it shares
// with input, views and panels. Elapsed time gathers in two accumulators that decide when a
// simulation or scroll step is due. A frame runs due simulation steps, polls input, draws and
// presents, and only then handles map input, so the effect of a click is drawn in the next frame.
// fast_forward counts frames in fast mode and, from 2 on, replaces both the step timing and the
// map drawing.
uint8_t cursor_on_map = 0;
int32_t cursor_cell = 0;
int32_t cursor_column = 0;
int32_t cursor_row = 0;
int32_t minimap_redraw_count = 0;
int32_t frame_count = 0;
int32_t frame_ms = 0;
int32_t step_accumulator_ms = 0;
int32_t scroll_accumulator_ms = 0;
uint8_t prev_cursor_on_map = 0;
uint8_t view_jumped = 0;
uint8_t view_settle_redraw = 0;
uint8_t quit_dialog_request = 0;
uint8_t advisor_values_dirty = 0;
uint8_t advisor_layout_dirty = 0;

namespace {

constexpr uint8_t UI_COHORT_PANEL = 5;  // ui_mode of the cohort panel: no steps, no province map
constexpr int32_t ORIENTATION_X = 452;
constexpr int32_t ORIENTATION_Y = 26;

// Whole steps of 50 ms below speed 100, so 91..100 share the shortest interval.
int32_t interval_for(int32_t speed, int32_t base) {
  const int32_t d = 100 - speed;
  if (d >= 100) return 0;
  // Integer division makes the steps: speed 85 leaves 15, one whole step, so base 50 gives 100 ms.
  // Speed 1 gives 9 * 50 + 50 = 500 ms.
  return (d / 10) * 50 + base;
}

// One simulation step; false when it ended the province (lost, won or promoted).
bool run_sim_step() {
  advance_anim_counters();
  random_step();
  city_tick();
  // Checked right after city_tick, so walkers and armies don't move in a province that has ended.
  // Mode 4, a pending battle, lets the step finish.
  if (game_mode >= 1 && game_mode <= 3) return false;
  run_walkers();
  run_armies();
  return true;
}

// The first match wins: shown flags, then a failed placement, then an army under the pointer, and
// last the shape of the ui_mode.
uint8_t cursor_shape() {
  if (flags_shown) return 10;
  if (placement_failed == 1) return 20;
  if (placement_failed == 2) return 19;
  if (hovered_army != 0) return 17;
  const uint8_t mode = ui_mode < 10 ? ui_mode : 0;
  // Modes 2 and 6 show their own shape only over the map.
  if ((mode == 2 || mode == 6) && cursor_on_map == 0) return state_cursor_shapes[0];
  return state_cursor_shapes[mode];
}

void draw_map_view() {
  // The first fast frame has the value 1 and still draws the map; the notice takes over from the
  // second.
  if (fast_forward > 1) {
    draw_fast_time_notice();
  } else if (view_kind == 0) {
    draw_city_view();
  } else if (view_kind == 1 && ui_mode != UI_COHORT_PANEL) {
    draw_province_view();
  }
}

void track_cursor_cell() {
  draw_sprite(misc_sheet, view_orientation / 2, ORIENTATION_X, ORIENTATION_Y);
  prev_cursor_on_map = cursor_on_map;
  cursor_on_map = pick_map_cell(0) != 0 ? 1 : 0;
  if (cursor_on_map) {
    // The outline is what a build tool aims with; a drag under way shows the placement itself instead.
    if (ui_mode == 0 && drag_under_way == 0) draw_cursor_footprint();
    update_cursor_cell();
  }
  update_hovered_army();
}

void draw_cohort_panel() {
  const bool own_legion = selected_army > 0 && selected_army < ARMY_SLOTS && armies[selected_army].slot_state == 1;
  // The figures are drawn only after a change, while the icon and button of an own legion are
  // drawn in each frame.
  if (advisor_values_dirty) {
    if (own_legion) {
      show_cohort_panel();
    } else {
      draw_foreign_army_panel();
    }
    advisor_values_dirty = 0;
  }
  if (own_legion) {
    animate_cohort_icon(0);
    draw_buttons(400, 130, cohort_mode_button, 1);
  }
}

void cycle_palette() {
  // A frame in which the view moved leaves the palette alone and doesn't query the interval
  // clocks.
  if (view_jumped) return;
  if (clock_interval_due_a(60) && settings.game_paused == 0) {
    if (view_kind == 0) {
      rotate_palette(64, 71);
    } else if (view_kind == 1) {
      rotate_palette(65, 67);
    }
    fire_glow_palette(72, 6);
  }
  if (clock_interval_due_b(150) && settings.game_paused == 0 && view_kind == 0) rotate_palette(80, 85);
}

}  // namespace

int32_t sim_step_interval_ms(int32_t speed) { return interval_for(speed, 50); }
int32_t scroll_step_interval_ms(int32_t speed) { return interval_for(speed, 20); }

bool check_sim_step_due() {
  step_accumulator_ms += frame_ms;
  // From its second frame fast mode is due each time, whatever the speed setting, pause or mouse
  // button.
  if (fast_forward > 1) return true;
  const int32_t interval = sim_step_interval_ms(settings.game_speed);
  if (interval == 0) return false;
  // Time keeps gathering while these hold the game back, so a step can fall due as soon as they
  // end.
  if (settings.game_paused || view_jumped || flags_shown || ui_mode >= UI_COHORT_PANEL || left_held) return false;
  if (interval > step_accumulator_ms) return false;
  step_accumulator_ms = 0;  // deliberate: no catch-up after a pause or a slow frame
  return true;
}

bool check_scroll_step_due() {
  scroll_accumulator_ms += frame_ms;
  const int32_t interval = scroll_step_interval_ms(settings.scroll_speed);
  if (interval == 0 || interval > scroll_accumulator_ms) return false;
  scroll_accumulator_ms = 0;
  return true;
}

void run_game_frame() {
  ++frame_count;
  const uint64_t elapsed = clock_take_elapsed_ms();
  // Clamped before narrowing, as a larger 64-bit value could turn negative.
  frame_ms = elapsed > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int32_t>(elapsed);

  if (check_sim_step_due()) {
    // The first fast frame still waits for the normal interval, but then runs FAST_STEPS steps
    // too.
    const int32_t steps = fast_forward != 0 ? FAST_STEPS : 1;
    for (int32_t i = 0; i < steps; ++i) {
      if (!run_sim_step()) return;  // the province ended: nothing more is drawn or presented
    }
  }

  restore_under_cursor();
  poll_input();
  draw_map_view();
  if (fast_forward < 2) track_cursor_cell();

  draw_status_bar();
  draw_panel_tooltip();
  draw_tutorial_countdown();
  draw_map_report_title();
  draw_pause_notice();
  draw_query_mode_notice();
  if (ui_mode == UI_COHORT_PANEL) draw_cohort_panel();
  if (view_jumped) touch_refresh_map_area();
  while (minimap_redraw_count != 0) {
    draw_minimap(minimap_x, minimap_y);
    mark_refresh_rect(480, 48, 10, 11, 1);
    --minimap_redraw_count;
  }
  draw_panel_button_states();
  // Taken after all other drawing and before the cursor, so restore_under_cursor can put back
  // clean pixels at the start of the next frame's drawing.
  save_under_cursor();
  if (cursor_on_map) mark_refresh_block(cursor_x / 16, cursor_y / 16, 2);
  draw_cursor(cursor_shape());
  mark_refresh_cursor();
  svc_present_frame();

  cycle_palette();
  // The frame is already presented, so these requests take effect in the next one.
  if (view_settle_redraw) {
    minimap_redraw_count = 1;
    clear_highlight();
    mark_refresh_all();
    view_full_redraw = 1;
  }
  if (fast_forward != 0) ++fast_forward;

  if (flags_shown) {
    handle_flag_mode_input();
  } else {
    handle_map_input();
  }
  if (quit_dialog_request) {
    ask_quit();
    quit_dialog_request = 0;
  }
  // The main loop is about to leave this view, so the countdown, messages, scrolling and sound are
  // skipped.
  if (main_loop_break) return;
  // A countdown of 0 means no time limit; otherwise the flags go in the frame that brings it from
  // 1 to 0.
  if (flag_display_countdown != 0 && --flag_display_countdown == 0) {
    flags_shown = 0;
    touch_refresh_map_area();
  }
  // Messages wait while the left button is held.
  if (!left_held) pump_message();
  clamp_scroll();
  ambient_sound_tick();
  audio_service();
}

void reset_game_frame() {
  cursor_on_map = 0;
  cursor_cell = 0;
  cursor_column = 0;
  cursor_row = 0;
  minimap_redraw_count = 0;
  frame_count = 0;
  frame_ms = 0;
  step_accumulator_ms = 0;
  scroll_accumulator_ms = 0;
  prev_cursor_on_map = 0;
  view_jumped = 0;
  view_settle_redraw = 0;
  quit_dialog_request = 0;
  advisor_values_dirty = 0;
  advisor_layout_dirty = 0;
}
