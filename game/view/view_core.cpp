// SPDX-License-Identifier: MIT
// The view table, picking, scrolling limits, rotation, cursor outlines and the floor dispatch.
#include "game/view/view_core.h"

#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/input_poll.h"
#include "game/sim/city_map.h"
#include "game/sim/province_map.h"
#include "game/view/overlays.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/minimaps.h"
#include "game/view/tile_blits.h"
#include "game/view/view_geometry.h"

// Ties screen positions to map cells through one table. build_view_table stores each cell's byte
// offset at its half-tile row and column for the current orientation; picking and the cursor
// outlines add scroll_y and scroll_x to a view cell and look up the sum. Odd rows are staggered by
// half a tile, so scroll_y has to stay even, or view rows and table rows would differ in parity.
// Rotation rebuilds the table and then moves the window. The floor functions do not use the table:
// they check a sprite record and hand its data to the blit for the zoom level.
uint8_t view_kind = 0;
int32_t view_orientation = 0;
int32_t map_width = 80;
int32_t map_height = 80;
int32_t map_cell_size = 20;
int32_t map_margin_a = 0;
int32_t map_margin_b = 0;
int32_t view_table[VIEW_TABLE_ROWS * VIEW_TABLE_COLUMNS] = {};
int32_t scroll_x = 0;
int32_t scroll_y = 0;
int32_t cursor_view_col = 0;
int32_t cursor_view_row = 0;
int32_t cursor_map_offset = 0;
int32_t cursor_cell_screen_x = 0;
int32_t cursor_cell_screen_y = 0;
int32_t cursor_edge_row = 0;
int32_t cursor_edge_col = 0;
int32_t bad_sprite_count = 0;
uint8_t view_full_redraw = 0;

void reset_view_core() {
  view_kind = 0;
  view_orientation = 0;
  map_width = 80;
  map_height = 80;
  map_cell_size = 20;
  map_margin_a = 0;
  map_margin_b = 0;
  // Zero would be the byte offset of the first map cell, so the empty table holds OFF_MAP and a
  // pick before build_view_table finds no cell.
  for (int32_t& e : view_table) e = OFF_MAP;
  scroll_x = 0;
  scroll_y = 0;
  cursor_view_col = cursor_view_row = 0;
  cursor_map_offset = 0;
  cursor_cell_screen_x = cursor_cell_screen_y = 0;
  cursor_edge_row = cursor_edge_col = 0;
  bad_sprite_count = 0;
  view_full_redraw = 0;
  reset_tile_blits();
  reset_view_slots();
  reset_overlays();
  reset_overlay_reports();
  reset_minimaps();
  reset_side_panel_commands();
  reset_city_renderer();
}

