// SPDX-License-Identifier: MIT
// The shift-register generator, random_upto and the animation counters.
#include "game/random.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/game_state.h"

namespace {

// The register stepped one shift at a time, straight from its rule.
uint32_t one_shift(uint32_t s) {
  const uint32_t feedback = (s ^ (s >> 4)) & 1;
  s >>= 1;
  return feedback ? s | 0x40000000u : s;
}

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
};

TEST_F(RandomTest, StepFromOneAndFromZero) {
  EXPECT_EQ(one_shift(1), 0x40000000u);
  uint32_t s = 1;
  for (int i = 0; i < 31; ++i) s = one_shift(s);
  random_state = 1;
  EXPECT_EQ(random_step(), static_cast<int32_t>(s & 0x7F));
  EXPECT_EQ(random_state, s);
  random_state = 0;
  for (int i = 0; i < 5; ++i) EXPECT_EQ(random_step(), 0);
}

TEST_F(RandomTest, SeededSequenceRepeatsAndPublishesItsBits) {
  seed_random();
  EXPECT_EQ(random_state, 0x54657687u);
  std::vector<uint32_t> first;
  for (int i = 0; i < 50; ++i) {
    random_step();
    first.push_back(random_state);
    EXPECT_EQ(random15, static_cast<int32_t>(random_state & 0x7FFF));
    EXPECT_EQ(random7, static_cast<int32_t>(random_state & 0x7F));
    EXPECT_EQ(random3, static_cast<int32_t>(random_state & 7));
    EXPECT_EQ(random_state >> 31, 0u);
  }
  seed_random();
  uint32_t s = RANDOM_SEED;
  for (int i = 0; i < 50; ++i) {
    random_step();
    for (int k = 0; k < 31; ++k) s = one_shift(s);
    EXPECT_EQ(random_state, first[i]);
    EXPECT_EQ(random_state, s);
  }
}

// Values worked out by hand from the rule, so that a change of the rule cannot pass unnoticed.
// Thirty-one shifts feed back bit 0 XOR bit 4 each time, so afterwards bit i (0..26) is
// s[i] ^ s[i+4]; bits 27..30 are s[i] ^ s[i-27] ^ s[i-23], the first four new bits XORed in.
//   seed 0x54657687: s ^ (s >> 4) = 0x512321EF, bits 0..26 0x012321EF; bits 27..30 of s are
//   0xA, XOR the low nibble 0xF gives 0x5: state 0x292321EF, random15 0x21EF, random7 0x6F,
//   random3 7.
//   0x292321EF: s ^ (s >> 4) = 0x2BB113F1, bits 0..26 0x03B113F1; 0x5 XOR 0x1 = 0x4:
//   state 0x23B113F1, random7 0x71.
//   1: bit 0 stays 1, and bit 27 gets 0 XOR 1: state 0x08000001, random7 1.
TEST_F(RandomTest, PinnedStepsOfTheSeed) {
  seed_random();
  EXPECT_EQ(random_step(), 0x6F);
  EXPECT_EQ(random_state, 0x292321EFu);
  EXPECT_EQ(random15, 0x21EF);
  EXPECT_EQ(random3, 7);
  EXPECT_EQ(random_step(), 0x71);
  EXPECT_EQ(random_state, 0x23B113F1u);
  random_state = 1;
  EXPECT_EQ(random_step(), 1);
  EXPECT_EQ(random_state, 0x08000001u);
}

TEST_F(RandomTest, UptoStaysInRangeAndCountsItsSteps) {
  EXPECT_EQ(random_upto(0), 0);
  EXPECT_EQ(random_upto(-5), 0);
  for (int i = 0; i < 200; ++i) {
    random_step();
    const int32_t one = random_upto(1);
    EXPECT_TRUE(one == 0 || one == 1);
    const int32_t hundred = random_upto(100);
    EXPECT_GE(hundred, 0);
    EXPECT_LE(hundred, 100);
    EXPECT_LE(random_upto(40000), 40000);
  }
  // A value within range is taken without a step.
  random_state = 5;
  random15 = 5;
  EXPECT_EQ(random_upto(100), 5);
  EXPECT_EQ(random_state, 5u);
}

TEST_F(RandomTest, UptoGivesZeroAfterTenMisses) {
  // Find a state whose next ten random15 values (mask 127) are all above 64.
  for (uint32_t start = 1; start < 2000000; ++start) {
    uint32_t s = start;
    if ((s & 127) <= 64) continue;
    bool all_miss = true;
    for (int t = 1; t < 10 && all_miss; ++t) {
      for (int k = 0; k < 31; ++k) s = one_shift(s);
      all_miss = (s & 127) > 64;
    }
    if (!all_miss) continue;
    random_state = start;
    random15 = static_cast<int32_t>(start & 0x7FFF);
    EXPECT_EQ(random_upto(64), 0);
    for (int k = 0; k < 31; ++k) s = one_shift(s);
    EXPECT_EQ(random_state, s);  // every failed try, the tenth too, cost one step
    return;
  }
  GTEST_SKIP() << "no such state in the searched range";
}

TEST_F(RandomTest, AnimationCountersWrapAtTheirPeriods) {
  for (int i = 0; i < 300; ++i) advance_anim_counters();
  EXPECT_EQ(anim_tick4, 300 % 4);
  EXPECT_EQ(anim_tick8, 300 % 8);
  EXPECT_EQ(anim_tick16, 300 % 16);
  EXPECT_EQ(anim_tick32, 300 % 32);
  EXPECT_EQ(anim_tick64, 300 % 64);
  EXPECT_EQ(anim_tick128, 300 % 128);
  EXPECT_EQ(anim_tick256, 300 % 256);
}

TEST_F(RandomTest, NibbleTableIsFourPermutations) {
  for (int p = 0; p < 4; ++p) {
    int seen = 0;
    for (int i = 0; i < 16; ++i) seen |= 1 << random_nibbles[p * 16 + i];
    EXPECT_EQ(seen, 0xFFFF);
  }
  random_nibble_cursor = 63;
  EXPECT_EQ(next_random_nibble(), random_nibbles[0]);
}

}  // namespace
