// SPDX-License-Identifier: MIT
// Questions about building footprints on the city map: a part's anchor and the footprint's best land.
#pragma once

#include <cstdint>

// The byte offset of the anchor of the building a cell belongs to, from its part index (byte 5
// low nibble). Roads, ground and other cells without the BUILDING flag are their own anchor, so
// the result is always a cell of the map. House evolution, the caps, the spawners, the query panel.
int32_t building_anchor(int32_t offset, int32_t side);

// The highest land value (byte 15) over the side x side cells from the anchor, clipped to the map.
int32_t footprint_max_land_value(int32_t offset, int32_t side);

// 1 when any of the side x side cells from the anchor (clipped to the map) has a bit of mask in
// its access levels (byte 10). The census: forum access of the larger service buildings.
int32_t footprint_has_access(int32_t offset, int32_t side, uint8_t mask);
