// SPDX-License-Identifier: MIT
// The province renderer: ground, feature bodies and the armies standing on the visible cells,
// row by row from the back, with the exits' labels, the warehouses' goods, route markers and flags.
#include "game/view/province_renderer.h"

#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/text_draw.h"
#include "game/gfx/text_file.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/view/city_figures.h"
#include "game/view/city_renderer.h"
#include "game/view/part_tables.h"
#include "game/view/tile_blits.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace {

constexpr uint8_t FEATURE_FIRST = 125;  // codes below are ground and water
constexpr int32_t CLIP_RIGHT = 478;     // figures, labels and goods end at column 477
constexpr int32_t CLIP_TOP = 24;
constexpr int32_t GOODS_CLIP_BOTTOM = 474;
constexpr int32_t PROVINCE_AMBIENCE = 1;
constexpr uint8_t ROUTE_MARK_TARGET = 0x80;  // draw byte: the route's end
constexpr uint8_t ROUTE_MARK_PATH = 0x40;    // a cell of the traced route
constexpr int32_t ARMY_TOP[3] = {24, 8, 2};          // base of an army's stack below the pen
constexpr int32_t ARMY_POSITION_X[3] = {8, 4, 0};    // the stored screen position right of the layer
constexpr int16_t GOODS_OFFSET[3][2] = {{-40, -24}, {-20, -12}, {-10, -6}};
constexpr uint8_t LABEL_COLOUR = 32;
constexpr int32_t LABEL_RISE = 20;  // the "to" line stands this far above the exit's name

// The view row being painted.
int32_t pass_row = 0;

inline int32_t zoom() { return zoom_level <= 2 ? zoom_level : 2; }
inline int32_t orientation_column() { return (view_orientation & 7) / 2; }
inline ProvinceCell& render_cell() { return province_map[render_cell_offset / PROVINCE_CELL_BYTES]; }
inline int32_t pen_row_y() { return view_origin_y + pass_row * view_row_height; }
inline int32_t figure_clip_bottom() { return zoom_level == 1 ? 472 : 474; }

// The sprite of a feature cell, by its bank: the sheet, or null when the cell draws nothing.
const SpriteSheet* feature_sprite(const ProvinceCell& cell, int32_t& index) {
  const int32_t o = orientation_column();
  const int32_t s = cell.sprite;
  switch (cell.draw & DRAW_BANK_MASK) {
    case 0:
      index = tile_rotation_table[s + PROVINCE_HOUSE_ROWS][o];
      return &house_sheet;
    case 4:
      if (s >= PROVINCE_PART_ROWS_A) return nullptr;
      index = province_part_table_a[s][o];
      return &building_sheet_a;
    case 8:
      if (s >= PROVINCE_PART_ROWS_B) return nullptr;
      index = province_part_table_b[s][o];
      return &building_sheet_b;
    case 16:
      index = tile_rotation_table[s + PROVINCE_FEATURE_ROWS][o] + 16;
      return &ground_sheet;
    default:
      return nullptr;  // bank 12 names building_sheet_c, which the province view leaves empty
  }
}

// The record of a feature sprite when it is sane; else counted.
const uint8_t* feature_record(const SpriteSheet& sheet, int32_t index) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record[13] > 200) {
    ++bad_sprite_count;
    return nullptr;
  }
  return record;
}

// A figure's record that may be drawn: offset in range, width and height 1..300.
const uint8_t* figure_record(const SpriteSheet& sheet, int32_t index) {
  const uint8_t* record = sprite_record(sheet, index);
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT) return nullptr;
  const int32_t w = record_width(record), h = record_height(record);
  return w >= 1 && w <= 300 && h >= 1 && h <= 300 ? record : nullptr;
}

// Draws width x height pixels of a record's data transparent with the top-left at (x, y),
// clipped like the figures (the goods piles always to row 473); false when nothing is visible.
bool draw_figure_pixels(const SpriteSheet& sheet, const uint8_t* record, int32_t x, int32_t y, int32_t width,
                        int32_t height, int32_t bottom = figure_clip_bottom()) {
  blit_data_offset = record_data_offset(record);
  blit_width = width;
  blit_height = height;
  blit_rows = height;
  blit_x = x;
  blit_y = y;
  blit_dst_skip = screen_width - blit_width;
  clip_blit_horizontal(view_origin_x, CLIP_RIGHT);
  clip_blit_vertical(CLIP_TOP, bottom);
  if (clip_horizontal_result == CLIP_NOTHING || clip_vertical_result == CLIP_NOTHING) return false;
  blit_transparent_clipped(sheet);
  return true;
}

