// SPDX-License-Identifier: MIT
// The map input on the real host: the right button's query, help and cancel, query and zoom
// modes, flags, the cohort panel and the entry of a legion's route, and what a press starts.
#include "game/ui/map_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/input_poll.h"
#include "game/screens/help_viewer.h"
#include "game/screens/query_panel.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/army_reach.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_flags.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/ui/army_selection.h"
#include "game/ui/build_tools.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/posted_messages.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/map_drag.h"
#include "tests/ui/panel_input.h"

#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace map_drag;
using MapInputTest = ShellTest;

void enter_city() {
  ShellTest::start_graphics();
  reset_view_state();
  enter_view_mode();
  settings.game_speed = 0;
  settings.city_only_mode = 0;
  for (CityCell& c : city_map) c = CityCell{.code = CityCode::GROUND_FIRST};
  treasury = 1000;
  reset_call_log();
}

void enter_province() {
  enter_city();
  for (ProvinceCell& c : province_map) c = ProvinceCell{.code = ProvinceCode::GRASSLAND_FIRST};
  city_province_offset = province_offset(30, 30);
  switch_to_province_view();
  settings.game_speed = 0;
}

// The pointer to p, then a press and its release queued together, as a quick click: a command
// that waits for the release inside its frame finds it there.
void click_at(Point p, int32_t button = LEFT) {
  pointer_at(p, 0);
  ShellTest::host().set_pointer(p.x, p.y, button);
  ShellTest::host().set_pointer(p.x, p.y, 0);
  for (int32_t i = 0; i < 3; ++i) frame();
}

// A click on map cell (x, y) that should open the tile-information dialog, closed again by a
// right click; the cell the dialog asked about, -1 when none opened.
int32_t query_by_click(int32_t x, int32_t y, int32_t button) {
  query_cell_offset = -1;
  close_next_help();  // the dialog's loop shares the viewer's done flag
  click_at(screen_of(x, y), button);
  return query_cell_offset;
}

