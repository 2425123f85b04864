// SPDX-License-Identifier: MIT
// Map input of the city and province views: the menu bar, the side panel and the minimap, the
// right button's query, help and cancel, zoom clicks, the cohort orders and their routes, and
// the drag of a build tool from its press through the held frames to the booking at release.
#include "game/ui/map_input.h"

#include <algorithm>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/message_ring.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/army_reach.h"
#include "game/sim/building_placement.h"
#include "game/sim/demolition.h"
#include "game/sim/drag_tools.h"
#include "game/sim/finance.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/object_tables.h"
#include "game/sim/pointer_queries.h"
#include "game/sim/province_map.h"
#include "game/sound/sound_control.h"
#include "game/ui/army_selection.h"
#include "game/ui/build_tools.h"
#include "game/ui/construction.h"
#include "game/ui/dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/hot_regions.h"
#include "game/ui/menu_commands.h"
#include "game/ui/modal_frames.h"
#include "game/ui/query_dialog.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/overlays.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"

// Turns each frame's pointer position and buttons into commands for the city and province views. A
// frame goes through fixed steps: the menu bar, side panel and minimap first, then the right
// button, then scrolling and the cohort pointer, then the left button's press, hold and release; a
// step that takes the click ends the frame's input. ui_mode carries the state between frames and
// decides what a press means. A build drag stores a map snapshot and the treasury at the press,
// and the release books placement_cost into the construction total. While the flags are shown a
// shorter routine does the work instead.
uint8_t ui_mode = 0;
uint8_t click_feedback = 0;
int32_t drag_start_treasury = 0;
int32_t zoom_press_frames = 0;
int32_t click_cell_offset = 0;
int32_t click_cell_index = 0;
int32_t click_cell_x = 0;
int32_t click_cell_y = 0;
uint8_t drag_under_way = 0;
uint8_t site_building_placed = 0;
uint8_t offer_work_camp = 0;
uint8_t cohort_nudge_phase = 0;
uint8_t enemy_nudge_phase = 0;
uint8_t prev_view_jumped = 0;
uint8_t selection_dragging = 0;
int32_t selection_anchor_x = 0;
int32_t selection_anchor_y = 0;

DialogButton cohort_mode_button[1] = {{0, 0, 33, 24, cycle_legion_mode, 0, 0, 0, BUTTON_REPEAT, 0, 0}};

