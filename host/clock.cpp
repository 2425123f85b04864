// SPDX-License-Identifier: MIT
// The game clock in PC timer ticks, the 16/17/17 ms pacers and the interval timers.
#include "host/clock.h"

#include <chrono>
#include <ctime>
#include <thread>

#include "host/input.h"

// Game time is the host's millisecond count turned into whole PC timer ticks and back, so it moves
// in steps of about 55 ms. clock_init records the starting tick and calendar second that later
// readings build on, so it comes first. The pacers work on raw host milliseconds and keep a
// deadline each, while the interval timers compare positions within the game clock's current
// second.
int32_t current_seconds = 0;

namespace {

// The PC's interval timer: 1,193,182 Hz divided by 65,536.
constexpr uint64_t PIT_HZ = 1193182;
// 65,536 x 1000, so milliseconds x PIT_HZ / this gives whole ticks: 1000 ms is 18 ticks.
constexpr uint64_t PIT_PERIOD_MS_X1000 = 65536000;
// The calendar seconds are kept below this so current_seconds (an i32 the game adds small
// offsets to) stays far from overflow in any year.
constexpr int64_t START_SECONDS_RANGE = 1000000000;

uint64_t machine_ticks(void*) {
  static const auto start = std::chrono::steady_clock::now();
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now() - start)
                                   .count());
}

int64_t machine_seconds(void*) { return static_cast<int64_t>(std::time(nullptr)); }

HostTimeSource time_source = {machine_ticks, machine_seconds, nullptr, nullptr};

struct Pacer {
  uint64_t deadline;
  int32_t phase;  // sixtieths of a millisecond: 0, 20 or 40
  int32_t started;
};

struct ClockState {
  uint64_t start_ticks;
  uint64_t start_seconds;
  Pacer pacer_a, pacer_b;
  int32_t interval_a_last, interval_b_last;
  uint64_t previous_reading;
  int32_t took_first;
};

ClockState clock_state = {};

// Three frames take 16, 17 and 17 ms as phase goes 40, 20, 0: 50 ms in all, an exact 60 Hz.
void pace(Pacer& p) {
  const uint64_t now = host_get_ticks();
  uint64_t base;
  // Up to 17 ms late, the next deadline still counts from the old one, so small delays do not add
  // up.
  if (p.started && now <= p.deadline + 17) {
    base = p.deadline;
  } else {
    // First use, or too late to catch up: a late frame is not made up later.
    p.started = 1;
    base = now;
    p.phase = 0;
  }
  p.phase += 40;
  if (p.phase > 59) {
    p.deadline = base + 17;
    p.phase -= 60;
  } else {
    p.deadline = base + 16;
  }
  host_wait_until(p.deadline);
}

// Distance is taken around the second: from 950 to 20 is 70 ms. It cannot exceed 999, so a longer
// interval would not come due, and zero or less is due at once.
bool interval_due(int32_t& last, int32_t ms) {
  if (ms <= 0) return true;
  const int32_t d = static_cast<int32_t>(clock_get_ms() % 1000);
  if (d == last) return false;
  const int32_t distance = d < last ? d - last + 1000 : d - last;
  if (distance < ms) return false;
  last = d;
  return true;
}

}  // namespace

void host_set_time_source(const HostTimeSource* source) {
  // An incomplete source is treated like null and brings back the machine's own clock.
  if (source && source->ticks_ms && source->wall_seconds) {
    time_source = *source;
  } else {
    time_source = {machine_ticks, machine_seconds, nullptr, nullptr};
  }
}

bool host_time_is_virtual() { return time_source.advance_to != nullptr; }

void host_time_advance_to(uint64_t deadline_ms) {
  if (time_source.advance_to) time_source.advance_to(time_source.user, deadline_ms);
}

uint64_t host_get_ticks() { return time_source.ticks_ms(time_source.user); }

int64_t host_get_time() { return time_source.wall_seconds(time_source.user); }

void host_delay(uint32_t ms) {
  if (host_time_is_virtual()) {
    host_time_advance_to(host_get_ticks() + ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void clock_init() {
  clock_state = {};
  clock_state.start_ticks = host_get_ticks();
  int64_t seconds = host_get_time() % START_SECONDS_RANGE;
  if (seconds < 0) seconds += START_SECONDS_RANGE;
  clock_state.start_seconds = static_cast<uint64_t>(seconds);
  current_seconds = 0;
}

// Example: 1000 ms elapsed is 18 ticks, which is 98 hundredths, so the clock reads 980 ms past the
// starting second.
uint64_t clock_get_ms() {
  const uint64_t e = host_get_ticks() - clock_state.start_ticks;
  const uint64_t n = e * PIT_HZ / PIT_PERIOD_MS_X1000;
  const uint64_t h = n * 6553600 / PIT_HZ;
  return (h + clock_state.start_seconds * 100) * 10;
}

uint64_t clock_take_elapsed_ms() {
  const uint64_t reading = clock_get_ms();
  current_seconds = static_cast<int32_t>(reading / 1000);
  const uint64_t difference = reading - clock_state.previous_reading;
  const bool first = !clock_state.took_first;
  clock_state.took_first = 1;
  clock_state.previous_reading = reading;
  // The subtraction is unsigned, so a clock that went backwards shows up as a huge difference and
  // yields 999, like the first call.
  if (first || difference >= (uint64_t{1} << 31)) return 999;
  return difference;
}

void clock_pace_present() { pace(clock_state.pacer_a); }

void clock_pace_wait() { pace(clock_state.pacer_b); }

bool clock_interval_due_a(int32_t ms) { return interval_due(clock_state.interval_a_last, ms); }

bool clock_interval_due_b(int32_t ms) { return interval_due(clock_state.interval_b_last, ms); }

bool clock_wait_tick() {
  const uint64_t start = clock_state.start_ticks;
  const uint64_t n = (host_get_ticks() - start) * PIT_HZ / PIT_PERIOD_MS_X1000;
  // The first millisecond at or after timer tick n + 1.
  const uint64_t deadline = start + (n * PIT_PERIOD_MS_X1000 + 66729181) / PIT_HZ;
  host_wait_until(deadline);
  // False when the wait ended before the deadline.
  return host_get_ticks() >= deadline;
}
