// SPDX-License-Identifier: MIT
// The tile-information dialog: its loop over the query panel, the first page it opens on, and
// what its page, help and go-to-city buttons do.
#include "game/ui/query_dialog.h"

#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/help_viewer.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/province_map.h"
#include "game/sim/service_coverage.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/view_core.h"

uint8_t house_query_page = QUERY_BUILDING;
int32_t query_button_count = QUERY_BUTTONS;

namespace {

constexpr int32_t CITY_BUTTONS = 6, PROVINCE_BUTTONS = 3;
constexpr int32_t PAGES = 3;

// Help topics that have no page of their own open the first topic of their family.
struct TopicRemap {
  int16_t from, to;
};
constexpr TopicRemap TOPIC_REMAPS[] = {
    {251, 236}, {266, 236}, {252, 237}, {267, 237}, {507, 492},
    {537, 522}, {567, 552}, {597, 582}, {612, 582},
};

DialogButton* page_buttons() { return query_buttons + QUERY_PAGE_BUTTON; }

void show_page(uint8_t page) {
  // The toggle has already flipped the pressed button: the page shown stays pressed.
  if (query_page != page) {
    for (int32_t i = 0; i < PAGES; ++i) {
      if (i != page) page_buttons()[i].state = 0;
    }
    query_page = page;
  } else {
    page_buttons()[page].state = 1;
  }
  if (view_kind == 0) draw_city_view();
  show_query_panel();
}

void open_query_help(int32_t offset) {
  int32_t topic = current_help_topic + offset;
  for (const TopicRemap& r : TOPIC_REMAPS) {
    if (topic == r.from) {
      topic = current_help_topic = r.to;
      break;
    }
  }
  show_help_topic(topic);
  // The right click that closed the viewer must not close the dialog under it as well.
  wait_buttons_released();
  if (view_kind == 1) {
    show_province_interface(1);
  } else if (view_kind == 2) {
    show_battle_interface(1);
  } else {
    show_city_interface(1);
  }
  show_query_panel();
  invalidate_undo_snapshots();
  ui_mode = 0;
  // The viewer's own close ends only the viewer: the dialog stays open.
  inner_modal_done = 0;
  help_loop_done = 0;
}

}  // namespace

DialogButton query_buttons[QUERY_BUTTONS] = {
    {224, 376, 56, 32, open_query_help0, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {272, 376, 58, 32, open_query_help1, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {320, 376, 60, 32, open_query_help2, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {32, 376, 52, 32, show_query_page_0, 0, 0, 0, BUTTON_TOGGLE, 0, 0},
    {80, 376, 62, 32, show_query_page_1, 0, 0, 0, BUTTON_TOGGLE, 0, 0},
    {128, 376, 54, 32, show_query_page_2, 0, 0, 0, BUTTON_TOGGLE, 0, 0},
};
DialogButton query_city_button[1] = {
    {240, 230, 33, 24, query_goto_city_view, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

int32_t query_buttons_shown() {
  return query_button_count >= 0 && query_button_count <= QUERY_BUTTONS ? query_button_count : 0;
}

int32_t query_city_button_shown() { return view_kind == 1 && query_tile == ProvinceCode::CITY ? 1 : 0; }

void run_query_frame() { run_member_frame(MEMBER_QUERY); }

void run_query_dialog() {
  if (view_kind != 0 && view_kind != 1) return;
  if (pick_map_cell(1) == 0) return;  // not on a map cell: nothing to ask about
  query_cell_offset = cursor_map_offset;
  const bool city = view_kind == 0;
  const uint8_t saved_mode = ui_mode;
  ui_mode = 0;
  recompute_city_maps();
  if (city) {
    query_city_cell();
  } else {
    query_province_cell();
  }

  for (int32_t i = 0; i < PAGES; ++i) page_buttons()[i].state = 0;
  // The province panel has no pages; its codes that look like houses or roads are none.
  const bool house = city && is_house_code(query_tile);
  if (house) {
    query_page = house_query_page < PAGES ? house_query_page : QUERY_BUILDING;
  } else if (city && (query_flags & CityFlag::ROAD) != 0) {
    query_page = QUERY_PEOPLE;
  } else {
    query_page = QUERY_BUILDING;
  }
  page_buttons()[query_page].state = 1;
  query_button_count = city ? CITY_BUTTONS : PROVINCE_BUTTONS;

  show_query_panel();
  wait_buttons_released();
  help_loop_done = 0;
  while (help_loop_done != 1) {
    run_query_frame();
    if (test_close_icon()) {
      inner_modal_done = 1;
      help_loop_done = 1;
    } else if (right_click) {
      help_loop_done = 1;
    }
  }

  if (house) house_query_page = query_page;
  touch_refresh_map_area();
  view_full_redraw = 1;
  ui_mode = saved_mode;
  wait_buttons_released();
}

void show_query_page_0() { show_page(QUERY_BUILDING); }
void show_query_page_1() { show_page(QUERY_PEOPLE); }
void show_query_page_2() { show_page(QUERY_SERVICES); }

void open_query_help0() { open_query_help(0); }
void open_query_help1() { open_query_help(1); }
void open_query_help2() { open_query_help(2); }

void query_goto_city_view() {
  switch_to_city_view();
  help_loop_done = 1;
}

void reset_query_dialog() {
  house_query_page = QUERY_BUILDING;
  query_button_count = CITY_BUTTONS;
  for (DialogButton& b : query_buttons) b.state = b.held = b.hold_frames = 0;
  query_city_button[0].state = query_city_button[0].held = query_city_button[0].hold_frames = 0;
  page_buttons()[0].state = 1;
}