namespace {

inline int32_t& table_at(int32_t t, int32_t u) { return view_table[t * VIEW_TABLE_COLUMNS + u]; }

// Division rounding toward minus infinity (d > 0).
inline int32_t floor_div(int32_t n, int32_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// The off-map code of a table position from its distances to the table's edges: rings of
// border sprites that thin out toward the far corners.
int32_t border_code(int32_t t, int32_t u) {
  const int32_t f = t <= 80 ? t : 160 - t;
  const int32_t e = u <= 40 ? u : 80 - u;
  int32_t level;
  if (e < 4) {
    level = 0;
  } else if (e < 8) {
    level = 1;
  } else if (e < 12) {
    level = 2;
  } else if (e < 16) {
    level = 3;
  } else if (e < 19) {
    level = 4;
  } else if (e < 28) {
    level = 5;
  } else {
    return 7;
  }
  // The side distance e sets the starting level, which rises until f fits. With e = 2 and f = 10,
  // level 0 fails (10 < 8) and level 1 matches (10 < 16), so the code is 1.
  for (; level <= 4; ++level) {
    if (f < 8 * (level + 1)) return level;
  }
  // Levels 0 to 4 leave the loop only with f at 40 or more, so this test can succeed just for
  // level 5.
  if (f < 20) return 5;
  if (e < 8 && f < 60) return 6;
  return 7;
}

}  // namespace

// Fills the whole table with border codes, writes the map cells over them and marks the two lower
// edges last. The four orientations cover the same diamond as long as the map is square and its
// width plus twice the margin is 80, as with 60 cells and margin 10.
void build_view_table(int32_t orientation) {
  if (orientation != 0 && orientation != 2 && orientation != 4 && orientation != 6) orientation = 0;
  view_orientation = orientation;
  for (int32_t t = 0; t < VIEW_TABLE_ROWS; ++t) {
    for (int32_t u = 0; u < VIEW_TABLE_COLUMNS; ++u) table_at(t, u) = OFF_MAP + border_code(t, u);
  }
  const int32_t m = map_margin_a;
  const int32_t width = map_width, height = map_height;
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      int32_t t, half;
      // t and half differ in parity in each case, so halving loses nothing and no two cells share
      // an entry. In orientation 0 with margin 0, cell (0, 0) has t 1 and half 80, cell (1, 0) t 2
      // and half 81; both get u 40, in different rows.
      switch (orientation) {
        case 2: t = 80 - x + y; half = 2 * m + 1 + x + y; break;
        case 4: t = 159 - 2 * m - x - y; half = 80 - x + y; break;
        case 6: t = 80 + x - y; half = 159 - 2 * m - x - y; break;
        default: t = 2 * m + 1 + x + y; half = 80 + x - y; break;
      }
      const int32_t u = half / 2;
      // A map description too large for the table would land outside it: such cells are not shown.
      if (t < 0 || t >= VIEW_TABLE_ROWS || u < 0 || u >= VIEW_TABLE_COLUMNS) continue;
      table_at(t, u) = (y * width + x) * map_cell_size;
    }
  }
  auto mark = [](int32_t t, int32_t u, int32_t code) {
    if (t >= 0 && t < VIEW_TABLE_ROWS && u >= 0 && u < VIEW_TABLE_COLUMNS) table_at(t, u) = OFF_MAP + code;
  };
  // Code 9 runs along the lower right edge, where x = width would lie in orientation 0, and code 8
  // along the lower left, at y = height. With 60 cells and margin 10, code 9 starts at row 81,
  // column 70.
  for (int32_t s = 0; s <= 79 - 2 * m; ++s) {
    mark(2 * m + 1 + width + s, (80 + width - s) / 2, 9);
    mark(81 + s, (2 * m + s) / 2, 8);
  }
  // The corner below both edges. With 80 cells its row would be 161, one past the last table row.
  if (view_kind != 0) mark(81 + width, (2 * m + width) / 2, 10);
}

// Odd rows sit half a tile to the left, so their column 0 begins before view_origin_x.
int32_t view_cell_screen_x(int32_t c, int32_t r) {
  return view_origin_x + c * view_tile_width - ((r & 1) != 0 ? view_half_width : 0);
}
int32_t view_cell_screen_y(int32_t r) { return view_origin_y + r * view_row_height; }

