// SPDX-License-Identifier: MIT
// The input poll's edges and the software cursor's save, restore and draw.
#include "game/gfx/input_poll.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/gfx/cursor.h"
#include "game/gfx/graphics.h"
#include "game/services.h"
#include "host/input.h"
#include "host/sdl/events.h"
#include "tests/support/golden.h"
#include "tests/support/host_harness.h"

namespace {

// The pointer reaches the poll through the real host: a headless one takes the motion and the
// button changes, as SDL would deliver them.
class InputPollTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    host_ = std::make_unique<HostHarness>();
    ASSERT_TRUE(host_->started());
  }
  void TearDown() override {
    host_.reset();
    FrameTest::TearDown();
  }
  // Moves the pointer to (x, y) with these buttons held; the poll then reads the final state.
  void pointer(int16_t x, int16_t y, uint8_t buttons) {
    AppEvent motion = {};
    motion.type = APP_EVENT_MOUSE_MOTION;
    motion.motion.x = x;
    motion.motion.y = y;
    host_->send(motion);
    int changes = 0;
    const struct {
      uint8_t bit, button;
    } buttons_of[] = {{1, APP_BUTTON_LEFT}, {2, APP_BUTTON_RIGHT}};
    for (const auto& b : buttons_of) {
      if (((held_ ^ buttons) & b.bit) == 0) continue;
      AppEvent e = {};
      e.type = (buttons & b.bit) ? APP_EVENT_MOUSE_BUTTON_DOWN : APP_EVENT_MOUSE_BUTTON_UP;
      e.button.button = b.button;
      e.button.down = (buttons & b.bit) ? 1 : 0;
      e.button.x = x;
      e.button.y = y;
      host_->send(e);
      ++changes;
    }
    held_ = buttons;
    // Each change queued a snapshot; only the last one, with every change in it, is for the poll.
    MouseState skipped;
    for (int i = 1; i < changes; ++i) host_read_mouse(&skipped);
  }

 private:
  std::unique_ptr<HostHarness> host_;
  uint8_t held_ = 0;
};

TEST_F(InputPollTest, EdgesFollowTheButtons) {
  struct Step {
    uint8_t buttons;
    uint8_t held, pressed, released, right_pressed_, right_click_;
  } steps[] = {
      {1, 1, 1, 0, 0, 0},
      {1, 1, 0, 0, 0, 0},  // still down: no edge
      {0, 0, 0, 1, 0, 0},
      {2, 0, 0, 0, 1, 0},
      {0, 0, 0, 0, 0, 1},
      {3, 1, 1, 0, 1, 0},
  };
  for (const Step& s : steps) {
    pointer(10, 10, s.buttons);
    poll_input();
    EXPECT_EQ(left_held, s.held);
    EXPECT_EQ(left_pressed, s.pressed);
    EXPECT_EQ(left_released, s.released);
    EXPECT_EQ(right_pressed, s.right_pressed_);
    EXPECT_EQ(right_click, s.right_click_);
    EXPECT_EQ(mouse_buttons, 0);  // consumed by each poll
  }
}

TEST_F(InputPollTest, MovementAndChangeFlags) {
  pointer(10, 20, 0);
  poll_input();
  EXPECT_EQ(input_changed, 1);
  EXPECT_EQ(buttons_changed, 0);
  EXPECT_EQ(cursor_x, 10);
  EXPECT_EQ(cursor_y, 20);
  poll_input();
  EXPECT_EQ(input_changed, 0);
  EXPECT_EQ(prev_cursor_x, 10);
  pointer(10, 20, 1);
  poll_input();
  EXPECT_EQ(buttons_changed, 1);
  poll_input();
  EXPECT_EQ(buttons_changed, 1);  // left for the readers to clear
}

TEST_F(InputPollTest, WaitButtonsReleasedDropsTheEdges) {
  pointer(0, 0, 1);
  poll_input();
  pointer(0, 0, 0);  // the release the wait will see
  wait_buttons_released();
  EXPECT_EQ(left_held, 0);
  EXPECT_EQ(left_released, 0);
  EXPECT_EQ(left_pressed, 0);
}

