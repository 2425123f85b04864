// SPDX-License-Identifier: MIT
// Hot regions of the map views: what is under the pointer, edge and arrow-key scrolling, view
// jumps to a map cell, the minimap clicks and the empire map's province masks.
#include "game/ui/hot_regions.h"

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/ui/controls.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/minimaps.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/clock.h"

int32_t hot_region = 0;
int32_t hovered_empire_province = 0;

const int16_t empire_province_origins[EMPIRE_PROVINCES][2] = {
    {250, 241}, {279, 264}, {226, 202}, {267, 307}, {230, 253}, {176, 198}, {188, 315}, {118, 226}, {91, 264},
    {72, 215},  {157, 193}, {83, 309},  {286, 223}, {142, 166}, {329, 255}, {345, 292}, {371, 331}, {202, 155},
    {412, 352}, {337, 352}, {473, 327}, {141, 101}, {239, 351}, {484, 289}, {388, 276}, {435, 273}, {413, 246},
    {478, 244}, {365, 224}, {332, 208}, {280, 184}, {241, 169}, {216, 137}, {454, 315}, {512, 203}, {520, 267},
    {117, 98},  {142, 45},  {249, 88},  {264, 147}, {317, 165}, {372, 171}, {428, 169}, {466, 168},
};

namespace {

constexpr int32_t PANEL_LEFT = 480;        // the side panel starts here
constexpr int32_t MENU_BAR_BOTTOM = 23;    // rows 0..23 are the menu bar
constexpr int32_t REPORT_STRIP = 24;       // the city's map-report strip above the minimap
constexpr int32_t OVERVIEW_FROM_X = 604;   // the strip's overview part
constexpr int32_t CITY_PANEL_LAST = 27;
constexpr int32_t PROVINCE_PANEL_LAST = 22;
constexpr int32_t PANEL_PICTURE_DX = 238;  // city and province buttons lie 238 right of home
constexpr int32_t REPORT_POPUP_X = 500, REPORT_POPUP_Y = 54;
constexpr int32_t REPORT_GROUP = 53;
constexpr int32_t GLOW_STEP_MS = 60;

bool pointer_in(int32_t x, int32_t y, int32_t width, int32_t height) {
  return x <= cursor_x && cursor_x < int64_t{x} + width && y <= cursor_y && cursor_y < int64_t{y} + height;
}

// The panel index of the city (0) or province (1) view and its last region.
const SpriteSheet& panel_index_of(int32_t kind) { return kind == 1 ? province_panel_index : city_panel_index; }
int32_t last_region_of(int32_t kind) { return kind == 1 ? PROVINCE_PANEL_LAST : CITY_PANEL_LAST; }

bool region_unlocked(int32_t region) {
  if (tutorial_mode == 0) return true;
  return (view_kind == 1 ? is_province_button_unlocked(region - 4) : is_city_button_unlocked(region - 4)) != 0;
}

// Centring offsets by zoom: the cell found ends up near the middle of the view.
constexpr int32_t CENTRE_COLUMN[3] = {4, 8, 20};
constexpr int32_t CENTRE_ROW[3] = {12, 30, 70};

int32_t jump_view_to(uint8_t kind, int32_t offset) {
  int32_t result = 2;
  if (view_kind != kind) {
    if (view_kind == 0) {
      city_orientation = view_orientation;
      city_zoom = zoom_level;
    } else if (view_kind == 1) {
      province_orientation = view_orientation;
      province_zoom = zoom_level;
    }
    view_orientation = kind == 0 ? city_orientation : province_orientation;
    zoom_level = static_cast<uint8_t>(kind == 0 ? city_zoom : province_zoom);
    view_kind = kind;
    enter_view_mode();
    result = 1;
  }
  // An off-map code (from a damaged flag list, say) would find the border around the map.
  if (!view_entry_on_map(offset)) return 0;
  const int32_t z = zoom_level <= 2 ? zoom_level : 0;
  for (int32_t i = 0; i < VIEW_TABLE_ROWS; ++i) {
    for (int32_t j = 0; j < VIEW_TABLE_COLUMNS; ++j) {
      if (view_table[i * VIEW_TABLE_COLUMNS + j] != offset) continue;
      scroll_x = j - CENTRE_COLUMN[z];
      scroll_y = (i & ~1) - CENTRE_ROW[z];
      clamp_scroll();
      view_jumped = 1;
      view_full_redraw = 1;
      return result;
    }
  }
  return 0;
}

// The cell under the pointer on a 2-pixel minimap: every column, every other row.
int32_t minimap_jump(uint8_t kind) {
  const int32_t column = (cursor_x - minimap_x) / 2;
  const int32_t row = 2 * ((cursor_y - minimap_y) / 4);
  return jump_view_to(kind, (row * map_width + column) * map_cell_size) != 0 ? 1 : 0;
}

void open_report_popup() {
  set_allowed_categories(0);
  run_popup_menu(map_report_popup, MAP_REPORT_ROWS, REPORT_POPUP_X, REPORT_POPUP_Y, REPORT_GROUP);
  report_title_redraw_count = 1;
  panel_redraw_count = 1;
  view_full_redraw = 1;
  compute_overlay(1);
  minimap_redraw_count = 1;
}

// The whole city in report colours for as long as a button stays down.
void show_overview_while_held() {
  compute_overlay(1);
  swap_overlay_sheet(1);
  show_map_report();
  // Paced, so the held button does not spin the engine thread.
  do {
    svc_wait_frame();
    svc_read_mouse();
    if (clock_interval_due_a(GLOW_STEP_MS)) fire_glow_palette(72, 6);
  } while ((mouse_buttons & 3) != 0);
  swap_overlay_sheet(0);
  draw_minimap(minimap_x, minimap_y);
  mark_refresh_rect(480, 48, 10, 11, 1);
  mark_refresh_all();
}

}  // namespace

