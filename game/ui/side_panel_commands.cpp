// SPDX-License-Identifier: MIT
// The side-panel commands of the three map views: the handler and help tables and their dispatch, the view switches,
// rotation, zoom, flags, query and cohort modes, the battle's commands, and the view set-up of every change of view.
#include "game/ui/side_panel_commands.h"

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_orders.h"
#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/screens/help_viewer.h"
#include "game/screens/message_ring.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/finance.h"
#include "game/sim/map_flags.h"
#include "game/sound/ambient_sounds.h"
#include "game/sound/music_control.h"
#include "game/sound/music_moods.h"
#include "game/ui/battle_frame.h"
#include "game/ui/build_tools.h"
#include "game/ui/dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

// Turns presses on the side panel into changes of shared view state, and rebuilds that state when
// another map is shown. A dispatcher maps the panel region under the pointer to a slot of the
// current view's handler table and runs it; the handler changes the camera, ui_mode, the chosen
// tool or the battle state. Camera handlers raise redraw counters for the next frame. The view
// switches save the live camera in the variables below, load the other view's, and end in
// enter_view_mode, which needs view_kind, orientation, zoom and scroll already set.
// draw_panel_button_states later paints the pressed buttons from last_panel_region and ui_mode.
uint8_t overlay_mode = 0;
uint8_t cursor_footprint = 0;
// These saved cameras go stale while their own view is shown. The live values are
// view_orientation, zoom_level, scroll_x and scroll_y, and they are written back here when the
// player switches away.
int32_t city_orientation = 0;
int32_t city_zoom = 0;
int32_t city_scroll_x = 40;
int32_t city_scroll_y = 80;
int32_t province_orientation = 0;
int32_t province_zoom = 0;
int32_t province_scroll_x = 0;
int32_t province_scroll_y = 0;
int32_t minimap_x = 480;
int32_t minimap_y = 48;
int32_t minimap_width = 160;
int32_t minimap_height = 160;
int32_t highlighted_build_button = 0;
int32_t city_tool = 0;
int32_t province_tool = 0;
uint8_t placement_flags = 0;
uint8_t province_drag_mode = 0;
int32_t tool_price = 0;
int32_t placement_cost = 0;
int32_t last_panel_region = 0;
int32_t panel_redraw_count = 0;
int32_t panel_feedback_countdown = 0;
int32_t city_province_offset = 0;

// Repeats the initial values of the definitions above, so a changed default has to be changed in
// both places. province_scroll_x becomes 0 here, not the -1 that makes switch_to_province_view
// centre on the city.
void reset_side_panel_commands() {
  overlay_mode = 0;
  cursor_footprint = 0;
  city_orientation = city_zoom = 0;
  city_scroll_x = 40;
  city_scroll_y = 80;
  province_orientation = province_zoom = 0;
  province_scroll_x = province_scroll_y = 0;
  minimap_x = 480;
  minimap_y = 48;
  minimap_width = minimap_height = 160;
  highlighted_build_button = 0;
  city_tool = province_tool = tool_price = placement_cost = 0;
  placement_flags = province_drag_mode = 0;
  last_panel_region = panel_redraw_count = panel_feedback_countdown = 0;
  city_province_offset = 0;
}

