// SPDX-License-Identifier: MIT
// The map reports of the query panel's header: the city view in report colours with the legend
// over the minimap, and the report's name on the strip above it.
#include <cstdint>

#include "game/data_loader.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/lines.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/query_panel.h"
#include "game/screens/status_bar.h"
#include "game/services.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/city_renderer.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"

namespace {

// ---- Layout ----
constexpr uint8_t DARK = 16;
constexpr int32_t REPORT_GROUP = 0x35, KEY_TEXT = 11, DESCRIPTION_FIRST = 12, LOW_TEXT = 22, HIGH_TEXT = 24;
constexpr int32_t REPORT_TEXTURE = 10;
constexpr int32_t AREA_X = 480, AREA_Y = 48, AREA_CELLS = 10;
struct Box {
  int32_t x, y, width, height;
};
constexpr Box OUTER_FRAME = {481, 49, 158, 158};
constexpr Box NAME_FRAME = {485, 53, 150, 20};
constexpr int32_t NAME_X = 492, NAME_Y = 56;
constexpr int32_t DESCRIPTION_X = 485, DESCRIPTION_Y = 80, DESCRIPTION_WIDTH = 150;
constexpr int32_t WRAP_ALL = 99;
// Legend rows and the gradient.
constexpr int32_t SWATCH_X = 488, SWATCH_Y = 146, ROW_PITCH = 20, ROW_TEXT_X = 512, ROW_TEXT_DY = 2;
constexpr int32_t GRADES = 9, GRADE_FIRST = 126, GRADE_STEP = 3, GRADE_PITCH = 16;
constexpr int32_t LOW_X = 496, HIGH_X = 592, GRADE_TEXT_Y = 170;
// Swatches stand 16 pixels apart in frames that share their edges: 15 x 15 inside a 17 x 17 frame.
constexpr int32_t SWATCH_SIZE = 15;
// The city renderer draws report colour v with overlay tile v - 118, and no tile from 35.
constexpr int32_t OVERLAY_TILE_BASE = 118, OVERLAY_TILES = 35;
// Title strip.
constexpr Box TITLE_PIECES[2] = {{482, 28, 90, 16}, {572, 28, 32, 16}};
constexpr uint8_t TITLE_FILL = 26;
constexpr int32_t TITLE_X = 484, TITLE_Y = 29;
constexpr int32_t EDGE_TOP = 48, EDGE_BOTTOM = 208;

// One report's legend: the three colours and their texts, top to bottom; a gradient instead
// for the graded reports.
struct Legend {
  uint8_t kind;  // 0 none, 1 rows, 2 gradient
  int16_t first, step;
  uint8_t colours[3];
};
constexpr Legend LEGENDS[OVERLAY_REPORTS] = {
    {0, 0, 0, {0, 0, 0}},           // geography
    {2, 0, 0, {0, 0, 0}},           // land value
    {1, 25, 1, {132, 141, 135}},    // water
    {1, 32, -1, {147, 144, 141}},   // security
    {1, 22, 1, {121, 120, 119}},    // unrest
    {1, 22, 1, {147, 144, 141}},    // tax coverage
    {2, 0, 0, {0, 0, 0}},           // entertainment
    {1, 28, 1, {132, 141, 135}},    // education
    {1, 22, 1, {121, 120, 119}},    // illness
    {1, 22, 1, {147, 144, 141}},    // markets
};

int32_t shown_report() { return overlay_report < OVERLAY_REPORTS ? overlay_report : REPORT_GEOGRAPHY; }

}  // namespace

