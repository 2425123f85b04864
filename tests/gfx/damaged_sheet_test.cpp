// SPDX-License-Identifier: MIT
// Random damaged sheets drawn at random places never write outside the frame.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/gfx/blitter.h"
#include "game/gfx/cursor.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/sprites.h"
#include "tests/support/golden.h"

namespace {

// Each test draws into a frame with guard bytes on both sides, and a changed guard byte reveals a
// write outside it.
class DamagedSheetTest : public FrameTest {
 protected:
  // The frame is moved into the middle of a larger block whose margins must stay untouched.
  void SetUp() override {
    FrameTest::SetUp();
    // The original pointer must be put back before the base TearDown runs: guarded is freed with
    // the fixture, and frame_buffer would be left pointing into it.
    own_frame = frame_buffer;
    guarded.assign(FRAME_BUFFER_BYTES + 2 * MARGIN, GUARD);
    frame_buffer = guarded.data() + MARGIN;
  }
  void TearDown() override {
    frame_buffer = own_frame;
    FrameTest::TearDown();
  }
  bool margins_intact() const {
    for (int64_t i = 0; i < MARGIN; ++i) {
      // One pass checks both margins, the one before the frame and the one after it.
      if (guarded[i] != GUARD || guarded[MARGIN + FRAME_BUFFER_BYTES + i] != GUARD) return false;
    }
    return true;
  }
  // 1 MiB is about 1638 rows of 640 pixels. A sprite at the farthest corner, x -700 and y -550,
  // would start 352700 bytes before the frame, still inside the margin.
  static constexpr int64_t MARGIN = 1 << 20;
  static constexpr uint8_t GUARD = 0xA5;
  std::vector<uint8_t> guarded;
  uint8_t* own_frame = nullptr;
};

TEST_F(DamagedSheetTest, RandomRecordsAndPositions) {
  uint32_t seed = 99;
  auto next = [&seed] {
    // Unsigned arithmetic wraps at 32 bits by definition. The low 8 bits are dropped because they
    // repeat after short periods in this kind of generator.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 300; ++round) {
    SheetBuilder b;
    for (int i = 0; i < 6; ++i) b.add_solid(1 + next() % 40, 1 + next() % 40, static_cast<uint8_t>(1 + i));
    std::vector<uint8_t> bytes = b.build();
    // Damage a few record fields with wild values, then cut the sheet short.
    for (int k = 0; k < 4; ++k) {
      const int32_t field = static_cast<int32_t>(next() % 12);
      // Records start at byte 8 and are 16 bytes long; field picks one of a record's first 12
      // bytes. Record 2, field 5 is byte 8 + 32 + 5 = 45.
      bytes.at(8 + 16 * (next() % 6) + field) = static_cast<uint8_t>(next());
    }
    // The second modulo keeps the cut below the size, so at least one byte remains: a draw of 150
    // on 110 bytes cuts 40.
    bytes.resize(bytes.size() - next() % 200 % bytes.size());
    TestSheet sheet{bytes};
    install_buffer_sheet(bytes);
    // The cursor sheet's storage is fixed, so both the copy and the size are held to its capacity.
    std::memcpy(cursor_sheet.data, bytes.data(), std::min<size_t>(bytes.size(), static_cast<size_t>(cursor_sheet.capacity)));
    cursor_sheet.size = static_cast<int32_t>(std::min<size_t>(bytes.size(), static_cast<size_t>(cursor_sheet.capacity)));
    for (int d = 0; d < 20; ++d) {
      // Gives -1 to 6 for a sheet of six records, so both ends are overstepped.
      const int32_t index = static_cast<int32_t>(next() % 8) - 1;
      const int32_t x = static_cast<int32_t>(next() % 1400) - 700;
      const int32_t y = static_cast<int32_t>(next() % 1100) - 550;
      draw_sprite(sheet.sheet(), index, x, y);
      draw_sprite_in_place(sheet.sheet(), index);
      draw_buffer_sprite(index, x, y);
      draw_buffer_sprite_clipped(index, x, y);
      draw_buffer_sprite_from_row(index, x, y, static_cast<int32_t>(next() % 50));
      cursor_x = static_cast<int32_t>(next() % 640);
      cursor_y = static_cast<int32_t>(next() % 480);
      restore_under_cursor();
      save_under_cursor();
      draw_cursor(index);
      // This blit takes its sprite and position from globals, so they are set by hand and left
      // unclipped.
      blit_sprite_index = index;
      blit_x = x;
      blit_y = y;
      blit_icon32(sheet.sheet());
    }
    // Stops at the first bad round, since the margins are not refilled and later rounds would fail
    // too.
    ASSERT_TRUE(margins_intact()) << "round " << round;
  }
}

}  // namespace