void move_pen_on(int32_t part) {
  if (part <= 2) blit_x += view_tile_width;
}

// ---- Exit labels and goods ----

void draw_exit_label(uint8_t code, int32_t x, int32_t y) {
  const int32_t u = code >= ProvinceCode::SEA_EXIT_FIRST ? code - ProvinceCode::SEA_EXIT_FIRST
                                                         : code - ProvinceCode::LAND_EXIT_FIRST;
  const int32_t c = province_neighbours[province_row(current_province)][u];
  const int32_t name = c == 0 ? 0 : c + 1;
  find_text_key(6, name);
  const int32_t w = measure_string_width(text_string, main_font);
  static constexpr int32_t OFFSETS[4][2] = {{-8, -8}, {0, 40}, {-60, 44}, {-60, -12}};
  const int32_t s = ((2 * u - view_orientation) & 7) / 2;
  const int32_t lx = x + OFFSETS[s][0] - (s >= 2 ? w : 0), ly = y + OFFSETS[s][1];
  clip_text_to_view = 1;
  draw_text_key(6, name, lx, ly, main_font, LABEL_COLOUR);
  clip_text_to_view = 1;
  draw_text_key(27, 0, lx, ly - LABEL_RISE, main_font, LABEL_COLOUR);
}

// The goods pile stands at the same place on every kind of cell: relative to where the pen of a
// whole cell is once it has moved on.
void draw_warehouse_goods(const ProvinceCell& cell, int32_t moved_pen_x, int32_t y) {
  const uint8_t* record = sprite_record(top_sheet, 9 + cell.army / 16);
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record_width(record) > 640 ||
      record_height(record) > 480) {
    ++bad_sprite_count;
    return;
  }
  const int32_t z = zoom();
  draw_figure_pixels(top_sheet, record, moved_pen_x + GOODS_OFFSET[z][0], y + GOODS_OFFSET[z][1],
                     record_width(record), record_height(record), GOODS_CLIP_BOTTOM);
}

// ---- Row painting ----

// Loads the cell of table column u on the current row; false when it is not on the map.
bool enter_column(int32_t u) {
  if (u < 0 || u >= VIEW_TABLE_COLUMNS) return false;
  const int32_t entry = view_table[render_row * VIEW_TABLE_COLUMNS + u];
  if (!view_entry_on_map(entry) || !province_offset_valid(entry)) return false;
  render_col = u;
  render_cell_offset = entry;
  return true;
}

using FeatureRoutine = void (*)(int32_t part);

// One cell of the upper pass: the feature's routine (or the pen moved on for ground and for
// positions off the map), then the army of the cell.
void upper_cell(int32_t u, FeatureRoutine feature, int32_t feature_part, int32_t army_part) {
  if (!enter_column(u)) {
    move_pen_on(feature_part);
    return;
  }
  if (render_cell().code >= FEATURE_FIRST) {
    feature(feature_part);
  } else {
    move_pen_on(feature_part);
  }
  draw_province_army(army_part);
}

// The army of a cell beside the view, whose figures reach into it.
void side_army(int32_t u) {
  if (enter_column(u)) draw_province_army(2);
}

void paint_odd_row(FeatureRoutine feature, int32_t first_part, int32_t last_part) {
  blit_x = view_origin_x;
  blit_y = pen_row_y();
  upper_cell(scroll_x, feature, first_part, 1);
  blit_x += view_half_width;
  for (int32_t c = 1; c < view_columns; ++c) upper_cell(c + scroll_x, feature, 0, 0);
  upper_cell(scroll_x + view_columns, feature, last_part, 2);
}

void paint_even_row(FeatureRoutine feature) {
  blit_y = pen_row_y();
  if (scroll_x > 0) {
    blit_x = view_origin_x - view_tile_width;
    side_army(scroll_x - 1);
  }
  blit_x = view_origin_x;
  for (int32_t c = 0; c < view_columns; ++c) upper_cell(c + scroll_x, feature, 0, 0);
  if (scroll_x + view_columns < 80) side_army(scroll_x + view_columns);
}

// ---- Ground pass ----

