// SPDX-License-Identifier: MIT
// Distances, percentages, decimal parsing and the byte and name routines.
#include "game/maths.h"

#include <gtest/gtest.h>

#include <cstring>

#include "game/game_state.h"

namespace {

TEST(Maths, DistancesAndPercentages) {
  // The larger of the two absolute differences counts here, max(3, 7); the Manhattan distance
  // below adds them, 3 + 7.
  EXPECT_EQ(chebyshev_distance(0, 0, 3, -7), 7);
  EXPECT_EQ(manhattan_distance(0, 0, 3, -7), 10);
  EXPECT_EQ(percent_of(7, 50), 3);
  EXPECT_EQ(percent_of(-7, 50), -3);  // truncates toward zero
  EXPECT_EQ(percent_ratio(1, 3), 33);
  // A whole of zero gives 0 instead of a division by zero.
  EXPECT_EQ(percent_ratio(5, 0), 0);
  // Products beyond 32 bits are worked in 64.
  EXPECT_EQ(percent_of(2000000000, 50), 1000000000);
  EXPECT_EQ(percent_ratio(2000000000, 4000), 50000000);
  EXPECT_EQ(percent_ratio(INT32_MAX, 1), INT32_MAX);  // saturates
  // The true distance is 4294967295, which does not fit the result, so it is held at INT32_MAX.
  EXPECT_EQ(manhattan_distance(INT32_MIN, 0, INT32_MAX, 0), INT32_MAX);
}

TEST(Maths, ParseDecimal) {
  struct {
    const char* text;
    int32_t value;
  } cases[] = {{"0042x", 42}, {"x42", 0}, {"", 0}, {"7", 7}, {"2147483647", 2147483647},
               {"4294967295", 2147483647}, {"123456789012", 2147483647}, {"1000000000 ", 1000000000}};
  // Parsing stops at the first character that is not a digit, so "x42" and "" give 0. Values too
  // large are held at 2147483647 rather than wrapping; 4294967295 would wrap to -1.
  for (const auto& c : cases) EXPECT_EQ(parse_decimal(c.text), c.value) << c.text;
}

TEST(Maths, BytesAndNames) {
  const uint8_t a[3] = {1, 2, 3}, b[3] = {1, 2, 4};
  EXPECT_EQ(compare_bytes(a, b, 3), 3);
  EXPECT_EQ(compare_bytes(a, b, 2), 0);
  uint8_t buf[6] = {1, 2, 3, 4, 5, 6};
  // Source and destination overlap by design: each byte read was written one step earlier. A copy
  // like memmove would give 1 1 2 3 4 6 instead.
  move_bytes(buf, buf + 1, 4);  // front to back spreads the first byte
  EXPECT_EQ(std::memcmp(buf, "\1\1\1\1\1\6", 6), 0);
  move_bytes(a, buf, -3);
  EXPECT_EQ(buf[0], 1);
  char text[] = "abc.Sav9";
  upper_case(text);
  EXPECT_STREQ(text, "ABC.SAV9");
}

TEST(Maths, Extensions) {
  // The remembered extension is global state, so it is reset before the calls that build on each
  // other below.
  reset_game_state();
  remember_extension("GAME.SAV");
  EXPECT_STREQ(remembered_extension, "SAV");
  char name[13] = "PIC.PL8";
  apply_extension(name);
  EXPECT_STREQ(name, "PIC.SAV");
  remember_extension("NODOT");
  EXPECT_STREQ(remembered_extension, "SAV");
  remember_extension("A.B");
  EXPECT_STREQ(remembered_extension, "B");
  char plain[13] = "PLAIN";
  apply_extension(plain);
  EXPECT_STREQ(plain, "PLAIN");
}

}  // namespace
