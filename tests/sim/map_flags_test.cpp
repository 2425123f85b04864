// SPDX-License-Identifier: MIT
// The flag lists, their cursors and their marks on the maps.
#include <gtest/gtest.h>

#include "game/sim/city_map.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/view/view_core.h"
#include "tests/support/map_fixture.h"

namespace {

using MapFlags = MapTest;

// Checks that the flag lists, their cursors and the scratch byte of the map cells stay in step. A
// toggle adds an offset to a list of 20 slots or takes it out again, and marks the cell at once;
// mark_flags_on_maps later rebuilds the marks from the lists, over whatever else the byte held.
// Event markers use the same byte, and markers_on_province chooses the map they are drawn on. The
// lists are globals, which some tests fill directly.
TEST_F(MapFlags, TogglingTwiceLeavesNoFlag) {
  const int32_t o = city_offset(12, 30);
  EXPECT_EQ(toggle_city_flag(o), 1);
  EXPECT_EQ(count_city_flags(), 1);
  EXPECT_EQ(city_cell(12, 30).scratch, MARK_CITY_FLAG);
  EXPECT_EQ(toggle_city_flag(o), 1);
  EXPECT_EQ(count_city_flags(), 0);
  EXPECT_EQ(city_cell(12, 30).scratch, 0);
  for (int32_t slot : city_flags.offset) EXPECT_EQ(slot, FLAG_FREE);
}

TEST_F(MapFlags, TwentyFlagsFillTheListAndARemovalFreesASlot) {
  for (int i = 0; i < 20; ++i) ASSERT_EQ(toggle_city_flag(city_offset(i, 1)), 1) << i;
  // The first flag lands in slot 1 and the twentieth wraps round to slot 0.
  EXPECT_EQ(city_flags.offset[1], city_offset(0, 1));  // the cursor steps before it stores
  EXPECT_EQ(city_flags.offset[0], city_offset(19, 1));
  EXPECT_EQ(toggle_city_flag(city_offset(40, 40)), 0);
  EXPECT_EQ(city_cell(40, 40).scratch, 0);
  // Flag i sits in slot i + 1, so removing (5, 1) frees slot 6, the one place the next flag can
  // go.
  remove_city_flag(city_offset(5, 1));
  EXPECT_EQ(city_flag_count, 19);
  EXPECT_EQ(toggle_city_flag(city_offset(40, 40)), 1);
  EXPECT_EQ(city_flags.offset[6], city_offset(40, 40));
}

TEST_F(MapFlags, TheEventPositionIsNeverFlagged) {
  // The toggle still answers 1 here, so a 1 alone does not show that a flag was stored; a full
  // list answers 0.
  set_event_marker(city_offset(3, 3));
  EXPECT_EQ(toggle_city_flag(city_offset(3, 3)), 1);
  EXPECT_EQ(count_city_flags(), 0);
  EXPECT_EQ(toggle_province_flag(city_offset(3, 3)), 1);
  EXPECT_EQ(count_province_flags(), 0);
}

TEST_F(MapFlags, NextFlagCyclesThroughTheUsedSlots) {
  EXPECT_EQ(next_city_flag(), 0);
  city_flags.offset[3] = city_offset(1, 1);
  city_flags.offset[7] = city_offset(2, 2);
  // From slot 3 the search skips the free slots to 7, then wraps past the end of the list back to
  // 3.
  city_flag_cursor = 3;
  const int expected[] = {7, 3, 7};
  for (int slot : expected) {
    EXPECT_EQ(next_city_flag(), 1);
    EXPECT_EQ(city_flag_cursor, slot);
  }
  event_markers.offset[0] = province_offset(4, 4);
  EXPECT_EQ(next_event_marker(), 1);
  EXPECT_EQ(event_marker_cursor, 0);
  EXPECT_EQ(next_province_flag(), 0);
}

TEST_F(MapFlags, TheDisplayMarksEveryListOnItsMap) {
  ASSERT_EQ(toggle_province_flag(province_offset(7, 8)), 1);
  EXPECT_EQ(province_cell(7, 8).scratch, 1);  // as the toggle writes it
  ASSERT_EQ(toggle_city_flag(city_offset(2, 2)), 1);
  set_event_marker(city_offset(9, 9));
  city_cell(50, 50).scratch = 6;  // a stale distance field
  // Cells without a flag must be cleared as well, or the old distance 6 would stay in the byte the
  // marks are read from.
  mark_flags_on_maps();
  EXPECT_EQ(flags_shown, 1);
  EXPECT_EQ(province_cell(7, 8).scratch, MARK_PROVINCE_FLAG);
  EXPECT_EQ(city_cell(2, 2).scratch, MARK_CITY_FLAG);
  EXPECT_EQ(city_cell(9, 9).scratch, MARK_EVENT);
  EXPECT_EQ(city_cell(50, 50).scratch, 0);

  markers_on_province = 1;
  set_event_marker(province_offset(1, 1));
  mark_flags_on_maps();
  EXPECT_EQ(province_cell(1, 1).scratch, MARK_EVENT);
}

TEST_F(MapFlags, OffsetsOffTheirMapAreNeverWritten) {
  // A city offset is out of the province map's range; the marks must stay inside each map.
  struct Case {
    const char* name;
    int32_t offset;
  } cases[] = {{"beyond the city map", 128000}, {"far beyond", 1 << 30}, {"negative", -40},
               {"inside a cell", 21}};
  for (const Case& c : cases) {
    reset_flags();
    city_flags.offset[0] = c.offset;
    province_flags.offset[0] = c.offset;
    event_markers.offset[0] = c.offset;
    mark_flags_on_maps();
    // Offset 21 lies in bytes 20 to 39, which are cell (1, 0), so a mark rounded down to a whole
    // cell would show up here.
    EXPECT_EQ(city_cell(1, 0).scratch, 0) << c.name;
    EXPECT_EQ(city_cell(1, 0).code, 0) << c.name;
    // Adding 20000000 gives an offset the list does not hold yet, so the toggle adds and does not
    // remove; with 1 << 30 the sum still fits an int32_t.
    EXPECT_EQ(toggle_city_flag(c.offset + 20000000), 1) << c.name;  // stored, though it marks nothing
  }
  reset_flags();
  markers_on_province = 1;
  // 127980 names the last city cell but lies far past the province map's 28800 bytes.
  event_markers.offset[0] = city_offset(79, 79);  // a city offset read as a province one
  mark_flags_on_maps();
  for (const ProvinceCell& cell : province_map) ASSERT_EQ(cell.scratch, 0);
}

TEST_F(MapFlags, HighlightIsClearedOnTheCurrentViewsMapOnly) {
  city_cell(5, 5).draw = 0x03;
  province_cell(5, 5).draw = 0x03;
  // With view 2 both maps keep bit 0x02; views 1 and 0 each clear it on their own map and leave
  // bit 0x01 alone.
  view_kind = 2;
  clear_highlight();
  EXPECT_EQ(city_cell(5, 5).draw, 0x03);
  view_kind = 1;
  clear_highlight();
  EXPECT_EQ(province_cell(5, 5).draw, 0x01);
  EXPECT_EQ(city_cell(5, 5).draw, 0x03);
  view_kind = 0;
  clear_highlight();
  EXPECT_EQ(city_cell(5, 5).draw, 0x01);
}

TEST_F(MapFlags, ResetFreesEverySlot) {
  // This toggle moves the cursor to slot 1, so the 0 checked at the end is the work of the reset.
  toggle_city_flag(city_offset(1, 1));
  flags_shown = 1;
  markers_on_province = 1;
  reset_flags();
  for (const FlagList* list : {&city_flags, &province_flags, &event_markers})
    for (int32_t slot : list->offset) EXPECT_EQ(slot, FLAG_FREE);
  EXPECT_EQ(flags_shown, 0);
  EXPECT_EQ(markers_on_province, 0);
  EXPECT_EQ(city_flag_cursor, 0);
}

}  // namespace
