// SPDX-License-Identifier: MIT
// The view geometry rows of each view and zoom, and the fallback for other zooms.
#include "game/view/view_geometry.h"

#include <gtest/gtest.h>

#include "game/game_state.h"

namespace {

TEST(ViewGeometry, RowsOfEveryViewAndZoom) {
  reset_game_state();
  // The edges follow from the other columns: right is origin_x + columns * pitch, and bottom is
  // origin_y + row_height * (rows + 1). Map zoom 1 gives 4 + 17 * 28 = 480 and 17 + 7 * 65 = 472.
  struct {
    bool battle;
    int32_t zoom, factor, columns, rows, origin_x, origin_y, pitch, row_height, right, bottom;
  } cases[] = {
      {false, 0, 1, 8, 30, 0, 9, 60, 15, 480, 474},   {false, 1, 2, 17, 64, 4, 17, 28, 7, 480, 472},
      {false, 2, 4, 40, 150, 0, 21, 12, 3, 480, 474}, {true, 1, 2, 23, 48, 0, 17, 28, 7, 644, 360},
      {true, 2, 4, 53, 112, 6, 21, 12, 3, 642, 360},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.battle ? "battle " : "map ") << c.zoom);
    if (c.battle) {
      set_battle_view_geometry(c.zoom);
    } else {
      set_map_view_geometry(c.zoom);
    }
    EXPECT_EQ(zoom_level, c.zoom);
    EXPECT_EQ(view_zoom_factor, c.factor);
    EXPECT_EQ(view_columns, c.columns);
    EXPECT_EQ(view_rows, c.rows);
    EXPECT_EQ(view_origin_x, c.origin_x);
    EXPECT_EQ(view_origin_y, c.origin_y);
    EXPECT_EQ(view_tile_width, c.pitch);
    EXPECT_EQ(view_tile_height, c.pitch / 2);
    EXPECT_EQ(view_half_width, c.pitch / 2);
    EXPECT_EQ(view_row_height, c.row_height);
    EXPECT_EQ(view_right, c.right);
    EXPECT_EQ(view_bottom, c.bottom);
  }
}

TEST(ViewGeometry, OtherZoomsOnlyRecomputeTheEdges) {
  set_map_view_geometry(1);
  // Changed by hand so that recomputing shows: the bottom edge moves from 472 to 17 + 7 * 11 = 94,
  // while a reloaded row would bring back 64 rows.
  view_rows = 10;
  set_map_view_geometry(7);
  EXPECT_EQ(zoom_level, 1);
  EXPECT_EQ(view_bottom, 17 + 7 * 11);
  // Battle zoom 0 has no row either, so the map's columns stay and the right edge is 480, not the
  // 644 of battle zoom 1.
  set_battle_view_geometry(0);
  EXPECT_EQ(view_right, 480);
}

}  // namespace
