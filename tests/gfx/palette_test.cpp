// SPDX-License-Identifier: MIT
// Palette set, rotation, fire glow, fades and the grey-out.
#include "game/gfx/palette.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/gfx/graphics.h"
#include "game/services.h"
#include "host/clock.h"
#include "host/input.h"
#include "host/sdl/events.h"
#include "tests/support/golden.h"
#include "tests/support/host_harness.h"

namespace {

class PaletteTest : public FrameTest {
 protected:
  void fill_ramp() {
    uint8_t p[PALETTE_BYTES];
    for (int i = 0; i < PALETTE_BYTES; ++i) p[i] = static_cast<uint8_t>((i / 3) % 64);
    std::memcpy(current_palette, p, sizeof p);
  }
  int red(int colour) const { return current_palette[colour * 3]; }
};

TEST_F(PaletteTest, SetForcesColourZeroBlack) {
  uint8_t p[PALETTE_BYTES];
  std::memset(p, 40, sizeof p);
  set_palette(p);
  EXPECT_EQ(current_palette[0], 0);
  EXPECT_EQ(current_palette[2], 0);
  EXPECT_EQ(current_palette[3], 40);
  EXPECT_EQ(p[0], 40);  // the caller's palette is left alone
}

TEST_F(PaletteTest, RotateTwiceMovesTheTopTwoToTheBottom) {
  fill_ramp();
  rotate_palette(64, 71);
  rotate_palette(64, 71);
  EXPECT_EQ(red(64), 70 % 64);  // the colour that started at 70
  EXPECT_EQ(red(65), 71 % 64);
  EXPECT_EQ(red(66), 64 % 64);
  EXPECT_EQ(red(71), 69 % 64);
  EXPECT_EQ(red(63), 63);  // outside the range nothing moves
  EXPECT_EQ(red(72), 72 % 64);
}

TEST_F(PaletteTest, RotateRefusesBadRanges) {
  fill_ramp();
  uint8_t before[PALETTE_BYTES];
  std::memcpy(before, current_palette, sizeof before);
  rotate_palette(250, 260);
  rotate_palette(-1, 3);
  rotate_palette(9, 2);
  EXPECT_EQ(std::memcmp(before, current_palette, sizeof before), 0);
}

TEST_F(PaletteTest, FireGlowClimbsAndRestarts) {
  struct {
    uint8_t red_before;
    int expected;
  } cases[] = {{16, 22}, {52, 58}, {58, 16}, {60, 16}, {0, 6}, {250, 0}};  // 256 taken as a byte is 0
  for (const auto& c : cases) {
    current_palette[72 * 3] = c.red_before;
    fire_glow_palette(72, 6);
    EXPECT_EQ(red(72), c.expected);
    EXPECT_EQ(current_palette[72 * 3 + 1], 0);
    EXPECT_EQ(red(73), c.expected);
    EXPECT_EQ(current_palette[73 * 3 + 1], c.expected / 2);
    EXPECT_EQ(current_palette[74 * 3 + 1], c.expected * 3 / 4);
    EXPECT_EQ(current_palette[74 * 3 + 2], 0);
  }
}

// The fades pace themselves on the game clock: a headless host on virtual time, whose clock
// starts with the test.
class PaletteFadeTest : public PaletteTest {
 protected:
  void SetUp() override {
    PaletteTest::SetUp();
    host_ = std::make_unique<HostHarness>();
    ASSERT_TRUE(host_->started());
    clock_init();
    start_ = host_->clock().now();
  }
  void TearDown() override {
    host_.reset();
    PaletteTest::TearDown();
  }
  uint64_t virtual_ms() const { return host_->clock().now() - start_; }
  // From black to 20 in every component: 20 rising steps and one that finds nothing to do.
  int32_t fade_up_from_black() {
    std::memset(current_palette, 0, PALETTE_BYTES);
    uint8_t target[PALETTE_BYTES];
    std::memset(target, 20, sizeof target);
    const int32_t steps = fade_palette_to(target);
    EXPECT_EQ(std::memcmp(current_palette + 3, target + 3, PALETTE_BYTES - 3), 0);
    return steps;
  }
  void press_left() {
    AppEvent e = {};
    e.type = APP_EVENT_MOUSE_BUTTON_DOWN;
    e.button.button = APP_BUTTON_LEFT;
    e.button.down = 1;
    host_->send(e);
  }

  std::unique_ptr<HostHarness> host_;
  uint64_t start_ = 0;
};

TEST_F(PaletteFadeTest, FadeToTheSamePaletteTakesOneStep) {
  fill_ramp();
  current_palette[0] = current_palette[1] = current_palette[2] = 0;
  uint8_t target[PALETTE_BYTES];
  std::memcpy(target, current_palette, sizeof target);
  EXPECT_EQ(fade_palette_to(target), 1);
  EXPECT_EQ(std::memcmp(target, current_palette, sizeof target), 0);
}

TEST_F(PaletteFadeTest, FadeUpFromBlackRisesTogether) {
  // Each component rises one a step once the step count reaches its value.
  EXPECT_EQ(fade_up_from_black(), 21);
  EXPECT_EQ(current_palette[0], 0);  // colour 0 ends black
  // The first step follows at once (the clock's first reading); every later one waits for
  // the next timer tick, so 20 ticks of 1 193 182 / 65 536 Hz pass: 1098.5 ms, to the next ms.
  EXPECT_EQ(virtual_ms(), 1099u);
}

// A left press, or a quit that breaks off the tick wait, lets the fade run without waiting.
TEST_F(PaletteFadeTest, APressEndsThePacing) {
  press_left();
  EXPECT_EQ(fade_up_from_black(), 21);
  EXPECT_EQ(virtual_ms(), 0u);
}

TEST_F(PaletteFadeTest, ABrokenTickWaitEndsThePacing) {
  host_request_quit();
  EXPECT_EQ(fade_up_from_black(), 21);
  EXPECT_EQ(virtual_ms(), 0u);
}

TEST_F(PaletteFadeTest, FadeDownFallsAtOnceAndEndsExact) {
  std::memset(current_palette, 63, PALETTE_BYTES);
  uint8_t target[PALETTE_BYTES] = {};
  target[300] = 10;
  EXPECT_EQ(fade_palette_to(target), 64);
  EXPECT_EQ(current_palette[300], 10);
  EXPECT_EQ(current_palette[301], 0);
}

TEST_F(PaletteFadeTest, FadeToGamePalette) {
  std::memset(game_palette, 5, PALETTE_BYTES);
  fade_to_game_palette();
  EXPECT_EQ(current_palette[3], 5);
  EXPECT_EQ(current_palette[0], 0);
}

TEST_F(PaletteTest, GreyOutUsesTheRedOfEachColour) {
  current_palette[10 * 3] = 63;
  current_palette[11 * 3] = 0;
  current_palette[12 * 3] = 31;
  frame_buffer[0] = 10;
  frame_buffer[1] = 11;
  frame_buffer[2] = 12;
  grey_out_frame();
  EXPECT_EQ(pixel(0, 0), 32);
  EXPECT_EQ(pixel(1, 0), 63);
  EXPECT_EQ(pixel(2, 0), 48);
}

}  // namespace
