// SPDX-License-Identifier: MIT
// The city renderer: ground, figures and bodies of the visible cells, row by row from the back.
#include "game/view/city_renderer.h"

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/gfx/blitter.h"
#include "game/gfx/font.h"
#include "game/gfx/text_draw.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sound/ambient_sounds.h"
#include "game/ui/keyboard_commands.h"
#include "game/view/overlays.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_figures.h"
#include "game/view/part_tables.h"
#include "game/view/tile_blits.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

// Paints the visible city from back to front in three passes: floors, then walkers, then building
// bodies, so bodies cover the figures behind them. Each pass steps pass_row and render_row
// together, and paint_row hands every cell of the row to a cell function, which sets
// render_cell_offset and the pen for the drawing routines. render_height carries the clip height
// from the upper pass to the body routines. An active overlay replaces floors, hides bodies and
// leaves out the figure pass.
int32_t render_row = 0;
int32_t render_col = 0;
int32_t render_cell_offset = 0;
int32_t render_height = 0;
int32_t city_anim_frame = 0;
int32_t city_anim_half = 0;
int32_t city_anim_quarter = 0;
int32_t city_anim_eighth = 0;
int32_t city_anim_sixteenth = 0;
int32_t city_anim_phase4 = 0;
uint8_t overlay_keeps_buildings = 0;

// pass_row needs no reset, since each pass sets it in its own loop, and overlay_keeps_buildings is
// worked out again in every draw_city_view.
void reset_city_renderer() {
  render_row = render_col = render_cell_offset = render_height = 0;
  city_anim_frame = city_anim_half = city_anim_quarter = city_anim_eighth = city_anim_sixteenth = 0;
  city_anim_phase4 = 0;
  overlay_keeps_buildings = 0;
}

namespace {

// Cells with any of these flags get a plain overlay floor and lose their body when the overlay has
// no value for them and the report does not keep buildings.
constexpr uint8_t OVERLAY_HIDES = CityFlag::BUILDING | CityFlag::WALL | CityFlag::TOWER | CityFlag::ROAD |
                                  CityFlag::AQUEDUCT | CityFlag::RESERVOIR;

// The view row being painted and its pen row.
int32_t pass_row = 0;

inline int32_t zoom() { return zoom_level <= 2 ? zoom_level : 2; }
inline int32_t orientation_column() { return (view_orientation & 7) / 2; }
inline CityCell& render_cell() { return city_map[render_cell_offset / CITY_CELL_BYTES]; }

// The sprite of a building cell, by its bank: the sheet, or null when the cell draws nothing.
const SpriteSheet* building_sprite(const CityCell& cell, int32_t& index) {
  const int32_t o = orientation_column();
  const int32_t s = cell.sprite;
  // The bank bits of cell.draw choose both the table and the sheet; the table then maps
  // cell.sprite and the view's orientation to a sprite. index is set only when a sheet is
  // returned, so callers test the sheet first.
  switch (cell.draw & DRAW_BANK_MASK) {
    case 0:
      if (s >= HOUSE_PART_ROWS) return nullptr;
      index = house_part_table[s][o];
      return &house_sheet;
    case 4:
      if (s >= PART_ROWS_A) return nullptr;
      index = building_part_table_a[s][o];
      return &building_sheet_a;
    case 8:
      if (s >= PART_ROWS_B) return nullptr;
      index = building_part_table_b[s][o];
      return &building_sheet_b;
    case 12:
      if (s >= PART_ROWS_C) return nullptr;
      index = building_part_table_c[s][o];
      return &building_sheet_c;
    case 16:
      index = tile_rotation_table[s][o] + 16;
      return &ground_sheet;
    case 20:
      if (s >= PART_ROWS_D) return nullptr;
      index = building_part_table_d[s][o];
      return &building_sheet_d;
    default:
      return nullptr;  // banks 24 and 28 draw nothing
  }
}

// The record of a building sprite when it is sane: its body shape and rows; else counted.
const uint8_t* building_record(const SpriteSheet& sheet, int32_t index) {
  const uint8_t* record = sprite_record(sheet, index);
  // Byte 13 is the number of body rows and byte 12 the body's shape. A row count above 200 is
  // treated as a damaged record.
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record[13] > 200) {
    ++bad_sprite_count;
    return nullptr;
  }
  return record;
}

// Pen of a cell: whole and left-half cells start at their diamond box, right halves at the
// first column right of the centre.
void set_pen(int32_t box_x, int32_t part) {
  blit_x = part == 3 ? box_x + view_half_width : box_x;
  blit_y = view_origin_y + pass_row * view_row_height;
}

