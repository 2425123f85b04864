// SPDX-License-Identifier: MIT
// The walker and army tables: creation rules, slots, occupancy and the position queries.
#include <gtest/gtest.h>

#include <cstring>

#include "game/game_frame.h"
#include "game/random.h"
#include "game/sim/map_cursor.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/pointer_queries.h"
#include "game/ui/army_selection.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

using ObjectTables = MapTest;

// Compares raw bytes, padding included, so a record passes only when it was wiped as a whole; one
// leftover byte in any field fails it.
template <typename Record>
bool all_zero(const Record& r) {
  static const Record zero{};
  return std::memcmp(&r, &zero, sizeof r) == 0;
}

// R and F differ only in access bit 0x04, which is what lets the road access tests tell a plain
// road from one with forum access.
const CityLegend city_legend = {
    {'R', {.code = 90, .flags = CityFlag::ROAD}},
    {'F', {.code = 90, .flags = CityFlag::ROAD, .access = 0x04}},  // road with forum access
    {'g', {.code = 10}},
    {'h', {.code = 130, .flags = CityFlag::BUILDING}},
    {'T', {.code = 166, .flags = CityFlag::BUILDING}, 2},
};

// With road_only set, a cell needs the road bit 0x20, and gateways (0x24) and bridges (0x30) pass,
// while 0x21 and 0xa0 fail despite having it. Without it, bare ground and plain road pass, but a
// gateway or a road under an aqueduct does not.
TEST_F(ObjectTables, CreateWalkerFollowsTheCellRules) {
  struct Case {
    const char* name;
    uint8_t flags;
    int32_t road_only;
    int32_t created;
  } cases[] = {
      {"bare ground, any walker", 0x00, 0, 1},    {"bare ground, road walker", 0x00, 1, 0},
      {"road, road walker", 0x20, 1, 1},          {"road, any walker", 0x20, 0, 1},
      {"building part", 0x21, 1, 0},              {"wall", 0x02, 0, 0},
      {"deep water", 0x08, 0, 0},                 {"reservoir", 0xa0, 1, 0},
      {"gateway, road walker", 0x24, 1, 1},       {"gateway, any walker", 0x24, 0, 0},
      {"bridge, road walker", 0x30, 1, 1},        {"river, any walker", 0x10, 0, 0},
      {"aqueduct and road, any walker", 0x60, 0, 0}, {"aqueduct and road, road walker", 0x60, 1, 1},
  };
  for (const Case& c : cases) {
    // An empty table makes slot 1 the one each case would get, so walkers[1] can be checked for
    // both outcomes.
    reset_object_tables();
    city_cell(10, 10).flags = c.flags;
    // Marks from the previous case would count as walkers on the cell, so both are cleared before
    // the creation rule is tried again.
    city_cell(10, 10).walker1 = city_cell(10, 10).walker2 = 0;
    EXPECT_EQ(create_walker(WalkerKind::MARKET, 10, 10, c.road_only), c.created) << c.name;
    // A refused creation must also leave the slot unused, not just return 0.
    EXPECT_EQ(walkers[1].in_use, c.created) << c.name;
  }
}

TEST_F(ObjectTables, CreateWalkerRefusesOffTheMap) {
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {80, 5}, {5, 80}}) {
    EXPECT_EQ(create_walker(WalkerKind::FORUM, x, y, 0), 0) << x << "," << y;
  }
  // The last cell in both directions is still valid, so the refusals at 80 above mark the exact
  // limit.
  EXPECT_EQ(create_walker(WalkerKind::FORUM, 79, 79, 0), 1);
}

