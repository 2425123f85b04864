// SPDX-License-Identifier: MIT
// Walker spawners and business output, run as row bands of the monthly plan.
#pragma once

#include <cstdint>

void spawn_forum_walkers(int32_t rows);                // plan steps 142..145
void dispatch_tower_guards(int32_t rows);              // plan steps 146..149
void spawn_security_walkers(int32_t rows);             // plan steps 150..153
void spawn_business_and_market_walkers(int32_t rows);  // plan steps 154..157

// The spawners: tries the perimeter of a footprint of `cells` cells (1, 4, 9, 16) from index
// `start`, wrapping; 1 + the index that succeeded (new_walker set), or 0 when every cell failed.
int32_t spawn_walker_near_building(int32_t kind, int32_t x, int32_t y, int32_t start, int32_t cells,
                                   int32_t road_only);
// The walker just created (new_walker) waits 20 steps, then takes the state: the spawners and the riots.
void queue_new_walker(uint8_t state);
// The business pass: rates the output of the business anchored at (x, y) into byte 9 bits 4-6.
void rate_business_output(int32_t x, int32_t y);