// Loads render_row/col/cell for view cell (c, r); false when the position is off the map.
bool enter_cell(int32_t c) {
  render_col = c + scroll_x;
  const int32_t entry = view_table[render_row * VIEW_TABLE_COLUMNS + render_col];
  if (!view_entry_on_map(entry) || !city_offset_valid(entry)) return false;
  render_cell_offset = entry;
  return true;
}

// ---- Ground pass ----
void ground_cell(int32_t c, int32_t box_x, int32_t part, bool edge_row) {
  render_col = c + scroll_x;
  if (render_col < 0 || render_col >= VIEW_TABLE_COLUMNS) return;
  const int32_t entry = view_table[render_row * VIEW_TABLE_COLUMNS + render_col];
  set_pen(box_x, part);
  if (!view_entry_on_map(entry)) {
    const int32_t k = entry - OFF_MAP;
    // deliberate: the far border keeps the pixels of the last full redraw
    if (edge_row || k >= 7 || view_full_redraw > 0) {
      blit_sprite_index = k;
      draw_floor_of_sheet(ground_sheet, part);
    }
    return;
  }
  if (!city_offset_valid(entry)) return;
  // Must come before draw_overlay_floor and render_cell, which both find the cell through it.
  render_cell_offset = entry;
  if (overlay_mode != 0 && draw_overlay_floor(part) != 0) return;
  CityCell& cell = render_cell();
  if (cell.code < 120) {
    // The bit is cleared here but not tested: the floor is painted whether or not it was set.
    cell.draw &= static_cast<uint8_t>(~DRAW_REDRAW);
    blit_sprite_index = tile_rotation_table[cell.code + 16][orientation_column()] + 16;
    draw_floor_of_sheet(ground_sheet, part);
    return;
  }
  draw_city_ground_sprite(part);
}

// Needs pass_row and render_row set for the same row. The edge flag marks the first and last view
// rows, which makes ground_cell repaint the off-map border there.
void paint_row(void (*cell)(int32_t c, int32_t box_x, int32_t part, bool edge_row)) {
  const bool edge = pass_row == 0 || pass_row == view_rows;
  for_each_row_cell(pass_row, [cell, edge](int32_t c, int32_t box_x, int32_t part) { cell(c, box_x, part, edge); });
}

// ---- Upper pass ----
void high_cell(int32_t c, int32_t box_x, int32_t part, bool) {
  if (!enter_cell(c)) return;
  if (cell_hidden_by_overlay() != 0) return;
  const int32_t body_part = part == 1 || part == 2 ? 0 : part;  // the last row's bodies are whole
  set_pen(box_x, body_part);
  CityCell& cell = render_cell();
  // Row 0 draws no bodies, though its animated parts are still drawn. Codes below 120 are terrain
  // without a body.
  if (pass_row != 0 && cell.code >= 120) draw_city_tall_body(body_part);
  // This bit lets through every kind of animated part, such as business signs and gateway arches,
  // not only fires.
  if ((cell.draw & DRAW_BURNING) != 0) {
    // The pen is set again because the body may have been drawn with another part, and
    // draw_city_animated_parts numbers its parts differently: 3 becomes 1 and 4 becomes 2.
    set_pen(box_x, part == 3 ? 3 : 0);
    draw_city_animated_parts(part == 3 ? 1 : part == 4 ? 2 : 0);
  }
  if (pass_row != 0 && (pass_row & 1) == 0 && (debug_flag_b != 0 || debug_flag_c != 0)) {
    const uint8_t byte = debug_flag_b != 0 ? cell.flags : cell.scratch;
    // A byte with its top bit set is a signed distance: its magnitude, in another colour.
    const bool negative = (byte & 0x80) != 0;
    // The byte 0xFB is -5 as a signed value and prints as 5 in colour 3; 0x14 prints as 20 in
    // colour 63.
    const int32_t value = negative ? -static_cast<int32_t>(static_cast<int8_t>(byte)) : byte;
    draw_number(value, 0, nullptr, box_x + 20, view_origin_y + pass_row * view_row_height + 10, main_font,
                negative ? 3 : 63);
  }
}

void low_cell(int32_t c, int32_t box_x, int32_t part, bool) {
  if (!enter_cell(c)) return;
  if (render_cell().code < 120) return;
  set_pen(box_x, part);
  draw_city_low_body(part);
}

}  // namespace

// ---- Cell routines ----