// Works in bands one row height tall. A band holds the lower halves of one row's diamonds and the
// upper halves of the next row's, and the position inside the half tile decides between them. A
// pointer outside the view leaves the earlier picking results as they were.
int32_t pick_map_cell(int32_t raw) {
  const int32_t mx = cursor_x, my = cursor_y;
  const int32_t rh = view_row_height, hw = view_half_width, pitch = view_tile_width;
  if (rh <= 0 || hw <= 0) return 0;
  if (mx < view_origin_x || mx >= view_origin_x + pitch * view_columns) return 0;
  if (my < view_origin_y + rh || my >= view_origin_y + rh * (view_rows + 1)) return 0;
  int32_t dx = 0, dy = 0;
  if (view_kind == 2) {
    dy = 16;
  } else if (raw != 0) {
    // the query tool picks exactly under the pointer
  } else if (ui_mode != 0) {
    dx = dy = 8;
  } else if (cursor_footprint >= 1 && cursor_footprint <= 3) {
    // Footprints 1 to 3 have their middle row this many rows below the top cell, so the shift
    // centres the block on the pointer. The larger ones also extend to the lower left, hence their
    // shift to the right.
    dy = -rh * cursor_footprint;
  } else if (cursor_footprint == 4) {
    dx = pitch;
    dy = -4 * rh;
  } else if (cursor_footprint >= 5) {
    dx = pitch;
    dy = -5 * rh;
  }
  // A footprint's shift can carry the point above the view: the rows above it still lie in
  // the table, so the divisions round down and the remainders stay within their tile.
  const int32_t Y = my - rh - view_origin_y + dy;
  const int32_t X = mx - view_origin_x + dx;
  int32_t row = floor_div(Y, rh);
  const int32_t h = floor_div(X, hw);
  int32_t col = floor_div(h, 2);
  const int32_t ry = Y - row * rh;
  // Halved because a diamond's side moves two pixels across for each pixel down, which makes fx
  // comparable with ry.
  const int32_t fx = (X - h * hw) / 2;
  // With h + row even the dividing side falls to the right, otherwise it rises. At zoom 0 without
  // a shift, pointer (100, 60) gives row 2, h 3, ry 6 and fx 5; the sum 11 is below 14, so column
  // 1, row 2 is picked. At (100, 64) the sum is 15 and the pick moves to column 2, row 3.
  if (((h + row) & 1) == 0) {
    if (ry > fx) {
      ++row;
    } else if ((h & 1) != 0 && (row & 1) != 0) {
      ++col;
    }
  } else if (ry + fx >= rh - 1) {
    if ((h & 1) != 0 && (row & 1) == 0) ++col;
    ++row;
  }
  cursor_view_row = row;
  cursor_view_col = col;
  cursor_cell_screen_x = view_cell_screen_x(col, row);
  cursor_cell_screen_y = view_cell_screen_y(row);
  const int32_t t = row + scroll_y, u = col + scroll_x;
  // A shifted point above the table, or below or right of its last row and column, names no cell.
  if (t < 0 || t >= VIEW_TABLE_ROWS || u < 0 || u >= VIEW_TABLE_COLUMNS) {
    // 0 is also the offset of the first cell, so callers have to go by the return value.
    cursor_map_offset = 0;
    return 0;
  }
  cursor_map_offset = table_at(t, u);
  if (!view_entry_on_map(cursor_map_offset)) return 0;
  cursor_edge_row = row == 0 ? 2 : row == view_rows ? 1 : 0;
  cursor_edge_col = (row & 1) == 0 ? 0 : col == 0 ? 2 : col == view_columns ? 1 : 0;
  return 1;
}

// The limits at zoom 0 are 72 and 130. The row counts are even, so clamping does not make an even
// scroll_y odd.
void clamp_scroll() {
  if (scroll_x < 0) scroll_x = 0;
  if (scroll_x > 80 - view_columns) scroll_x = 80 - view_columns;
  if (scroll_y < 0) scroll_y = 0;
  if (scroll_y > 160 - view_rows) scroll_y = 160 - view_rows;
}

namespace {

// Re-centres the window on the same ground after a quarter turn (left: orientation - 2).
void recentre_after_rotation(int32_t left) {
  // Both old values are saved because each new coordinate is worked out from the other old one. At
  // zoom 0 a left turn takes (30, 60) to (39, 54), and a right turn from there leads back to (30,
  // 60). The result is not clamped here: scroll_x 0 gives a scroll_y of -6.
  const int32_t sx = scroll_x, sy = scroll_y;
  const bool battle = view_kind == 2;
  switch (zoom_level) {
    case 0:
      scroll_x = left ? (147 - sy) / 2 - 4 : (sy + 14) / 2 - 4;
      scroll_y = left ? 2 * sx - 6 : 138 - 2 * sx;
      break;
    case 1:
      if (battle) {
        scroll_x = left ? (139 - sy) / 2 - 11 : (sy + 22) / 2 - 11;
        scroll_y = left ? 2 * sx : 116 - 2 * sx;
      } else {
        scroll_x = left ? (131 - sy) / 2 - 8 : (sy + 30) / 2 - 8;
        scroll_y = left ? 2 * sx - 14 : 114 - 2 * sx;
      }
      break;
    default:
      if (battle) {
        // Half of the scroll ranges at this zoom, 80 - 53 = 27 and 160 - 112 = 48, so the window
        // sits mid-table after either turn.
        scroll_x = 13;
        scroll_y = 24;
      } else {
        scroll_x = left ? (91 - sy) / 2 - 20 : (sy + 70) / 2 - 20;
        scroll_y = left ? 2 * sx - 30 : 70 - 2 * sx;
      }
      break;
  }
}

}  // namespace