namespace {

// Slot 0 of the handler tables belongs to region 4; lower region numbers are not panel buttons and
// are left to other code.
constexpr int32_t FIRST_PANEL_REGION = 4;
constexpr int32_t LAST_NAVIGATION_REGION = 13;  // regions up to here are not tools
constexpr int32_t ZOOM_OUT_REGION = 18;         // a zoom button among the tools
constexpr int32_t PANEL_CLICK_FEEDBACK = 31;
constexpr int32_t BATTLE_PANEL_TOP = 360;
constexpr int32_t BATTLE_PICTURE_DY = 200;      // battle buttons lie 200 rows below home
constexpr int32_t FLAG_SHOW_FRAMES = 10;
constexpr int32_t NO_FLAGS_MESSAGE = 'g';
constexpr int32_t WHOLE_GRID = 416000;          // a deploy limit no cell reaches
constexpr int32_t BATTLE_HELP_TOPIC = 51;
constexpr int32_t NEGATIVE_CLICK = 1;
constexpr int32_t CITY_ONLY_NOTICE = 4;

bool far_battle_zoom() { return zoom_level == 2; }

// The tail every city and province zoom step shares.
void finish_map_zoom() {
  // Clamping comes after the callers have moved the scroll and set the new geometry, because a
  // shift near the map's edge can leave the scroll out of range.
  clamp_scroll();
  touch_refresh_map_area();
  clear_map_view_edges();
  clear_highlight();
  minimap_redraw_count = 1;
  view_full_redraw = 1;
  load_view_graphics(view_kind, zoom_level);
  ui_mode = 0;
}

// Scroll names the view's top-left cell, so it moves back as more cells fit, which keeps the
// middle roughly in place. From (40, 80), the nearest zoom steps out to (36, 64); zooming in again
// at the centre gives (40, 78), so a round trip can drift by two rows.
void zoom_out_by(int32_t dx, int32_t dy, int32_t zoom) {
  scroll_x -= dx;
  scroll_y -= dy;
  set_map_view_geometry(zoom);
}

// Zoom runs from 0, the nearest, to 2, the farthest. A jump from 0 straight to 2 uses the same
// shift as the step from 1 to 2, not the sum of both steps. At 2 nothing happens, not even a
// redraw.
void zoom_out(int32_t all_the_way) {
  if (zoom_level == 2) return;
  if (zoom_level == 1 || all_the_way != 0) {
    zoom_out_by(12, 40, 2);
  } else {
    zoom_out_by(4, 16, 1);
  }
  finish_map_zoom();
}

// The soldiers' sheet references are attached again after the load, since they named the sheets of
// the previous zoom. Unlike finish_map_zoom this leaves ui_mode alone, so an armed move or target
// order survives a battle zoom.
void finish_battle_zoom() {
  clear_highlight();
  minimap_redraw_count = 1;
  view_full_redraw = 1;
  load_battle_graphics(zoom_level);
  attach_battle_sprites();
  clear_battle_view_edges();
}

// The battle zooms go to a fixed scroll position instead of keeping the current centre. Asking for
// the zoom already shown returns first, so it neither resets the scroll nor reloads graphics.
void battle_zoom_to(int32_t zoom, int32_t sx, int32_t sy) {
  if (zoom_level == zoom) return;
  scroll_x = sx;
  scroll_y = sy;
  set_battle_view_geometry(zoom);
  finish_battle_zoom();
}

// Takes the turning function as an argument so both directions share one tail. The turn must come
// first, because the facings of a paused battle are refreshed for the new orientation. Any armed
// mode is dropped.
void rotate(void (*turn)()) {
  turn();
  if (view_kind == 2 && settings.game_paused != 0) refresh_soldier_facings();
  clear_highlight();
  minimap_redraw_count = 1;
  view_full_redraw = 1;
  ui_mode = 0;
}

void drop_city_tool() {
  ui_mode = 0;
  city_tool = 0;
  placement_flags = 0;
  cursor_footprint = 0;
}

// Steps a flag list to its next used entry and centres its view there; "No Flags" when empty.
void goto_next_flag(int32_t (*next)(), int32_t (*jump)(int32_t), const FlagList& list, const int32_t& cursor) {
  // The tool is dropped before the search, so a press cancels it even when the list turns out to
  // be empty.
  drop_city_tool();
  if (next() == 0) {
    push_message(NO_FLAGS_MESSAGE, 0, 0);
    return;
  }
  // Flags already on show keep their running countdown; the ten frames start only when this press
  // made the flags appear.
  if (flags_shown == 0) {
    mark_flags_on_maps();
    flag_display_countdown = FLAG_SHOW_FRAMES;
  }
  // cursor is a reference because next() moves it: it has to be read after that call, and a copy
  // taken at the call site would still name the previous flag. An index outside the list falls
  // back to slot 0.
  const int32_t slot = cursor >= 0 && cursor < FLAG_SLOTS ? cursor : 0;
  jump(list.offset[slot]);
}

// Event markers keep one list for whichever map they lie on, so the offset means nothing until
// markers_on_province tells which view has to interpret it.
int32_t jump_to_event_view(int32_t offset) {
  return markers_on_province != 0 ? jump_province_view_to(offset) : jump_city_view_to(offset);
}

// Runs the handler for a press and returns 1, or returns 0 when the press is not for this panel.
// In the province, region 22 gives slot 18, the last one, while region 23 gives 19, equal to the
// count, and is refused before the table is read.
int32_t dispatch_panel(const PanelHandlerTable& table) {
  if (left_pressed == 0 || hot_region < FIRST_PANEL_REGION) return 0;
  // Copied because the handler may change hot_region, and the button bookkeeping after the call
  // needs the region that was pressed.
  const int32_t region = hot_region;
  if (region - FIRST_PANEL_REGION >= table.count) return 0;
  popup_result = 0;
  popup_group = 0;
  panel_feedback_countdown = PANEL_CLICK_FEEDBACK;
  // The release of this press must not choose in a pop-up the handler opens.
  set_click_origin(cursor_x, cursor_y);
  table.handlers[region - FIRST_PANEL_REGION]();
  clear_click_origin();
  // Navigation buttons leave the lit tool button as it was. This runs after the handler, so a tool
  // region is recorded even if the handler cleared last_panel_region.
  if (region > LAST_NAVIGATION_REGION && region != ZOOM_OUT_REGION) {
    highlighted_build_button = region;
    last_panel_region = region;
  }
  return 1;
}

// Orders the shape first, then arms mode 1, the same mode as the move command, so the next map
// click can supply the target. During deployment the order is the whole effect. A selection that
// is not the player's is cleared after the order call.
void order_shape(int32_t shape) {
  if (far_battle_zoom()) return;
  order_selected_formations(shape);
  if (battle_state == BattleState::DEPLOYING) return;
  if (selection_is_player == 0) {
    clear_soldier_selection();
  } else {
    ui_mode = 1;
  }
}

void arm_battle_mode(uint8_t mode) {
  if (far_battle_zoom()) return;
  if (selection_is_player == 0) {
    clear_soldier_selection();
  } else {
    ui_mode = mode;
  }
}

// dialog_answer is read straight after the question, so ask_yes_no has to return with the answer
// already stored. An answer other than 1 leaves the battle state unchanged, but the armed mode is
// dropped either way.
void confirm_battle_end(int32_t question, int32_t state) {
  ask_yes_no(question, 160, 160);
  ui_mode = 0;
  if (dialog_answer == 1) battle_state = state;
}

// The practice box of the tutorial over the panel's foot, with the locked buttons shaded.
void draw_tutorial_box() {
  if (view_kind == 1) {
    shade_locked_province_buttons();
  } else {
    shade_locked_city_buttons();
  }
  draw_nine_patch_box(479, 368, 10, 7);
  draw_text_key(0x31, 7, 490, 380, big_font, 0);
  draw_text_key(0x31, 8, 520, 410, big_font, 0);
  draw_close_icon(600, 440);
  draw_tutorial_countdown();
}

void draw_view_screen() {
  if (view_kind == 2) {
    show_battle_interface(1);
  } else if (view_kind == 1) {
    show_province_interface(1);
  } else {
    show_city_interface(1);
  }
}

}  // namespace

