// SPDX-License-Identifier: MIT
// Building placement: writing buildings of side 1 to 4 into the city and province maps after
// testing their footprints, the area placers, and the province site tests.
#pragma once

#include <cstdint>

// ---- What the last placement leaves for its caller (engine thread, not saved) ----
extern int32_t placed_x;              // anchor column of the last building placed or tested
extern int32_t placed_y;              // its row
extern int32_t placed_offset;         // its byte offset
extern int32_t placed_cell_count;     // +1 a building (sides 2..4), +1 a cell (1x1 and area placers)
extern int32_t cleared_ground_count;  // cells of ground the placements cleared (priced by the caller)
extern uint8_t placement_failed;      // 1 or 2: a placement was refused (pointer shapes 20, 19); callers clear it
extern uint8_t site_check_pending;    // 1 while a province site test has not passed

// City placers (construction at the cursor). The clicked cell is the footprint's corner nearest
// the viewer; the anchor follows from view_orientation. 1 placed, 0 refused (placement_failed = 1,
// only the tested cells' redraw bits changed). bank is byte 3's bits 2-4, already shifted.
int32_t place_city_1x1(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite);
int32_t place_city_2x2(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite);
int32_t place_city_3x3(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite);
int32_t place_city_4x4(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite);

// Province placers; rule 1 lets a cell keep its ground-class flags 0x40 and 0x80, any other rule
// needs a cell without flags. A refusal returns 0 and leaves placement_failed alone.
int32_t place_province_1x1(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite, int32_t rule);
int32_t place_province_2x2(int32_t x, int32_t y, uint8_t code, uint8_t bank, uint8_t sprite, int32_t rule);
// The region loader's city, tribes and sites: sides 1..4; a block that would leave the map is refused.
int32_t place_province_block(int32_t x, int32_t y, int32_t side, uint8_t code, uint8_t bank, uint8_t sprite,
                             uint8_t flags);

// Area placers: the rectangle between two corners in any order, both inclusive, clipped to the
// map; placement_failed = 1 when placed_cell_count is still 0 afterwards.
void place_city_1x1_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t code, uint8_t bank, uint8_t sprite);
void place_gardens_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void place_plazas_in_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Sets the redraw bit of a side x side city footprint clicked at (x, y) and makes it the placed
// anchor; nothing when it leaves the map. The placement cursor.
void mark_footprint_dirty(int32_t x, int32_t y, int32_t side);

// Province site tests of a 2x2 footprint clicked at (x, y): site_check_pending = 0 when every
// cell has the flag / when a cell has water on one of its four sides, else placement_failed = 1.
void province_2x2_has_flag(int32_t x, int32_t y, uint8_t flag);
void province_2x2_touches_water(int32_t x, int32_t y);  // ports and shipyards

void reset_building_placement();  // called by reset_sim_state