void draw_city_ground_sprite(int32_t part) {
  CityCell& cell = render_cell();
  int32_t index = 0;
  const SpriteSheet* sheet = building_sprite(cell, index);
  if (sheet == nullptr) return;
  trigger_city_tile_sound(cell.code, cell.state);
  if (building_record(*sheet, index) == nullptr) return;
  cell.draw &= static_cast<uint8_t>(~DRAW_REDRAW);
  blit_sprite_index = index;
  draw_floor_of_sheet(*sheet, part);
}

void draw_city_tall_body(int32_t part) {
  if (part == 2) return;
  int32_t index = 0;
  const SpriteSheet* sheet = building_sprite(render_cell(), index);
  if (sheet == nullptr) return;
  const uint8_t* record = building_record(*sheet, index);
  if (record != nullptr) draw_sprite_tall_body(*sheet, record, part);
}

// The sprite's data holds the floor first, so the body starts floor_bytes further on. Shape 2
// fills the cell's full width, shape 3 only the left half and shape 4 only the right, so a half
// cell showing the other side draws nothing.
void draw_sprite_tall_body(const SpriteSheet& sheet, const uint8_t* record, int32_t part) {
  if (part == 2 || record[13] == 0) return;
  const TileSize& size = TILE_SIZES[zoom()];
  blit_rows = record[13];
  blit_body_offset = record_data_offset(record) + size.floor_bytes;
  const int32_t h = render_height;
  switch (record[12]) {
    case 2: blit_body(sheet, h, size.body_pairs, part == 3 ? 1 : part == 4 ? 2 : 0); break;
    case 3:
      if (part != 3) blit_slope3(sheet, h, size.slope_size, part == 4 ? 2 : 0);
      break;
    case 4:
      if (part != 4) blit_slope4(sheet, h, size.slope_size, part == 3 ? 2 : 0);
      break;
    default: break;
  }
}

void draw_city_low_body(int32_t part) {
  int32_t index = 0;
  const SpriteSheet* sheet = building_sprite(render_cell(), index);
  if (sheet == nullptr) return;
  const uint8_t* record = building_record(*sheet, index);
  if (record != nullptr) draw_sprite_low_body(*sheet, record, part);
}

void draw_sprite_low_body(const SpriteSheet& sheet, const uint8_t* record, int32_t part) {
  const int32_t b = record[13], d = render_height;
  // Here render_height is how far the cell's row lies below the first row under the view. A body
  // no taller than that does not reach the view.
  if (b <= d) return;
  const TileSize& size = TILE_SIZES[zoom()];
  const int32_t shape = record[12];
  const int32_t row_bytes = shape == 2 ? 2 * size.body_pairs : 2 * (size.slope_size + 1);
  blit_y = view_bottom - 1;
  blit_rows = b - d;
  // Skips the rows that stay below the view. A body of 50 rows with render_height 30 skips 30 and
  // paints the other 20 from the view's last line. The width of a stored row depends on the shape,
  // so the skip does too.
  blit_body_offset = record_data_offset(record) + size.floor_bytes + d * row_bytes;
  switch (shape) {
    case 2: blit_low_body(sheet, size.body_pairs, part == 3 ? 1 : part == 4 ? 2 : 0); break;
    case 3:
      if (part != 3) blit_slope3_low(sheet, size.slope_size, part == 4 ? 2 : 0);
      break;
    case 4:
      if (part != 4) blit_slope4_low(sheet, size.slope_size, part == 3 ? 2 : 0);
      break;
    default: break;
  }
}

// Returns 0 to let the normal floor be drawn. Its conditions must stay in step with
// cell_hidden_by_overlay; otherwise a body could stand on an overlay floor, or a normal floor lose
// its body.
int32_t draw_overlay_floor(int32_t part) {
  if (overlay_mode == 0) return 0;
  const int32_t index = render_cell_offset / CITY_CELL_BYTES;
  const CityCell& cell = city_map[index];
  const int32_t v = overlay_map[index];
  int32_t sprite;
  // 150 is a special mark: report 1 gives it sprite 32 everywhere, report 6 everywhere except on
  // venues, and other reports show the normal cell.
  if (v == 150) {
    const bool venue = cell.code >= CityCode::THEATER && cell.code <= CityCode::CIRCUS_MAXIMUS_LAST;
    if (!(overlay_report == 1 || (overlay_report == 6 && !venue))) return 0;
    sprite = 32;
  } else if (v != 0) {
    // Values from 126 up have variants by cell type: 130 gives sprite 12 on open ground, 13 on a
    // building and 14 on a house. Lower values look the same on every cell.
    sprite = v - 118;
    if (sprite >= 8) {
      if (is_house_code(cell.code)) {
        sprite += 2;
      } else if ((cell.flags & CityFlag::BUILDING) != 0) {
        sprite += 1;
      }
    }
    if (sprite < 0 || sprite >= 35) return 1;  // not drawn, yet the cell counts as drawn
  } else if ((cell.flags & OVERLAY_HIDES) != 0 && overlay_keeps_buildings == 0) {
    sprite = is_house_code(cell.code) ? 7 : 0;
  } else {
    return 0;
  }
  blit_sprite_index = sprite;
  draw_floor_of_sheet(figure_sheet, part);
  return 1;
}