// ---- Tables ----

const ControlHandler city_panel_handlers[CITY_PANEL_HANDLERS] = {
    rotate_left_command,     rotate_right_command,    show_map_flags,        goto_next_city_flag,
    goto_next_province_flag, goto_next_event_flag,    switch_to_city_view,   enter_forum,
    switch_to_province_view, arm_zoom_in,             select_clear_tool,     open_housing_menu,
    select_road_tool,        open_local_forum_menu,   zoom_out_view,         open_water_menu,
    open_security_menu,      open_commerce_menu,      open_health_menu,      toggle_query_mode,
    open_entertainment_menu, open_religion_menu,      open_education_menu,   open_beautify_menu,
};

// Indexed by the region itself, not region - 4, hence the four extra entries in front. The clear
// tool is handler slot 10 and region 14, and its topic is entry 14, 1048. The two zoom buttons,
// regions 13 and 18, share topic 1040.
const int16_t city_panel_help_topics[CITY_PANEL_HANDLERS + 4] = {
    0,    1020, 1024, 0,    1028, 1028, 1032, 1032, 1032, 1032, 1036, 1036, 1036, 1040,
    1048, 1052, 1056, 1060, 1040, 1064, 1068, 1072, 1076, 1044, 1080, 1084, 1088, 1092,
};