TEST_F(ObjectTables, ThirdWalkerOnACellIsRefused) {
  paint_city({"R"}, city_legend, 5, 6);
  ASSERT_EQ(create_walker(WalkerKind::FORUM, 5, 6, 1), 1);
  ASSERT_EQ(create_walker(WalkerKind::PRAEFECT, 5, 6, 1), 1);
  EXPECT_EQ(city_cell(5, 6).walker1, 1);
  EXPECT_EQ(city_cell(5, 6).walker2, 2);
  // Both marks of the cell are taken. The refusal must come without using up a slot, so walkers[3]
  // stays free and new_walker still names the last walker that was created.
  EXPECT_EQ(create_walker(WalkerKind::MARKET, 5, 6, 1), 0);
  EXPECT_EQ(walkers[3].in_use, 0);
  EXPECT_EQ(new_walker, 2);
}

TEST_F(ObjectTables, NewWalkerCarriesItsStartingFields) {
  months_played = 0x8005;  // the serial keeps 15 bits
  random7 = 3;
  // Column 79 is picked because 79 * 16 = 1264 does not fit in a byte, while row 3 gives 48, which
  // does.
  paint_city({"R"}, city_legend, 79, 3);
  ASSERT_EQ(create_walker(WalkerKind::DELIVERY, 79, 3, 1), 1);
  const WalkerRecord& w = walkers[new_walker];
  EXPECT_EQ(new_walker, 1);
  EXPECT_EQ(w.kind, WalkerKind::DELIVERY);
  EXPECT_EQ(w.x, 79);
  EXPECT_EQ(w.y, 3);
  EXPECT_EQ(w.dest_x, 79);
  EXPECT_EQ(w.dest_y, 3);
  EXPECT_EQ(load_i32(w.cell_offset), city_offset(79, 3));
  // 1264 - 4 * 256 = 240 is what remains in the byte.
  EXPECT_EQ(w.sub_x, uint8_t(79 * 16));  // low 8 bits only
  EXPECT_EQ(w.sub_y, 48);
  EXPECT_EQ(w.facing, 1);
  EXPECT_EQ(w.route_margin, 5);
  EXPECT_EQ(w.road_pace, 1);
  // months_played plus random7 is 0x8005 + 3 = 0x8008; dropping the top bit leaves 8.
  EXPECT_EQ(load_i16(w.serial), 8);
  EXPECT_EQ(w.state, 0);
  EXPECT_EQ(city_cell(79, 3).draw & DRAW_REDRAW, DRAW_REDRAW);
}

