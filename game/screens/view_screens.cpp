// SPDX-License-Identifier: MIT
// The whole screens of the city, province and battle views: the side panel from the view's
// interface sheet, the menu titles, the view, the orientation indicator and the minimap; and
// the strips at the map view's edges that no renderer draws.
#include "game/screens/status_bar.h"

#include <algorithm>

#include "game/alarms.h"
#include "game/battle/battle_driver.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/services.h"
#include "game/sim/object_tables.h"
#include "game/ui/menu_commands.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/battle_renderer.h"
#include "game/view/city_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/province_renderer.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace {

// ---- Layout ----
constexpr int32_t INTERFACE_SHEET_BYTES = 120000;  // the work buffer's share for a panel sheet
constexpr int32_t PANEL_PICTURES = 4;              // pictures 0..3 make the panel
struct VerticalLine {
  int32_t x, top, bottom;
  uint8_t colour;
};
constexpr VerticalLine CITY_MAP_BORDER[2] = {{478, 48, 208, 31}, {479, 48, 208, 18}};
constexpr int32_t CITY_ORIENTATION_X = 452, CITY_ORIENTATION_Y = 26;
constexpr int32_t BATTLE_ORIENTATION_X = 612, BATTLE_ORIENTATION_Y = 26;
constexpr int32_t ENEMY_NAME_X = 50, ENEMY_NAME_Y = 370;
constexpr int32_t ROMANS_X = 50, ROMANS_Y = 424;
constexpr int32_t PEOPLES_GROUP = 0x7;              // army names by the army's name byte; 0 the Romans
constexpr int32_t BATTLE_ROWS = 52;
constexpr uint8_t DARK = 16;
// Edge strips, each x, y, width, height in colour 0.
struct Strip {
  int32_t x, y, width, height;
};
constexpr Strip MAP_LEFT_EDGE = {0, 24, 4, 456};        // zoom 1 draws from column 4
constexpr Strip MAP_ABOVE_BOTTOM = {0, 472, 478, 2};    // rows 472 and 473 at zoom 1
constexpr Strip MAP_BOTTOM = {0, 474, 478, 6};          // rows 474..479
constexpr Strip BATTLE_LEFT_EDGE = {0, 24, 6, 336};     // battle zoom 2 draws from column 6

void clear_strip(const Strip& s) { fill_rect(s.x, s.y, s.width, s.height, 0); }

// The view's interface sheet into the work buffer (as much of it as the buffer's share holds);
// false, with the alarm sounded, when it cannot be read.
bool read_interface_sheet(const char* name) {
  SpriteSheet sheet{buffer_sheet.data, std::min(INTERFACE_SHEET_BYTES, buffer_sheet.capacity), 0};
  read_sprite_sheet(sheet, name);
  buffer_sheet.size = sheet.size;
  if (sheet.size == 0) {
    error_alarm();
    return false;
  }
  invalidate_undo_snapshots();
  // Records past the bytes read draw nothing.
  for (int32_t i = 0; i < PANEL_PICTURES; ++i) draw_sprite_in_place(buffer_sheet, i);
  return true;
}

void begin_view_screen(int32_t reset_palette) {
  if (reset_palette == 1) restore_game_palette();
  skip_cursor_restore = 1;
  mark_refresh_all();
}

// full_redraw 0 leaves view_full_redraw to the view's own requests.
void draw_menu_and_view(void (*draw_view)(), bool full_redraw) {
  invalidate_undo_snapshots();
  draw_menu_titles(menu_bar, MENU_BAR_TITLES, 0);
  if (full_redraw) view_full_redraw = 1;
  draw_view();
}

void finish_view_screen(const uint8_t* palette) {
  draw_panel_button_states();
  svc_present_frame();
  set_palette(palette);
  skip_cursor_restore = 1;
}

// The name of an army of the army table, when the slot is one.
void draw_army_name(int32_t army, int32_t x, int32_t y) {
  if (army < 1 || army >= ARMY_SLOTS) return;
  draw_text_key(PEOPLES_GROUP, armies[army].name, x, y, main_font, DARK);
}

// The map views share every step but the sheet, the view and the palette.
void show_map_interface(int32_t reset_palette, int32_t kind) {
  begin_view_screen(reset_palette);
  if (!read_interface_sheet(kind == 0 ? "int_city.pl8" : "int_prov.pl8")) return;
  if (kind == 0) {
    for (const VerticalLine& line : CITY_MAP_BORDER) draw_line(line.x, line.top, line.x, line.bottom, line.colour);
  }
  clear_map_view_edges();
  clear_map_view_bottom();
  // deliberate: the province screen leaves view_full_redraw and the report title as they were
  draw_menu_and_view(kind == 0 ? draw_city_view : draw_province_view, kind == 0);
  draw_sprite(misc_sheet, view_orientation / 2, CITY_ORIENTATION_X, CITY_ORIENTATION_Y);
  draw_minimap(minimap_x, minimap_y);
  status_bar_dirty = 1;
  if (kind == 0) {
    report_title_redraw_count = 1;
    view_full_redraw = 1;
  }
  panel_redraw_count = 2;
  draw_status_bar();
  finish_view_screen(kind == 0 ? city_palette : province_palette);
}

}  // namespace

void show_city_interface(int32_t reset_palette) { show_map_interface(reset_palette, 0); }
void show_province_interface(int32_t reset_palette) { show_map_interface(reset_palette, 1); }

void show_battle_interface(int32_t reset_palette) {
  begin_view_screen(reset_palette);
  svc_read_game_file("batlfix2.256", picture_palette, PALETTE_BYTES, 0);
  if (!read_interface_sheet("int_batl.pl8")) return;
  draw_army_name(battle_enemy_army, ENEMY_NAME_X, ENEMY_NAME_Y);
  draw_text_key(PEOPLES_GROUP, 0, ROMANS_X, ROMANS_Y, main_font, DARK);
  clear_battle_view_edges();
  draw_menu_and_view(draw_battle_view, true);
  draw_sprite(misc_sheet, view_orientation / 2, BATTLE_ORIENTATION_X, BATTLE_ORIENTATION_Y);
  draw_battle_minimap_rows(0, BATTLE_ROWS, BATTLE_MINIMAP_X, BATTLE_MINIMAP_Y);
  status_bar_dirty = 1;
  report_title_redraw_count = 1;
  view_full_redraw = 4;
  panel_redraw_count = 2;
  finish_view_screen(picture_palette);
}

void clear_map_view_edges() {
  if (zoom_level != 1) return;
  clear_strip(MAP_LEFT_EDGE);
  clear_strip(MAP_ABOVE_BOTTOM);
}

void clear_map_view_bottom() { clear_strip(MAP_BOTTOM); }

void clear_battle_view_edges() {
  if (view_kind != 2 || zoom_level != 2) return;
  clear_strip(BATTLE_LEFT_EDGE);
}