// The first ten slots and slot 14 match the city table. dispatch_panel relies on this, as it tests
// both views against the same navigation and zoom-out region numbers.
const ControlHandler province_panel_handlers[PROVINCE_PANEL_HANDLERS] = {
    rotate_left_command,        rotate_right_command,      show_map_flags,           goto_next_city_flag,
    goto_next_province_flag,    goto_next_event_flag,      switch_to_city_view,      enter_forum,
    switch_to_province_view,    arm_zoom_in,               select_province_clear_tool, select_province_road_tool,
    open_defence_menu,          select_trading_post_tool,  zoom_out_view,            toggle_query_mode,
    open_industry_menu,         enter_cohort_order_mode,   select_port_tool,
};

const int16_t province_panel_help_topics[PROVINCE_PANEL_HANDLERS + 4] = {
    0,    1020, 1024, 0,    1028, 1028, 1032, 1032, 1032, 1032, 1036, 1036,
    1036, 1040, 1048, 1096, 1100, 1104, 1040, 1044, 1108, 1112, 1116,
};

// Slot order ties in with the picture numbers used by draw_panel_button_states: pause is slot 4
// and picture 8, move is slot 6 and picture 10, target area is slot 7 and picture 11.
const ControlHandler battle_panel_handlers[BATTLE_PANEL_HANDLERS] = {
    rotate_left_command,   rotate_right_command,  battle_zoom_in,        battle_zoom_out,
    toggle_battle_pause,   toggle_battle_quick_mode, arm_battle_move_target, arm_battle_target_area,
    order_selected_shape0, order_selected_shape1, order_selected_shape2, order_selected_shape3,
    confirm_retreat,       confirm_surrender,     confirm_auto_resolve,  select_all_soldiers,
    show_battle_help,
};

const PanelHandlerTable city_panel_table = {city_panel_handlers, CITY_PANEL_HANDLERS, city_panel_help_topics};
const PanelHandlerTable province_panel_table = {province_panel_handlers, PROVINCE_PANEL_HANDLERS,
                                                province_panel_help_topics};
const PanelHandlerTable battle_panel_table = {battle_panel_handlers, BATTLE_PANEL_HANDLERS, nullptr};

// ---- Dispatch ----

int32_t dispatch_city_panel() { return dispatch_panel(city_panel_table); }
int32_t dispatch_province_panel() { return dispatch_panel(province_panel_table); }

// Finds its own hot region instead of using one found earlier. A pointer resting on a button
// without a press returns 0 but leaves hot_region set for later readers.
int32_t dispatch_battle_panel() {
  hot_region = 0;
  if (cursor_y < BATTLE_PANEL_TOP) return 0;
  for (int32_t i = FIRST_PANEL_REGION; i < FIRST_PANEL_REGION + BATTLE_PANEL_HANDLERS; ++i) {
    if (pointer_on_panel_record(battle_panel_index, i, 0, BATTLE_PICTURE_DY)) {
      hot_region = i;
      break;
    }
  }
  if (hot_region == 0 || left_pressed == 0) return 0;
  const int32_t region = hot_region;
  battle_panel_table.handlers[region - FIRST_PANEL_REGION]();
  // The region is recorded after the handler has run. Pause is region 8 and lights itself in
  // toggle_battle_pause, so the test below covers just the buttons after it.
  last_panel_region = region;
  if (region > 8) highlighted_build_button = region;
  panel_redraw_count = 1;
  view_full_redraw = 1;
  return 1;
}

