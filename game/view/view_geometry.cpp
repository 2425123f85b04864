// SPDX-License-Identifier: MIT
// The view geometry tables of the map views and the battlefield.
#include "game/view/view_geometry.h"

// Holds the numbers that place map cells on the screen, copied from one table row per zoom level.
// The setters apply a row and then recompute the right and bottom edges from the current values,
// so an unknown zoom keeps the old geometry. Until a setter has run, the values are zero.
uint8_t zoom_level = 0;
int32_t view_zoom_factor = 0;
int32_t view_columns = 0;
int32_t view_rows = 0;
int32_t view_origin_x = 0;
int32_t view_origin_y = 0;
int32_t view_tile_width = 0;
int32_t view_tile_height = 0;
int32_t view_half_width = 0;
int32_t view_row_height = 0;
int32_t view_right = 0;
int32_t view_bottom = 0;

namespace {

struct ViewGeometryRow {
  int32_t zoom_factor, columns, rows, origin_x, origin_y, tile_width, tile_height, half_width, row_height;
};

// Row counts must stay even: for_each_row_cell cuts the last row to upper halves in its even-row
// branch.
constexpr ViewGeometryRow map_geometry[3] = {
    {1, 8, 30, 0, 9, 60, 30, 30, 15},
    {2, 17, 64, 4, 17, 28, 14, 14, 7},
    {4, 40, 150, 0, 21, 12, 6, 6, 3},
};

constexpr ViewGeometryRow battle_geometry[2] = {
    {2, 23, 48, 0, 17, 28, 14, 14, 7},
    {4, 53, 112, 6, 21, 12, 6, 6, 3},
};

// At map zoom 0 this gives 0 + 60 * 8 = 480 and 9 + 15 * 31 = 474.
void recompute_edges() {
  view_right = view_origin_x + view_tile_width * view_columns;
  view_bottom = view_origin_y + view_row_height * (view_rows + 1);
}

void apply(const ViewGeometryRow& g, int32_t zoom) {
  zoom_level = static_cast<uint8_t>(zoom);
  view_zoom_factor = g.zoom_factor;
  view_columns = g.columns;
  view_rows = g.rows;
  view_origin_x = g.origin_x;
  view_origin_y = g.origin_y;
  view_tile_width = g.tile_width;
  view_tile_height = g.tile_height;
  view_half_width = g.half_width;
  view_row_height = g.row_height;
}

}  // namespace

void set_map_view_geometry(int32_t zoom) {
  if (zoom >= 0 && zoom <= 2) apply(map_geometry[zoom], zoom);
  recompute_edges();
}

void set_battle_view_geometry(int32_t zoom) {
  // The battle table starts at zoom 1, hence the shifted index.
  if (zoom >= 1 && zoom <= 2) apply(battle_geometry[zoom - 1], zoom);
  recompute_edges();
}

void reset_view_geometry() { set_map_view_geometry(0); }
