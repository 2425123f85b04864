// SPDX-License-Identifier: MIT
// Construction at the cursor on the real host: scripted presses, held moves and releases on the
// city and province maps, with what each drag lays, what it charges and what it asks.
#include "game/ui/construction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <vector>
#include <string>

#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/settings_files.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_undo.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/build_tools.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/game_frame.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "tests/support/posted_messages.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/map_drag.h"

// Cells name only the bytes a case sets; the rest are 0.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace map_drag;
using ConstructionTest = ShellTest;

constexpr int32_t START_TREASURY = 1000;
constexpr uint8_t GROUND = CityCode::GROUND_FIRST;

void fresh_city_map(uint8_t ground = GROUND) {
  for (CityCell& c : city_map) c = CityCell{.code = ground};
}

void fresh_books() {
  treasury = START_TREASURY;
  construction_to_date = 0;
  reset_call_log();
  build_warning_posted = 0;
}

// The city view as a new game shows it, on grass, the clock stopped.
void enter_city() {
  ShellTest::start_graphics();
  reset_view_state();
  enter_view_mode();
  settings.game_speed = 0;
  settings.city_only_mode = 0;
  fresh_city_map();
  fresh_books();
}

void enter_province() {
  enter_city();
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = ProvinceCode::GRASSLAND_FIRST};
  city_province_offset = province_offset(30, 30);
  switch_to_province_view();
  settings.game_speed = 0;
}

int32_t city_cells_with(uint8_t flag) {
  int32_t n = 0;
  for (const CityCell& c : city_map) n += (c.flags & flag) != 0;
  return n;
}


// The map still what the press saw: the undo snapshot holds it.
bool city_equals_snapshot() { return std::memcmp(city_map, work_buffer + UNDO_CITY_AT, CITY_MAP_BYTES) == 0; }

// Houses along row 45 from column 30 to 59: a road from row 44 to row 46 goes round at column 60.
void houses_across_row_45() {
  for (int32_t x = 30; x < 60; ++x) city_cell(x, 45) = CityCell{.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING};
}

TEST_F(ConstructionTest, RoadsChargeTheirCellsAndTheGroundTheyClear) {
  const GameRun run = run_game([] {
    enter_city();
    const struct {
      const char* what;
      uint8_t ground;
      bool houses;
      Point from, to;
      int32_t cells, cost;
    } cases[] = {
        {"ten cells of uncleared ground", GROUND, false, {47, 44}, {56, 44}, 10, 10 * 5 + 10 * 1},
        {"ten cells of cleared land", CityCode::CLEARED_FIRST, false, {47, 44}, {56, 44}, 10, 10 * 5},
        {"twenty steps round the houses", GROUND, true, {50, 44}, {52, 46}, 21, 21 * 5 + 21 * 1},
        {"twenty-one steps round the houses", GROUND, true, {50, 44}, {51, 46}, 0, 0},
    };
    for (const auto& c : cases) {
      fresh_city_map(c.ground);
      if (c.houses) houses_across_row_45();
      fresh_books();
      select_road_tool();
      drag({c.from, c.to});
      EXPECT_EQ(city_cells_with(CityFlag::ROAD), c.cells) << c.what;
      EXPECT_EQ(treasury, START_TREASURY - c.cost) << c.what;
      EXPECT_EQ(construction_to_date, c.cost) << c.what;
    }

    // Held out to ten cells and back to five: the road and its charge follow the pointer.
    fresh_city_map();
    fresh_books();
    pointer_to(47, 44, LEFT);
    pointer_to(56, 44, LEFT);
    EXPECT_EQ(treasury, START_TREASURY - 60);
    EXPECT_EQ(placement_cost, 60);
    pointer_to(51, 44, LEFT);
    EXPECT_EQ(treasury, START_TREASURY - 30);
    EXPECT_EQ(city_cells_with(CityFlag::ROAD), 5);
    for (int32_t x = 47; x <= 51; ++x) EXPECT_EQ(city_cell(x, 44).code, 83) << x;  // east-west
    pointer_to(51, 44, 0);
    EXPECT_EQ(construction_to_date, 30);
    EXPECT_EQ(treasury, START_TREASURY - 30);
  });
  EXPECT_EQ(run.result, 1);
}