void rotate_view_left() {
  // The mask wraps the orientation: 0 - 2 becomes 6.
  build_view_table((view_orientation - 2) & 7);
  recentre_after_rotation(1);
}

void rotate_view_right() {
  build_view_table((view_orientation + 2) & 7);
  recentre_after_rotation(0);
}

// ---- Cursor outlines ----

void draw_cursor_cell(int32_t c, int32_t r) {
  const int32_t t = r + scroll_y, u = c + scroll_x;
  if (t < 0 || t >= VIEW_TABLE_ROWS || u < 0 || u >= VIEW_TABLE_COLUMNS) return;
  const int32_t entry = table_at(t, u);
  if (!view_entry_on_map(entry)) return;
  // Every outlined cell is redrawn next frame, also one outside the view whose building
  // reaches into it.
  if (view_kind == 0 && city_offset_valid(entry)) {
    city_map[entry / CITY_CELL_BYTES].draw |= DRAW_REDRAW;
  } else if (view_kind == 1 && entry % 8 == 0 && entry / 8 < PROVINCE_CELLS) {
    province_map[entry / 8].draw |= DRAW_REDRAW;
  }
  // A cell left of the view's first column lies wholly outside the view: the outline blits
  // do not clip, so it is not drawn at all.
  if (c < 0) return;
  int32_t part;
  if (r < 0 || r > view_rows) return;
  part = r == 0 ? 2 : r == view_rows ? 1 : 0;
  const int32_t odd = r & 1;
  int32_t side = -1;  // -1 whole, 0 left side, 1 right side
  if (odd == 0) {
    if (c >= view_columns) return;
  } else if (c == 0) {
    // In odd rows, column 0 starts half a tile left of the view and column view_columns ends half
    // a tile right of it, so just the side inside the view is drawn.
    side = 1;
  } else if (c == view_columns) {
    side = 0;
  } else if (c > view_columns) {
    return;
  }
  diamond_col = view_cell_screen_x(c, r);
  diamond_row = view_cell_screen_y(r);
  const int32_t z = zoom_level <= 2 ? zoom_level : 2;
  const int32_t rows = TILE_SIZES[z].rows, centre = TILE_SIZES[z].centre;
  if (side < 0) {
    blit_diamond_outline(15, part, rows, centre);
  } else {
    blit_diamond_side(15, part, rows, centre, side);
  }
}

// Rows of 1, 2, 3, 2 and 1 cells. The neighbours below an even row are c and c + 1, below an odd
// row c - 1 and c; p corrects for that, and rows two apart need no correction.
void draw_cursor_block3(int32_t c, int32_t r) {
  const int32_t p = r & 1;
  draw_cursor_cell(c, r);
  draw_cursor_cell(c - p, r + 1);
  draw_cursor_cell(c - p + 1, r + 1);
  for (int32_t i = -1; i <= 1; ++i) draw_cursor_cell(c + i, r + 2);
  draw_cursor_cell(c - p, r + 3);
  draw_cursor_cell(c - p + 1, r + 3);
  draw_cursor_cell(c, r + 4);
}