namespace {

namespace Ui {
// The numeric order matters. in_route_entry tests 6..8 as a range, cohort_pointer takes values up
// to ZOOM as having no cohort, and a release in 2..8 books nothing, so a new value has to fit all
// three tests.
constexpr uint8_t IDLE = 0, ZOOM = 1, CHOOSE_COHORT = 2, COHORT_NEAR = 3, QUERY = 4, COHORT_PANEL = 5;
constexpr uint8_t ROUTE = 6, ROUTE_FINISH = 7, ROUTE_ATTACK = 8;
}  // namespace Ui

constexpr int32_t ILLEGAL_ORDER = 'a';
constexpr int32_t TOO_MANY_FLAGS = 'f';
constexpr int32_t DISBAND_COHORT_TEXT = 3;
constexpr int32_t WAREHOUSE_OFFER_TEXT = 11;
constexpr int32_t WORK_CAMP_OFFER_TEXT = 12;
constexpr int32_t NEAR_ARMY = 24;  // screen pixels within which the pointer is drawn to an army
constexpr int32_t ZOOM_IN_REGION = 13;
constexpr int32_t CITY_QUERY_REGION = 23;
constexpr int32_t PROVINCE_QUERY_REGION = 19;
constexpr uint8_t WAYPOINT_MARK = 0x80;  // province byte 3 bit 7: a waypoint entered
constexpr int32_t LAST_WAYPOINT_LEG = ROUTE_LEGS - 1;
constexpr uint8_t ARRIVED = 0x02;  // army movement flag bit 1
constexpr int32_t FOREVER = 1 << 30;

bool in_province() { return view_kind == 1; }
bool in_route_entry() { return ui_mode >= Ui::ROUTE && ui_mode <= Ui::ROUTE_ATTACK; }

void redraw_map_view() {
  if (view_kind == 0) {
    draw_city_view();
  } else {
    draw_province_view();
  }
}

void clear_province_marks_here() {
  if (in_province()) clear_province_route_marks();
}

// Slot 0 stands for no army and gives null, like a free slot or one past the table. The kind is
// not tested here; handle_cohort_panel checks for ArmyKind::LEGION itself.
ArmyRecord* legion(int32_t slot) {
  if (slot <= 0 || slot >= ARMY_SLOTS || armies[slot].slot_state == ArmySlot::FREE) return nullptr;
  return &armies[slot];
}

void open_cohort_panel(int32_t army) {
  selected_army = army;
  ui_mode = Ui::COHORT_PANEL;
  advisor_values_dirty = 1;
  mark_refresh_all();
}

void open_help_after_release(int32_t region) {
  const int16_t* topics = in_province() ? province_panel_help_topics : city_panel_help_topics;
  const int32_t count = (in_province() ? PROVINCE_PANEL_HANDLERS : CITY_PANEL_HANDLERS) + 4;
  wait_buttons_released();
  if (region >= 0 && region < count && topics[region] != 0) show_help_and_redraw(topics[region]);
}

// The pointer drawn one pixel on each axis toward an army on two frames of every three.
void nudge_pointer_to(int32_t army, uint8_t& phase) {
  // Phases 0 and 1 move the pointer and count up; phase 2 skips a frame and starts over. The count
  // advances before the slot is tested, so it runs on without a valid army.
  if (phase >= 2) {
    phase = 0;
    return;
  }
  ++phase;
  if (army <= 0 || army >= ARMY_SLOTS) return;
  const int32_t sx = load_i16(armies[army].screen_x), sy = load_i16(armies[army].screen_y);
  // Each pair of comparisons gives -1, 0 or 1. With the pointer at x 100 and the army at 120 the
  // result is 101; at equal x it stays where it is and does not swing past.
  host_mouse_x = int16_t(cursor_x + (sx > cursor_x) - (sx < cursor_x));
  host_mouse_y = int16_t(cursor_y + (sy > cursor_y) - (sy < cursor_y));
  svc_set_mouse_pos();
}

// ---- Step 4: the menu bar, the side panel and the minimap ----
bool controls_take_click() {
  // Asked in order of priority: the first that takes the click keeps the others from seeing it.
  // The menu bar and a minimap jump return the mode to IDLE, while a panel command leaves ui_mode
  // as its handler set it.
  if (run_menu_bar(menu_bar, MENU_BAR_TITLES, redraw_map_view)) {
    ui_mode = Ui::IDLE;
  } else if (in_province() ? dispatch_province_panel() : dispatch_city_panel()) {
    panel_redraw_count = 1;
    view_full_redraw = 1;
  } else if (hot_region == 2 && left_pressed) {
    if (in_province() ? province_minimap_click() : city_minimap_click()) {
      ui_mode = Ui::IDLE;
      draw_minimap(minimap_x, minimap_y);
      mark_refresh_rect(480, 24, 10, 11, 1);
    }
  } else {
    return false;
  }
  clear_province_marks_here();
  return true;
}

// ---- Step 5: the right button ----
void right_press() {
  rubble_sound_played = 0;
  clear_province_route_marks();
  mark_refresh_all();
  view_full_redraw = 1;
  offer_work_camp = 0;
  // Cancelling goes back one level at a time: route entry to the cohort panel, the panel or an
  // armed zoom to IDLE. Only in IDLE or QUERY does the button ask about what is under the pointer,
  // an army before the map and the map before the panels.
  if (in_route_entry()) {
    ui_mode = Ui::COHORT_PANEL;  // back to the panel the order came from
    advisor_values_dirty = 1;
  } else if (ui_mode == Ui::ZOOM || ui_mode == Ui::CHOOSE_COHORT || ui_mode == Ui::COHORT_NEAR ||
             ui_mode == Ui::COHORT_PANEL) {
    ui_mode = Ui::IDLE;
  } else if (ui_mode == Ui::IDLE || ui_mode == Ui::QUERY) {
    if (hovered_army != 0) {
      open_cohort_panel(hovered_army);
    } else if (cursor_on_map) {
      run_query_dialog();
    } else {
      open_help_after_release(hot_region);
    }
  }
}

// ---- Step 6: the province's cohort pointer ----
void route_pointer() {
  ui_mode = Ui::ROUTE;
  ProvinceCell& here = province_cell(cursor_column, cursor_row);
  if (here.scratch >= 1 && here.scratch <= REACH_ROUTE_LIMIT) {
    // Goes back to the snapshot taken when this leg began, which wipes the trace and the waypoint
    // mark of the frame before. The new trace must follow the restore, or it would be wiped as
    // well.
    restore_province_map();
    trace_army_route();
    ProvinceCell& cell = province_cell(cursor_column, cursor_row);
    const ArmyRecord* a = legion(selected_army);
    const bool own_cell = a != nullptr && a->x == cursor_column && a->y == cursor_row;
    if (route_leg_index >= LAST_WAYPOINT_LEG) {
      cell.draw |= WAYPOINT_MARK;
      ui_mode = Ui::ROUTE_FINISH;
    } else if (own_cell) {
      ui_mode = route_leg_index > 0 ? Ui::ROUTE_FINISH : Ui::ROUTE;
    } else if (cell.draw & WAYPOINT_MARK) {
      ui_mode = Ui::ROUTE_FINISH;  // back on a waypoint: the route closes there
    } else {
      // A mark for this frame alone: the next restore removes it, unless a press takes a new
      // snapshot in finish_route_step first.
      cell.draw |= WAYPOINT_MARK;
    }
  }
  mark_refresh_rect(cursor_x - 64, cursor_y - 64, 9, 9, 2);
}

void cohort_pointer() {
  if (!in_province() || ui_mode <= Ui::ZOOM) selected_army = 0;
  if (!in_province()) return;
  if (ui_mode == Ui::CHOOSE_COHORT || ui_mode == Ui::COHORT_NEAR) {
    // While choosing, the nearest player army counts; once near one, only the distance to that one
    // does. At 23 pixels it is still held, at 24 it is let go and the choosing starts again.
    const int32_t distance = !cursor_on_map                    ? FOREVER
                             : ui_mode == Ui::CHOOSE_COHORT ? nearest_player_army(cursor_x, cursor_y)
                                                            : army_distance(selected_army, cursor_x, cursor_y);
    if (distance >= NEAR_ARMY) {
      ui_mode = Ui::CHOOSE_COHORT;
      selected_army = 0;
    } else {
      ui_mode = Ui::COHORT_NEAR;
      nudge_pointer_to(selected_army, cohort_nudge_phase);
    }
  } else if (in_route_entry() && cursor_on_map && province_on_map(cursor_column, cursor_row)) {
    route_pointer();
    // Tested after route_pointer, so that an enemy close by overrides the waypoint or finish
    // chosen there; a press in the same frame then becomes an attack.
    if (nearest_enemy_army(cursor_x, cursor_y) < NEAR_ARMY) {
      ui_mode = Ui::ROUTE_ATTACK;
      nudge_pointer_to(nearest_enemy, enemy_nudge_phase);
    } else {
      nearest_enemy = 0;
    }
  }
}

// ---- Route entry: a left press in ui_mode 6..8 ----
void finish_route(bool attack) {
  ArmyRecord* a = legion(selected_army);
  if (a == nullptr) {
    ui_mode = Ui::CHOOSE_COHORT;
    return;
  }
  const bool no_leg_yet = route_leg_index == 0;
  // Looks at the old state, so it has to come before the next line overwrites it.
  if (a->state == ArmyState::WAIT) a->move_flags |= 1;
  a->state = ArmyState::FOLLOW_ROUTE;
  a->waypoint = a->waypoint_step = 0;
  a->travelling = 1;
  a->route[0] &= 0xf0;
  // The last leg takes no waypoint, so the open leg is counted here: index 9 becomes a count of
  // 10. On earlier legs the index already equals the number of legs entered.
  if (route_leg_index >= LAST_WAYPOINT_LEG) route_leg_index = ROUTE_LEGS;
  if (RouteSlot* slot = legion_route_slot(selected_army)) {
    // An attack adds the leg to the enemy; a route holds ten legs at most.
    store_i32(slot->leg_count, attack ? std::min(route_leg_index + 1, ROUTE_LEGS) : route_leg_index);
    // With three waypoints entered, an attack stores 4 legs and joins on leg index 3; a plain
    // route stores 3 and 0. On the last leg an attack stores 10 legs and join leg 9.
    store_i32(slot->join_leg, attack ? std::min(route_leg_index, LAST_WAYPOINT_LEG) : 0);
    store_i32(slot->join_army, attack ? nearest_enemy : 0);
    slot->start_x = a->x;
    slot->start_y = a->y;
    slot->end_x = uint8_t(cursor_column);
    slot->end_y = uint8_t(cursor_row);
    a->dest_x = slot->points[0][0][0];
    a->dest_y = slot->points[0][0][1];
  }
  // An attack with no waypoint needs no route: the cohort follows the enemy directly, and
  // FOLLOW_ARMY replaces the state set above. With waypoints entered, FOLLOW_ROUTE stays and
  // join_army names the target.
  if (attack && no_leg_yet && nearest_enemy > 0 && nearest_enemy < ARMY_SLOTS) {
    a->followed = uint8_t(nearest_enemy);
    followed_army = nearest_enemy;
    std::copy(armies[nearest_enemy].serial, armies[nearest_enemy].serial + 2, a->followed_serial);
    a->state = ArmyState::FOLLOW_ARMY;
  }
  clear_province_route_marks();
  ui_mode = Ui::CHOOSE_COHORT;
  view_full_redraw = 1;
}

void finish_route_step() {
  const uint8_t value = province_cell(cursor_column, cursor_row).scratch;
  if (value == REACH_CLOSED) return;
  touch_refresh_map_area();
  if (pick_map_cell(0)) update_cursor_cell();
  if (ui_mode == Ui::ROUTE_FINISH) return finish_route(false);
  if (ui_mode == Ui::ROUTE_ATTACK) return finish_route(true);
  // A waypoint only where a leg was traced: an unreached cell would leave an empty leg.
  if (value < 1 || value > REACH_ROUTE_LIMIT || route_leg_index >= LAST_WAYPOINT_LEG) return;
  // The order counts: the reach is worked out anew for the next leg, and the snapshot then keeps
  // it together with the waypoint mark, as the map to which route_pointer returns each frame.
  ++route_leg_index;
  compute_army_reach();
  snapshot_map();
}

// ---- Step 7: a left press ----
void start_drag() {
  click_cell_offset = cursor_map_offset;
  click_cell_index = cursor_cell;
  click_cell_x = cursor_column;
  click_cell_y = cursor_row;
  drag_under_way = 1;
  // Every press records the treasury its held frames restore, and takes a new placement.
  drag_start_treasury = treasury;
  suppress_placement = 0;
  if (in_province()) {
    // Tools 30 and 31 are the province's road and wall; in the city 2, 3 and 4 are road, wall and
    // aqueduct. Their fields are seeded once, at the press, before a held frame builds.
    if (province_tool == 30) seed_province_road_field();
    if (province_tool == 31) seed_province_wall_field();
  } else {
    mask_city_layer(3, uint8_t(~0x20));  // the aqueduct tracer visits the changed network afresh
    if (city_tool == 2) seed_city_road_field();
    if (city_tool == 3) seed_city_wall_field();
    if (city_tool == 4) seed_city_aqueduct_field();
  }
  snapshot_map();
}

// 1 when the press was a command (it clicks and ends the frame's input), 0 when it goes on.
bool left_press_on_map() {
  view_full_redraw = 1;
  placement_cost = 0;
  site_building_placed = 0;
  site_check_pending = 0;
  // Tool 33 on a fort must reach the map even with an army under the pointer; otherwise the press
  // would open the army's panel and the fort would stay.
  const bool fort_under_clear_tool = in_province() && province_tool == 33 &&
                                     province_offset_valid(cursor_map_offset) &&
                                     province_cell_at(cursor_map_offset).code == ProvinceCode::FORT;
  if (hovered_army != 0 && !fort_under_clear_tool) {
    open_cohort_panel(hovered_army);
    return true;
  }
  switch (ui_mode) {
    case Ui::ZOOM: zoom_press_frames = 1; return false;
    case Ui::CHOOSE_COHORT:
    case Ui::COHORT_PANEL: return false;
    case Ui::COHORT_NEAR:
      if (legion(selected_army) != nullptr) open_cohort_panel(selected_army);
      return true;
    case Ui::QUERY: run_query_dialog(); return true;
    case Ui::ROUTE:
    case Ui::ROUTE_FINISH:
    case Ui::ROUTE_ATTACK: finish_route_step(); return true;
    default: start_drag(); return false;
  }
}

bool left_press_off_map_in_query_mode() {
  if (hot_region == (in_province() ? PROVINCE_QUERY_REGION : CITY_QUERY_REGION)) {
    ui_mode = Ui::IDLE;
    panel_redraw_count = 1;
    return true;
  }
  if (hot_region >= 4) {
    open_help_after_release(hot_region);
    return true;
  }
  return false;
}

// ---- Step 9: the release books the placement ----
void undo_site_building() {
  restore_province_map();
  treasury = drag_start_treasury;
  // With the cost at zero book_placement adds nothing to the construction total, plays no sound
  // and offers no further tool.
  placement_cost = placed_cell_count = cleared_ground_count = 0;
  site_check_pending = 0;
  site_building_placed = 0;
}

// A farm, mine or quarry asks for its good; no good, no building. The tool stays chosen.
void choose_site_good() {
  PopupItem* list = province_tool == 37 ? farm_goods_popup : province_tool == 38 ? mine_goods_popup : quarry_goods_popup;
  // Tool, price, drag mode and footprint are saved around the popup and put back, so the next site
  // can be placed with the same tool whatever the popup changed.
  const int32_t tool = province_tool, price = tool_price;
  const uint8_t drag = province_drag_mode, footprint = cursor_footprint;
  set_allowed_categories(province_tool - 36);
  run_popup_menu(list, SITE_GOODS_ROWS, cursor_x - 80, cursor_y - 80, int32_t(province_tool - 20));
  province_tool = tool;
  tool_price = price;
  province_drag_mode = drag;
  cursor_footprint = footprint;
  if (popup_choice == 0) undo_site_building();
}

void settle_site_building() {
  if (province_tool < 37 || province_tool > 41) return;
  if (site_check_pending) {
    undo_site_building();
  } else if (site_building_placed && province_tool <= 39) {
    choose_site_good();
  }
  site_building_placed = 0;
}

void offer_next_tool(int32_t tool) {
  // The offers form a chain: a farm, mine or quarry offers the warehouse, and once that is booked
  // as tool 36 it offers the work camp. Tool 38 with a yes sets offer_work_camp to 1, while tool
  // 40 leaves it 0 and the chain ends at the warehouse. Booking some other tool breaks the chain.
  if (tool >= 37 && tool <= 41) {
    offer_work_camp = 0;
    ask_yes_no_text(WAREHOUSE_OFFER_TEXT, 160, 160);
    if (dialog_answer == 1) {
      select_warehouse_tool();
      offer_work_camp = tool <= 39 ? 1 : 0;
    }
  } else if (tool == 36 && offer_work_camp) {
    offer_work_camp = 0;
    ask_yes_no_text(WORK_CAMP_OFFER_TEXT, 160, 160);
    if (dialog_answer == 1) select_work_camp_tool();
  } else {
    offer_work_camp = 0;
  }
}

// 1 when a zoom click ended here (the frame clicks).
bool book_placement() {
  drag_under_way = 0;
  if (settle_army_states()) {
    ask_yes_no(DISBAND_COHORT_TEXT, 160, 160);
    if (dialog_answer == 1) {
      remove_marked_armies();
    } else {
      restore_province_map();
      treasury = drag_start_treasury;  // No keeps the fort and its charge out of the books
      placement_cost = 0;
    }
  }
  clear_city_layer(2);
  // Has to run before the cost is added below: it can undo the building and zero placement_cost.
  settle_site_building();
  construction_to_date += placement_cost;
  if (placement_cost != 0) {
    play_sound("place.wav", 1);
    if (view_kind == 0) {
      compute_overlay(1);
      minimap_redraw_count = 1;
    }
    offer_next_tool(province_tool);
  }
  placement_cost = 0;
  minimap_redraw_count = 1;
  view_full_redraw = 1;
  if (ui_mode == Ui::ZOOM && zoom_press_frames != 0) {
    // The press sets the count to 1 and each later frame adds 1. A release two frames after the
    // press finds 3 and passes 0; three frames after, it finds 4 and passes 1.
    zoom_in_at_cursor(zoom_press_frames > 3 ? 1 : 0);
    zoom_press_frames = 0;
    ui_mode = Ui::IDLE;
    return true;
  }
  return false;
}

void play_frame_click() {
  if (click_feedback == 1) {
    play_negative_click();
  } else if (click_feedback == 0) {
    play_positive_click();
  }
}

// Steps 1 to 10 of the city and province input; true when it ends at the click of step 11.
bool city_and_province_input() {
  // From 2 up the frame reads no command: a press only stops the fast forward, and waiting for the
  // release keeps that press from building something too.
  if (fast_forward >= 2) {
    if (left_pressed || right_pressed) {
      fast_forward = 0;
      view_full_redraw = 1;
      wait_buttons_released();
    }
    click_feedback = 2;
    return true;
  }
  // Starts as the positive click, so a step that returns early is heard; a frame that runs to the
  // end turns it into silence unless the negative click was set.
  click_feedback = 0;
  if (zoom_press_frames != 0) ++zoom_press_frames;
  if (!left_held) drag_under_way = 0;
  if (tutorial_mode && left_pressed && mouse_in_rect(592, 432, 24, 24)) {
    tutorial_loop_done = 1;
    return true;
  }
  find_hot_region();
  if (ui_mode == Ui::IDLE || ui_mode == Ui::CHOOSE_COHORT || ui_mode == Ui::ROUTE) {
    if (controls_take_click()) return true;
  } else if (ui_mode == Ui::COHORT_PANEL) {
    if (handle_cohort_panel()) return true;
  } else if (ui_mode == Ui::ZOOM && hot_region == ZOOM_IN_REGION && left_pressed) {
    if (in_province() ? dispatch_province_panel() : dispatch_city_panel()) return true;
  }
  if (right_pressed) {
    right_press();
    return true;
  }
  scroll_view();
  cohort_pointer();

  cleared_ground_count = 0;
  placed_cell_count = 0;
  if (left_pressed && cursor_on_map) {
    if (left_press_on_map()) return true;
  } else if (left_pressed && ui_mode == Ui::QUERY) {
    if (left_press_off_map_in_query_mode()) return true;
  }
  if (left_held && cursor_on_map) {
    click_feedback = 2;
    // Zeroed on each held frame over the map, so the release books the cost found in the last one
    // and not a sum over the drag.
    placement_cost = 0;
    // deliberate: only a drag that began on the map; a press elsewhere held onto the map would
    // restore the last drag's snapshot over everything the city did since
    if (ui_mode == Ui::IDLE && drag_under_way) {
      if (in_province()) {
        build_province_at_cursor();
      } else {
        build_city_at_cursor();
      }
      mark_refresh_patch((cursor_x - 80) / 16, (cursor_y - 120) / 16);
      // A question asked on the way took the release with it: the placement is booked now.
      if (placement_question_asked) {
        placement_question_asked = 0;
        rubble_sound_played = 0;
        if (book_placement()) return true;
      }
    }
  }
  if (left_released) {
    rubble_sound_played = 0;
    // Modes 2 to 8 placed nothing, so their release ends here without a sound. IDLE and ZOOM go on
    // to book_placement, which also carries out the zoom.
    if (ui_mode >= Ui::CHOOSE_COHORT && ui_mode <= Ui::ROUTE_ATTACK) {
      click_feedback = 2;
      return true;
    }
    if (book_placement()) return true;
  }
  if (click_feedback != 1) click_feedback = 2;
  return true;
}

// At entry and exit of every input routine: the scroll bookkeeping and the frame's pointer shape.
void begin_input() {
  prev_view_jumped = view_jumped;
  view_jumped = 0;
  view_settle_redraw = 0;
  placement_failed = 0;
}
void end_input() {
  // Asks for one more redraw in the first frame without a jump after a frame with one: 1 then 0
  // sets the flag, 1 then 1 does not.
  if (prev_view_jumped == 1 && prev_view_jumped != view_jumped) view_settle_redraw = 1;
}

}  // namespace