TEST_F(InputPollTest, MouseInRect) {
  pointer(14, 14, 0);
  poll_input();
  EXPECT_TRUE(mouse_in_rect(10, 10, 5, 5));
  pointer(15, 10, 0);
  poll_input();
  EXPECT_FALSE(mouse_in_rect(10, 10, 5, 5));
  EXPECT_FALSE(mouse_in_rect(INT32_MAX - 1, 0, INT32_MAX, 100));
}

class CursorTest : public FrameTest {
 protected:
  void SetUp() override {
    FrameTest::SetUp();
    SheetBuilder b;
    b.add(12, 16, [](int32_t x, int32_t y) -> uint8_t { return x <= y ? 15 : 0; });  // shape 0: an arrow
    b.add_solid(40, 40, 14);   // shape 1: larger than the first block
    b.add_solid(301, 10, 13);  // shape 2: too wide to draw
    const std::vector<uint8_t> bytes = b.build();
    ASSERT_LE(static_cast<int64_t>(bytes.size()), cursor_sheet.capacity);
    std::memcpy(cursor_sheet.data, bytes.data(), bytes.size());
    cursor_sheet.size = static_cast<int32_t>(bytes.size());
    for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i) frame_buffer[i] = static_cast<uint8_t>(i % 7 + 1);
    std::memcpy(page, frame_buffer, sizeof page);
  }
  // One frame of a loop: restore, the pointer latched at (x, y) as a poll leaves it, save, draw.
  void frame(int32_t x, int32_t y, int32_t shape) {
    restore_under_cursor();
    cursor_x = x;
    cursor_y = y;
    save_under_cursor();
    draw_cursor(shape);
  }
  bool frame_is_page() const { return std::memcmp(page, frame_buffer, sizeof page) == 0; }
  uint8_t page[FRAME_BUFFER_BYTES];
};

TEST_F(CursorTest, SaveClampsTheBlockToTheScreen) {
  cursor_x = 630;
  cursor_y = 470;
  save_under_cursor();
  EXPECT_EQ(cursor_saved_x, 616);
  EXPECT_EQ(cursor_saved_y, 456);
}

TEST_F(CursorTest, RestoreLeavesNoTrail) {
  frame(100, 100, 0);
  EXPECT_EQ(pixel(100, 100), 15);
  frame(300, 200, 0);
  frame(635, 475, 0);
  restore_under_cursor();
  EXPECT_TRUE(frame_is_page());
}

TEST_F(CursorTest, LargerShapeLeavesNoTrail) {
  frame(100, 100, 0);
  frame(200, 200, 1);  // clipped to this frame's 24 x 24 block
  EXPECT_EQ(pixel(223, 223), 14);
  EXPECT_NE(pixel(224, 200), 14);
  frame(300, 300, 1);  // the block has grown to the shape
  EXPECT_EQ(pixel(339, 339), 14);
  frame(620, 460, 1);
  restore_under_cursor();
  EXPECT_TRUE(frame_is_page());
}

TEST_F(CursorTest, PointerOnTheFrameSizeStaysInside) {
  // The host's pointer reaches x 640 and y 480 at the right and bottom edges.
  frame(640, 480, 1);
  EXPECT_EQ(cursor_saved_x + cursor_saved_width, 640);
  EXPECT_EQ(cursor_saved_y + cursor_saved_height, 480);
  frame(640, 200, 1);
  frame(300, 480, 1);
  restore_under_cursor();
  EXPECT_TRUE(frame_is_page());  // nothing was drawn off the frame, nothing is left behind
}

TEST_F(CursorTest, SkipRestoreIsOneShot) {
  frame(50, 50, 0);
  skip_cursor_restore = 1;
  restore_under_cursor();
  EXPECT_EQ(pixel(50, 50), 15);
  EXPECT_EQ(skip_cursor_restore, 0);
  restore_under_cursor();
  EXPECT_TRUE(frame_is_page());
}

TEST_F(CursorTest, OversizedShapeIsNotDrawn) {
  frame(10, 10, 2);
  frame(10, 10, 7);  // no such record
  EXPECT_TRUE(frame_is_page());
}

TEST_F(CursorTest, GoldenArrowAtTheCorner) {
  clear_frame();
  frame(630, 470, 0);
  EXPECT_TRUE(frame_matches_golden("gfx_cursor_corner", GoldenRect{608, 448, 32, 32}));
}

}  // namespace
