// SPDX-License-Identifier: MIT
// The battle renderer: marked ground cells, then soldiers, elephant riders and missiles per cell.
#include "game/view/battle_renderer.h"

#include <initializer_list>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/gfx/blitter.h"
#include "game/gfx/graphics.h"
#include "game/screens/battle_panels.h"
#include "game/sim/record_bytes.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

namespace {

namespace S = SoldierField;
namespace M = MissileField;

// Paints the battle in two passes: floor tiles that need repainting, then soldiers, riders and
// missiles row by row from the top, so nearer figures cover farther ones. Both passes look a view
// position up in view_table to find the battle cell or an off-map border tile. The row, pen
// position and current cell travel through file variables and the blit registers, so they must be
// set before a cell is drawn. draw_battle_view runs the passes in order and then counts down
// view_full_redraw, which the ground pass reads.
constexpr int32_t UNIT_TOP = 24;      // the battle view's rows 24..359
constexpr int32_t UNIT_BOTTOM = 360;
constexpr int32_t SPRITE_SIZE_LIMIT = 300;
constexpr int32_t CHAIN_LIMIT = MISSILE_SLOTS;  // a damaged chain cannot loop forever

// Body offsets by body (foot, mounted, elephant) and zoom 1, 2.
constexpr int32_t BODY_OFFSETS[3][2][2] = {{{-10, -32}, {-4, -16}}, {{-20, -42}, {-10, -20}}, {{-24, -64}, {-12, -32}}};

// Missile offsets by orientation / 2 and sub-cell position 0..6.
constexpr int32_t UP[7] = {0, 2, 4, 6, 8, 10, 12};
constexpr int32_t DOWN[7] = {12, 10, 8, 6, 4, 2, 0};
constexpr int32_t RISE[7] = {0, 1, 2, 3, 4, 5, 6};
constexpr int32_t FALL[7] = {6, 5, 4, 3, 2, 1, 0};
// Pairs of tables turn the sub-cell position into a point of the cell's diamond. At orientation 0,
// (0, 0) gives the top (12, 0), (6, 0) the right (24, 6), (6, 6) the bottom (12, 12) and (0, 6)
// the left (0, 6). Other orientations swap rising and falling tables to turn the same diamond.
constexpr const int32_t* MISSILE_AX[4] = {UP, UP, DOWN, DOWN};
constexpr const int32_t* MISSILE_AY[4] = {RISE, FALL, FALL, RISE};
constexpr const int32_t* MISSILE_BX[4] = {DOWN, UP, UP, DOWN};
constexpr const int32_t* MISSILE_BY[4] = {RISE, RISE, FALL, FALL};

int32_t pass_row = 0;      // the view row being painted
int32_t pass_pen_y = 0;
int32_t render_entry = 0;  // view-table entry of the cell being drawn

inline int32_t zoom_index() { return zoom_level == 2 ? 1 : 0; }
// Makes no range check of its own; ground_cell and unit_cell test row and column first.
inline int32_t table_entry(int32_t t, int32_t u) { return view_table[t * VIEW_TABLE_COLUMNS + u]; }

// The sprite record of a unit sprite when it is sane (offset, width and height); else counted.
const uint8_t* unit_record(const SpriteSheet& sheet, int32_t index) {
  const uint8_t* record = sprite_record(sheet, index);
  // The null test comes first because the other tests read the record. Width and height must lie
  // in 1..300, so a damaged record is counted and skipped before it reaches the blitter.
  if (record == nullptr || record_data_offset(record) > SPRITE_OFFSET_LIMIT || record_width(record) < 1 ||
      record_width(record) > SPRITE_SIZE_LIMIT || record_height(record) < 1 ||
      record_height(record) > SPRITE_SIZE_LIMIT) {
    ++bad_sprite_count;
    return nullptr;
  }
  return record;
}

// Draws the sprite transparent with its top-left at (x, y), clipped to the battle view.
void draw_unit(const SpriteSheet& sheet, int32_t index, int32_t x, int32_t y, int32_t rows_less = 0) {
  if (!load_blit_record(sheet, index)) return;
  // Trimming before the clip removes rows from the sprite's foot while its top stays at y, and the
  // clip then works on the shortened height.
  blit_height -= rows_less;
  if (blit_height <= 0) return;
  blit_x = x;
  blit_y = y;
  clip_blit_horizontal(view_origin_x, screen_width);
  clip_blit_vertical(UNIT_TOP, UNIT_BOTTOM);
  if (clip_horizontal_result == CLIP_NOTHING || clip_vertical_result == CLIP_NOTHING) return;
  blit_transparent_clipped(sheet);
}

// X of a point in the cell by the cell part (see draw_battle_cell_units).
int32_t part_x(int32_t dx, int32_t part) {
  // Part 1 is the half cell at the left edge, whose middle lies at the pen. Part 2 has its pen at
  // the cell's left side, so half a width is added. For whole cells the pen has already moved one
  // pitch on, so a tile width is taken off again.
  if (part == 1) return dx - 2;
  if (part == 2) return dx + view_half_width;
  return dx + view_half_width - view_tile_width;
}

// ---- Ground pass ----
void ground_cell(int32_t c, int32_t box_x, int32_t part) {
  const int32_t u = c + scroll_x;
  const int32_t t = pass_row + scroll_y;
  if (u < 0 || u >= VIEW_TABLE_COLUMNS || t < 0 || t >= VIEW_TABLE_ROWS) return;
  const int32_t entry = table_entry(t, u);
  blit_x = part == 3 ? box_x + view_half_width : box_x;
  blit_y = view_origin_y + pass_row * view_row_height;
  if (!view_entry_on_map(entry)) {
    // Entries from OFF_MAP upwards stand for border tiles, and the difference is directly their
    // sprite number in the ground sheet.
    const int32_t k = entry - OFF_MAP;
    // deliberate: the near border is drawn only in a full redraw; the far one every frame
    if (view_full_redraw > 0 || k >= 7) {
      blit_sprite_index = k;
      draw_floor_of_sheet(ground_sheet, part);
    }
    return;
  }
  if (!battle_offset_valid(entry)) return;
  BattleCell& cell = battle_cell_at(entry);
  // A full redraw paints plain ground and discards pending marks, so a mark that should still show
  // has to be set again afterwards. Ground pictures follow the marks in the sheet, hence the 16.
  if (view_full_redraw > 0) {
    cell.view_flags &= static_cast<uint8_t>(~CellView::LOW_BITS);
    blit_sprite_index = cell.ground + 16;
    draw_floor_of_sheet(ground_sheet, part);
    return;
  }
  // A cell with no low bits set keeps the floor painted in an earlier frame, which is what makes
  // an ordinary frame cheap.
  const uint8_t low = cell.view_flags & CellView::LOW_BITS;
  if (low == 0) return;
  cell.view_flags &= static_cast<uint8_t>(~CellView::LOW_BITS);
  if ((low & CellView::CHANGED) != 0) cell.view_flags |= CellView::REDRAW;  // the mark's ground comes back next frame
  const uint8_t mark = low & (CellView::SELECTED | CellView::PREVIEW);
  if (mark != 0) {
    // Three pictures cover the combinations: 15 for selected, 13 for preview and 14 when both bits
    // are set.
    blit_sprite_index = mark == CellView::SELECTED ? 15 : mark == CellView::PREVIEW ? 13 : 14;
  } else {
    // Takes back the REDRAW bit that a CHANGED cell was just given: its plain ground is painted
    // now, so no second repaint is needed.
    cell.view_flags &= static_cast<uint8_t>(~CellView::LOW_BITS);
    blit_sprite_index = cell.ground + 16;
  }
  draw_floor_of_sheet(ground_sheet, part);
}

void paint_ground_row() { for_each_row_cell(pass_row, ground_cell); }

// ---- Unit pass ----
void unit_cell(int32_t u, int32_t pen_x, int32_t part) {
  const int32_t t = pass_row + scroll_y;
  if (u < 0 || u >= VIEW_TABLE_COLUMNS || t < 0 || t >= VIEW_TABLE_ROWS) return;
  const int32_t entry = table_entry(t, u);
  if (!view_entry_on_map(entry) || !battle_offset_valid(entry)) return;
  // draw_battle_cell_units takes no cell or position argument; it reads render_entry and the blit
  // registers, so all three are set right before the call.
  render_entry = entry;
  blit_x = pen_x;
  blit_y = pass_pen_y;
  draw_battle_cell_units(part);
}

// Whole cells of columns 0 .. view_columns - 1 with the pen moved on one pitch before each.
void unit_whole_cells(int32_t pen_x) {
  for (int32_t c = 0; c < view_columns; ++c) {
    pen_x += view_tile_width;
    unit_cell(c + scroll_x, pen_x, 0);
  }
}

void unit_even_row() {
  // The cells just outside both sides are drawn as well, because a figure standing there can be
  // wide enough to reach into the view. The clip removes the rest.
  if (scroll_x > 0) unit_cell(scroll_x - 1, view_origin_x - view_tile_width, 2);
  unit_whole_cells(view_origin_x);
  if (scroll_x + view_columns < 80) unit_cell(scroll_x + view_columns, view_origin_x + view_columns * view_tile_width, 2);
}

void unit_row(int32_t r) {
  pass_row = r;
  pass_pen_y = view_origin_y + r * view_row_height;
  if ((r & 1) != 0) {
    paint_battle_unit_row();
  } else {
    unit_even_row();
  }
}

// False when a broken record abandons the cell's units.
bool draw_soldier(const BattleCell& cell, int32_t px, int32_t py, int32_t part) {
  const int32_t slot = cell.soldier;
  // An empty or out-of-range slot counts as success, so missiles over a cell without a soldier are
  // still drawn.
  if (slot == 0 || slot >= SOLDIER_SLOTS) return true;
  const uint8_t* s = soldier_bytes(slot);
  // Turns the map facing into a screen direction, wrapping within 0..7: facing 1 seen from
  // orientation 6 gives -5, which becomes 3.
  const int32_t direction = (s[S::FACING] - view_orientation) & 7;
  const BattleStepOffset step = battle_step_offset(zoom_level, direction, signed_byte(s, S::STEP_PHASE));
  const int32_t x = part_x(step.x, part);
  const SpriteSheet* sheet = sheet_ref_slot(s, s[S::USE_RIDER_SHEET] != 0 ? S::RIDER_SHEET : S::SHEET);
  if (sheet == nullptr) {
    ++bad_sprite_count;  // no sheet, a saved flag not yet attached, or junk
    return false;
  }
  const int32_t frame = s[S::FRAME];
  const uint8_t* record = unit_record(*sheet, frame);
  if (record == nullptr) return false;
  // An unknown body value is drawn with the foot soldier's offsets, which keeps the table index in
  // range.
  const int32_t body = s[S::BODY] <= 2 ? s[S::BODY] : 0;
  const int32_t* bo = BODY_OFFSETS[body][zoom_index()];
  // Bytes 14 and 13 of the record are the sprite's own x and y shifts and are signed: a stored 250
  // means -6 and moves the picture 6 pixels right or down.
  draw_unit(*sheet, frame, px + x + bo[0] - static_cast<int8_t>(record[14]),
            py + step.y + view_row_height + bo[1] - static_cast<int8_t>(record[13]));
  if (body != 2) return true;
  const int8_t* e = elephant_rider_offsets[frame < 40 ? frame : 39];
  // Rider 1 is drawn first, 6 pixels right and 6 up, so rider 0 overlaps it. Rider 0 also loses
  // its lowest 8 rows. A broken rider record stops the cell's drawing, though the elephant is
  // already on screen.
  for (const int32_t n : {1, 0}) {
    const int32_t rider = s[n == 1 ? S::RIDER_A_FRAME : S::RIDER_B_FRAME];
    const uint8_t* r = unit_record(*sheet, rider);
    if (r == nullptr) return false;
    draw_unit(*sheet, rider, px + x + e[0] + 6 * n - static_cast<int8_t>(r[14]) - 24,
              py + step.y + view_row_height + e[1] - 6 * n - static_cast<int8_t>(r[13]) - 64, n == 0 ? 8 : 0);
  }
  return true;
}

void draw_missiles(const BattleCell& cell, int32_t px, int32_t py, int32_t part) {
  int32_t index = cell.first_missile;
  for (int32_t guard = 0; index != 0 && index < MISSILE_SLOTS && guard < CHAIN_LIMIT; ++guard) {
    const uint8_t* m = missile_bytes(index);
    // An empty reference ends the chain quietly, while one that is set but leads to no sheet is
    // counted as a bad sprite.
    if (sheet_ref_bits(m, M::SHEET) == 0) return;  // no sheet ends the chain
    const SpriteSheet* sheet = sheet_ref_slot(m, M::SHEET);
    if (sheet == nullptr) {
      ++bad_sprite_count;
      return;
    }
    // The double modulo keeps negative coordinates in 0..6, the range of the offset tables: 23
    // gives 2, and -1 gives 6 rather than -1.
    const int32_t fx = ((load_i16_at(m, M::X) % 7) + 7) % 7, fy = ((load_i16_at(m, M::Y) % 7) + 7) % 7;
    const BattleStepOffset o = battle_missile_offset(fx, fy);
    const int32_t sprite = m[M::FRAME];
    const uint8_t* record = unit_record(*sheet, sprite);
    if (record == nullptr) return;
    // Centres the missile on its point and hangs it by its lower edge. Flight height lifts it by
    // half its value, so a height of 20 raises it 10 pixels.
    draw_unit(*sheet, sprite, px + part_x(o.x, part) - record_width(record) / 2,
              py + o.y + view_row_height - signed_byte(m, M::HEIGHT) / 2 - record_height(record) - 32);
    index = m[M::NEXT];
  }
}

}  // namespace