void handle_map_input() {
  begin_input();
  city_and_province_input();
  play_frame_click();
  end_input();
}

void handle_flag_mode_input() {
  begin_input();
  find_hot_region();
  bool taken = true;
  if (run_menu_bar(menu_bar, MENU_BAR_TITLES, redraw_map_view)) {
    flags_shown = 0;
  } else if (in_province() ? dispatch_province_panel() : dispatch_city_panel()) {
    panel_redraw_count = 1;
  } else if (hot_region == 2 && left_pressed) {
    if (in_province()) {
      province_minimap_click();
    } else {
      city_minimap_click();
    }
    draw_minimap(minimap_x, minimap_y);
  } else {
    taken = false;
  }
  if (taken) {
    view_full_redraw = 1;
    touch_refresh_map_area();
  } else {
    scroll_view();
    if (left_pressed && cursor_on_map) {
      const int32_t placed = in_province() ? toggle_province_flag(cursor_map_offset) : toggle_city_flag(cursor_map_offset);
      if (!placed) push_message(TOO_MANY_FLAGS, 0, 0);
      view_full_redraw = 1;
      touch_refresh_map_area();
    } else if (right_pressed) {
      flag_display_countdown = 0;
      flags_shown = 0;
      play_positive_click();
      touch_refresh_map_area();
    }
  }
  end_input();
}

