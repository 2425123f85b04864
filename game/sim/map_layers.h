// SPDX-License-Identifier: MIT
// Whole-map byte operations, block stamps, area effects, province warehouses and square counts.
#pragma once

#include <cstdint>

// Housing weight by house level (code - 130).
extern const int32_t housing_weights[32];

// ---- Square query results (engine thread, not saved) ----
extern int32_t square_houses;          // house anchors counted by the last count_houses_in_square
extern int32_t square_houses_lacking;  // of those, the houses without forum access
extern int32_t square_service_sum;     // their forum levels added up

// A square of radius r about (x, y) covers x - r .. x + r. The building square of a building of
// side s anchored at (x, y) covers x - r .. x + s + r - 1; side 0 means the centred square.
// Both are clipped to the map. Byte arguments are indexes into the cell record; an index
// outside the record changes nothing.

// ---- Layers ----
void clear_city_layer(int32_t byte);      // scratch, flag marks, distance fields
void clear_province_layer(int32_t byte);
void clear_battle_layer(int32_t byte);
void mask_city_layer(int32_t byte, uint8_t mask);      // AND every cell's byte with mask
void mask_province_layer(int32_t byte, uint8_t mask);
void clear_map_layers();            // new game: the bytes a fresh map must not inherit
void clear_province_route_marks();  // route markers off every province cell but warehouses
void mask_province_flags_square(int32_t x, int32_t y, int32_t side, uint8_t mask);  // demolition
void fill_city_square(int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t value);
void fill_province_square(int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t value);

// The anchor (least x and y) of a side x side block whose corner nearest the viewer is (x, y),
// by view_orientation. The placers, the site tests and set_province_block_flag.
void orient_anchor(int32_t& x, int32_t& y, int32_t side);

// ---- Stamps (placers, growth, map generation) ----
void stamp_city_block(uint8_t code, uint8_t sprite, int32_t side, int32_t offset);
void stamp_province_block(uint8_t code, uint8_t sprite, int32_t side, int32_t offset);  // sprites for sides 1, 2
void set_province_block_flag(int32_t x, int32_t y, int32_t side, uint8_t flag);  // anchored by view_orientation

// ---- Area effects (coverage passes and walkers) ----
void add_land_value(int32_t x, int32_t y, int32_t range, int32_t side, int32_t value);  // clamped to -64..64
void spread_city_bits(int32_t side, int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t bits);
// Raises (byte AND mask) to level, keeping (byte AND keep); never lowers a level.
void raise_city_coverage(int32_t side, int32_t x, int32_t y, int32_t r, int32_t byte, uint8_t level,
                         uint8_t mask, uint8_t keep);

// ---- Province warehouses (code 212; byte 7 is good << 4 | units) ----
// Business output: count units of good into the warehouses of the 4x4 square from (x-1, y-1);
// units that find no room are lost. refresh 1 redraws the square's warehouses.
void store_warehouse_goods(int32_t x, int32_t y, int32_t count, int32_t good, int32_t refresh);
void take_warehouse_goods(int32_t amount, int32_t good);  // trade and requests, in row order
uint8_t warehouse_sprite(uint8_t stock);                   // 11 + units, 36 when full

// ---- Square queries (evolution, query panel, province growth) ----
int32_t sum_housing_weight(int32_t side, int32_t x, int32_t y, int32_t r);
int32_t count_houses_in_square(int32_t x, int32_t y, int32_t r, int32_t kind);  // kind 0 forum, 1 security, 2 unrest
int32_t square_has_road(int32_t x, int32_t y, int32_t r);
int32_t count_province_code(int32_t x, int32_t y, int32_t side, int32_t r, uint8_t code);
int32_t count_settlements_round(int32_t x, int32_t y);
// The least distance (at most r) to a town cell whose byte 7 AND 3 is 0, r + 1 when none; the
// cell's offset goes to map_cursor_offset (0 when none).
int32_t nearest_free_site(int32_t x, int32_t y, int32_t r);

void reset_map_layers();  // called by reset_sim_state: the query results 0