// Indexed by the elephant's frame, so the riders follow its gait; frames past 39 use the last
// pair.
const int8_t elephant_rider_offsets[40][2] = {
    {16, -10}, {15, -9}, {15, -10}, {16, -10}, {15, -9}, {15, -9}, {18, -7}, {17, -7}, {17, -7}, {18, -7},
    {17, -7},  {17, -7}, {16, -6},  {16, -6},  {15, -7}, {16, -6}, {15, -6}, {15, -7}, {11, -4}, {11, -5},
    {11, -5},  {12, -3}, {12, -4},  {12, -5},  {7, -5},  {7, -5},  {7, -6},  {7, -5},  {7, -5},  {7, -6},
    {5, -7},   {6, -7},  {6, -7},   {5, -7},   {6, -7},  {6, -7},  {6, -9},  {7, -9},  {7, -9},  {6, -9},
};

// Phases 1 to 7 draw a figure behind its cell and let it catch up. At zoom 1 in direction 0, phase
// 1 gives (-12, 6), phase 4 gives (-6, 3) and phase 7 gives (0, 0). Opposite directions have
// opposite signs, and phases outside the range mean standing still.
BattleStepOffset battle_step_offset(int32_t zoom, int32_t direction, int32_t step) {
  if (step < 1 || step > 7) return {0, 0};
  const int32_t a = zoom == 2 ? 7 - step : 2 * (7 - step);
  const int32_t b = 2 * a;
  const int32_t c = zoom == 2 ? (8 - step) / 2 : 7 - step;
  switch (direction & 7) {
    case 0: return {-a, c};
    case 1: return {-b, 0};
    case 2: return {-a, -c};
    case 3: return {0, -a};
    case 4: return {a, -c};
    case 5: return {b, 0};
    case 6: return {a, c};
    default: return {0, a};
  }
}