// Each creation moves both counters on, whatever the kind. That is why alternating kinds get 0, 1,
// 2, 3 and not 0, 0, 1, 1.
TEST_F(ObjectTables, SpriteVariantsComeFromTwoCountersThatBothAdvance) {
  const uint8_t kinds[] = {WalkerKind::FORUM, WalkerKind::ATTACKER, WalkerKind::FORUM, WalkerKind::ATTACKER};
  const uint8_t expected[] = {0, 1, 2, 3};
  for (int i = 0; i < 4; ++i) ASSERT_EQ(create_walker(kinds[i], i, 0, 0), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(walkers[i + 1].sprite_variant, expected[i]) << i;
  // These fill slots 5 to 20. Slot 17 is the 17th creation, so its counter stands at 16 and wraps
  // to 0.
  for (int i = 4; i < 20; ++i) ASSERT_EQ(create_walker(WalkerKind::ATTACKER, i, 0, 0), 1);
  EXPECT_EQ(walkers[17].sprite_variant, 0);  // the attackers' counter wrapped at 16
  ASSERT_EQ(create_walker(WalkerKind::FORUM, 0, 1, 0), 1);
  // Twenty creations came before this one, and the counter used for this kind has not wrapped at
  // 16 as the attackers' did.
  EXPECT_EQ(walkers[21].sprite_variant, 20);
}

TEST_F(ObjectTables, WalkerSlotsAreLowestFreeAndAFullTableYieldsZero) {
  // One walker per cell, over rows 0 and 1 and half of row 2, so only the size of the table can
  // cause the refusal that follows.
  for (int i = 0; i < 200; ++i) ASSERT_EQ(create_walker(WalkerKind::FORUM, i % 80, i / 80, 0), 1) << i;
  EXPECT_EQ(new_walker, 200);
  EXPECT_EQ(create_walker(WalkerKind::FORUM, 0, 10, 0), 0);
  EXPECT_EQ(new_walker, 200);

  // Walker 57 was made at i = 56, so its mark is on cell (56, 0).
  delete_walker(57);
  EXPECT_TRUE(all_zero(walkers[57]));
  EXPECT_EQ(city_cell(56, 0).walker1, 0);
  // The same cell was refused while the table was full, which shows that the missing slot was the
  // cause, not the ground.
  ASSERT_EQ(create_walker(WalkerKind::RIOTER, 0, 10, 0), 1);
  EXPECT_EQ(new_walker, 57);
  EXPECT_TRUE(all_zero(walkers[0]));  // slot 0 is never given out
}

TEST_F(ObjectTables, DeleteWalkerClearsOnlyItsOwnCellSlot) {
  ASSERT_EQ(create_walker(WalkerKind::FORUM, 4, 4, 0), 1);
  ASSERT_EQ(create_walker(WalkerKind::FORUM, 4, 4, 0), 1);
  // Walker 1 holds the first mark and walker 2 the second. Deleting walker 1 must not move walker
  // 2 down into the gap.
  delete_walker(1);
  EXPECT_EQ(city_cell(4, 4).walker1, 0);
  EXPECT_EQ(city_cell(4, 4).walker2, 2);
  ASSERT_EQ(create_walker(WalkerKind::FORUM, 4, 4, 0), 1);  // the free first slot takes it
  EXPECT_EQ(city_cell(4, 4).walker1, 1);
  clear_all_walkers();
  EXPECT_EQ(city_cell(4, 4).walker1, 0);
  EXPECT_EQ(city_cell(4, 4).walker2, 0);
  for (const WalkerRecord& w : walkers) EXPECT_TRUE(all_zero(w));
}

TEST_F(ObjectTables, OccupancyRebuildDropsTheThirdWalker) {
  for (int i = 0; i < 3; ++i) ASSERT_EQ(create_walker(WalkerKind::FORUM, 1 + i, 1, 0), 1);
  // Walkers 2 and 3 step onto walker 1's cell, as a move may leave them.
  for (int slot : {2, 3}) {
    // The position is written straight into the record, with y already 1, so the map marks stay
    // out of date until the rebuild: (2, 1) still names walker 2 and (1, 1) only walker 1.
    walkers[slot].x = 1;
    store_i32(walkers[slot].cell_offset, city_offset(1, 1));
  }
  city_cell(7, 7).walker1 = 99;  // a stale mark
  rebuild_walker_occupancy();
  EXPECT_EQ(city_cell(1, 1).walker1, 1);
  EXPECT_EQ(city_cell(1, 1).walker2, 2);
  // A cell has room for two marks, so the third walker is deleted altogether instead of living on
  // without a mark.
  EXPECT_TRUE(all_zero(walkers[3]));
  EXPECT_EQ(city_cell(7, 7).walker1, 0);
  EXPECT_EQ(city_cell(2, 1).walker1, 0);
}

// On the W and t cells the army byte holds site data and not an army slot. Code that writes or
// clears army marks has to leave those cells alone.
const ProvinceLegend province_legend = {
    {'g', {.code = 16}},
    {'~', {.code = 40, .flags = ProvinceFlag::WATER}},
    {'=', {.code = 40, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}},
    {'r', {.code = 160, .flags = ProvinceFlag::ROAD}},
    {'m', {.code = 24, .flags = ProvinceFlag::ROCKY}},
    {'W', {.code = 212, .flags = ProvinceFlag::SITE, .army = 0x35}},  // warehouse: 5 units of good 3
    {'t', {.code = 232, .flags = ProvinceFlag::SITE, .army = 0x02}},  // town with its own bits
};

// The picture puts ground, water, closed water, road and rock at columns 10 to 14. Road and rock
// pass rule 2, so neither flag lies within 0x1f, and closed water still counts as water for rule
// 1.
TEST_F(ObjectTables, CreateArmyFollowsTheTerrainRule) {
  paint_province({"g~=rm"}, province_legend, 10, 10);
  struct Case {
    int x, rule, created;
  } cases[] = {{10, 1, 0}, {11, 1, 1}, {12, 1, 1}, {13, 1, 0},  // rule 1: water only
               {10, 2, 1}, {11, 2, 0}, {13, 2, 1}, {14, 2, 1},  // rule 2: none of 0x1f
               {13, 0, 1}, {12, 7, 1}};                          // any other rule: any cell
  for (const Case& c : cases) {
    reset_object_tables();
    // A cell with an army on it refuses another, so a mark left by the previous case would hide
    // the result of the terrain rule.
    for (int x = 10; x < 15; ++x) province_cell(x, 10).army = 0;
    EXPECT_EQ(create_army(ArmyKind::RAIDERS, c.x, 10, c.rule), c.created) << c.x << " rule " << c.rule;
  }
}

TEST_F(ObjectTables, CreateArmyNeverGivesSlot25) {
  for (int i = 0; i < 24; ++i) ASSERT_EQ(create_army(ArmyKind::LEGION, i, 0, 0), 1) << i;
  EXPECT_EQ(new_army, 24);
  // Cell (30, 0) is empty and rule 0 takes any terrain, so the refusal comes from the slots alone:
  // 1 to 24 are in use and 25 is held back.
  EXPECT_EQ(create_army(ArmyKind::LEGION, 30, 0, 0), 0);
  EXPECT_EQ(armies[25].slot_state, ArmySlot::FREE);
  EXPECT_EQ(province_cell(30, 0).army, 0);
}

TEST_F(ObjectTables, NewArmyCarriesItsStartingFields) {
  months_played = 9;
  random7 = 0x7f;
  ASSERT_EQ(create_army(ArmyKind::ENEMY_SHIP, 59, 2, 0), 1);
  const ArmyRecord& a = armies[1];
  const int32_t offset = province_offset(59, 2);
  EXPECT_EQ(a.slot_state, ArmySlot::ACTIVE);
  EXPECT_EQ(a.morale, 2);
  EXPECT_EQ(a.kind, ArmyKind::ENEMY_SHIP);
  EXPECT_EQ(load_i32(a.cell_offset), offset);
  EXPECT_EQ(load_i32(a.previous_offset), offset);
  // Current, previous and home cell all begin as the creation cell. They part later: movement
  // changes the first two, and the fort lookups search by home.
  EXPECT_EQ(load_i32(a.home_offset), offset);
  EXPECT_EQ(a.dest_x, 59);
  // 59 * 16 = 944, which leaves 176 in the byte.
  EXPECT_EQ(a.sub_x, uint8_t(59 * 16));
  EXPECT_EQ(a.facing, 1);
  EXPECT_EQ(a.wait_reset, 5);
  EXPECT_EQ(a.move_flags, 1);
  // 9 + 127 = 136, which has to be kept in more than a signed byte.
  EXPECT_EQ(load_i16(a.serial), 9 + 0x7f);
  EXPECT_EQ(province_cell(59, 2).army, 1);
  EXPECT_EQ(province_cell(59, 2).draw & DRAW_REDRAW, DRAW_REDRAW);
  // Rule 0 accepts any terrain, so only the mark of army 1 can refuse this.
  EXPECT_EQ(create_army(ArmyKind::RAIDERS, 59, 2, 0), 0);  // the cell is taken
}

TEST_F(ObjectTables, ArmyMarksNeverTouchSiteBitsOrCellZero) {
  paint_province({"gW", "t."}, province_legend, 0, 0);
  // Both armies are created on open cells and then moved by writing their offsets, which puts them
  // on the sites without passing through any code that sets marks.
  ASSERT_EQ(create_army(ArmyKind::LEGION, 5, 5, 0), 1);
  ASSERT_EQ(create_army(ArmyKind::RAIDERS, 6, 5, 0), 1);
  // Army 2 stands on the warehouse and army 1 on the town; the occupancy rebuild must not
  // write their slots over the stock and the site bits.
  store_i32(armies[1].cell_offset, province_offset(0, 1));
  store_i32(armies[2].cell_offset, province_offset(1, 0));
  rebuild_army_occupancy();
  EXPECT_EQ(province_cell(1, 0).army, 0x35);
  EXPECT_EQ(province_cell(0, 1).army, 0x02);
  EXPECT_EQ(province_cell(5, 5).army, 0);  // the old marks are gone

  province_cell(0, 0).army = 7;  // an army mark on cell (0, 0) that free slots must leave alone
  // Deletion normally clears the mark under an army. Here that byte is the site's own data, so it
  // must survive this too.
  delete_army(2);
  delete_army(1);
  EXPECT_EQ(province_cell(1, 0).army, 0x35);
  EXPECT_EQ(province_cell(0, 1).army, 0x02);
  clear_all_armies();
  // A wiped record has offset 0, which is cell (0, 0). If clearing did not skip free slots, each
  // of them would wipe the mark there.
  EXPECT_EQ(province_cell(0, 0).army, 7);
  for (const ArmyRecord& a : armies) EXPECT_TRUE(all_zero(a));
}

TEST_F(ObjectTables, ArmyOccupancyRebuildKeepsTheFirstArmyOnACell) {
  ASSERT_EQ(create_army(ArmyKind::LEGION, 3, 3, 0), 1);
  ASSERT_EQ(create_army(ArmyKind::LEGION, 4, 3, 0), 1);
  // Army 2 now shares the cell of army 1, whose lower slot wins the single mark.
  store_i32(armies[2].cell_offset, province_offset(3, 3));
  armies[2].slot_state = ArmySlot::PENDING;  // any non-free state is written
  // create_army does not hand out slot 25, but the rebuild still covers it, so it is filled by
  // hand here.
  armies[25].slot_state = ArmySlot::ACTIVE;
  store_i32(armies[25].cell_offset, province_offset(9, 9));
  rebuild_army_occupancy();
  EXPECT_EQ(province_cell(3, 3).army, 1);
  EXPECT_EQ(province_cell(4, 3).army, 0);
  EXPECT_EQ(province_cell(9, 9).army, 25);
}

TEST_F(ObjectTables, PendingArmyStatesSettleRemoveAndRevert) {
  for (int i = 0; i < 4; ++i) ASSERT_EQ(create_army(ArmyKind::LEGION, i, 8, 0), 1);
  armies[1].slot_state = ArmySlot::PENDING;
  armies[2].slot_state = ArmySlot::REMOVING;
  // Settling turns PENDING into ACTIVE and leaves REMOVING armies for remove_marked_armies, so the
  // two calls together make a change final.
  EXPECT_EQ(settle_army_states(), 1);
  EXPECT_EQ(armies[1].slot_state, ArmySlot::ACTIVE);
  remove_marked_armies();
  EXPECT_TRUE(all_zero(armies[2]));
  EXPECT_EQ(province_cell(1, 8).army, 0);
  EXPECT_EQ(settle_army_states(), 0);

  armies[3].slot_state = ArmySlot::PENDING;
  armies[4].slot_state = ArmySlot::REMOVING;
  // Reverting is the opposite of settling and removing: the pending army is wiped and the one
  // marked for removal becomes active again.
  revert_army_states();
  EXPECT_TRUE(all_zero(armies[3]));
  EXPECT_EQ(armies[4].slot_state, ArmySlot::ACTIVE);
}

TEST_F(ObjectTables, FortLookupsFindTheFirstActiveArmyByHome) {
  ASSERT_EQ(create_army(ArmyKind::LEGION, 2, 2, 0), 1);
  ASSERT_EQ(create_army(ArmyKind::LEGION, 3, 2, 0), 1);
  const int32_t fort = province_offset(20, 20);
  // Army 2 stands on (3, 2) but has its home at (20, 20), so a lookup that went by position would
  // miss it.
  store_i32(armies[2].home_offset, fort);
  armies[2].legion = 4;
  EXPECT_EQ(legion_number_at(fort), 4);
  EXPECT_EQ(legion_number_at(province_offset(21, 20)), 0);
  // The return value is the army's slot, 2, and not its legion number, 4.
  EXPECT_EQ(mark_army_at(fort), 2);
  EXPECT_EQ(armies[2].slot_state, ArmySlot::REMOVING);
  EXPECT_EQ(mark_army_at(fort), ARMY_NONE);  // no longer active
  EXPECT_EQ(legion_number_at(fort), 0);
}

TEST_F(ObjectTables, RoadAccessLooksAlongTheSidesButNotTheCorners) {
  struct Case {
    const char* name;
    std::initializer_list<std::string_view> picture;
    int32_t any;
    int32_t expected;
  } cases[] = {
      {"road above", {".R..", ".TT.", ".TT.", "...."}, 1, 1},
      {"road below", {"....", ".TT.", ".TT.", "..R."}, 1, 1},
      {"road left", {"....", "RTT.", ".TT.", "...."}, 1, 1},
      {"road right", {"....", ".TT.", ".TTR", "...."}, 1, 1},
      {"corner only", {"R..R", ".TT.", ".TT.", "R..R"}, 1, 0},
      {"no forum access", {".R..", ".TT.", ".TT.", "...."}, 0, 0},
      {"forum access", {"..F.", ".TT.", ".TT.", "...."}, 0, 1},
  };
  for (const Case& c : cases) {
    // Clears the roads of the previous picture, which could otherwise give access to this one.
    reset_city_map();
    paint_city(c.picture, city_legend, 10, 10);
    // The pictures start at (10, 10), so the 2 by 2 footprint begins at (11, 11), and cell_cursor
    // has to name that same cell. With any set to 0, only a road with forum access counts.
    cell_cursor = city_offset(11, 11);
    EXPECT_EQ(has_road_access(11, 11, 2, c.any), c.expected) << c.name << "\n" << city_picture(city_legend, 10, 10, 4, 4);
  }
}

TEST_F(ObjectTables, RoadAccessSkipsSidesBeyondTheMapEdge) {
  // A footprint on row 0 has no row above; the road on row 79 is not "above" it.
  paint_city({"R"}, city_legend, 5, 79);
  paint_city({"TT", "TT"}, city_legend, 5, 0);
  cell_cursor = city_offset(5, 0);
  EXPECT_EQ(has_road_access(5, 0, 2, 1), 0);
  // The footprint covers columns 5 and 6, so (7, 1) touches its right side on the lower row.
  paint_city({"R"}, city_legend, 7, 1);
  EXPECT_EQ(has_road_access(5, 0, 2, 1), 1);
}

// Directions run clockwise from 0 for straight up to 7 for up and left. Only the signs count: (0,
// 7) is 5 to the left and 2 down, not a true diagonal, and still gives 5.
TEST(DirectionBetween, FollowsTheSignsOfTheDifference) {
  struct Case {
    int x2, y2, expected;
  } cases[] = {{5, 0, 0}, {9, 1, 1}, {9, 5, 2}, {6, 6, 3}, {5, 9, 4}, {0, 7, 5}, {1, 5, 6}, {4, 4, 7}};
  for (const Case& c : cases) EXPECT_EQ(direction_between(5, 5, c.x2, c.y2, 3), c.expected) << c.x2 << "," << c.y2;
  // Equal points give 8 plus the last argument: 8 + 3 = 11, and 8 + 0 = 8 below.
  EXPECT_EQ(direction_between(5, 5, 5, 5, 3), 11);
  EXPECT_EQ(direction_between(5, 5, 5, 5, 0), 8);
}

// Fills the slot directly and sets no map mark, as the distance queries work from the screen
// position.
void place_drawn_army(int slot, uint8_t kind, int16_t sx, int16_t sy) {
  armies[slot].slot_state = ArmySlot::ACTIVE;
  armies[slot].kind = kind;
  store_i16(armies[slot].screen_x, sx);
  store_i16(armies[slot].screen_y, sy);
}

TEST_F(ObjectTables, NearestArmiesUseScreenDistanceAndKeepTheLowerSlotOnTies) {
  place_drawn_army(3, ArmyKind::LEGION, 100, 100);
  place_drawn_army(5, ArmyKind::LEGION, 110, 90);    // distance 10, as slot 3
  place_drawn_army(6, ArmyKind::LEGION, 0, 105);     // not drawn: x is 0
  place_drawn_army(7, ArmyKind::RAIDERS, 104, 101);
  place_drawn_army(8, ArmyKind::MERCHANT_SHIP, 100, 100);
  // Slot 3 is 10 away across and slot 5 is 10 away down, a tie that goes to the lower slot.
  EXPECT_EQ(nearest_player_army(110, 100), 10);
  EXPECT_EQ(selected_army, 3);
  // Slot 7 is off by 4 and 1, and the larger counts. The merchant ship at distance 0 is not taken
  // for an enemy.
  EXPECT_EQ(nearest_enemy_army(100, 100), 4);
  EXPECT_EQ(nearest_enemy, 7);
  armies[7].slot_state = ArmySlot::PENDING;
  // Only active armies are considered. With none left the distance is 9999 and the slot is reset
  // to 0, so an old result cannot linger.
  EXPECT_EQ(nearest_enemy_army(100, 100), 9999);
  EXPECT_EQ(nearest_enemy, 0);
  // Off by 10 both ways gives 10, the larger difference, not the sum. A free slot gives 999,
  // unlike the 9999 of the searches.
  EXPECT_EQ(army_distance(5, 100, 100), 10);
  EXPECT_EQ(army_distance(9, 100, 100), 999);
}

TEST_F(ObjectTables, HoveredArmyIsTheOneOnOrJustLeavingTheCell) {
  view_kind = 1;
  ui_mode = 0;
  cursor_on_map = 1;
  cursor_map_offset = province_offset(10, 10);
  ASSERT_EQ(create_army(ArmyKind::LEGION, 10, 10, 0), 1);
  update_hovered_army();
  EXPECT_EQ(hovered_army, 1);

  // Army 1 moves on to (11, 10) and keeps (10, 10) as its previous cell.
  province_cell(10, 10).army = 0;
  province_cell(11, 10).army = 1;
  store_i32(armies[1].cell_offset, province_offset(11, 10));
  // The cell under the cursor has no mark now, so the army can only be found through its
  // previous_offset.
  update_hovered_army();
  EXPECT_EQ(hovered_army, 1);

  // hovered_army is still 1 on entry, so these views must reset it and not merely skip the search.
  for (uint8_t kind : {uint8_t(0), uint8_t(2)}) {
    view_kind = kind;
    update_hovered_army();
    EXPECT_EQ(hovered_army, 0) << "view " << int(kind);
  }
  view_kind = 1;
  ui_mode = 4;
  update_hovered_army();
  EXPECT_EQ(hovered_army, 0);
}

TEST_F(ObjectTables, CursorCellAndBorderFollowTheCurrentMap) {
  map_width = map_height = 60;
  map_cell_size = 8;
  cursor_map_offset = province_offset(7, 12);
  update_cursor_cell();
  // The index is 12 * 60 + 7 = 727. It counts cells, while cursor_map_offset counts bytes, at 8 to
  // a cell.
  EXPECT_EQ(cursor_cell, 12 * 60 + 7);
  EXPECT_EQ(cursor_column, 7);
  EXPECT_EQ(cursor_row, 12);
  EXPECT_EQ(is_border_cell(0, 30), 1);
  EXPECT_EQ(is_border_cell(59, 30), 1);
  EXPECT_EQ(is_border_cell(30, 59), 1);
  EXPECT_EQ(is_border_cell(58, 58), 0);
}

}  // namespace
