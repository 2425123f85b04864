// SPDX-License-Identifier: MIT
// The figure pass of the city view (walkers and map flags) and the animated parts of buildings.
#include "game/view/city_figures.h"

#include <initializer_list>

#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/sim/city_map.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/ambient_sounds.h"
#include "game/view/city_renderer.h"
#include "game/view/part_tables.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

// Paints the walkers and map flags on the visible cells, and the changing pieces set on top of
// buildings. The figure pass walks the view rows from the back, fixing render_row and pass_pen_y
// for each; figure_cell then turns a table entry into a cell offset and pen for draw_cell_figures.
// Animated parts are drawn one cell at a time by the upper pass, which sets the pen beforehand.
// Both routes end in draw_clipped, which needs the sprite loaded first because it works from
// blit_width. Sprite records that fail the size checks are counted in bad_sprite_count and not
// drawn.
int32_t city_alert = 0;


namespace {

// The three sequences a, b, c of each zoom for steps 1..15 (index 0 is step 1).
constexpr int8_t STEP_A[3][15] = {{28, 26, 24, 22, 20, 18, 16, 14, 12, 10, 8, 6, 4, 2, 0},
                                  {13, 12, 11, 10, 9, 8, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                  {5, 5, 5, 4, 4, 3, 3, 3, 2, 2, 1, 1, 1, 0, 0}};
constexpr int8_t STEP_B[3][15] = {{56, 52, 48, 44, 40, 36, 32, 28, 24, 20, 16, 12, 8, 4, 0},
                                  {26, 24, 22, 20, 18, 16, 15, 14, 12, 10, 8, 6, 4, 2, 0},
                                  {11, 10, 9, 9, 8, 7, 6, 6, 5, 4, 3, 3, 2, 1, 0}};
constexpr int8_t STEP_C[3][15] = {{14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0},
                                  {6, 6, 5, 5, 4, 4, 4, 3, 3, 2, 2, 1, 1, 1, 0},
                                  {2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0}};

// Indexed by zoom, relative direction and step. The zero initialisers matter: make_step_tables
// starts at step 1, so a walker at step 0 gets no displacement.
struct StepTables {
  int8_t x[3][8][16] = {};
  int8_t y[3][8][16] = {};
};

// Spreads the three sequences over eight directions: a and c are the x and y of the diagonal
// moves, b the sideways ones, a alone the vertical ones. Zoom 0, direction 0, step 1 gives (-28,
// 14), and step 15 gives (0, 0), so the displacement shrinks to nothing as the move ends.
constexpr StepTables make_step_tables() {
  StepTables t;
  for (int32_t z = 0; z < 3; ++z) {
    for (int32_t s = 1; s < 16; ++s) {
      const int8_t a = STEP_A[z][s - 1], b = STEP_B[z][s - 1], c = STEP_C[z][s - 1];
      const int8_t dirs[8][2] = {{static_cast<int8_t>(-a), c}, {static_cast<int8_t>(-b), 0},
                                 {static_cast<int8_t>(-a), static_cast<int8_t>(-c)}, {0, static_cast<int8_t>(-a)},
                                 {a, static_cast<int8_t>(-c)}, {b, 0}, {a, c}, {0, a}};
      for (int32_t d = 0; d < 8; ++d) {
        t.x[z][d][s] = dirs[d][0];
        t.y[z][d][s] = dirs[d][1];
      }
    }
  }
  return t;
}
constexpr StepTables step_tables = make_step_tables();

// Show and business offsets (x, y) by zoom and by orientation / 2.
constexpr int16_t ARENA_SHOW[3][4][2] = {{{0, 4}, {61, -27}, {1, -57}, {-59, -27}},
                                         {{4, 1}, {31, -13}, {4, -27}, {-24, -13}},
                                         {{2, 1}, {13, -5}, {2, -12}, {-11, -5}}};
constexpr int16_t COLISEUM_SHOW[3][4][2] = {{{-2, -18}, {59, -48}, {-1, -78}, {-61, -48}},
                                            {{0, -10}, {27, -24}, {0, -38}, {-28, -24}},
                                            {{-2, -2}, {11, -9}, {0, -14}, {-11, -9}}};
constexpr int16_t GOODS_PILE[3][4][2] = {{{-54, 22}, {8, 22}, {8, -8}, {-54, -8}},
                                         {{-27, 11}, {4, 11}, {4, -4}, {-27, -4}},
                                         {{-13, 5}, {2, 5}, {2, -2}, {-13, -2}}};
constexpr int16_t BUSINESS_SIGN[3][4][2] = {{{32, -18}, {92, -50}, {38, -80}, {-16, -50}},
                                            {{16, -9}, {46, -25}, {19, -40}, {-8, -25}},
                                            {{8, -4}, {23, -12}, {9, -20}, {-4, -12}}};
constexpr int16_t EPIDEMIC[3][2] = {{20, -2}, {10, -1}, {5, -1}};
constexpr int16_t GATEWAY_ARCH[3][2] = {{0, -23}, {0, -11}, {0, -5}};
constexpr int16_t PRAEFECTURE_ANIM[3][2] = {{28, -30}, {14, -15}, {3, -6}};

// Zoom levels above 2 share the last row of the offset tables, so the result does not run past
// their three entries.
inline int32_t zoom() { return zoom_level <= 2 ? zoom_level : 2; }

// Draws the loaded sprite transparent with its top-left at (x, y), clipped to the figures' area.
void draw_clipped(const SpriteSheet& sheet, int32_t x, int32_t y) {
  blit_x = x;
  blit_y = y;
  blit_dst_skip = screen_width - blit_width;
  clip_blit_horizontal(view_origin_x, 478);
  clip_blit_vertical(24, zoom_level == 1 ? 472 : 474);
  if (clip_horizontal_result == CLIP_NOTHING || clip_vertical_result == CLIP_NOTHING) return;
  blit_transparent_clipped(sheet);
}

// The pen row of the figure pass's current view row.
int32_t pass_pen_y = 0;

// Draws the figures of table column u in render_row, with the cell's pen at x. Entries that are
// off the map or not a valid city offset draw nothing and leave the render state alone.
void figure_cell(int32_t u, int32_t x, int32_t part) {
  // A column past the end would otherwise read the next row's entry from the flat table.
  if (u < 0 || u >= VIEW_TABLE_COLUMNS) return;
  const int32_t entry = view_table[render_row * VIEW_TABLE_COLUMNS + u];
  if (!view_entry_on_map(entry) || !city_offset_valid(entry)) return;
  render_col = u;
  render_cell_offset = entry;
  blit_x = x;
  // The row is taken from pass_pen_y each time because draw_clipped leaves blit_y at the last
  // sprite drawn.
  blit_y = pass_pen_y;
  draw_cell_figures(part);
}

}  // namespace
const int8_t (&figure_step_offsets_x)[3][8][16] = step_tables.x;
const int8_t (&figure_step_offsets_y)[3][8][16] = step_tables.y;
const int8_t fire_offsets[16][2] = {{0, 0},  {10, -3}, {21, -2}, {31, 3},  {44, 0},   {34, -5}, {16, 2}, {37, -3},
                                    {28, -8}, {39, -3}, {22, -12}, {18, -6}, {36, -2}, {8, -3},  {37, 1}, {10, 2}};
const uint8_t arch_sprites[20] = {56, 57, 58, 53, 54, 55, 25, 25, 25, 25, 53, 54, 55, 56, 57, 58, 25, 25, 25, 25};

// Paints walker1, then walker2, then the flag, so later ones cover earlier ones. A walker is
// placed by its bottom centre: the cell's centre column plus the step displacement, less half the
// sprite's width and all of its height.
void draw_cell_figures(int32_t part) {
  const int32_t pen_x = blit_x, pen_y = blit_y;  // the blits below move the registers
  const CityCell& cell = city_map[render_cell_offset / CITY_CELL_BYTES];
  const int32_t z = zoom();
  for (const uint8_t slot : {cell.walker1, cell.walker2}) {
    // Slot 0 means no walker; numbers from WALKER_SLOTS up would index outside the walkers array.
    if (slot == 0 || slot >= WALKER_SLOTS) continue;
    WalkerRecord& w = walkers[slot];
    // Turns the map facing into a screen direction. The mask wraps negative differences: facing 1
    // at orientation 2 gives 7.
    const int32_t t = (w.facing - view_orientation) & 7;
    const int32_t step = w.sub_step & 15;
    int32_t xo = figure_step_offsets_x[z][t][step];
    int32_t yo = figure_step_offsets_y[z][t][step] + view_row_height;
    // For part 1 the pen is already at the cell's centre column, so the half width is not added
    // again.
    xo += part == 1 ? -2 : view_half_width;
    if (z == 0) {
      if (t >= 4) {
        yo += 6;
      } else if ((cell.flags & CityFlag::AQUEDUCT) != 0) {
        w.lift = 16;  // lifted onto the aqueduct, and for a while after leaving it
        yo += 2;
      } else if (w.lift > 0) {
        // Counted per draw, not per step of the walk, and only at zoom 0 for directions 0 to 3.
        // Drawing therefore changes the walker's record.
        --w.lift;
        yo += 2;
      } else {
        yo -= 2;
      }
    }
    const int32_t sprite = load_i16(w.draw_sprite);
    const uint8_t* record = sprite_record(figure_sheet, sprite);
    if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record_width(record) == 0 ||
        record_width(record) > 300 || record_height(record) == 0 || record_height(record) > 300) {
      ++bad_sprite_count;
      return;  // neither the other walker nor the flag of this cell
    }
    load_blit_record(figure_sheet, sprite);
    draw_clipped(figure_sheet, pen_x + xo - blit_width / 2, pen_y + yo - blit_height);
  }
  if (flags_shown != 0 && cell.scratch != 0) {
    // Each kind of flag has one sprite per zoom: at zoom 1 an event mark uses 15 and other marks
    // use 12.
    const int32_t sprite = (cell.scratch == MARK_EVENT ? 14 : 11) + z;
    if (!load_blit_record(cursor_sheet, sprite)) return;
    // The flag's left edge, not its middle, goes on the centre column, and its foot on the bottom
    // of the cell's box.
    draw_clipped(cursor_sheet, part == 1 ? pen_x - 2 : pen_x + view_half_width, pen_y + view_tile_height - blit_height);
  }
}

