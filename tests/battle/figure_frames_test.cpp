// SPDX-License-Identifier: MIT
// Figure animation frames: stand, walk, melee and shoot cycles by body and orientation, the
// counter that another state left too high, and the braced stance of a square.
#include "game/battle/figure_frames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/game_state.h"
#include "game/view/view_core.h"

namespace {

namespace S = SoldierField;

constexpr uint8_t FOOT = 0, MOUNTED = 1, ELEPHANT = 2;

class FigureFrames : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    view_orientation = 0;
  }

  static uint8_t* figure(int32_t slot, uint8_t body, uint8_t facing, uint8_t type = 1) {
    uint8_t* s = soldier_bytes(slot);
    std::memset(s, 0, sizeof(BattleSoldier));
    s[S::IN_USE] = 1;
    s[S::BODY] = body;
    s[S::FACING] = facing;
    s[S::TYPE] = type;
    current_soldier = slot;
    return s;
  }

  // The frames of n calls of a frame routine.
  static std::vector<int32_t> frames(void (*routine)(), int32_t n) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < n; ++i) {
      routine();
      out.push_back(soldier_bytes(current_soldier)[S::FRAME]);
    }
    return out;
  }
};

// A foot figure facing south stands at frame 80 in orientation 0 and 40 in orientation 2;
// mounted figures have 5 frames a direction, elephants 6.
TEST_F(FigureFrames, StandFrames) {
  const struct {
    uint8_t body, facing;
    int32_t orientation, frame;
  } cases[] = {{FOOT, 4, 0, 80},   {FOOT, 4, 2, 40},     {FOOT, 0, 6, 40},    {FOOT, 1, 4, 100},
               {MOUNTED, 4, 0, 20}, {MOUNTED, 7, 2, 25}, {ELEPHANT, 3, 0, 18}, {ELEPHANT, 0, 6, 12}};
  for (const auto& c : cases) {
    view_orientation = c.orientation;
    uint8_t* s = figure(1, c.body, c.facing);
    s[S::USE_RIDER_SHEET] = 1;
    soldier_frame_stand();
    EXPECT_EQ(s[S::FRAME], c.frame) << "body " << int(c.body) << " facing " << int(c.facing) << " o" << c.orientation;
    EXPECT_EQ(s[S::USE_RIDER_SHEET], 0);
  }
}

// Walk cycles: foot 10 frames, mounted 5, elephants 6, each frame for two ticks.
TEST_F(FigureFrames, WalkCycles) {
  figure(1, FOOT, 2);
  std::vector<int32_t> foot = frames(soldier_frame_walk, 22);
  EXPECT_EQ(foot, (std::vector<int32_t>{40, 40, 41, 41, 42, 42, 43, 43, 44, 44, 45, 45, 46, 46, 47, 47, 48, 48, 49,
                                        49, 40, 40}));
  figure(1, MOUNTED, 2);
  EXPECT_EQ(frames(soldier_frame_walk, 12), (std::vector<int32_t>{10, 10, 11, 11, 12, 12, 13, 13, 14, 14, 10, 10}));
  figure(1, ELEPHANT, 2);
  EXPECT_EQ(frames(soldier_frame_walk, 14),
            (std::vector<int32_t>{12, 12, 13, 13, 14, 14, 15, 15, 16, 16, 17, 17, 12, 12}));
}

// A mounted figure walking on from melee with its counter at 11 restarts the cycle, never
// showing the next direction's frame or frame 40 and beyond.
TEST_F(FigureFrames, CounterLeftHighByAnotherState) {
  uint8_t* s = figure(1, MOUNTED, 7);
  s[S::ANIM_COUNTER] = 11;
  soldier_frame_walk();
  EXPECT_EQ(s[S::FRAME], 35);
  EXPECT_EQ(s[S::ANIM_COUNTER], 1);
  s = figure(1, FOOT, 0);
  s[S::ANIM_COUNTER] = 19;  // left by walking; a defender's cycle wraps at 8
  s[S::MELEE_ROLE] = 2;
  soldier_frame_melee();
  EXPECT_EQ(s[S::FRAME], 16);
}

// Melee: mounted figures on their second sheet by the melee direction + 2, foot attackers that
// shoot 13 14 15 14, other attackers 10..15, defenders 16..19, elephants standing.
TEST_F(FigureFrames, MeleeCycles) {
  uint8_t* s = figure(1, MOUNTED, 0);
  s[S::MELEE_DIRECTION] = 6;  // + 2: screen direction 0
  EXPECT_EQ(frames(soldier_frame_melee, 12), (std::vector<int32_t>{0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 0}));
  EXPECT_EQ(s[S::USE_RIDER_SHEET], 1);

  s = figure(1, FOOT, 0, 3);
  s[S::MELEE_DIRECTION] = 2;
  s[S::MELEE_ROLE] = 1;
  s[S::MAY_SHOOT] = 1;
  EXPECT_EQ(frames(soldier_frame_melee, 8), (std::vector<int32_t>{53, 54, 54, 55, 55, 54, 54, 53}));
  EXPECT_EQ(s[S::USE_RIDER_SHEET], 0);
  s[S::MAY_SHOOT] = 0;
  s[S::ANIM_COUNTER] = 0;
  EXPECT_EQ(frames(soldier_frame_melee, 12), (std::vector<int32_t>{50, 51, 51, 52, 52, 53, 53, 54, 54, 55, 55, 50}));
  s[S::MELEE_ROLE] = 2;
  s[S::ANIM_COUNTER] = 0;
  EXPECT_EQ(frames(soldier_frame_melee, 8), (std::vector<int32_t>{56, 57, 57, 58, 58, 59, 59, 56}));

  s = figure(1, ELEPHANT, 4);
  s[S::MELEE_DIRECTION] = 2;
  soldier_frame_melee();
  EXPECT_EQ(s[S::FRAME], 24);
}

