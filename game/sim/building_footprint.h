// SPDX-License-Identifier: MIT
// Questions about building footprints on the city map: a part's anchor and what its cells hold.
#pragma once

#include <cstdint>

// The byte offset of the anchor of the building a cell belongs to, from its part index (byte 5
// low nibble). Roads, ground and other cells without the BUILDING flag are their own anchor, so
// the result is always a cell of the map. House evolution, the caps, the spawners, the query panel.
int32_t building_anchor(int32_t offset, int32_t side);

// The highest land value (byte 15) over the side x side cells from the anchor, clipped to the map.
int32_t footprint_max_land_value(int32_t offset, int32_t side);

// The footprint queries below read the side x side cells from the anchor (clipped to the map);
// an offset that names no cell gives 0. House evolution's caps, the spawners, the query panel.

// Side 1: the anchor's amenity byte (13) AND mask; larger sides: 1 when any cell has a masked bit.
int32_t footprint_any_amenity_bit(int32_t offset, int32_t side, uint8_t mask);
// The same over the proximity byte (14).
int32_t footprint_any_proximity_bit(int32_t offset, int32_t side, uint8_t mask);
// The highest access byte (10) AND mask over the footprint.
int32_t footprint_max_access_level(int32_t offset, int32_t side, uint8_t mask);
// The highest entertainment byte (12) AND mask over the footprint.
int32_t footprint_max_entertainment(int32_t offset, int32_t side, uint8_t mask);