int32_t handle_cohort_panel() {
  // Tested before the army is looked up, so the panel can be closed even when its cohort no longer
  // exists.
  if (left_pressed && test_close_icon()) {
    ui_mode = Ui::IDLE;
    view_full_redraw = 1;
    touch_refresh_map_area();
    return 1;
  }
  ArmyRecord* a = legion(selected_army);
  if (a == nullptr || a->kind != ArmyKind::LEGION) return 0;
  handle_buttons(400, 130, cohort_mode_button, 1);
  if (!left_pressed) return 0;
  if (mouse_in_rect(40, 294, 34, 34)) {
    give_cohort_order();
    return 1;
  }
  const bool to_fort = mouse_in_rect(184, 294, 34, 34);
  if (!to_fort && !mouse_in_rect(328, 294, 34, 34)) return 0;
  ui_mode = Ui::IDLE;
  a->waypoint = a->waypoint_step = 0;
  clear_province_route_marks();
  if (RouteSlot* slot = legion_route_slot(selected_army)) clear_route_counts(*slot);
  const int32_t home = load_i32(a->home_offset);
  if (to_fort && province_offset_valid(home)) {
    // Undoes the byte offset: column 5 of row 2 lies at 2 * PROVINCE_ROW_BYTES + 5 *
    // PROVINCE_CELL_BYTES, which gives 5 and 2 back.
    a->dest_x = uint8_t((home / PROVINCE_CELL_BYTES) % PROVINCE_SIZE);
    a->dest_y = uint8_t(home / PROVINCE_ROW_BYTES);
    a->state = ArmyState::MARCH;
    a->holds_position = 1;
  } else {
    // A halt, and a fort whose cell lies off the map (a damaged game): stay where it stands.
    a->dest_x = a->x;
    a->dest_y = a->y;
    if (a->state == ArmyState::FOLLOW_ARMY || a->state == ArmyState::STEP_ROUND) a->holds_position = 1;
    a->state = to_fort ? ArmyState::MARCH : ArmyState::FOLLOW_ROUTE;
  }
  a->move_flags &= uint8_t(~ARRIVED);
  touch_refresh_map_area();
  wait_buttons_released();
  return 1;
}