bool pointer_on_panel_record(const SpriteSheet& index, int32_t record, int32_t dx, int32_t dy) {
  const uint8_t* r = sprite_record(index, record);
  if (r == nullptr) return false;
  return pointer_in(record_home_x(r) + dx, record_home_y(r) + dy, record_width(r), record_height(r));
}

void find_hot_region() {
  hot_region = 0;
  if (cursor_y <= MENU_BAR_BOTTOM) hot_region = 1;
  const int32_t top = view_kind == 0 ? minimap_y - REPORT_STRIP : minimap_y;
  if (pointer_in(minimap_x, top, minimap_width, minimap_y + minimap_height - top)) hot_region = 2;
  if (cursor_x < PANEL_LEFT || view_kind > 1) return;
  const SpriteSheet& index = panel_index_of(view_kind);
  for (int32_t r = 4; r <= last_region_of(view_kind); ++r) {
    if (!region_unlocked(r)) continue;
    if (pointer_on_panel_record(index, r, PANEL_PICTURE_DX, 0)) {
      hot_region = r;
      return;
    }
  }
}

int32_t mouse_in_panel_region(int32_t region) {
  if (cursor_x < PANEL_LEFT) return 0;
  if (region == 2) return 1;
  if (region < 4) return 0;
  if (view_kind == 2) return pointer_on_panel_record(battle_panel_index, region, 0, 200) ? 1 : 0;
  if (region > last_region_of(view_kind)) return 0;
  return pointer_on_panel_record(panel_index_of(view_kind), region, PANEL_PICTURE_DX, 0) ? 1 : 0;
}

void scroll_view() {
  if ((view_kind == 2 && zoom_level == 2) || ui_mode == 5) return;
  const int32_t old_x = scroll_x, old_y = scroll_y;
  const uint32_t keys = svc_get_arrow_keys();
  const bool key_left = (keys & 1) != 0, key_right = (keys & 2) != 0;
  const bool key_up = (keys & 4) != 0, key_down = (keys & 8) != 0;
  bool up = key_up && !key_down, down = key_down && !key_up;
  bool left = key_left && !key_right, right = key_right && !key_left;
  // A key of an axis held (even both of them) leaves the pointer out of that axis.
  if (!key_up && !key_down) {
    up = cursor_y <= 0;
    down = cursor_y >= screen_height;
  }
  if (!key_left && !key_right) {
    left = cursor_x <= 0;
    right = cursor_x >= screen_width;
  }
  bool moved = false;
  auto step = [&moved](int32_t& value, int32_t by) {
    value += by;
    moved = true;
    view_jumped = 1;
    view_full_redraw = 1;
    touch_refresh_map_area();
  };
  if (up && scroll_y > 0) step(scroll_y, -2 * view_zoom_factor);
  if (down && scroll_y < VIEW_TABLE_ROWS - 1 - view_rows) step(scroll_y, 2 * view_zoom_factor);
  if (left && scroll_x > 0) step(scroll_x, -view_zoom_factor);
  if (right && scroll_x < VIEW_TABLE_COLUMNS - 1 - view_columns) step(scroll_x, view_zoom_factor);
  if (moved && !check_scroll_step_due()) {
    scroll_x = old_x;
    scroll_y = old_y;
    view_jumped = 0;
  }
}

int32_t jump_city_view_to(int32_t offset) { return jump_view_to(0, offset); }
int32_t jump_province_view_to(int32_t offset) { return jump_view_to(1, offset); }

int32_t city_minimap_click() {
  if (left_pressed == 0 || hot_region != 2) return 0;
  if (cursor_y >= minimap_y) return minimap_jump(0);
  if (cursor_x < OVERVIEW_FROM_X) {
    open_report_popup();
  } else {
    show_overview_while_held();
  }
  return 0;
}

int32_t province_minimap_click() {
  if (left_pressed == 0 || hot_region != 2) return 0;
  return minimap_jump(1);
}

void find_empire_province_at_mouse() {
  hovered_empire_province = 0;
  for (int32_t i = 1; i <= EMPIRE_PROVINCES; ++i) {
    const uint8_t* r = sprite_record(buffer_sheet, i - 1);
    if (r == nullptr) return;  // a sheet short of records has no provinces past it
    const int32_t x = empire_province_origins[i - 1][0], y = empire_province_origins[i - 1][1];
    const int32_t width = record_width(r), height = record_height(r);
    if (!pointer_in(x, y, width, height)) continue;
    const int64_t at = int64_t{record_data_offset(r)} + int64_t{cursor_y - y} * width + (cursor_x - x);
    if (!sheet_span_ok(buffer_sheet, at, 1, 1, 1)) continue;  // pixel rows past the loaded bytes
    if (buffer_sheet.data[at] != 0) {
      hovered_empire_province = i;
      return;
    }
  }
}

void reset_hot_regions() {
  hot_region = 0;
  hovered_empire_province = 0;
}
