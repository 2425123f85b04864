// SPDX-License-Identifier: MIT
// Demolition and destruction: clearing and wrecking city and province cells and the buildings
// they belong to, burning rubble's collapses and the epidemic's spread.
#pragma once

#include <cstdint>

// ---- Engine thread, not saved ----
extern uint8_t rubble_sound_played;  // left_held when a rubble sound last played: one per drag
extern int32_t cleared_part_row;     // the part's row and column in the block clear_province_building cleared
extern int32_t cleared_part_column;

// ---- Areas: the rectangle between two corners in any order, both inclusive, clipped to the map ----
// The clear tool, accidents and wrecking walkers.
void demolish_city_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// The province clear tool and sieges; spare_towers 1 leaves the forts standing.
void demolish_province_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t spare_towers);

// ---- One cell and its building; the texture cursor is put back and cleared_ground_count is 0 after ----
// Accidents, riots and attackers; fire 1 leaves burning rubble.
void destroy_city_cell(int32_t offset, int32_t fire);
// Enemies entering a cell and troops landing at a port.
void destroy_province_cell(int32_t offset);

// ---- The pieces ----
// The building offset is part of, and a circus's other half; fire 1 leaves it burning.
void collapse_city_building(int32_t offset, int32_t side, int32_t fire);
void clear_city_cell(int32_t offset);              // to cleared land; a bridge back to its river
void wreck_city_cell(int32_t offset, int32_t fire);  // to rubble
void clear_province_cell(int32_t offset);          // to the ground of its class
void clear_province_building(int32_t offset, int32_t side);

// ---- The epidemic: only houses are struck ----
// The census's epidemic accident: a house (its whole block).
void infect_city_building(int32_t offset);
void infect_city_cell(int32_t offset);
void infect_city_block(int32_t offset, int32_t side);

// ---- Spreading to a neighbour: direction 0 (y-1), 2 (x+1), 4 (y+1) or 6 (x-1), else the cell itself ----
void collapse_neighbour_building(int32_t offset, int32_t direction);  // burning rubble's fire
void spread_epidemic_to_neighbour(int32_t offset, int32_t direction);

void reset_demolition();  // called by reset_sim_state