BattleStepOffset battle_missile_offset(int32_t fx, int32_t fy) {
  // Orientations come in steps of two, so halving gives the table row 0..3. fx and fy must already
  // lie in 0..6.
  const int32_t o = (view_orientation & 7) / 2;
  int32_t x = MISSILE_AX[o][fx] + MISSILE_BX[o][fy];
  int32_t y = MISSILE_AY[o][fx] + MISSILE_BY[o][fy];
  if (zoom_level == 2) {
    x = (x + 1) / 2;
    y = (y + 1) / 2;
  }
  return {x, y};
}

void draw_battle_cell_units(int32_t part) {
  const int32_t px = blit_x, py = blit_y;  // the blits below move the registers
  const BattleCell& cell = battle_cell_at(render_entry);
  // Missiles come second so that they lie over the soldier, and they are skipped when the
  // soldier's record is broken.
  if (draw_soldier(cell, px, py, part)) draw_missiles(cell, px, py, part);
  blit_x = px;
  blit_y = py;
}

void paint_battle_ground_row() { paint_ground_row(); }

void draw_battle_ground_pass() {
  // The loop variable is the file-level pass_row itself, because ground_cell reads it to find the
  // table row and y. The bound takes in one row past view_rows.
  for (pass_row = 0; pass_row <= view_rows; ++pass_row) {
    if (pass_row + scroll_y >= VIEW_TABLE_ROWS) break;
    if ((pass_row & 1) != 0) {
      paint_battle_ground_row();
    } else {
      paint_ground_row();
    }
  }
}

