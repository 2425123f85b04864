// SPDX-License-Identifier: MIT
// Demolition and destruction of city cells and the buildings they belong to.
#pragma once

#include <cstdint>

// The clear tool, accidents and wrecking walkers: the rectangle between two corners, both inclusive.
void demolish_city_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
// Accidents, riots and attackers: one cell and its building; fire 1 leaves burning rubble.
void destroy_city_cell(int32_t offset, int32_t fire);
// The census's epidemic accident: a house (its whole block) is struck by the epidemic.
void infect_city_building(int32_t offset);
// The monthly fire pass: the building beside the cell, in direction 0, 2, 4 or 6 (any other
// value means the cell itself), collapses burning.
void collapse_neighbour_building(int32_t offset, int32_t direction);
// The monthly epidemic pass: the house beside the cell, if not yet struck, is struck.
void spread_epidemic_to_neighbour(int32_t offset, int32_t direction);

// The province's clear tool, sieges and invasions: the rectangle between two corners, both
// inclusive; spare_towers 1 leaves the forts standing.
void demolish_province_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t spare_towers);
// Enemies entering a cell and troops landing at a port: one cell and the building it belongs to.
void destroy_province_cell(int32_t offset);