// A road across a straight wall turns it into a gateway there; across a corner it is refused
// and charges nothing (a corner cannot be a gateway).
TEST_F(ConstructionTest, RoadsCrossAStraightWallAtAGatewayButNotACorner) {
  const GameRun run = run_game([] {
    enter_city();
    const CityCell wall{.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL};
    const struct {
      const char* what;
      uint8_t crossed;
      int32_t cells, cost;
      uint8_t crossing_code, crossing_flags;
    } cases[] = {
        {"straight wall", CityCode::WALL_FIRST, 9, 9 * 5 + 8 * 1, CityCode::GATEWAY, CityFlag::TOWER | CityFlag::ROAD},
        {"wall corner", 195, 0, 0, 195, CityFlag::WALL},
    };
    for (const auto& c : cases) {
      fresh_city_map();
      for (int32_t y = 40; y <= 48; ++y) city_cell(52, y) = wall;
      city_cell(52, 44).code = c.crossed;
      fresh_books();
      select_road_tool();
      drag({{48, 44}, {56, 44}});
      EXPECT_EQ(city_cells_with(CityFlag::ROAD), c.cells) << c.what;
      EXPECT_EQ(city_cell(52, 44).code, c.crossing_code) << c.what;
      EXPECT_EQ(city_cell(52, 44).flags, c.crossing_flags) << c.what;
      EXPECT_EQ(treasury, START_TREASURY - c.cost) << c.what;
      EXPECT_EQ(construction_to_date, c.cost) << c.what;
    }
  });
  EXPECT_EQ(run.result, 1);
}