void paint_battle_unit_row() {
  // Odd rows sit half a tile to the right, so they begin with the right half of a cell and end
  // with the left half of another.
  unit_cell(scroll_x, view_origin_x, 1);
  int32_t pen_x = view_origin_x + view_half_width;
  for (int32_t c = 1; c < view_columns; ++c) {
    pen_x += view_tile_width;
    unit_cell(c + scroll_x, pen_x, 0);
  }
  unit_cell(view_columns + scroll_x, pen_x, 2);
}

void draw_battle_unit_pass() {
  for (int32_t r = 0; r <= view_rows; ++r) {
    if (r + scroll_y >= VIEW_TABLE_ROWS) return;
    // The first and last rows draw whole cells alone, without the side cells that unit_row adds.
    if (r == 0 || r == view_rows) {
      pass_row = r;
      pass_pen_y = view_origin_y + r * view_row_height;
      unit_whole_cells(view_origin_x);
    } else {
      unit_row(r);
    }
  }
  // The two rows below the view: their figures stand tall enough to reach into it.
  for (int32_t r = view_rows + 1; r <= view_rows + 2; ++r) {
    if (r + scroll_y >= VIEW_TABLE_ROWS - 1) return;
    unit_row(r);
  }
}

void draw_battle_view() {
  bad_sprite_count = 0;
  draw_battle_ground_pass();
  draw_battle_unit_pass();
  // Counted down after both passes so that they see the same value; a count of 2 therefore gives
  // two full repaints.
  if (view_full_redraw > 0) --view_full_redraw;
  // Drawn last, so that the set-up box lies over ground and figures.
  if (battle_notice_frames >= 2) show_battle_setup();
}