// ---- View switching ----

void switch_to_city_view() {
  // Returning early matters: saving the live camera as the province's while the city is already
  // shown would overwrite the province's position.
  if (view_kind == 0) return;
  ui_mode = 0;
  cursor_footprint = 0;
  city_tool = 0;
  placement_flags = 0;
  province_orientation = view_orientation;
  province_zoom = zoom_level;
  province_scroll_x = scroll_x;
  province_scroll_y = scroll_y;
  view_orientation = city_orientation;
  zoom_level = static_cast<uint8_t>(city_zoom);
  scroll_x = city_scroll_x;
  scroll_y = city_scroll_y;
  // view_kind changes after the old camera is saved and before enter_view_mode, which chooses
  // geometry, graphics, sounds and screen by it.
  view_kind = 0;
  enter_view_mode();
}

void switch_to_province_view() {
  // Tested before anything is changed, so a refused switch leaves the current tool, mode and
  // camera as they were.
  if (settings.city_only_mode != 0) {
    show_info_box(CITY_ONLY_NOTICE, 80, 160);
    return;
  }
  if (view_kind == 1) return;
  cursor_footprint = 0;
  city_tool = 0;
  placement_flags = 0;
  ui_mode = 0;
  city_orientation = view_orientation;
  city_zoom = zoom_level;
  city_scroll_x = scroll_x;
  city_scroll_y = scroll_y;
  view_orientation = province_orientation;
  zoom_level = static_cast<uint8_t>(province_zoom);
  view_kind = 1;
  if (province_scroll_x == -1) {
    // The province's first showing since its map was loaded: centred on the city.
    set_view_map_description(1);
    build_view_table(province_orientation);
    // The jump needs the province's map size, view table and geometry in place, so they are set up
    // here although enter_view_mode does the same again. Storing the resulting scroll replaces the
    // -1, and later visits return to where the player left.
    set_map_view_geometry(zoom_level);
    jump_province_view_to(city_province_offset);
    province_scroll_x = scroll_x;
    province_scroll_y = scroll_y;
  } else {
    scroll_x = province_scroll_x;
    scroll_y = province_scroll_y;
  }
  enter_view_mode();
}

// ---- View set-up ----

void set_view_map_description(int32_t kind) {
  switch (kind) {
    case 1:
      // With a margin of 10 on both sides the 60 cells span 80, the same as the city. The minimap
      // keeps two pixels a cell: 60 cells take 120 pixels, and the 10-cell margin moves the corner
      // from (480, 48) to (500, 68).
      map_width = map_height = 60;
      map_cell_size = 8;
      map_margin_a = map_margin_b = 10;
      minimap_x = 500;
      minimap_y = 68;
      minimap_width = minimap_height = 120;
      break;
    case 2:
      map_width = map_height = BATTLE_SIZE;
      map_cell_size = BATTLE_CELL_BYTES;
      map_margin_a = map_margin_b = 14;
      minimap_x = 480;
      minimap_y = 48;
      minimap_width = minimap_height = 160;
      break;
    default:
      map_width = map_height = 80;
      map_cell_size = 20;
      map_margin_a = map_margin_b = 0;
      minimap_x = 480;
      minimap_y = 48;
      minimap_width = minimap_height = 160;
      break;
  }
}