// Relies on render_row and pass_pen_y from the caller. Odd rows are shifted left by half a cell,
// so the first cell is cut at the view's left edge and the last one reaches past the right edge.
void paint_city_row_figures_odd() {
  const int32_t x0 = view_origin_x - view_half_width;
  figure_cell(scroll_x, view_origin_x, 1);
  for (int32_t c = 1; c <= view_columns; ++c) figure_cell(c + scroll_x, x0 + c * view_tile_width, 0);
}

// The first and last rows draw only the view's own columns; even rows between them add one
// neighbour on each side where the scroll position leaves one.
void draw_city_figure_pass() {
  for (int32_t r = 0; r <= view_rows; ++r) {
    render_row = r + scroll_y;
    if (render_row >= VIEW_TABLE_ROWS) break;
    pass_pen_y = view_origin_y + r * view_row_height;
    if (r == 0 || r == view_rows) {
      for (int32_t c = 0; c < view_columns; ++c) figure_cell(c + scroll_x, view_origin_x + c * view_tile_width, 0);
    } else if ((r & 1) != 0) {
      paint_city_row_figures_odd();
    } else {
      // The neighbours just outside the view: their walkers reach into it.
      if (scroll_x > 0) figure_cell(scroll_x - 1, view_origin_x - view_tile_width, 0);
      for (int32_t c = 0; c < view_columns; ++c) figure_cell(c + scroll_x, view_origin_x + c * view_tile_width, 0);
      if (scroll_x + view_columns < 80) {
        figure_cell(scroll_x + view_columns, view_origin_x + view_columns * view_tile_width, 0);
      }
    }
  }
}

