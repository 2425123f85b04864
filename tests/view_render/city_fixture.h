// SPDX-License-Identifier: MIT
// The synthetic view sheets of each zoom and a small fixture city for the renderer tests.
#pragma once

#include <cstdint>

#include "tests/support/golden.h"

// Runs mkdata once per program into a temporary folder and keeps the city view sheets of the
// three zooms (and the pointer sheet) in memory.
class CityViewTest : public FrameTest {
 protected:
  static void SetUpTestSuite();
  void SetUp() override;
  // Points the eight view slots and cursor_sheet at the sheets of a zoom, sets its geometry.
  static void use_zoom(int32_t zoom);
  // The province's view slots of a zoom, each cut to the bytes the game loads of it (slots 5
  // and 6 empty), the pointer sheet and the font; sets the zoom's geometry.
  static void use_province_zoom(int32_t zoom);
  // Puts the overlay sheet of a zoom in view slot 0, as the overlay switch does.
  static void use_overlay_sheet(int32_t zoom);
  // A small city around cell (40, 40): ground, roads, water with a bridge, houses of several
  // levels, a 2x2 and a 3x3 building, a burning ruin, a business, walkers and a flag.
  static void build_fixture_city();
  // Draws the whole view (border too) at a zoom and orientation, centred on the fixture.
  static void draw_fixture(int32_t zoom, int32_t orientation);
};