void enter_view_mode() {
  // The order of set-up counts: map description, then view table, then geometry, and only then the
  // scroll clamp, since the later steps build on the sizes set by the earlier ones.
  set_view_map_description(view_kind);
  last_panel_region = 0;
  overlay_mode = 0;
  province_tool = 0;
  province_drag_mode = 0;
  city_tool = 0;
  placement_flags = 0;
  cursor_footprint = 0;

  build_view_table(view_orientation);
  if (view_kind == 2) {
    set_battle_view_geometry(zoom_level);
  } else {
    set_map_view_geometry(zoom_level);
  }
  clamp_scroll();
  mark_refresh_all();
  clear_highlight();
  minimap_redraw_count = 1;

  if (view_kind == 2) {
    load_battle_graphics(zoom_level);
    // Every time, not only after a load: the figures' references named the sheets just freed.
    attach_battle_sprites();
    init_battle_sounds();
    play_music_file("batest2.xmi", 1);
    // Clearing the flag makes the next city or province entry start its own music again. A switch
    // between city and province finds it at 1 and lets the tune play on.
    city_music_started = 0;
  } else {
    load_view_graphics(view_kind, zoom_level);
    if (view_kind == 1) {
      init_province_ambient_sounds();
    } else {
      init_city_ambient_sounds();
    }
    music_mood = city_music_mood;
    if (city_music_started == 0) {
      play_music_file("cityprov.xmi", 0);
      city_music_started = 1;
    }
  }

  draw_view_screen();
  // The whole screen has just been repainted, so snapshots of what lay on it before must not be
  // put back.
  invalidate_undo_snapshots();
  ui_mode = 0;
}

void draw_panel_button_states() {
  // The counter limits the work to a few frames after a change. With 1, as the battle dispatcher
  // sets it, the buttons are painted once and then left on screen.
  if (panel_redraw_count <= 0) return;
  --panel_redraw_count;
  const int32_t r = last_panel_region;
  if (view_kind == 2) {
    draw_battle_panel_piece(3);
    // Lights the button of the zoom in force: 7 for the far zoom, 6 for the near one.
    draw_battle_panel_piece(zoom_level == 2 ? 7 : 6);
    if (settings.game_paused == 0) draw_battle_panel_piece(8);
    if (ui_mode == 1) draw_battle_panel_piece(10);
    if (ui_mode == 2) draw_battle_panel_piece(11);
    // Pictures 10 and 11 follow ui_mode, so they go dark when the order is done or dropped; just
    // the buttons beyond them are drawn from the last press.
    if (r > 11) draw_battle_panel_piece(r);
  } else {
    void (*const piece)(int32_t) = view_kind == 1 ? draw_province_panel_piece : draw_city_panel_piece;
    piece(2);
    piece(3);
    // The button of the view shown: the city's own in the city, the city sheet's province button in the province.
    draw_city_panel_piece(view_kind == 1 ? 12 : 10);
    if (tutorial_mode != 0) draw_tutorial_box();
    if (r > LAST_NAVIGATION_REGION && r != ZOOM_OUT_REGION) piece(r);
  }
  mark_refresh_all();
  invalidate_undo_snapshots();
}

// ui_mode is 0 while the viewer runs and comes back only after the redraw, so a tool or order
// armed before opening help is still armed afterwards.
void show_help_and_redraw(int32_t topic) {
  const uint8_t saved = ui_mode;
  ui_mode = 0;
  show_help_topic(topic);
  draw_view_screen();
  invalidate_undo_snapshots();
  ui_mode = saved;
}

// ---- Rotation and zoom ----

void rotate_left_command() { rotate(rotate_view_left); }
void rotate_right_command() { rotate(rotate_view_right); }

void zoom_out_view() { zoom_out(0); }
void zoom_out_keep_centre(int32_t all_the_way) { zoom_out(all_the_way); }

// The first press arms mode 1 and leaves the zoom to a map click. At the nearest zoom it gives the
// negative click and arms nothing.
void arm_zoom_in() {
  if (zoom_level == 0) {
    click_feedback = NEGATIVE_CLICK;
    return;
  }
  if (ui_mode == 1) {
    // A second press zooms in around the view's centre.
    cursor_view_col = zoom_level == 1 ? 8 : 16;
    cursor_view_row = zoom_level == 1 ? 28 : 60;
    zoom_in_at_cursor(0);
    return;
  }
  ui_mode = 1;
}

