// SPDX-License-Identifier: MIT
// The game clock, the pacers and the interval timers on virtual time.
#include "host/clock.h"

#include <gtest/gtest.h>

#include <vector>

#include "host/input.h"
#include "tests/support/host_harness.h"

namespace {

class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_input_reset(640, 480, true, false);
    clock_init();
  }
  VirtualClock clock{1000, 1700000000};
};

TEST_F(ClockTest, ReadsInTimerTicksAsHundredths) {
  const uint64_t base = clock_get_ms();
  EXPECT_EQ(base, 1700000000ull % 1000000000ull * 1000);
  struct Case {
    uint64_t elapsed;
    uint64_t reading;
  };
  // One timer tick is about 54.9 ms; the clock reads whole hundredths of the ticks elapsed.
  const Case cases[] = {{0, 0}, {54, 0}, {55, 50}, {110, 100}, {1000, 980}, {60000, 59970}};
  for (const Case& c : cases) {
    clock.set(1000 + c.elapsed);
    EXPECT_EQ(clock_get_ms() - base, c.reading) << "after " << c.elapsed << " ms";
    EXPECT_EQ(clock_get_ms() % 10, 0u);
  }
}

TEST_F(ClockTest, ElapsedStartsAt999AndThenCounts) {
  EXPECT_EQ(clock_take_elapsed_ms(), 999u);
  clock.advance(1000);
  EXPECT_EQ(clock_take_elapsed_ms(), 980u);
  EXPECT_EQ(clock_take_elapsed_ms(), 0u);
  clock.advance(110);
  EXPECT_EQ(clock_take_elapsed_ms(), 110u);
}

TEST_F(ClockTest, SecondsStayInRangeAfter2038) {
  clock.set_wall_seconds((int64_t{1} << 31) + 100);  // past the 32-bit end of time
  clock_init();
  clock_take_elapsed_ms();
  EXPECT_GT(current_seconds, 0);
  EXPECT_LT(current_seconds, 1000000000);
  const int32_t before = current_seconds;
  clock.advance(13000);
  clock_take_elapsed_ms();
  EXPECT_GE(current_seconds, before + 12);  // the message window's timeout still works
}

TEST_F(ClockTest, PacesSixteenSeventeenSeventeen) {
  std::vector<uint64_t> gaps;
  uint64_t last = clock.now();
  for (int i = 0; i < 9; ++i) {
    clock_pace_present();
    gaps.push_back(clock.now() - last);
    last = clock.now();
  }
  EXPECT_EQ(gaps, (std::vector<uint64_t>{16, 17, 17, 16, 17, 17, 16, 17, 17}));
}

TEST_F(ClockTest, PacerRestartsWhenMoreThan17msLate) {
  clock_pace_present();  // deadline now + 16
  const uint64_t deadline = clock.now();
  clock.set(deadline + 17);  // 17 ms late: still on schedule
  clock_pace_present();
  EXPECT_EQ(clock.now(), deadline + 17);
  const uint64_t second = clock.now();
  clock.set(second + 18);  // 18 ms late: the schedule restarts from now
  clock_pace_present();
  EXPECT_EQ(clock.now(), second + 18 + 16);
}

TEST_F(ClockTest, PacersKeepTheirOwnSchedules) {
  clock_pace_present();
  clock_pace_wait();  // pacer B starts fresh: now + 16
  EXPECT_EQ(clock.now(), 1000u + 16 + 16);
}

TEST_F(ClockTest, IntervalFiresNoSoonerThanItsLength) {
  EXPECT_TRUE(clock_interval_due_a(0));
  EXPECT_TRUE(clock_interval_due_a(-5));
  std::vector<uint64_t> fired;
  for (int i = 0; i < 300; ++i) {
    if (clock_interval_due_a(60)) fired.push_back(clock_get_ms());
    clock.advance(10);
  }
  ASSERT_GT(fired.size(), 20u);
  for (size_t i = 1; i < fired.size(); ++i) {
    const uint64_t gap = fired[i] - fired[i - 1];
    EXPECT_GE(gap, 60u);
    EXPECT_LE(gap, 110u);  // the clock moves in steps of about 55 ms
  }
  // Timer B keeps its own last value.
  EXPECT_TRUE(clock_interval_due_b(150));
  EXPECT_FALSE(clock_interval_due_b(150));
}

TEST_F(ClockTest, IntervalOfASecondIsNeverDue) {
  for (int i = 0; i < 100; ++i) {
    EXPECT_FALSE(clock_interval_due_b(1000));
    clock.advance(37);
  }
}

TEST_F(ClockTest, WaitTickEndsAtTheNextTimerTick) {
  EXPECT_TRUE(clock_wait_tick());
  EXPECT_EQ(clock.now(), 1000u + 55);  // tick 1 falls at 54.9 ms
  EXPECT_TRUE(clock_wait_tick());
  EXPECT_EQ(clock.now(), 1000u + 110);  // tick 2 at 109.9 ms
}

TEST_F(ClockTest, WaitsReturnAtOnceAfterAQuit) {
  host_request_quit();
  const uint64_t before = clock.now();
  host_wait_until(before + 100000);
  clock_pace_present();
  EXPECT_FALSE(clock_wait_tick());
  HostEvent event;
  EXPECT_FALSE(host_wait_event(&event, 1000));
  EXPECT_EQ(clock.now(), before);
}

TEST(ClockRealTime, WaitUntilSleepsOnTheMachineClock) {
  host_input_reset(640, 480, true, false);
  const uint64_t start = host_get_ticks();
  host_wait_until(start + 20);
  EXPECT_GE(host_get_ticks(), start + 20);
}

}  // namespace