void give_cohort_order() {
  ArmyRecord* a = legion(selected_army);
  if (a == nullptr) return;
  // No troops while supply is not 0 counts as spent; such a cohort, or one in the TO_FORT state,
  // gets the message instead of route entry.
  const bool spent = load_i32(a->total_troops) == 0 && a->supply != 0;
  if (spent || a->state == ArmyState::TO_FORT) {
    push_message(ILLEGAL_ORDER, 0, 0);
    ui_mode = Ui::IDLE;
    touch_refresh_map_area();
    view_full_redraw = 1;
  } else {
    ui_mode = Ui::ROUTE;
    a->waypoint = a->waypoint_step = 0;
    clear_province_route_marks();
    if (RouteSlot* slot = legion_route_slot(selected_army)) {
      // The end is found by adding sizeof, a count of bytes, which works only while the points are
      // single bytes.
      std::fill(&slot->points[0][0][0], &slot->points[0][0][0] + sizeof slot->points, uint8_t{0});
      std::fill(slot->point_count, slot->point_count + ROUTE_LEGS, uint8_t{0});
    }
    // Puts the cursor on the cohort's cell before compute_army_reach, so that the first leg starts
    // from where the cohort stands.
    cursor_column = a->x;
    cursor_row = a->y;
    cursor_map_offset = province_offset(a->x, a->y);
    route_leg_index = 0;
    a->holds_position = (a->state == ArmyState::FOLLOW_ARMY || a->state == ArmyState::STEP_ROUND) ? 1 : 0;
    compute_army_reach();
    snapshot_map();
    touch_refresh_map_area();
  }
  wait_buttons_released();
}

void reset_map_input() {
  ui_mode = 0;
  click_feedback = 0;
  drag_start_treasury = 0;
  zoom_press_frames = 0;
  click_cell_offset = click_cell_index = click_cell_x = click_cell_y = 0;
  drag_under_way = 0;
  site_building_placed = 0;
  offer_work_camp = 0;
  cohort_nudge_phase = enemy_nudge_phase = 0;
  prev_view_jumped = 0;
  selection_dragging = 0;
  selection_anchor_x = selection_anchor_y = 0;
  cohort_mode_button[0].state = cohort_mode_button[0].held = cohort_mode_button[0].hold_frames = 0;
}