// Adds the chosen cell's view position to the scroll, then steps back about half of the new view
// so that the cell lands near its middle. At zoom 0 without force neither branch applies, and only
// the redraw and mode reset remain.
void zoom_in_at_cursor(int32_t force) {
  if (zoom_level == 1 || force == 1) {
    scroll_x += cursor_view_col - 4;
    // Clearing the low bit keeps the top row even, as alternate rows are staggered by half a tile.
    // Row 29 with scroll 64 gives 93, rounded to 92, and a new scroll of 78.
    scroll_y = ((cursor_view_row + scroll_y) & ~1) - 14;
    set_map_view_geometry(0);
  } else if (zoom_level == 2) {
    scroll_x += cursor_view_col - 8;
    scroll_y = ((cursor_view_row + scroll_y) & ~1) - 30;
    set_map_view_geometry(1);
  }
  finish_map_zoom();
}

void battle_zoom_in() { battle_zoom_to(1, 28, 56); }
void battle_zoom_out() { battle_zoom_to(2, 13, 24); }

// ---- Flags, query and cohort modes ----

void show_map_flags() {
  ui_mode = 0;
  // This marks the flags without moving the camera, and unlike goto_next_flag sets no display
  // countdown of its own.
  mark_flags_on_maps();
  city_tool = 0;
  placement_flags = 0;
  cursor_footprint = 0;
}

void goto_next_city_flag() { goto_next_flag(next_city_flag, jump_city_view_to, city_flags, city_flag_cursor); }
void goto_next_province_flag() {
  goto_next_flag(next_province_flag, jump_province_view_to, province_flags, province_flag_cursor);
}
void goto_next_event_flag() { goto_next_flag(next_event_marker, jump_to_event_view, event_markers, event_marker_cursor); }

// Any other mode is replaced by query mode, so leaving query mode does not bring an earlier armed
// mode back.
void toggle_query_mode() { ui_mode = ui_mode == 4 ? 0 : 4; }

// Mode numbers are reused between views: 2 means cohort orders here and the target area in a
// battle, just as 1 is zoom-in on the maps and a move target in battle. Code reading ui_mode must
// therefore know view_kind.
void enter_cohort_order_mode() {
  ui_mode = 2;
  flags_shown = 0;
  province_tool = 0;
  province_drag_mode = 0;
  drag_start_treasury = treasury;
}

// ---- Battle commands ----

void toggle_battle_pause() {
  highlighted_build_button = 8;
  panel_redraw_count = 1;
  // The first press during deployment also starts the fight, and nothing here leads back to
  // deployment. The pause flag is flipped separately, so a battle deployed while paused starts
  // running with that same press.
  if (battle_state == BattleState::DEPLOYING) battle_state = BattleState::FIGHTING;
  settings.game_paused = settings.game_paused != 0 ? 0 : 1;
  battle_quick_mode = 0;
  battle_notice_frames = 0;
  // Lifted on each press, not just the first, which is harmless once the fight has begun because
  // the limit stays at the same value.
  battle_deploy_limit = WHOLE_GRID;
}

void toggle_battle_quick_mode() {
  if (battle_state == BattleState::DEPLOYING) return;
  battle_quick_mode = battle_quick_mode != 0 ? 0 : 1;
  quick_mode_draw_counter = 0;
}

void arm_battle_move_target() { arm_battle_mode(1); }
void arm_battle_target_area() { arm_battle_mode(2); }

void order_selected_shape0() { order_shape(0); }
void order_selected_shape1() { order_shape(1); }
void order_selected_shape2() { order_shape(2); }
// Differs from the other three shapes: it clears ui_mode and arms no target afterwards, so the
// order is complete with this press.
void order_selected_shape3() {
  if (far_battle_zoom()) return;
  ui_mode = 0;
  order_selected_formations(3);
}

void confirm_retreat() { confirm_battle_end(5, BattleState::RETREAT); }
void confirm_surrender() { confirm_battle_end(6, BattleState::SURRENDER); }
void confirm_auto_resolve() { confirm_battle_end(7, BattleState::AUTO_RESOLVE); }

void select_all_soldiers() {
  if (far_battle_zoom()) return;
  select_player_soldiers();
  // dispatch_battle_panel requests a redraw too, but a caller that runs this handler directly
  // depends on the one here.
  view_full_redraw = 1;
}

void show_battle_help() { show_help_and_redraw(BATTLE_HELP_TOPIC); }
