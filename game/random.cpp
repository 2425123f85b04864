// SPDX-License-Identifier: MIT
// The shift-register generator, random_upto, the nibble table and the animation counters.
#include "game/random.h"

// A shift register supplies the random values: random_step moves random_state on and publishes its
// low bits in random15, random7 and random3, which then stand still until the next step.
// random_upto reads random15 as it finds it and steps only after a miss, so two calls with no step
// between them can return the same value. The nibble cursor and the animation counters run apart
// from the register.
uint32_t random_state = RANDOM_SEED;
int32_t random15 = 0;
int32_t random7 = 0;
int32_t random3 = 0;

const uint8_t random_nibbles[64] = {
    10, 5,  11, 3,  13, 4,  15, 7, 9,  8, 0,  2,  12, 14, 1,  6,   //
    0,  11, 2,  13, 4,  15, 6,  9, 8,  7, 10, 1,  12, 3,  14, 5,   //
    9,  10, 1,  2,  13, 14, 5,  0, 7,  12, 3, 4,  15, 6,  11, 8,   //
    6,  1,  13, 3,  11, 5,  0,  4, 12, 2, 14, 15, 9,  7,  10, 8};
uint8_t random_nibble_cursor = 0;

uint8_t anim_tick4 = 0;
uint8_t anim_tick8 = 0;
uint8_t anim_tick16 = 0;
uint8_t anim_tick32 = 0;
uint8_t anim_tick64 = 0;
uint8_t anim_tick128 = 0;
uint8_t anim_tick256 = 0;

void seed_random() { random_state = RANDOM_SEED; }

int32_t random_step() {
  uint32_t state = random_state;
  // Each round feeds bit 0 XOR bit 4 in at bit 30, so 31 rounds replace the whole register; a
  // state of 1 becomes 0x40000000 after one round.
  for (int i = 0; i < 31; ++i) {
    const uint32_t feedback = (state ^ (state >> 4)) & 1;
    state >>= 1;
    if (feedback != 0) state |= 0x40000000u;
  }
  random_state = state;
  random15 = static_cast<int32_t>(state & 0x7FFF);
  random7 = static_cast<int32_t>(state & 0x7F);
  random3 = static_cast<int32_t>(state & 7);
  return random7;
}

int32_t random_upto(int32_t n) {
  if (n <= 0) return 0;
  int32_t mask = 65535;
  // Finds the smallest all-ones mask that covers n: for 5 it is 7, so 6 and 7 are misses. Above
  // 32767 the mask stays 65535.
  for (int32_t m = 1; m <= 32767; m = m * 2 + 1) {
    if (m >= n) {
      mask = m;
      break;
    }
  }
  for (int tries = 0; tries < 10; ++tries) {
    const int32_t value = random15 & mask;
    if (value <= n) return value;
    random_step();
  }
  return 0;
}

uint8_t next_random_nibble() {
  // The cursor moves before the read, so the first nibble after a reset is entry 1, which is 5.
  random_nibble_cursor = static_cast<uint8_t>((random_nibble_cursor + 1) & 63);
  return random_nibbles[random_nibble_cursor];
}

void advance_anim_counters() {
  anim_tick4 = static_cast<uint8_t>((anim_tick4 + 1) & 3);
  anim_tick8 = static_cast<uint8_t>((anim_tick8 + 1) & 7);
  anim_tick16 = static_cast<uint8_t>((anim_tick16 + 1) & 15);
  anim_tick32 = static_cast<uint8_t>((anim_tick32 + 1) & 31);
  anim_tick64 = static_cast<uint8_t>((anim_tick64 + 1) & 63);
  anim_tick128 = static_cast<uint8_t>((anim_tick128 + 1) & 127);
  anim_tick256 = static_cast<uint8_t>(anim_tick256 + 1);  // a byte wraps at 256 by itself
}

void reset_random() {
  random_state = RANDOM_SEED;
  random15 = random7 = random3 = 0;
  random_nibble_cursor = 0;
  anim_tick4 = anim_tick8 = anim_tick16 = anim_tick32 = anim_tick64 = anim_tick128 = anim_tick256 = 0;
}
