// SPDX-License-Identifier: MIT
// The host test harness itself: an engine thread on virtual time, events delivered at a
// chosen present, the frame read back, and the watchdog.
#include "tests/support/host_harness.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <vector>

#include "host/clock.h"
#include "host/display.h"
#include "host/input.h"
#include "host/png_writer.h"

namespace {

// A small engine: each frame fills the screen with the last key's character and presents,
// paced like the game, until a quit.
int tiny_engine(int frames_after_quit_key) {
  std::vector<uint8_t> frame(640 * 480, 0);
  std::vector<uint8_t> palette(768, 0);
  palette[3 * 'A'] = 63;
  clock_init();
  int countdown = -1;
  for (;;) {
    HostEvent e;
    while (host_wait_event(&e, 0)) {
      uint8_t ascii, scan;
      if (e.type == HOST_EVENT_QUIT) return 1;
      if (input_translate_event(e, &ascii, &scan) && ascii) std::fill(frame.begin(), frame.end(), ascii);
      if (scan == 0x3B) countdown = frames_after_quit_key;  // F1 stops the presents
    }
    if (host_is_quitting()) return 1;
    if (countdown == 0) {
      // Stops presenting but keeps waiting, as a hung modal loop would.
      host_wait_until(host_get_ticks() + 1000);
      continue;
    }
    if (countdown > 0) --countdown;
    host_publish_frame(frame.data(), 640, 480, 640, palette.data(), 768);
    clock_pace_present();
  }
}

TEST(HostHarnessTest, RunsAnEngineOnVirtualTime) {
  HostHarness host;
  ASSERT_TRUE(host.started());
  HostEvent a = {};
  a.type = HOST_EVENT_TEXT;
  a.code_point = 'A';
  host.push_at_present(5, a);
  const uint64_t start = host.clock().now();
  host.start_engine([] { return tiny_engine(-1); });
  ASSERT_TRUE(host.wait_presents(60));
  std::vector<uint8_t> pixels, palette;
  ASSERT_TRUE(host.read_frame(&pixels, &palette));
  EXPECT_EQ(pixels[1234], 'A');
  EXPECT_EQ(palette[3 * 'A'], 63);
  const std::string shot = host.user().file("frame.png");
  ASSERT_TRUE(host.write_frame_png(shot));
  std::vector<uint8_t> png_pixels, png_palette;
  int32_t w = 0, h = 0;
  ASSERT_TRUE(png_read_indexed(shot.c_str(), &png_pixels, &png_palette, &w, &h));
  EXPECT_EQ(png_pixels, pixels);
  EXPECT_EQ(png_palette[3 * 'A'], 255);
  host.push_quit();
  EXPECT_EQ(host.join_engine(), 1);
  // Every frame waited its 16/17/17 ms of virtual time and no real time.
  EXPECT_GE(host.clock().now() - start, 59u * 1000 / 60);
}

TEST(HostHarnessTest, ScheduledEventsArriveAtTheirPresent) {
  HostHarness host;
  ASSERT_TRUE(host.started());
  uint64_t seen_at = 0;
  HostEvent a = {};
  a.type = HOST_EVENT_TEXT;
  a.code_point = 'A';
  host.push_at_present(10, a);
  host.start_engine([&] {
    clock_init();
    std::vector<uint8_t> frame(640 * 480, 0), palette(768, 0);
    for (uint64_t n = 0; n < 30; ++n) {
      HostEvent e;
      if (host_wait_event(&e, 0) && seen_at == 0) seen_at = host_publish_count();
      host_publish_frame(frame.data(), 640, 480, 640, palette.data(), 768);
      clock_pace_present();
    }
    return 1;
  });
  host.wait_presents(30);
  EXPECT_EQ(host.join_engine(), 1);
  EXPECT_EQ(seen_at, 10u);
}

TEST(HostHarnessTest, WatchdogFailsAnEngineThatStopsPresenting) {
  HostHarnessOptions options;
  options.watchdog_ms = 200;
  HostHarness host(options);
  ASSERT_TRUE(host.started());
  host.start_engine([] { return tiny_engine(3); });
  host.push_key(HOST_KEY_F1);
  EXPECT_NONFATAL_FAILURE(host.wait_presents(1000), "watchdog");
  EXPECT_EQ(host.join_engine(), 1);  // the watchdog's quit request ended the wait
}

}  // namespace