void show_map_report() {
  restore_under_cursor();
  random_nibble_cursor = REPORT_TEXTURE;
  overlay_mode = 1;
  view_full_redraw = 1;
  draw_city_view();
  const int32_t k = shown_report();
  fill_plain_tiles(AREA_X, AREA_Y, AREA_CELLS, AREA_CELLS);
  draw_rect_outline(OUTER_FRAME.x, OUTER_FRAME.y, OUTER_FRAME.width, OUTER_FRAME.height, DARK);
  draw_rect_outline(NAME_FRAME.x, NAME_FRAME.y, NAME_FRAME.width, NAME_FRAME.height, DARK);
  text_advance = 0;
  draw_text_key(REPORT_GROUP, k, NAME_X, NAME_Y, main_font, DARK);
  draw_text_key(REPORT_GROUP, KEY_TEXT, NAME_X + text_advance, NAME_Y, main_font, DARK);
  draw_text_key_wrapped(REPORT_GROUP, DESCRIPTION_FIRST + k, DESCRIPTION_X, DESCRIPTION_Y, DESCRIPTION_WIDTH, WRAP_ALL,
                        DESCRIPTION_X, DESCRIPTION_WIDTH, main_font, DARK);
  const Legend& legend = LEGENDS[k];
  if (legend.kind == 2) {
    draw_report_gradient();
  } else if (legend.kind == 1) {
    draw_report_legend(legend.first, legend.colours[0], legend.colours[1], legend.colours[2], legend.step);
  }
  overlay_mode = 0;
  skip_cursor_restore = 1;
  mark_refresh_all();
  svc_present_frame();
}

void draw_report_legend(int32_t first, int32_t sprite1, int32_t sprite2, int32_t sprite3, int32_t step) {
  const int32_t colours[3] = {sprite1, sprite2, sprite3};
  for (int32_t i = 0; i < 3; ++i) {
    const int32_t y = SWATCH_Y + ROW_PITCH * i;
    draw_report_swatch(colours[i], SWATCH_X, y);
    draw_text_key(REPORT_GROUP, first + step * i, ROW_TEXT_X, y + ROW_TEXT_DY, main_font, DARK);
  }
}

void draw_report_gradient() {
  for (int32_t i = 0; i < GRADES; ++i) {
    draw_report_swatch(GRADE_FIRST + GRADE_STEP * i, SWATCH_X + GRADE_PITCH * i, SWATCH_Y);
  }
  draw_text_key(REPORT_GROUP, LOW_TEXT, LOW_X, GRADE_TEXT_Y, main_font, DARK);
  draw_text_key(REPORT_GROUP, HIGH_TEXT, HIGH_X, GRADE_TEXT_Y, main_font, DARK);
}

void draw_report_swatch(int32_t sprite, int32_t x, int32_t y) {
  draw_rect_outline(x - 1, y - 1, SWATCH_SIZE + 2, SWATCH_SIZE + 2, DARK);
  const int32_t tile = sprite - OVERLAY_TILE_BASE;
  if (tile < 0 || tile >= OVERLAY_TILES) return;
  const uint8_t* record = sprite_record(figure_sheet, tile);
  if (record == nullptr) return;
  const int32_t w = record_width(record), h = record_height(record);
  const int64_t data = record_data_offset(record);
  if (w <= 0 || h <= 0 || data > SPRITE_OFFSET_LIMIT || !sheet_span_ok(figure_sheet, data, h, w, w)) return;
  // Every other pixel about the tile's middle: the tile at half size, cut to the block.
  const int32_t left = w / 2 - (SWATCH_SIZE - 1), top = h / 2 - (SWATCH_SIZE - 1);
  for (int32_t j = 0; j < SWATCH_SIZE; ++j) {
    const int32_t sy = top + 2 * j;
    if (sy < 0 || sy >= h) continue;
    for (int32_t i = 0; i < SWATCH_SIZE; ++i) {
      const int32_t sx = left + 2 * i;
      if (sx < 0 || sx >= w) continue;
      const uint8_t p = figure_sheet.data[data + int64_t{sy} * w + sx];
      if (p != 0) put_pixel(x + i, y + j, p);
    }
  }
}

void draw_map_report_title() {
  if (view_kind != 0) return;
  // A report just chosen is named once more after its count ran out.
  if (report_title_redraw_count <= 0 && overlay_changed == 0) return;
  if (report_title_redraw_count > 0) {
    --report_title_redraw_count;
  } else {
    overlay_changed = 0;
  }
  for (const Box& piece : TITLE_PIECES) fill_rect(piece.x, piece.y, piece.width, piece.height, TITLE_FILL);
  draw_text_key(REPORT_GROUP, shown_report(), TITLE_X, TITLE_Y, main_font, DARK);
  draw_line(478, EDGE_TOP, 478, EDGE_BOTTOM, 31);
  draw_line(479, EDGE_TOP, 479, EDGE_BOTTOM, 18);
  mark_refresh_rect(480, 28, 10, 2, 1);
}