void ground_cell(int32_t c, int32_t box_x, int32_t part) {
  render_col = c + scroll_x;
  if (render_col < 0 || render_col >= VIEW_TABLE_COLUMNS) return;
  const int32_t entry = view_table[render_row * VIEW_TABLE_COLUMNS + render_col];
  blit_x = part == 3 ? box_x + view_half_width : box_x;
  blit_y = pen_row_y();
  if (!view_entry_on_map(entry)) {
    blit_sprite_index = entry - OFF_MAP;  // the land beyond the map, always drawn
    draw_floor_of_sheet(ground_sheet, part);
    return;
  }
  if (!province_offset_valid(entry)) return;
  render_cell_offset = entry;
  ProvinceCell& cell = render_cell();
  if (cell.code >= FEATURE_FIRST) {
    draw_province_ground_sprite(part);
    return;
  }
  cell.draw &= static_cast<uint8_t>(~DRAW_REDRAW);
  blit_sprite_index = tile_rotation_table[cell.code + PROVINCE_GROUND_ROWS][orientation_column()] + 16;
  draw_floor_of_sheet(ground_sheet, part);
}

void paint_ground_row() { for_each_row_cell(pass_row, ground_cell); }

}  // namespace

// ---- Cell routines ----

void draw_province_ground_sprite(int32_t part) {
  ProvinceCell& cell = render_cell();
  int32_t index = 0;
  const SpriteSheet* sheet = feature_sprite(cell, index);
  if (sheet == nullptr) return;
  trigger_province_tile_sound(cell.code);
  if (feature_record(*sheet, index) == nullptr) return;
  cell.draw &= static_cast<uint8_t>(~DRAW_REDRAW);
  blit_sprite_index = index;
  draw_floor_of_sheet(*sheet, part);
}

void draw_province_feature_top(int32_t part) {
  const int32_t pen_x = blit_x, pen_y = blit_y;  // the blits below move the registers
  const ProvinceCell& cell = render_cell();
  int32_t index = 0;
  const SpriteSheet* sheet = feature_sprite(cell, index);
  const uint8_t* record = sheet != nullptr ? feature_record(*sheet, index) : nullptr;
  if (record != nullptr) {
    // The first view row shows no bodies; its last row shows them whole.
    draw_sprite_tall_body(*sheet, record, part == 1 ? 0 : part);
  }
  blit_x = pen_x;
  blit_y = pen_y;
  move_pen_on(part);
  if (sheet != nullptr && record == nullptr) return;  // a broken sprite: nothing more of the cell
  const int32_t moved_x = blit_x;
  const uint8_t code = cell.code;
  if (code >= ProvinceCode::LAND_EXIT_FIRST && code <= ProvinceCode::SEA_EXIT_LAST) draw_exit_label(code, moved_x, pen_y);
  if (code == ProvinceCode::WAREHOUSE && (cell.draw & WAREHOUSE_HOLDS_GOODS)) {
    const int32_t whole_x = part == 3 ? pen_x + view_half_width : part == 4 ? pen_x + view_tile_width : moved_x;
    draw_warehouse_goods(cell, whole_x, pen_y);
  }
  blit_x = moved_x;
  blit_y = pen_y;
}

void draw_province_low_body(int32_t part) {
  const int32_t pen_x = blit_x, pen_y = blit_y;
  int32_t index = 0;
  const SpriteSheet* sheet = feature_sprite(render_cell(), index);
  if (sheet != nullptr) {
    const uint8_t* record = feature_record(*sheet, index);
    if (record != nullptr) draw_sprite_low_body(*sheet, record, part);
  }
  blit_x = pen_x;
  blit_y = pen_y;
  move_pen_on(part);
}

