// SPDX-License-Identifier: MIT
// The game's one pseudo-random generator, its bounded draw, the texture nibbles and the animation counters.
#pragma once

#include <cstdint>

// ---- Random generator (the state is saved with the game) ----
constexpr uint32_t RANDOM_SEED = 0x54657687;
extern uint32_t random_state;  // 31-bit shift register; 0 would stay 0, so it is never seeded 0
extern int32_t random15;       // state AND 0x7FFF after the last step
extern int32_t random7;        // state AND 0x7F: the value most game code reads
extern int32_t random3;        // state AND 7

void seed_random();            // called by graphics_init
int32_t random_step();         // called once a frame and once a simulation step; returns random7
int32_t random_upto(int32_t n);  // a value 0..n from random15 (0 after ten misses); anywhere

// ---- Texture nibbles: four permutations of 0..15, walked by a shared cursor ----
extern const uint8_t random_nibbles[64];
extern uint8_t random_nibble_cursor;  // advanced before each use, 63 wraps to 0
uint8_t next_random_nibble();         // advances the cursor and returns its entry; panels, map editing

// ---- Animation counters, each counting 0 .. period - 1 ----
extern uint8_t anim_tick4;
extern uint8_t anim_tick8;
extern uint8_t anim_tick16;
extern uint8_t anim_tick32;
extern uint8_t anim_tick64;
extern uint8_t anim_tick128;
extern uint8_t anim_tick256;
void advance_anim_counters();  // called once a simulation step

void reset_random();  // called by reset_game_state: seeded generator, counters and cursor at 0
