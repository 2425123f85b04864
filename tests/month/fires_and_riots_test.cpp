// SPDX-License-Identifier: MIT
// The monthly fire, epidemic and unrest pass: rubble burns down and fire jumps on, the epidemic
// runs its course, and small houses' unrest moves until their people riot.
#include "game/sim/fires_and_riots.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/city_map.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/walkers.h"
#include "game/sound/music_moods.h"
#include "tests/month/month_fixture.h"
#include "tests/support/posted_messages.h"

namespace {

using FiresAndRiots = MonthTest;

// Overwrites the whole cell, so anything laid there before is lost. Burning is a draw flag on top
// of the rubble code, and both the flag and the timer matter to the pass.
void burning_rubble(int32_t x, int32_t y, uint8_t timer) {
  CityCell& c = city_cell(x, y);
  c = {};
  c.code = CityCode::RUBBLE_FIRST + 2;
  c.draw = DRAW_BURNING;
  c.timer = timer;
}

// Replaces the cell and returns it, so a caller can change a field such as access afterwards.
// Unrest lives in the low four bits of health, which is why a plain 0 to 15 can be stored
// directly.
CityCell& house(int32_t x, int32_t y, int32_t level, uint8_t unrest = 0) {
  CityCell& c = city_cell(x, y);
  c = house_cell(level);
  c.health = unrest;
  c.access = 0x04;  // forum access
  return c;
}

// A house marks the epidemic with the same flag that rubble uses for fire; the cell's code tells
// the two apart. The high four bits of health hold the illness.
void struck_house(int32_t x, int32_t y, uint8_t timer) {
  CityCell& c = house(x, y, 3);
  c.draw = DRAW_BURNING;
  c.timer = timer;
  c.health = 0x30 | 4;  // ill, unrest 4
}

// A whole month's pass with random3 = r, the nibble cursor set so that the fire (when r > 4
// lets it turn) and the epidemic take the wanted directions (-1 any).
void run_month(int32_t r, int32_t fire, int32_t epidemic = -1) {
  random3 = r;
  bool found = false;
  // The pass steps the cursor before it reads, so the first draw is entry c + 1. With r above 4
  // the fire takes that entry and the epidemic the one after; otherwise the epidemic takes c + 1
  // itself. Masking with 6 leaves 0, 2, 4 or 6: north, east, south or west.
  for (int32_t c = 0; c < 64 && !found; ++c) {
    const int32_t f = random_nibbles[(c + 1) & 63] & 6;
    const int32_t e = random_nibbles[(c + (r > 4 ? 2 : 1)) & 63] & 6;
    if ((r <= 4 || fire < 0 || f == fire) && (epidemic < 0 || e == epidemic)) {
      random_nibble_cursor = uint8_t(c);
      found = true;
    }
  }
  ASSERT_TRUE(found);
  // With r at 4 or less the pass keeps the old fire direction, so the wanted one has to be put in
  // place here.
  if (r <= 4 && fire >= 0) fire_direction = fire;
  // Four bands of 20 rows cover the 80-row map. Row 0 must come first, because that call draws the
  // directions and clears the counts which the later bands carry on.
  for (int32_t row : {0, 20, 40, 60}) {
    plan_row = row;
    update_fires_and_riots(20);
  }
}

// One band of rows 20..39 with the month's pass state set by hand.
void run_band(int32_t fire, int32_t epidemic, int32_t first_spread) {
  fire_direction = fire;
  epidemic_direction = epidemic;
  burning_cell_count = struck_house_count = 0;
  // The index, counted from 0, of the first burning cell and the first struck house that may
  // spread.
  next_fire_spread = next_epidemic_spread = first_spread;
  // Any row but 0 skips the month's opening draws, which would overwrite the state set above.
  plan_row = 20;
  update_fires_and_riots(20);
}

TEST_F(FiresAndRiots, TheMonthsPassStartsAtRowZero) {
  struct Case {
    int32_t r;
    bool fire_turns;
    int32_t first_spread;
  } cases[] = {{0, false, 0}, {3, false, 1}, {4, false, 0}, {5, true, 1}, {6, true, 0}, {7, true, 1}};
  for (const Case& k : cases) {
    random3 = k.r;
    // Starting at 62 tests the wrap: a turning fire reads entry 63 and the epidemic entry 0, while
    // without a turn the epidemic reads 63.
    random_nibble_cursor = 62;
    unrest_cursor = 60;
    fire_direction = 5;  // a value no turn gives
    burning_cell_count = struck_house_count = 9;
    plan_row = 0;
    update_fires_and_riots(20);
    const uint8_t epidemic_at = k.fire_turns ? 0 : 63;
    EXPECT_EQ(random_nibble_cursor, epidemic_at) << k.r;
    EXPECT_EQ(epidemic_direction, random_nibbles[epidemic_at] & 6);
    EXPECT_EQ(fire_direction, k.fire_turns ? random_nibbles[63] & 6 : 5) << k.r;
    // The unrest cursor jumps by the roll and wraps at 64, so a roll of 4 gives 0 and a roll of 7
    // gives 3.
    EXPECT_EQ(unrest_cursor, (60 + k.r) & 63);
    EXPECT_EQ(burning_cell_count, 0);
    EXPECT_EQ(struck_house_count, 0);
    EXPECT_EQ(next_fire_spread, k.first_spread);
    EXPECT_EQ(next_epidemic_spread, k.first_spread);
  }
}

TEST_F(FiresAndRiots, RubbleBurnsDownAndGoesOut) {
  struct Case {
    uint8_t timer;
    bool burning;
    uint8_t timer_after;
    bool spreads;
  } cases[] = {{5, true, 4, true}, {2, true, 1, true}, {1, false, 0, false}, {0, false, 0, false}};
  for (const Case& k : cases) {
    lay_ground();
    burning_rubble(40, 31, k.timer);
    house(40, 30, 3);
    run_band(0, 0, 0);  // north, and the first burning cell spreads
    const CityCell& c = city_cell(40, 31);
    EXPECT_EQ((c.draw & DRAW_BURNING) != 0, k.burning) << int(k.timer);
    EXPECT_EQ(c.timer, k.timer_after) << "a timer of 0 never wraps to 255";
    EXPECT_EQ(is_house_code(city_cell(40, 30).code), !k.spreads) << int(k.timer);
    EXPECT_EQ((city_cell(40, 30).draw & DRAW_BURNING) != 0, k.spreads) << "the house falls burning";
  }
}

TEST_F(FiresAndRiots, EverySecondBurningCellSpreads) {
  struct Case {
    int32_t r;
    std::vector<int> collapsed;  // columns of the houses the fire took
  } cases[] = {{6, {10, 12, 14}}, {5, {11, 13, 15}}};
  // The roll's lowest bit picks the first spreader: 6 starts at index 0 and takes columns 10, 12
  // and 14, while 5 starts at index 1 and takes 11, 13 and 15.
  for (const Case& k : cases) {
    lay_ground();
    for (int32_t x = 10; x < 16; ++x) {
      burning_rubble(x, 11, 5);
      house(x, 10, 3);
    }
    run_month(k.r, 0);
    std::vector<int> collapsed;
    for (int32_t x = 10; x < 16; ++x)
      if (!is_house_code(city_cell(x, 10).code)) collapsed.push_back(x);
    EXPECT_EQ(collapsed, k.collapsed) << k.r;
  }
}

TEST_F(FiresAndRiots, FireNeverCrossesTheMapEdge) {
  struct Case {
    int32_t x, y, direction;
  } cases[] = {{5, 0, 0}, {79, 30, 2}, {5, 79, 4}, {0, 30, 6}};
  for (const Case& k : cases) {
    lay_ground();
    burning_rubble(k.x, k.y, 5);
    // Houses on every cell a wrapped offset could name.
    house(79 - k.x, k.y, 3);
    // Stepping by a bare offset would leave row 0 for row 79, or the reverse. Sideways it would
    // slip a row: east of (79, 30) is (0, 31), and west of (0, 30) is (79, 29).
    house(k.x, 79 - k.y, 3);
    if (k.y > 0) house(79, k.y - 1, 3);
    if (k.y < 79) house(0, k.y + 1, 3);
    run_month(6, k.direction);
    // Some of these places lie off the map for the cells on rows 0 and 79, so the map test has to
    // come before the cell is read.
    for (const auto& [hx, hy] : {std::pair{79 - k.x, k.y}, std::pair{k.x, 79 - k.y}, std::pair{79, k.y - 1}, std::pair{0, k.y + 1}})
      EXPECT_TRUE(!city_on_map(hx, hy) || is_house_code(city_cell(hx, hy).code)) << k.x << "," << k.y << ": " << hx << "," << hy;
    // The source must still burn, or an intact house would prove nothing about the edge.
    EXPECT_TRUE(city_cell(k.x, k.y).draw & DRAW_BURNING);
  }
}

TEST_F(FiresAndRiots, TheEpidemicRunsItsCourseAndPassesOn) {
  struct Case {
    uint8_t timer;
    bool destroyed, spreads;
  } cases[] = {{10, false, false}, {5, false, true}, {2, false, true}, {1, true, false}, {0, true, false}};
  for (const Case& k : cases) {
    lay_ground();
    struck_house(20, 30, k.timer);
    house(21, 30, 5, 3);
    // An entry of 0 keeps the unstruck neighbour at 3, so a change in its health can only come
    // from being struck, which resets it to 0.
    unrest_cursor = 1;  // the next entry is 0
    run_band(0, 2, 0);  // east
    const CityCell& c = city_cell(20, 30);
    EXPECT_EQ(!is_house_code(c.code), k.destroyed) << int(k.timer);
    if (!k.destroyed) {
      EXPECT_EQ(c.timer, k.timer - 1);
      EXPECT_EQ(c.health, 4) << "the illness is cleared, the unrest kept";
    }
    EXPECT_EQ((city_cell(21, 30).draw & DRAW_BURNING) != 0, k.spreads);
    EXPECT_EQ(city_cell(21, 30).health, k.spreads ? 0 : 3) << "a struck neighbour's unrest does not move";
  }
}

// Unlike fire, the epidemic does not skip every other source: a first spread of 1 spares only the
// house below column 10, and columns 11 and 12 both pass it on.
TEST_F(FiresAndRiots, EachStruckHousePassesTheEpidemicFromTheFirstSpreadOn) {
  for (int32_t first : {0, 1}) {
    lay_ground();
    for (int32_t x = 10; x < 13; ++x) {
      struck_house(x, 30, 6);
      house(x, 31, 3);
    }
    run_band(0, 4, first);  // south
    for (int32_t x = 10; x < 13; ++x)
      EXPECT_EQ((city_cell(x, 31).draw & DRAW_BURNING) != 0, x - 10 >= first) << first << " " << x;
  }
}

TEST_F(FiresAndRiots, UnrestMovesWithInsurrectionServicesAndTheNudges) {
  struct Case {
    int32_t level;
    uint8_t unrest, access, proximity;
    int32_t insurrection, cursor, unrest_after;
  } cases[] = {
      {3, 5, 0x04, 0, 0, 0, 6},                               // the entry after 0 is +1
      {3, 5, 0x00, 0, 0, 0, 5},                               // no forum access
      {3, 5, 0x14, 0, 0, 0, 5},                               // security access
      {3, 5, 0x04, ProximityBit::NEAR_PRAEFECTURE, 0, 0, 5},
      {3, 5, 0x04, ProximityBit::NEAR_BARRACKS, 3, 0, 8},
      {3, 5, 0x04, 0, -2, 0, 4},
      {3, 2, 0x04, 0, 1000, 0, 13},                           // a damaged level counts as 10
      {3, 5, 0x04, 0, 0, 16, 3},                              // entry 17 is -2
      {3, 5, 0x04, 0, 0, 63, 7},                              // entry 0 is 9: level 3's own +2
      {20, 5, 0x04, 0, 0, 63, 0},                             // level 20's -6 stops at 0
      {25, 15, 0x04, 0, 8, 63, 15},                           // 15 + 8 - 8: one short of a riot
  };
  for (const Case& k : cases) {
    lay_ground();
    // The illness bits 0x20 are set to show that the unrest sum changes only the low four bits.
    house(30, 25, k.level, uint8_t(0x20 | k.unrest)).access = k.access;
    // Has to follow house(), which resets the whole cell.
    city_cell(30, 25).proximity = k.proximity;
    insurrection = k.insurrection;
    unrest_cursor = k.cursor;
    run_band(0, 0, 0);
    EXPECT_EQ(city_cell(30, 25).health, 0x20 | k.unrest_after) << "level " << k.level << " cursor " << k.cursor;
    EXPECT_EQ(unrest_cursor, (k.cursor + 1) & 63);
  }
}

TEST_F(FiresAndRiots, AHouseWhoseUnrestReaches16Riots) {
  struct Case {
    int32_t insurrection, after;
  } cases[] = {{10, 6}, {4, 2}, {2, 2}};
  for (const Case& k : cases) {
    lay_ground();
    clear_all_walkers();
    house(33, 27, 4, 15);
    insurrection = k.insurrection;
    unrest_cursor = 0;  // the next entry is +1
    // A pending message would suppress the riot's letter, and older letters would spoil the count
    // below.
    message_pending = 0;
    take_posted_kinds();
    music_mood = 0;
    run_band(0, 0, 0);
    EXPECT_EQ(insurrection, k.after) << k.insurrection;
    EXPECT_FALSE(is_house_code(city_cell(33, 27).code));
    // The ruined cell holds the rioter's index in walker1, which is how the new walker is found.
    const WalkerRecord& rioter = walkers[city_cell(33, 27).walker1];
    EXPECT_EQ(rioter.kind, WalkerKind::RIOTER);
    EXPECT_EQ(rioter.state, WalkerState::WAIT);
    EXPECT_EQ(rioter.queued_state, WalkerState::RIOT_IDLE);
    EXPECT_EQ(rioter.wait, 20);
    const std::vector<MessageSlot> posted = take_posted_messages();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].kind, 0x57);  // "Rioting!"
    // The message carries the cell's map offset, so it points to the place of the riot.
    EXPECT_EQ(posted[0].value, city_offset(33, 27));
    EXPECT_EQ(music_mood, 21);
  }
}