void draw_province_army(int32_t part) {
  const int32_t x = blit_x, y = blit_y;
  const ProvinceCell& cell = render_cell();
  const int32_t slot = cell.army;
  if (slot >= ARMY_SLOTS || (cell.flags & ProvinceFlag::SITE)) return;
  const int32_t z = zoom();
  const int32_t m = part == 1 ? -2 : part == 2 ? view_half_width - 2 : view_half_width - view_tile_width - 2;
  if (slot != 0) {
    ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::FREE || a.slot_state == ArmySlot::REMOVING) return;
    const int32_t sound = a.kind <= ArmyKind::LEGION ? 9 : a.kind <= ArmyKind::RAIDERS ? 8 : a.kind == ArmyKind::REBELS ? 10 : 0;
    if (sound != 0) trigger_ambient(sound);
    const int32_t t = (a.facing - view_orientation) & 7;
    const int32_t step = a.sub_step & 15;
    const int32_t dx = figure_step_offsets_x[z][t][step], dy = figure_step_offsets_y[z][t][step];
    const int32_t centre = part == 1 ? dx : part == 2 ? dx + view_half_width : dx + view_half_width - view_tile_width;
    const uint8_t* base = figure_record(figure_sheet, a.layers[0]);
    if (base == nullptr) {
      ++bad_sprite_count;
      return;
    }
    // Layers 2 and 3 (0 when absent) hang below the base, drawn with its width.
    const uint8_t* layers[2] = {nullptr, nullptr};
    int32_t heights[2] = {0, 0};
    for (int32_t i = 0; i < 2; ++i) {
      if (a.layers[i + 1] == 0) continue;
      layers[i] = sprite_record(figure_sheet, a.layers[i + 1]);
      if (layers[i] != nullptr) heights[i] = record_height(layers[i]);
    }
    const int32_t width = record_width(base), h1 = record_height(base);
    const int32_t left = x + centre - width / 2 - 2;
    int32_t top = y + ARMY_TOP[z] + dy - h1 - heights[0] - heights[1];
    draw_figure_pixels(figure_sheet, base, left, top, width, h1);
    int32_t above = h1;
    for (int32_t i = 0; i < 2; ++i) {
      if (a.layers[i + 1] == 0) continue;
      const uint8_t* layer = layers[i];
      if (layer == nullptr || record_data_offset(layer) > SPRITE_OFFSET_LIMIT || heights[i] < 1 || heights[i] > 300) {
        ++bad_sprite_count;
        return;
      }
      top += above;
      above = heights[i];
      if (i == 1 && a.supply != 0) continue;  // in a fort the army stands without its third layer
      // Each layer drawn marks where the army is, for the pointer's queries.
      if (draw_figure_pixels(figure_sheet, layer, left, top, width, heights[i])) {
        store_i16(a.screen_x, int16_t(blit_x + ARMY_POSITION_X[z]));
        store_i16(a.screen_y, int16_t(blit_y));
      }
    }
  }
  // A warehouse's 0x40 says it holds goods, not that a route passes.
  const uint8_t marks =
      cell.code == ProvinceCode::WAREHOUSE ? 0 : cell.draw & (ROUTE_MARK_TARGET | ROUTE_MARK_PATH);
  if (marks != 0) {
    const bool target = (marks & ROUTE_MARK_TARGET) != 0;
    const uint8_t* record = sprite_record(cursor_sheet, target ? 6 : 8);
    if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT) {
      ++bad_sprite_count;
      return;
    }
    const int32_t w = target ? 16 : 7, h = target ? 28 : 7;
    draw_figure_pixels(cursor_sheet, record, x + m - (w >> (z + 1)), y + view_row_height - h, w, h);
  }
  if (flags_shown != 0 && cell.scratch != 0) {
    const int32_t sprite = (cell.scratch == MARK_EVENT ? 14 : 11) + z;
    const uint8_t* record = figure_record(cursor_sheet, sprite);
    if (record != nullptr)
      draw_figure_pixels(cursor_sheet, record, x + m, y + view_row_height - record_height(record),
                         record_width(record), record_height(record));
  }
  blit_x = x;  // the pen is left where it was
  blit_y = y;
}

// ---- Passes ----

void paint_province_ground_row_odd() { paint_ground_row(); }
void paint_province_ground_row_even() { paint_ground_row(); }

void draw_province_ground_pass() {
  for (pass_row = 0; pass_row <= view_rows; ++pass_row) {
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    if ((pass_row & 1) != 0) {
      paint_province_ground_row_odd();
    } else {
      paint_province_ground_row_even();
    }
  }
}

void paint_province_row_edge() {
  blit_x = view_origin_x;
  blit_y = pen_row_y();
  const int32_t part = pass_row == 0 ? 2 : 1;
  for (int32_t c = 0; c < view_columns; ++c) upper_cell(c + scroll_x, draw_province_feature_top, part, 0);
}

void paint_province_row_tops() {
  if ((pass_row & 1) != 0) {
    paint_odd_row(draw_province_feature_top, 3, 4);
  } else {
    paint_even_row(draw_province_feature_top);
  }
}

void paint_province_row_bodies() {
  if ((pass_row & 1) != 0) {
    paint_odd_row(draw_province_low_body, 3, 4);
  } else {
    paint_even_row(draw_province_low_body);
  }
}

void draw_province_upper_pass() {
  render_height = 0;
  for (pass_row = 0; pass_row <= view_rows; ++pass_row) {
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    if (pass_row == 0 || pass_row == view_rows) {
      paint_province_row_edge();
    } else {
      paint_province_row_tops();
    }
    if (pass_row >= 1) render_height += view_row_height;
  }
  // Tall features standing below the view reach up into it; the rows stop at the table's end.
  for (int32_t k = 0; k < 4; ++k) {
    pass_row = view_rows + 1 + k;
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    render_height = k * view_row_height;
    paint_province_row_bodies();
  }
}

void draw_province_view() {
  bad_sprite_count = 0;
  trigger_ambient(PROVINCE_AMBIENCE);
  draw_province_ground_pass();
  draw_province_upper_pass();
}