TEST_F(MapInputTest, TheRightButtonQueriesACellOpensAButtonsHelpAndCancelsAMode) {
  const GameRun run = run_game([] {
    enter_city();
    EXPECT_EQ(query_by_click(50, 44, RIGHT), city_offset(50, 44));
    const panel_input::Point road = panel_input::region_centre(16);  // the road button
    close_next_help();
    click_at({road.x, road.y}, RIGHT);
    EXPECT_EQ(help_home_topic, city_panel_help_topics[16]);
    EXPECT_EQ(city_tool, 0);  // help, not the tool
    // Zoom-armed mode is cancelled; query mode queries.
    ui_mode = 1;
    query_cell_offset = -1;
    click_at(screen_of(50, 44), RIGHT);
    EXPECT_EQ(ui_mode, 0);
    EXPECT_EQ(query_cell_offset, -1);
    ui_mode = 4;
    EXPECT_EQ(query_by_click(50, 44, RIGHT), city_offset(50, 44));
    EXPECT_EQ(ui_mode, 4);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, InQueryModeALeftClickQueriesOrHelpsAndTheQueryButtonLeavesIt) {
  const GameRun run = run_game([] {
    enter_city();
    toggle_query_mode();
    EXPECT_EQ(query_by_click(50, 44, LEFT), city_offset(50, 44));
    const panel_input::Point road = panel_input::region_centre(16);
    close_next_help();
    click_at({road.x, road.y});
    EXPECT_EQ(help_home_topic, city_panel_help_topics[16]);
    EXPECT_EQ(city_tool, 0);
    EXPECT_EQ(ui_mode, 4);
    const panel_input::Point query = panel_input::region_centre(23);
    click_at({query.x, query.y});
    EXPECT_EQ(ui_mode, 0);
  });
  EXPECT_EQ(run.result, 1);
}

// A quick click in zoom-armed mode zooms one level; a press held four frames goes to the nearest.
TEST_F(MapInputTest, AZoomClickZoomsOneLevelAndAHeldOneAllTheWay) {
  const GameRun run = run_game([] {
    enter_city();
    for (const auto& [held_frames, zoom] : {std::pair{0, 1}, std::pair{4, 0}}) {
      zoom_out_keep_centre(1);
      ASSERT_EQ(zoom_level, 2);
      arm_zoom_in();
      ASSERT_EQ(ui_mode, 1);
      const Point p{240, 240};
      pointer_at(p, LEFT);
      for (int32_t i = 0; i < held_frames; ++i) frame();
      pointer_at(p, 0);
      EXPECT_EQ(zoom_level, zoom) << held_frames;
      EXPECT_EQ(ui_mode, 0);
    }
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, OnlyAPressOnTheMapStartsADrag) {
  const GameRun run = run_game([] {
    enter_city();
    select_road_tool();
    drag({{47, 44}, {50, 44}});  // a first road, and its snapshot
    int32_t roads = 0;
    for (const CityCell& c : city_map) roads += (c.flags & CityFlag::ROAD) != 0;
    ASSERT_EQ(roads, 4);
    city_cell(55, 46) = CityCell{.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING};  // built since
    // Pressed on the panel's road button and held onto the map: no drag, nothing restored.
    const panel_input::Point button = panel_input::region_centre(16);
    pointer_at({button.x, button.y}, LEFT);
    pointer_to(52, 44, LEFT);
    frame();
    EXPECT_EQ(drag_under_way, 0);
    EXPECT_EQ(city_cell(55, 46).code, CityCode::HOUSE_FIRST);
    pointer_to(52, 44, 0);
    EXPECT_EQ(city_cell(55, 46).code, CityCode::HOUSE_FIRST);
    EXPECT_EQ(treasury, 1000 - 4 * 5 - 4 * 1);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, AProvincePressRecordsTheTreasuryForEveryTool) {
  const GameRun run = run_game([] {
    enter_province();
    drag_start_treasury = 12345;  // what an earlier drag left
    select_cohort_fort_tool();
    const Point at = screen_of(31, 31);
    pointer_at(at, LEFT);
    EXPECT_EQ(drag_start_treasury, 1000);
    EXPECT_EQ(treasury, 1000 - province_prices[4]);
    frame();
    EXPECT_EQ(treasury, 1000 - province_prices[4]);
    pointer_at(at, 0);
    EXPECT_EQ(treasury, 1000 - province_prices[4]);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, FlagModeTogglesFlagsUntilTheListIsFullAndARightClickEndsIt) {
  const GameRun run = run_game([] {
    enter_city();
    flags_shown = 1;
    click_at(screen_of(50, 44));
    EXPECT_EQ(count_city_flags(), 1);
    EXPECT_EQ(std::count(std::begin(city_flags.offset), std::end(city_flags.offset), city_offset(50, 44)), 1);
    click_at(screen_of(50, 44));  // again: taken away
    EXPECT_EQ(count_city_flags(), 0);
    for (int32_t i = 0; i < FLAG_SLOTS; ++i) city_flags.offset[i] = city_offset(i, 0);
    const Point full = screen_of(51, 44);
    pointer_at(full, LEFT);
    EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{'f'});  // "Too Many Flags!"
    pointer_at(full, 0);
    flag_display_countdown = 50;
    click_at(screen_of(51, 44), RIGHT);
    EXPECT_EQ(flags_shown, 0);
    EXPECT_EQ(flag_display_countdown, 0);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, APressEndsFastTimeAndTheTutorialsBoxEndsItsPage) {
  const GameRun run = run_game([] {
    enter_city();
    fast_forward = 5;
    select_road_tool();
    click_at(screen_of(50, 44));
    EXPECT_EQ(fast_forward, 0);
    int32_t roads = 0;
    for (const CityCell& c : city_map) roads += (c.flags & CityFlag::ROAD) != 0;
    EXPECT_EQ(roads, 0);  // the press only ended fast time
    tutorial_mode = 1;
    click_at({600, 440});
    EXPECT_EQ(tutorial_loop_done, 1);
    tutorial_mode = 0;
  });
  EXPECT_EQ(run.result, 1);
}

// ---- Cohorts ----

constexpr int32_t LX = 26, LY = 30;  // the legion's fort and cell

int32_t put_army(int32_t slot, uint8_t kind, int32_t x, int32_t y, int32_t number = 0) {
  ArmyRecord& a = armies[slot];
  a = ArmyRecord{};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = kind;
  a.legion = int8_t(number);
  a.x = a.dest_x = uint8_t(x);
  a.y = a.dest_y = uint8_t(y);
  a.state = ArmyState::WAIT;
  store_i32(a.cell_offset, province_offset(x, y));
  store_i32(a.home_offset, province_offset(x, y));
  store_i32(a.total_troops, 300);
  store_i16(a.serial, int16_t(100 + slot));
  // Drawn where its cell shows, as the province renderer leaves it.
  const Point p = screen_of(x, y);
  store_i16(a.screen_x, int16_t(p.x));
  store_i16(a.screen_y, int16_t(p.y));
  province_cell(x, y).army = uint8_t(slot);
  return slot;
}

constexpr Point ORDER_BUTTON{57, 311}, TO_FORT_BUTTON{201, 311}, HALT_BUTTON{345, 311};

// A right click on the legion opens its panel; the order button starts the route's entry.
void order_legion(int32_t slot) {
  click_at(screen_of(armies[slot].x, armies[slot].y), RIGHT);
  ASSERT_EQ(ui_mode, 5);
  ASSERT_EQ(selected_army, slot);
  ShellTest::host().set_pointer(ORDER_BUTTON.x, ORDER_BUTTON.y, LEFT);
  ShellTest::host().set_pointer(ORDER_BUTTON.x, ORDER_BUTTON.y, 0);
  for (int32_t i = 0; i < 3; ++i) frame();
}

TEST_F(MapInputTest, ALegionsRouteTakesTenLegsAtMostAndAnAttackJoinsAfterTheLast) {
  const GameRun run = run_game([] {
    enter_province();
    const int32_t legion = put_army(1, ArmyKind::LEGION, LX, LY, 3);
    // A cell shut in by villages' sites: the rings reach it only at a cost beyond a route.
    for (int32_t y = LY + 2; y <= LY + 4; ++y)
      for (int32_t x = LX + 1; x <= LX + 3; ++x)
        if (x != LX + 2 || y != LY + 3) province_cell(x, y) = ProvinceCell{.code = ProvinceCode::TOWN_SITE, .flags = ProvinceFlag::SITE};
    order_legion(legion);
    ASSERT_EQ(ui_mode, 6);
    EXPECT_EQ(province_cell(LX + 1, LY).scratch, 3);  // the reach field about the legion

    // The shut-in cell takes no waypoint.
    const Point shut_in = screen_of(LX + 2, LY + 3);
    pointer_at(shut_in, 0);
    EXPECT_GT(province_cell(LX + 2, LY + 3).scratch, REACH_ROUTE_LIMIT);
    click_at(shut_in);
    EXPECT_EQ(route_leg_index, 0);
    EXPECT_EQ(ui_mode, 6);

    // Nine waypoints, one cell apart; from then on every reachable cell finishes the route.
    for (int32_t i = 1; i <= 9; ++i) {
      const Point p = screen_of(LX + i, LY - (i & 1));
      pointer_at(p, 0);
      EXPECT_EQ(ui_mode, 6) << i;
      click_at(p);
      EXPECT_EQ(route_leg_index, i);
    }
    pointer_to(LX + 9, LY - 3, 0);
    EXPECT_EQ(ui_mode, 7);

    // An enemy beside the last leg's end: the click attacks it after the tenth leg.
    const int32_t enemy = put_army(5, ArmyKind::RAIDERS, LX + 9, LY - 4);
    const Point target = screen_of(LX + 9, LY - 3);
    pointer_at(target, 0);
    ASSERT_EQ(ui_mode, 8);
    EXPECT_EQ(nearest_enemy, enemy);
    click_at(target);
    const RouteSlot& route = legion_routes[3];
    EXPECT_EQ(load_i32(route.leg_count), ROUTE_LEGS);
    EXPECT_EQ(load_i32(route.join_leg), ROUTE_LEGS - 1);
    EXPECT_EQ(load_i32(route.join_army), enemy);
    EXPECT_EQ(armies[legion].state, ArmyState::FOLLOW_ROUTE);
    EXPECT_EQ(route.start_x, LX);
    EXPECT_EQ(route.end_x, LX + 9);
    EXPECT_EQ(route.end_y, LY - 3);
    for (int32_t leg = 0; leg < ROUTE_LEGS; ++leg) EXPECT_GE(route.point_count[leg], 2) << leg;
    EXPECT_EQ(ui_mode, 2);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, TheCohortPanelSendsALegionHomeHaltsItOrRefusesAnOrder) {
  const GameRun run = run_game([] {
    enter_province();
    const int32_t legion = put_army(1, ArmyKind::LEGION, LX, LY, 2);
    store_i32(armies[legion].home_offset, province_offset(LX - 3, LY + 2));
    store_i32(legion_routes[2].leg_count, 4);

    click_at(screen_of(LX, LY), RIGHT);
    ASSERT_EQ(ui_mode, 5);
    click_at(TO_FORT_BUTTON);
    EXPECT_EQ(ui_mode, 0);
    EXPECT_EQ(armies[legion].state, ArmyState::MARCH);
    EXPECT_EQ(armies[legion].dest_x, LX - 3);
    EXPECT_EQ(armies[legion].dest_y, LY + 2);
    EXPECT_EQ(armies[legion].holds_position, 1);
    EXPECT_EQ(load_i32(legion_routes[2].leg_count), 0);

    armies[legion].state = ArmyState::FOLLOW_ARMY;
    armies[legion].holds_position = 0;
    click_at(screen_of(LX, LY), RIGHT);
    click_at(HALT_BUTTON);
    EXPECT_EQ(armies[legion].state, ArmyState::FOLLOW_ROUTE);
    EXPECT_EQ(armies[legion].dest_x, LX);
    EXPECT_EQ(armies[legion].holds_position, 1);

    // Heading for its fort, it takes no orders (the message is read before a frame shows it).
    armies[legion].state = ArmyState::TO_FORT;
    selected_army = legion;
    ui_mode = 5;
    give_cohort_order();
    EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{'a'});  // "Illegal Order"
    EXPECT_EQ(ui_mode, 0);

    // A home cell a damaged game put off the map is not marched to.
    armies[legion].state = ArmyState::WAIT;
    store_i32(armies[legion].home_offset, -480);
    click_at(screen_of(LX, LY), RIGHT);
    click_at(TO_FORT_BUTTON);
    EXPECT_EQ(armies[legion].dest_x, LX);
    EXPECT_EQ(armies[legion].dest_y, LY);
  });
  EXPECT_EQ(run.result, 1);
}

TEST_F(MapInputTest, ThePanelsModeButtonRunsAndThePointerIsDrawnToANearCohort) {
  const GameRun run = run_game([] {
    enter_province();
    const int32_t legion = put_army(1, ArmyKind::LEGION, LX, LY, 0);
    click_at(screen_of(LX, LY), RIGHT);
    ASSERT_EQ(ui_mode, 5);
    current_legion = armies[legion].legion;  // the legion the panel's mode button works on
    pointer_at({412, 142}, LEFT);
    frame();
    pointer_at({412, 142}, 0);
    EXPECT_NE(armies[legion].legion_mode, 0) << "the mode button stepped the legion's mode";
    ui_mode = 0;

    // Choosing a cohort: near one, the pointer moves a pixel on each axis on two frames of three.
    enter_cohort_order_mode();
    const int32_t ax = load_i16(armies[legion].screen_x), ay = load_i16(armies[legion].screen_y);
    pointer_at({ax + 12, ay - 12}, 0);
    const int32_t x0 = cursor_x, y0 = cursor_y;
    for (int32_t i = 0; i < 6; ++i) frame();
    EXPECT_EQ(ui_mode, 3);
    EXPECT_EQ(selected_army, legion);
    EXPECT_EQ(x0 - cursor_x, 4);
    EXPECT_EQ(cursor_y - y0, 4);
  });
  EXPECT_EQ(run.result, 1);
}

}  // namespace