// Repeats the choices of draw_overlay_floor without drawing, and returns 1 wherever that routine
// replaced the floor.
int32_t cell_hidden_by_overlay() {
  if (overlay_mode == 0 || !city_offset_valid(render_cell_offset)) return 0;
  const int32_t index = render_cell_offset / CITY_CELL_BYTES;
  const CityCell& cell = city_map[index];
  const int32_t v = overlay_map[index];
  if (v == 0) return (cell.flags & OVERLAY_HIDES) != 0 && overlay_keeps_buildings == 0 ? 1 : 0;
  if (v == 150) {
    const bool venue = cell.code >= CityCode::THEATER && cell.code <= CityCode::CIRCUS_MAXIMUS_LAST;
    return overlay_report == 1 || (overlay_report == 6 && !venue) ? 1 : 0;
  }
  return 1;
}

// ---- Passes ----

void paint_city_row_ground_odd() { paint_row(ground_cell); }

void draw_city_ground_pass() {
  for (pass_row = 0; pass_row <= view_rows; ++pass_row) {
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    if ((pass_row & 1) != 0) {
      paint_city_row_ground_odd();
    } else {
      paint_row(ground_cell);
    }
  }
}

void paint_city_row_high_odd() { paint_row(high_cell); }
void paint_city_row_high_even() { paint_row(high_cell); }
void paint_city_row_low_odd() { paint_row(low_cell); }
void paint_city_row_low_even() { paint_row(low_cell); }

// Bodies are drawn after all floors and figures, one row at a time from the back, so nearer
// buildings cover those behind.
void draw_city_upper_pass() {
  render_height = 0;
  for (pass_row = 0; pass_row <= view_rows; ++pass_row) {
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    if ((pass_row & 1) != 0) {
      paint_city_row_high_odd();
    } else {
      paint_city_row_high_even();
    }
    // Row 0 adds nothing, so rows 0 and 1 both see height 0, row 2 one row height and row 3 two.
    // This is the room above the floor that the tall bodies are clipped to.
    if (pass_row >= 1) render_height += view_row_height;
  }
  // Tall buildings standing below the view reach up into it.
  for (int32_t k = 0; k < 4; ++k) {
    pass_row = view_rows + 1 + k;
    render_row = pass_row + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    // In these rows the meaning changes to the depth below the view: 0 for the first hidden row,
    // then one row height more for each.
    render_height = k * view_row_height;
    if ((pass_row & 1) != 0) {
      paint_city_row_low_odd();
    } else {
      paint_city_row_low_even();
    }
  }
}

void draw_city_view() {
  bad_sprite_count = 0;
  city_anim_phase4 = (city_anim_phase4 + 1) & 3;
  // Wrapping at 128 keeps the derived counters smooth: half runs 0 to 63, a multiple of the 8 fire
  // sprites, and eighth runs 0 to 15, one for each fire position.
  city_anim_frame = (city_anim_frame + 1) & 127;
  city_anim_half = city_anim_frame / 2;
  city_anim_quarter = city_anim_frame / 4;
  city_anim_eighth = city_anim_frame / 8;
  city_anim_sixteenth = city_anim_frame / 16;
  overlay_keeps_buildings =
      overlay_report == 0 || overlay_report == 1 || overlay_report == 4 || overlay_report == 8 ? 1 : 0;
  // Must precede the ground pass, which reads view_full_redraw for the off-map border. The
  // decrement at the end uses the 1 up, so the redraw is forced again only while the count stays
  // positive.
  if (minimap_redraw_count > 0) view_full_redraw = 1;
  draw_city_ground_pass();
  if (overlay_mode == 0) draw_city_figure_pass();
  draw_city_upper_pass();
  if (view_full_redraw > 0) --view_full_redraw;
}