// Picks one top-sheet sprite and an offset from the cell's box by the cell's code, then draws it.
// Codes with no animated part return early, as do shows and goods piles with nothing to show.
void draw_city_animated_parts(int32_t part) {
  if (!city_offset_valid(render_cell_offset)) return;
  const int32_t index = render_cell_offset / CITY_CELL_BYTES;
  const CityCell& cell = city_map[index];
  const int32_t z = zoom();
  const int32_t o = (view_orientation & 7) / 2;
  int32_t sprite = -1, xo = 0, yo = 0;
  const uint8_t code = cell.code;
  if (code <= CityCode::RUBBLE_LAST) {
    // cell.state shifts the phase, so neighbouring fires need not flicker together. With state 3
    // and frame 40 the sprite is (3 + 20) & 7 = 7, and the position is entry (3 + 5) & 15 = 8,
    // (28, -8), which zoom 1 halves to (14, -4).
    sprite = (cell.state + city_anim_half) & 7;
    const int8_t* f = fire_offsets[(cell.state + city_anim_eighth) & 15];
    xo = f[0] >> z;
    yo = f[1] >> z;
    trigger_ambient(6);
    raise_ambient_counter(6, 190);
    city_alert = 10;
  } else if (is_house_code(code)) {
    sprite = 8;
    xo = EPIDEMIC[z][0];
    yo = EPIDEMIC[z][1];
    city_alert = 10;
  } else if (code == CityCode::GATEWAY) {
    if (cell.sprite >= PART_ROWS_B) return;
    sprite = building_part_table_b[cell.sprite][o] + 29;
    xo = GATEWAY_ARCH[z][0];
    yo = GATEWAY_ARCH[z][1];
  } else if (code == CityCode::AQUEDUCT_ROAD_FIRST || code == CityCode::AQUEDUCT_ROAD_LAST) {
    if (z == 2) return;
    const int32_t tile = tile_rotation_table[cell.sprite][o];
    // arch_sprites covers exactly tiles 86 to 105; a tile outside that range would index out of
    // it.
    if (tile < 86 || tile > 105) return;
    sprite = arch_sprites[tile - 86];
    xo = tile <= 98 ? (z == 0 ? 16 : 8) : 0;
  } else if (code == CityCode::PRAEFECTURE) {
    sprite = 33 + ((cell.state + city_anim_half) & 7);
    xo = PRAEFECTURE_ANIM[z][0];
    yo = PRAEFECTURE_ANIM[z][1];
  } else if (code == CityCode::ARENA) {
    if (arena_show_timer < 6) return;
    sprite = 59;
    xo = ARENA_SHOW[z][o][0];
    yo = ARENA_SHOW[z][o][1];
  } else if (code == CityCode::COLISEUM) {
    if (coliseum_show_timer < 9) return;
    sprite = 60;
    xo = COLISEUM_SHOW[z][o][0];
    yo = COLISEUM_SHOW[z][o][1];
  } else if (code == CityCode::BUSINESS) {
    if ((cell.part & 15) != 0) {
      // The goods pile takes its amount from the preceding cell in the map row. In column 0 that
      // would be the end of the row before, or index -1 for the first cell.
      if (index % CITY_SIZE == 0) return;
      const int32_t v = city_map[index - 1].state;
      if (v < 16) return;
      // One sprite for every 16 units of state: 16 gives sprite 25 and 40 gives 26. Below 16 no
      // pile is drawn.
      sprite = 24 + v / 16;
      xo = GOODS_PILE[z][o][0];
      yo = GOODS_PILE[z][o][1];
    } else {
      sprite = 9 + (cell.good & 15);
      xo = BUSINESS_SIGN[z][o][0];
      yo = BUSINESS_SIGN[z][o][1];
    }
  } else {
    return;
  }
  // The offsets count from the left of the cell's box, while part 1 comes with the pen at its
  // centre, half a width further right.
  if (part == 1) xo -= view_half_width;
  const uint8_t* record = sprite_record(top_sheet, sprite);
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record_width(record) > 640 ||
      record_height(record) > 480) {
    ++bad_sprite_count;
    return;
  }
  const int32_t px = blit_x, py = blit_y;
  load_blit_record(top_sheet, sprite);
  draw_clipped(top_sheet, px + xo, py + yo);
  blit_x = px;  // the pen is left where it was
  blit_y = py;
}
