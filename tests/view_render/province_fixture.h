// SPDX-License-Identifier: MIT
// A small fixture province for the province renderer tests, drawn on the synthetic sheets.
#pragma once

#include <cstdint>

#include "tests/view_render/city_fixture.h"

class ProvinceViewTest : public CityViewTest {
 protected:
  void SetUp() override;  // the compiled-in English text too, for the exits' labels
  void TearDown() override;
  // The province map described to the view core (60 x 60, margin 10) at a zoom's sheets.
  static void use_province_view(int32_t zoom);
  // A province round cell (30, 30): ground of every class, a coast and sea lanes, roads, walls
  // and a fort, the city, a town, a farm, mountains, a work camp, warehouses with and without
  // goods, a town site, a tribe, a land and a sea exit, a shipyard, armies of every kind with
  // one to three layers, route markers and both kinds of flag.
  static void build_fixture_province();
  // Draws the whole view at a zoom and orientation, centred on (30, 30).
  static void draw_province_fixture(int32_t zoom, int32_t orientation);
  // Puts an army of a kind with its sprite layers on a cell; returns its slot.
  static int32_t put_army(int32_t slot, uint8_t kind, int32_t x, int32_t y, uint8_t l1, uint8_t l2, uint8_t l3,
                          uint8_t facing = 0, uint8_t step = 0, uint8_t supply = 0);
  // The view cell (column, row) showing map cell (x, y) in the current table and window.
  static bool view_cell_of(int32_t x, int32_t y, int32_t& column, int32_t& row);
};