// From (50, 44) to (53, 41) a wall turns once. Looking south first it would turn beside a tower
// at (54, 44) into a T, which no wall tile allows: each failed update leaves the map as the press
// found it and looks first in the next direction, until looking west it turns at (50, 41).
TEST_F(ConstructionTest, AFailedWallUpdateLeavesTheMapAndTriesTheNextDirection) {
  const GameRun run = run_game([] {
    enter_city();
    city_cell(54, 44) = CityCell{.code = CityCode::TOWER, .flags = CityFlag::TOWER};
    select_wall_tool();
    pointer_to(50, 44, LEFT);  // a lone wall on the press cell fails too
    EXPECT_EQ(placement_failed, 1);
    pointer_to(53, 41, LEFT);
    EXPECT_EQ(placement_failed, 1);
    EXPECT_TRUE(city_equals_snapshot());
    EXPECT_EQ(treasury, START_TREASURY);
    frame();
    frame();
    EXPECT_EQ(placement_failed, 2);  // building
    for (int32_t x = 50; x <= 53; ++x) EXPECT_NE(city_cell(x, 41).flags & CityFlag::WALL, 0) << x;
    for (int32_t y = 42; y <= 44; ++y) EXPECT_NE(city_cell(50, y).flags & CityFlag::WALL, 0) << y;
    EXPECT_EQ(city_cell(50, 41).code, 196);  // the corner joining east and south
    EXPECT_EQ(city_cells_with(CityFlag::WALL), 7);
    pointer_to(53, 41, 0);
    EXPECT_EQ(construction_to_date, 7 * 20 + 7 * 1);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(ConstructionTest, HutsChargeEachFreeCellAndACircusOnlyWhenBothHalvesStand) {
  const GameRun run = run_game([] {
    enter_city();
    // Huts over a 3 x 3 rectangle with a road through its middle cell.
    city_cell(49, 45) = CityCell{.code = 83, .flags = CityFlag::ROAD};
    select_tent_tool();
    drag({{48, 44}, {50, 46}});
    int32_t huts = 0;
    for (const CityCell& c : city_map) huts += c.code == CityCode::HOUSE_FIRST;
    EXPECT_EQ(huts, 8);
    EXPECT_EQ(construction_to_date, 8 * city_prices[30] + 8 * 1);

    // Orientation 0: the circus's second half lies three rows on from the first.
    const struct {
      const char* what;
      bool blocked;
      int32_t cost;
    } cases[] = {{"both halves fit", false, city_prices[27] + 18 * 1}, {"the second half is blocked", true, 0}};
    for (const auto& c : cases) {
      fresh_city_map();
      if (c.blocked) city_cell(50, 50) = CityCell{.code = 83, .flags = CityFlag::ROAD};
      fresh_books();
      select_circus_tool();
      const Point at = screen_of(48, 45);
      pointer_at(at, LEFT);
      pointer_at(at, 0);
      int32_t halves = 0;
      for (const CityCell& cell : city_map) halves += cell.code == 233 || cell.code == 234;
      EXPECT_EQ(halves, c.blocked ? 0 : 18) << c.what;
      EXPECT_EQ(construction_to_date, c.cost) << c.what;
      EXPECT_EQ(treasury, START_TREASURY - c.cost) << c.what;
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(ConstructionTest, TooFewConstructionPlebsBuildNothingAndSayItOnce) {
  const GameRun run = run_game([] {
    enter_city();
    job_slots.slot[Job::CONSTRUCTION] = 5;
    job_slots.slot[Job::CONSTRUCTION + 1] = 20;
    select_road_tool();
    pointer_to(47, 44, LEFT);
    pointer_to(52, 44, LEFT);
    frame();
    // Read while the button is held, before a frame's message window would show it.
    EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{'e'});  // "Insufficient Plebs", once
    pointer_to(52, 44, 0);
    EXPECT_EQ(city_cells_with(CityFlag::ROAD), 0);
    EXPECT_EQ(treasury, START_TREASURY);
  });
  EXPECT_EQ(run.result, 1);
}

// "Clear Aqueduct?" on a road over an aqueduct: the question takes the release with it, so the
// clear is booked at the answer.
TEST_F(ConstructionTest, ClearingARoadOverAnAqueductAsksAndBooksTheAnswer) {
  const GameRun run = run_game([] {
    enter_city();
    const struct {
      const char* what;
      Point answer;
      uint8_t flags;
      int32_t cost;
    } cases[] = {{"no: the road goes", NO_AT_160, CityFlag::AQUEDUCT, 0}, {"yes: both go", YES_AT_160, 0, 1}};
    for (const auto& c : cases) {
      fresh_city_map();
      city_cell(50, 44) = CityCell{.code = CityCode::AQUEDUCT_ROAD_FIRST, .flags = CityFlag::ROAD | CityFlag::AQUEDUCT};
      fresh_books();
      select_clear_tool();
      const Point at = screen_of(50, 44);
      pointer_at(at, 0);
      // The press opens the question inside its frame; it waits for the press's release first.
      after_presents(2, [at] { ShellTest::host().set_pointer(at.x, at.y, 0); });
      answer_next_question(c.answer);
      ShellTest::host().set_pointer(at.x, at.y, LEFT);
      frame();
      frame();
      frame();
      EXPECT_EQ(city_cell(50, 44).flags, c.flags) << c.what;
      EXPECT_EQ(construction_to_date, c.cost) << c.what;
      EXPECT_EQ(treasury, START_TREASURY - c.cost) << c.what;
      EXPECT_EQ(drag_under_way, 0) << c.what;
    }
  });
  EXPECT_EQ(run.result, 1);
}

// Row `row` (1-based) of the farm's goods pop-up, which opens at the pointer less (80, 80) with
// its rows 20 pixels apart from 7 pixels down.
Point popup_row(Point pointer, int32_t row) {
  return {std::max(pointer.x - 80, 0) + 20, std::max(pointer.y - 80, 24) + 15 + 20 * (row - 1)};
}

// The release of a press at `at`, with a click into the pop-up it opens and the answer to the
// question that follows.
void release_answering(Point at, const Point* popup_row, int32_t popup_button, const Point* answer) {
  if (popup_row != nullptr) click_after(3, *popup_row, popup_button);
  if (answer != nullptr) answer_next_question(*answer);
  ShellTest::host().set_pointer(at.x, at.y, 0);
  for (int32_t i = 0; i < 3; ++i) frame();
}

TEST_F(ConstructionTest, AFarmWithoutItsGoodIsRefundedAndOneWithItOffersTheWarehouse) {
  const GameRun run = run_game([] {
    enter_province();
    for (int32_t y = 31; y <= 32; ++y)
      for (int32_t x = 31; x <= 32; ++x) province_cell(x, y).flags = ProvinceFlag::MEADOW;
    current_province = 0;  // its farms grow goods 0 and 1

    select_farm_tool();
    const Point farm = screen_of(31, 31);
    pointer_at(farm, LEFT);
    EXPECT_EQ(province_cell(31, 31).code, ProvinceCode::FARM_FIRST);
    EXPECT_EQ(treasury, START_TREASURY - province_prices[6]);
    const Point row = popup_row(farm, 2);
    release_answering(farm, &row, RIGHT, nullptr);  // the pop-up closed unanswered
    EXPECT_EQ(province_cell(31, 31).code, ProvinceCode::GRASSLAND_FIRST);
    EXPECT_EQ(treasury, START_TREASURY);
    EXPECT_EQ(construction_to_date, 0);
    EXPECT_EQ(province_tool, 37);  // the tool stays chosen

    pointer_at(farm, LEFT);
    release_answering(farm, &row, LEFT, &YES_AT_160);
    EXPECT_EQ(province_cell(31, 31).code, ProvinceCode::FARM_FIRST);
    EXPECT_EQ(province_cell(31, 31).army >> 4, 1);  // the second row's good, in the anchor
    EXPECT_EQ(construction_to_date, province_prices[6]);
    EXPECT_EQ(treasury, START_TREASURY - province_prices[6]);
    EXPECT_EQ(province_tool, 36);  // the warehouse tool taken
    EXPECT_EQ(offer_work_camp, 1);

    // The warehouse beside the farm then offers the work camp.
    const Point warehouse = screen_of(33, 31);
    pointer_at(warehouse, LEFT);
    release_answering(warehouse, nullptr, LEFT, &YES_AT_160);
    EXPECT_EQ(province_cell(33, 31).code, ProvinceCode::WAREHOUSE);
    EXPECT_EQ(construction_to_date, province_prices[6] + province_prices[8]);
    EXPECT_EQ(province_tool, 35);
    EXPECT_EQ(offer_work_camp, 0);
  });
  EXPECT_EQ(run.result, 1);
}

void put_legion(int32_t slot, int32_t number, int32_t x, int32_t y) {
  ArmyRecord& a = armies[slot];
  a = ArmyRecord{};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = ArmyKind::LEGION;
  a.legion = int8_t(number);
  a.x = a.dest_x = uint8_t(x);
  a.y = a.dest_y = uint8_t(y);
  store_i32(a.cell_offset, province_offset(x, y));
  store_i32(a.home_offset, province_offset(x, y));
  province_cell(x, y).army = uint8_t(slot);
}

TEST_F(ConstructionTest, TheEleventhFortIsRefusedOnceAndTheTenthGetsTheFreeNumber) {
  const GameRun run = run_game([] {
    enter_province();
    for (int32_t n = 0; n < 10; ++n) {
      if (n != 4) put_legion(n + 1, n, 10 + n, 10);
    }
    select_cohort_fort_tool();
    const Point at = screen_of(31, 31);
    pointer_at(at, LEFT);
    frame();
    pointer_at(at, 0);
    EXPECT_EQ(province_cell(31, 31).code, ProvinceCode::FORT);
    const int32_t slot = province_cell(31, 31).army;
    ASSERT_GT(slot, 0);
    EXPECT_EQ(armies[slot].legion, 4);  // the lowest number free
    EXPECT_EQ(armies[slot].slot_state, ArmySlot::ACTIVE);  // made active by the release
    EXPECT_EQ(armies[slot].supply, 2);
    EXPECT_EQ(construction_to_date, province_prices[4]);

    fresh_books();
    const Point next = screen_of(33, 33);
    pointer_at(next, LEFT);
    frame();
    frame();
    EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{'Z'});  // "Too many Cohorts!", once
    pointer_at(next, 0);
    EXPECT_EQ(province_cell(33, 33).code, ProvinceCode::GRASSLAND_FIRST);
    EXPECT_EQ(treasury, START_TREASURY);
  });
  EXPECT_EQ(run.result, 1);
}

// Clearing a fort with its legion in it asks "Disband Cohort?"; No puts fort, legion and
// treasury back and books nothing, Yes disbands the legion and books the clearing.
TEST_F(ConstructionTest, DisbandingAFortsCohortCanBeRefused) {
  const GameRun run = run_game([] {
    enter_province();
    const struct {
      const char* what;
      Point answer;
      bool disbanded;
      int32_t cost;
    } cases[] = {{"no", NO_AT_160, false, 0}, {"yes", YES_AT_160, true, 2 * province_prices[1]}};
    for (const auto& c : cases) {
      for (ProvinceCell& cell : province_map) cell = ProvinceCell{.code = ProvinceCode::GRASSLAND_FIRST};
      clear_all_armies();
      province_cell(31, 31) = ProvinceCell{.code = ProvinceCode::FORT, .flags = ProvinceFlag::TOWER};
      put_legion(1, 0, 31, 31);
      province_cell(32, 31).code = province_cell(33, 31).code = ProvinceCode::WOODLAND_FIRST;
      fresh_books();
      select_province_clear_tool();
      pointer_to(31, 31, LEFT);
      EXPECT_EQ(ui_mode, 0) << c.what << ": the fort's legion is not selected under the clear tool";
      const Point end = screen_of(33, 31);
      pointer_at(end, LEFT);
      EXPECT_EQ(armies[1].slot_state, ArmySlot::REMOVING) << c.what;
      release_answering(end, nullptr, LEFT, &c.answer);
      EXPECT_EQ(armies[1].slot_state, c.disbanded ? ArmySlot::FREE : ArmySlot::ACTIVE) << c.what;
      EXPECT_EQ(province_cell(31, 31).code, c.disbanded ? ProvinceCode::GRASSLAND_FIRST : ProvinceCode::FORT) << c.what;
      EXPECT_EQ(treasury, START_TREASURY - c.cost) << c.what;
      EXPECT_EQ(construction_to_date, c.cost) << c.what;
    }
  });
  EXPECT_EQ(run.result, 1);
}

// A provincial wall may not start or end on the map's outermost ring: along each edge nothing
// is built at any frame, one row inside the wall stands.
TEST_F(ConstructionTest, ProvincialWallsAlongEachEdgeAreRefused) {
  const GameRun run = run_game([] {
    enter_province();
    const struct {
      const char* edge;
      Point from, to, inside_from, inside_to;
    } cases[] = {
        {"north", {25, 0}, {29, 0}, {25, 1}, {29, 1}},
        {"east", {59, 25}, {59, 29}, {58, 25}, {58, 29}},
        {"south", {25, 59}, {29, 59}, {25, 58}, {29, 58}},
        {"west", {0, 25}, {0, 29}, {1, 25}, {1, 29}},
    };
    for (const auto& c : cases) {
      for (ProvinceCell& cell : province_map) cell = ProvinceCell{.code = ProvinceCode::GRASSLAND_FIRST};
      jump_province_view_to(province_offset(c.from.x, c.from.y));
      fresh_books();
      select_province_wall_tool();
      pointer_to(c.from.x, c.from.y, LEFT);
      EXPECT_EQ(placement_failed, 1) << c.edge;
      pointer_to(c.to.x, c.to.y, LEFT);
      EXPECT_EQ(placement_failed, 1) << c.edge;
      pointer_to(c.to.x, c.to.y, 0);
      int32_t walls = 0;
      for (const ProvinceCell& cell : province_map) walls += (cell.flags & ProvinceFlag::WALL) != 0;
      EXPECT_EQ(walls, 0) << c.edge;
      EXPECT_EQ(treasury, START_TREASURY) << c.edge;
      drag({c.inside_from, c.inside_to});
      walls = 0;
      for (const ProvinceCell& cell : province_map) walls += (cell.flags & ProvinceFlag::WALL) != 0;
      EXPECT_EQ(walls, 5) << c.edge;
      EXPECT_EQ(construction_to_date, 5 * province_prices[3]) << c.edge;
    }
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