void draw_cursor_block4(int32_t c, int32_t r) {
  const int32_t p = r & 1;
  draw_cursor_cell(c, r);
  draw_cursor_cell(c - p, r + 1);
  draw_cursor_cell(c - p + 1, r + 1);
  for (int32_t i = -1; i <= 1; ++i) draw_cursor_cell(c + i, r + 2);
  for (int32_t i = -1; i <= 2; ++i) draw_cursor_cell(c - p + i, r + 3);
  for (int32_t i = -1; i <= 1; ++i) draw_cursor_cell(c + i, r + 4);
  draw_cursor_cell(c - p, r + 5);
  draw_cursor_cell(c - p + 1, r + 5);
  draw_cursor_cell(c, r + 6);
}

void draw_cursor_footprint() {
  const int32_t c = cursor_view_col, r = cursor_view_row, p = r & 1;
  switch (cursor_footprint) {
    case 0: draw_cursor_cell(c, r); break;
    case 1:
      draw_cursor_cell(c, r);
      draw_cursor_cell(c - p, r + 1);
      draw_cursor_cell(c + 1 - p, r + 1);
      draw_cursor_cell(c, r + 2);
      break;
    case 2: draw_cursor_block3(c, r); break;
    case 3: draw_cursor_block4(c, r); break;
    case 4:
      draw_cursor_block3(c, r);
      // The second block adjoins the first three rows down and one and a half tiles left. The odd
      // distance changes the stagger, hence c - 1 from an even row and c - 2 from an odd one.
      draw_cursor_block3(p != 0 ? c - 2 : c - 1, r + 3);
      break;
    default:
      draw_cursor_block4(c, r);
      // Four rows down keeps the parity, so two columns left fits even and odd rows alike.
      draw_cursor_block4(c - 2, r + 4);
      break;
  }
}

// ---- Floor dispatch ----
namespace {

enum class FloorHalf { whole, right, left };

// Needs blit_sprite_index set beforehand. blit_data_offset is written only once the record has
// passed the check, so a bad one leaves the blit registers alone.
int32_t draw_floor(const SpriteSheet& sheet, int32_t part, FloorHalf half) {
  const uint8_t* record = sprite_record(sheet, blit_sprite_index);
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT) {
    ++bad_sprite_count;
    return 0;
  }
  blit_record_offset = SHEET_HEADER_BYTES + SPRITE_RECORD_BYTES * blit_sprite_index;
  blit_data_offset = record_data_offset(record);
  const int32_t z = zoom_level <= 2 ? zoom_level : 2;
  const TileSize& size = TILE_SIZES[z];
  switch (half) {
    case FloorHalf::whole: blit_floor_diamond(sheet, part, size.rows, size.centre); break;
    // the small halves always draw every row
    case FloorHalf::right: blit_floor_right(sheet, z == 2 ? 0 : part, size.rows, size.centre); break;
    case FloorHalf::left: blit_floor_left(sheet, z == 2 ? 0 : part, size.rows, size.centre); break;
  }
  return 1;
}

}  // namespace

void draw_floor_slot1(int32_t part) { draw_floor(ground_sheet, part, FloorHalf::whole); }
void draw_floor_right_slot1() { draw_floor(ground_sheet, 0, FloorHalf::right); }
void draw_floor_left_slot1() { draw_floor(ground_sheet, 0, FloorHalf::left); }
void draw_floor_slot0(int32_t part) { draw_floor(figure_sheet, part, FloorHalf::whole); }
void draw_floor_right_slot0() { draw_floor(figure_sheet, 0, FloorHalf::right); }
void draw_floor_left_slot0() { draw_floor(figure_sheet, 0, FloorHalf::left); }

// Half cells use part 0 because they stand in odd rows, while the rows cut in height, the first
// and the last, are even.
int32_t draw_floor_of_sheet(const SpriteSheet& sheet, int32_t cell_part) {
  switch (cell_part) {
    case 3: return draw_floor(sheet, 0, FloorHalf::right);
    case 4: return draw_floor(sheet, 0, FloorHalf::left);
    default: return draw_floor(sheet, cell_part, FloorHalf::whole);
  }
}
