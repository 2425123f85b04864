// SPDX-License-Identifier: MIT
// Stand-ins for the map generation and tiling functions whose real bodies are not written yet.
#include <algorithm>

#include "game/call_log.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/building_placement.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/fires_and_riots.h"
#include "game/sim/growth.h"
#include "game/sim/legion_manpower.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_growth.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"

// Stamps square blocks of up to 4x4 cells onto the province map, while the two city functions have
// empty bodies and change nothing. A block is placed in two passes, first testing each cell and
// then writing, so a refused block returns 0 and leaves the map untouched.
void generate_city_map() {}  // pending
void refresh_water_blocking() {}  // pending

int32_t place_province_block(int32_t x, int32_t y, int32_t side, uint8_t code, uint8_t bank, uint8_t sprite,  // pending
                             uint8_t flags) {
  // Orientation 0 only (the region loader's); the parts' sprites in drawing order from the back.
  static constexpr uint8_t ranks[5][16] = {{0},
                                           {0},
                                           {0, 2, 1, 3},
                                           {0, 2, 5, 1, 4, 7, 3, 6, 8},
                                           {0, 2, 5, 9, 1, 4, 8, 12, 3, 7, 11, 14, 6, 10, 13, 15}};
  // The side also picks the row of ranks, so it has to be checked before any lookup.
  if (side < 1 || side > 4 || x < 0 || y < 0 || x + side > PROVINCE_SIZE || y + side > PROVINCE_SIZE) return 0;
  for (int32_t part = 0; part < side * side; ++part) {
    const ProvinceCell& c = province_cell(x + part % side, y + part / side);
    if (c.army != 0 || (c.flags & (ProvinceFlag::SITE | ProvinceFlag::CLOSED)) != 0) return 0;
  }
  for (int32_t part = 0; part < side * side; ++part) {
    ProvinceCell& c = province_cell(x + part % side, y + part / side);
    // 0xe3 clears bits 2-4 for the new bank, which must arrive already shifted into place; the 1
    // asks for a redraw.
    c.draw = uint8_t((c.draw & 0xe3) | bank | 1);
    c.flags |= flags;
    c.code = code;
    // For side 2, the part right of the anchor gets sprite + 2 and the one below it sprite + 1.
    c.sprite = uint8_t(sprite + ranks[side][part]);
  }
  return 1;
}