TEST_F(FiresAndRiots, ASecondRiotPostsNoSecondMessageWhileOneWaits) {
  // With nothing waiting, the first riot posts and the second stays silent; with a message already
  // waiting, neither posts.
  for (uint8_t waiting : {0, 1}) {
    lay_ground();
    clear_all_walkers();
    house(33, 27, 4, 15);
    house(35, 27, 4, 15);
    insurrection = 10;  // 6 after the first riot: enough for the second
    unrest_cursor = 0;
    take_posted_kinds();
    message_pending = waiting;
    run_band(0, 0, 0);
    EXPECT_EQ(take_posted_kinds().size(), waiting ? 0u : 1u);
    EXPECT_FALSE(is_house_code(city_cell(35, 27).code));
    EXPECT_NE(city_cell(35, 27).walker1, 0) << "the second rioter walks out all the same";
  }
}

TEST_F(FiresAndRiots, LargerHousesNeverRiot) {
  // Level 25 still takes part in the unrest test above; from 26 up the house is passed over.
  // Unrest 7 plus insurrection 10 would already make 17.
  for (int32_t level : {26, 29, 31}) {
    lay_ground();
    house(30, 25, level, 7);
    insurrection = 10;
    unrest_cursor = 5;
    run_band(0, 0, 0);
    EXPECT_EQ(city_cell(30, 25).health, 7) << level;
    // An unmoved cursor shows that these houses use up no table entry, so they do not shift the
    // nudges of smaller houses.
    EXPECT_EQ(unrest_cursor, 5);
  }
}

}  // namespace
