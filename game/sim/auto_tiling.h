// SPDX-License-Identifier: MIT
// Auto-tiling: choosing the tiles of roads, walls, towers, gateways, aqueducts, reservoirs,
// bridges and the province's coasts from ordered tables of neighbour rules.
#pragma once

#include <cstdint>

// One neighbour rule. Conditions by Direction 0..7 (N, NE, E, SE, S, SW, W, NW): 0 the
// neighbour must be unmarked, 1 marked, 2 either.
struct NeighbourPattern {
  uint8_t condition[8];
  uint8_t result;    // 8: a code or a sprite, as the table's user reads it
  uint8_t extra;     // 9: second result (the river table's flow direction)
  uint8_t variants;  // 10: number of variants; 0 and 1 both give variant 0
  uint8_t counter;   // 11: variant counter, advanced on each match (game state)
};
static_assert(sizeof(NeighbourPattern) == 12);

// ---- Rule tables (static but for their variant counters) ----
extern NeighbourPattern road_patterns[16];              // marks: roads (and the map edge); city road code
extern NeighbourPattern wall_patterns[14];              // marks: walls and towers; wall code
extern NeighbourPattern tower_patterns[16];             // marks: walls and towers; tower sprite
extern NeighbourPattern gateway_patterns[6];            // marks: walls and towers; gateway sprite
extern NeighbourPattern gateway_road_patterns[2];       // marks: roads; gateway sprite
extern NeighbourPattern wall_crossing_patterns[2];      // marks: walls and towers; crossing code
extern NeighbourPattern aqueduct_crossing_patterns[2];  // marks: aqueducts and reservoirs; crossing code
extern NeighbourPattern aqueduct_road_patterns[2];      // marks: aqueducts and reservoirs; code
extern NeighbourPattern province_gate_patterns[2];      // marks: walls and towers; gate sprite
extern NeighbourPattern aqueduct_patterns[14];          // marks: aqueducts and reservoirs; aqueduct code
extern NeighbourPattern reservoir_patterns[16];         // marks: aqueducts and reservoirs; sprite base
extern NeighbourPattern coast_patterns[48];             // marks: land (the map edge is water); first code

// Sprite and bank (the byte 3 value of bits 2-4) of a wall, aqueduct or crossing code 193..214;
// 0 for any other code.
uint8_t tile_sprite_by_code(uint8_t code);
uint8_t tile_bank_by_code(uint8_t code);
// The province sprite of a city wall code 193..202 (the province wall code is 10 less); 0 otherwise.
uint8_t province_wall_sprites(uint8_t code);
// Province water codes 32..123: 1 where land armies may cross (flag 0x10 cleared), 0 for a sea
// lane (0x10 set); 0 outside the range.
uint8_t land_pass_by_code(uint8_t code);

// ---- Neighbour marks of the current cell (engine thread, not saved) ----
extern uint8_t neighbour_marks[8];  // by Direction, written by the scanners
extern int32_t neighbour_count;     // marked neighbours 0..8
extern int32_t orthogonal_count;    // marked among N, E, S, W
extern uint8_t pattern_code;        // byte 8 of the rule that matched last
extern uint8_t pattern_extra;       // its byte 9
extern uint8_t pattern_variant;     // its new variant

// ---- Scanners: the neighbours of the cell at map_cursor_x, map_cursor_y ----
void scan_city_neighbours(uint8_t mask);           // mark = flags AND mask; off the map unmarked
void scan_city_neighbours_edge_set(uint8_t mask);  // the same, off the map marked
void scan_city_neighbours_same_code(uint8_t code);
void scan_province_neighbours(uint8_t mask);
void scan_province_neighbours_edge_set(uint8_t mask);
void scan_province_neighbours_same_code(uint8_t code);

// The 1-based index of the first of count rules that neighbour_marks satisfy, 0 for none; a
// match sets pattern_code, pattern_extra and pattern_variant and advances the rule's counter.
int32_t match_neighbour_pattern(NeighbourPattern* table, int32_t count);

// ---- Re-tilers: 1 on success, 0 when the shape is not allowed (the caller undoes the change) ----
// The 3x3 block about (x, y), clipped to the map. Construction and drag tools, demolition.
int32_t retile_city_roads(int32_t x, int32_t y);
int32_t retile_city_walls(int32_t x, int32_t y);
int32_t retile_city_aqueducts(int32_t x, int32_t y);
// The cell at map_cursor_x, map_cursor_y only.
int32_t retile_city_wall_cell();
int32_t retile_city_aqueduct_cell();
int32_t retile_province_roads(int32_t x, int32_t y);
int32_t retile_province_walls(int32_t x, int32_t y);
int32_t retile_province_cell();
// The coast pieces of the rectangle x..x+w-1, y..y+h-1 (clipped) and their sea lanes.
int32_t retile_province_water(int32_t x, int32_t y, int32_t w, int32_t h);
// Province start: clears flag 0x10 on the water cells whose code lets land armies pass.
void refresh_water_blocking();

void reset_auto_tiling();  // called by reset_sim_state: variant counters and marks 0
