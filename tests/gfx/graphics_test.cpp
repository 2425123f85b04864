// SPDX-License-Identifier: MIT
// Graphics start-up and shutdown: buffers, seed, pointer state and the quitting case.
#include "game/gfx/graphics.h"

#include <gtest/gtest.h>

#include "game/game_main.h"
#include "game/game_state.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/random.h"
#include "game/ui/keyboard_commands.h"
#include "game/ui/map_input.h"

namespace {

// Starts and stops the graphics layer and checks the globals it leaves behind. The buffers and
// mode flags are shared state, so SetUp resets them before each test. TearDown also runs after a
// test that has already shut down or whose start was refused, so graphics_shutdown has to accept
// having no buffers.
class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
  void TearDown() override { graphics_shutdown(); }
};

TEST_F(GraphicsTest, StartUpObtainsClearedBuffersAndSeeds) {
  random_state = 3;
  debug_flag_c = 1;
  ui_mode = 4;
  game_palette[5] = 9;
  ASSERT_TRUE(graphics_init());
  ASSERT_NE(frame_buffer, nullptr);
  ASSERT_NE(work_buffer, nullptr);
  EXPECT_EQ(frame_buffer[0], 0);
  EXPECT_EQ(frame_buffer[FRAME_BUFFER_BYTES - 1], 0);
  EXPECT_EQ(random_state, RANDOM_SEED);
  EXPECT_EQ(debug_flag_c, 0);
  EXPECT_EQ(ui_mode, 0);
  EXPECT_EQ(game_palette[5], 0);
  // The sheet borrows the work buffer: it starts empty, with the full capacity, and its pointer
  // must be dropped when the buffer goes.
  EXPECT_EQ(buffer_sheet.data, work_buffer);
  EXPECT_EQ(buffer_sheet.capacity, work_buffer_size);
  EXPECT_EQ(buffer_sheet.size, 0);
  graphics_shutdown();
  EXPECT_EQ(frame_buffer, nullptr);
  EXPECT_EQ(work_buffer, nullptr);
  EXPECT_EQ(buffer_sheet.data, nullptr);
  clear_frame();  // harmless without a frame
}

TEST_F(GraphicsTest, NoWorkBufferWhenItsSizeIsZero) {
  work_buffer_size = 0;
  ASSERT_TRUE(graphics_init());
  EXPECT_NE(frame_buffer, nullptr);
  EXPECT_EQ(work_buffer, nullptr);
}

TEST_F(GraphicsTest, RefusesWhileQuitting) {
  game_quit = 1;
  EXPECT_FALSE(graphics_init());
  EXPECT_EQ(frame_buffer, nullptr);
}

}  // namespace