// Shooting frames by the reload counter, capped at 32.
TEST_F(FigureFrames, ShootFrames) {
  const struct {
    uint8_t body, type, reload;
    int32_t frame;
  } cases[] = {{FOOT, 3, 0, 10},      {FOOT, 3, 4, 0},      {FOOT, 10, 21, 10},   {FOOT, 3, 25, 11},
               {FOOT, 3, 27, 12},     {FOOT, 3, 29, 11},    {FOOT, 3, 30, 12},    {FOOT, 10, 31, 11},
               {FOOT, 3, 200, 12},    {FOOT, 16, 5, 10},    {FOOT, 16, 6, 0},     {FOOT, 16, 24, 11},
               {FOOT, 9, 28, 12},     {MOUNTED, 13, 5, 6},  {MOUNTED, 13, 23, 0}, {MOUNTED, 13, 27, 7},
               {MOUNTED, 13, 32, 8}};
  for (const auto& c : cases) {
    uint8_t* s = figure(1, c.body, 0, c.type);
    s[S::RELOAD_COUNTER] = c.reload;
    soldier_frame_shoot();
    EXPECT_EQ(s[S::FRAME], c.frame) << "type " << int(c.type) << " reload " << int(c.reload);
    EXPECT_EQ(s[S::USE_RIDER_SHEET], c.body == MOUNTED ? 1 : 0);
  }
  uint8_t* s = figure(1, MOUNTED, 2, 13);
  s[S::RELOAD_COUNTER] = 32;
  soldier_frame_shoot();
  EXPECT_EQ(s[S::FRAME], 2 * 9 + 8);
}

// A square's braced stance faces outward: the south-east corner south, the east edge with
// figures south of it east, then west, then north; one surrounded on all sides faces south.
TEST_F(FigureFrames, BracedStanceInASquare) {
  // A 3 x 3 block of one formation at columns 10..12, rows 20..22.
  int32_t slot = 1;
  for (int32_t y = 20; y <= 22; ++y) {
    for (int32_t x = 10; x <= 12; ++x, ++slot) {
      uint8_t* s = figure(slot, FOOT, 0);
      s[S::X] = static_cast<uint8_t>(x);
      s[S::Y] = static_cast<uint8_t>(y);
      s[S::FORMATION] = 1;
      s[S::IN_FORMATION] = 1;
      s[S::SHAPE] = OrderShape::SQUARE;
      battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
    }
  }
  const struct {
    int32_t slot;
    uint8_t facing;
  } cases[] = {{9, 4}, {6, 2}, {3, 2}, {4, 6}, {5, 4}, {2, 0}, {1, 6}, {8, 4}};
  for (const auto& c : cases) {
    current_soldier = c.slot;
    soldier_frame_stand();
    const uint8_t* s = soldier_bytes(c.slot);
    EXPECT_EQ(s[S::FACING], c.facing) << "slot " << c.slot;
    EXPECT_EQ(s[S::FRAME], 16 + 20 * c.facing) << "slot " << c.slot;
  }
  // Out of formation, or mounted, the figure simply stands.
  soldier_bytes(5)[S::IN_FORMATION] = 0;
  soldier_bytes(5)[S::FACING] = 3;
  current_soldier = 5;
  soldier_frame_stand();
  EXPECT_EQ(soldier_bytes(5)[S::FRAME], 60);
  // The figure of another formation east of the middle does not count.
  soldier_bytes(6)[S::FORMATION] = 2;
  soldier_bytes(5)[S::IN_FORMATION] = 1;
  soldier_frame_stand();
  EXPECT_EQ(soldier_bytes(5)[S::FACING], 2);
}

// Turning the view while paused turns every figure at once.
TEST_F(FigureFrames, RefreshFacingsAfterARotation) {
  figure(1, FOOT, 4);
  figure(2, MOUNTED, 4)[S::USE_RIDER_SHEET] = 1;
  figure(3, FOOT, 4)[S::IN_USE] = 0;
  view_orientation = 2;
  refresh_soldier_facings();
  EXPECT_EQ(soldier_bytes(1)[S::FRAME], 40);
  EXPECT_EQ(soldier_bytes(2)[S::FRAME], 10);
  EXPECT_EQ(soldier_bytes(2)[S::USE_RIDER_SHEET], 0);
  EXPECT_EQ(soldier_bytes(3)[S::FRAME], 0);
}

}  // namespace
