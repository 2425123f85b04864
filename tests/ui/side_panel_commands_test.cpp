// SPDX-License-Identifier: MIT
// The side panels on the real host: a press on every button of the city, province and battle
// panels, found and dispatched as the map input will do it, with the effect each handler has.
#include "game/ui/side_panel_commands.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/battle/figure_frames.h"
#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/palette.h"
#include "game/screens/help_viewer.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "game/ui/battle_frame.h"
#include "game/sim/ratings.h"
#include "game/sound/music_control.h"
#include "game/ui/build_tools.h"
#include "game/ui/career_commands.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/posted_messages.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/panel_input.h"
#include "tools/battlerun/sample_battles.h"

namespace {

using namespace panel_input;
using SidePanelTest = ShellTest;

constexpr int32_t CITY_CELL_OFFSET = (40 * 80 + 30) * 20;  // city cell (30, 40)

int32_t province_cell_offset(int32_t x, int32_t y) { return province_offset(x, y); }

// Whatever a case before may have left, back to the start of a case.
void clean_slate() {
  // Called after the view is entered and before a case's setup, so a setup can override any of
  // these values and a case does not inherit the mode, pop-up or pressed button of the one before.
  reset_flags();
  reset_call_log();
  settings.city_only_mode = 0;
  settings.game_paused = 0;
  ui_mode = 0;
  click_feedback = 0;
  // The resting value: expect_highlight looks for 4 here, and for 0 in last_panel_region, when a
  // press must not light its own button.
  highlighted_build_button = 4;
  last_panel_region = 0;
  popup_result = popup_group = 0;
}

// One pointer state to feed in at a given present. A click takes two of them, one with the button
// down and one with buttons at 0.
struct Step {
  uint64_t after;  // presents after the press
  int32_t x, y, buttons;
};
// The answers of the boxes some handlers open.
const std::vector<Step> RIGHT_CLICK = {{6, 100, 400, RIGHT}, {7, 100, 400, 0}};
// The button goes down at 6 and up at 7, while run_cases schedules the panel press at 1, which
// leaves the box time to open before its answer arrives.
const std::vector<Step> ANY_CLICK = {{6, 100, 400, LEFT}, {7, 100, 400, 0}};
// The two answers differ in x alone, 200 for yes and 250 for no. The button is held for three
// presents before the release.
const std::vector<Step> ANSWER_YES = {{6, 200, 215, LEFT}, {9, 200, 215, 0}};
const std::vector<Step> ANSWER_NO = {{6, 250, 215, LEFT}, {9, 250, 215, 0}};

// One row of a test table. run_cases enters the view, applies setup, presses the middle of the
// region, feeds in the answer and then calls check; a case whose handler opens no box has an empty
// answer.
struct PanelCase {
  const char* what;
  uint8_t view;  // 0 city, 1 province, 2 battle
  int32_t region;
  std::function<void()> setup;  // after the view is entered
  std::vector<Step> answer;
  std::function<void()> check;
};

void nothing() {}

// The tool buttons (above 13, not 18) light up and stay drawn pressed; the others leave the
// lit button as it was. The battle remembers every button and lights those above 8.
void expect_highlight(const PanelCase& c) {
  if (c.view == 2) {
    EXPECT_EQ(last_panel_region, c.region) << c.what;
    // Regions below 8 leave the resting button lit: zoom out, region 7, is remembered as 7 but
    // gives 4, while pause, region 8, gives 8.
    const int32_t lit = c.region == 8 ? 8 : c.region > 8 ? c.region : 4;
    EXPECT_EQ(highlighted_build_button, lit) << c.what;
    EXPECT_EQ(panel_redraw_count, 1) << c.what;
    return;
  }
  // Zoom out, region 18, sits among the tools without being one: 13 and 18 leave the lit button at
  // 4, 14 and 19 light themselves.
  const bool tool = c.region > 13 && c.region != 18;
  EXPECT_EQ(highlighted_build_button, tool ? c.region : 4) << c.what;
  EXPECT_EQ(last_panel_region, tool ? c.region : 0) << c.what;
  EXPECT_EQ(panel_feedback_countdown, 31) << c.what;
}

void expect_popup(int32_t group) {
  EXPECT_EQ(popup_group, group);
  EXPECT_EQ(popup_result, 0);  // closed by a right click: nothing chosen
}

// The zoom comes last here though it is compared first; x and y are the scroll position at that
// zoom.
void expect_scroll(int32_t x, int32_t y, int32_t zoom) {
  EXPECT_EQ(zoom_level, zoom);
  EXPECT_EQ(scroll_x, x);
  EXPECT_EQ(scroll_y, y);
}

// The stand frames the figures show, refreshed for the current orientation or as they were.
std::vector<uint8_t> soldier_frames() {
  std::vector<uint8_t> frames;
  // Slot 0 is skipped. Frames are gathered in slot order without slot numbers, so two lists can be
  // compared only while the same slots stay in use.
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    if (battle_soldiers[slot].bytes[SoldierField::IN_USE] != 0) frames.push_back(battle_soldiers[slot].bytes[SoldierField::FRAME]);
  }
  return frames;
}
// Takes the frames, refreshes them for the current orientation and compares: no difference means
// they had already been turned. The question itself turns the figures, so a case should ask it
// once, after anything else that depends on their frames.
bool frames_follow_orientation() {
  const std::vector<uint8_t> before = soldier_frames();
  refresh_soldier_facings();
  // Without the emptiness test a field with no soldiers would count as following.
  return !before.empty() && soldier_frames() == before;
}

// The forum's loop ran (its advice cleared) and its right click led back to the view's music.
void before_forum() {
  // Both are set to values that after_forum does not accept, so the forum must really have run and
  // the music really have been started again.
  advice_index = 3;
  city_music_started = 0;
}
void after_forum() {
  EXPECT_EQ(advice_index, 0);
  EXPECT_EQ(city_music_started, 1);
  EXPECT_EQ(forum_open, 0);
  EXPECT_EQ(forum_page, 0);
}

// Regions 4 to 27 of the city panel, with extra rows where a handler branches on zoom, mode or
// flags. Orientation moves in steps of 2 from 0, so a left turn wraps round to 6 and a right turn
// gives 2.
std::vector<PanelCase> city_cases() {
  return {
      {"rotate left", 0, 4, nothing, {}, [] { EXPECT_EQ(view_orientation, 6); EXPECT_EQ(minimap_redraw_count, 1); }},
      {"rotate right", 0, 5, [] { ui_mode = 4; }, {}, [] { EXPECT_EQ(view_orientation, 2); EXPECT_EQ(ui_mode, 0); }},
      {"show flags", 0, 6, [] { city_tool = 2; }, {}, [] { EXPECT_EQ(flags_shown, 1); EXPECT_EQ(city_tool, 0); }},
      {"next city flag", 0, 7, [] { toggle_city_flag(CITY_CELL_OFFSET); },
       {}, [] {
         // The entry reads row, then column: column 35 less 4 gives scroll_x 31, and row 71 less
         // 13 gives scroll_y 58, which brings the flag well inside the view.
         expect_scroll(31, 58, 0);  // cell (30, 40) is table entry (71, 35)
         EXPECT_EQ(flags_shown, 1);
         EXPECT_EQ(flag_display_countdown, 10);
         EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{});
       }},
      {"next city flag, none placed", 0, 7, nothing, {}, [] {
         // (40, 80) at zoom 0 is the camera the city is entered with, so cases that must not move
         // the view expect exactly these numbers.
         expect_scroll(40, 80, 0);  // the view stays
         EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{'g'});  // "No Flags"
         EXPECT_EQ(flags_shown, 0);
       }},
      {"next province flag", 0, 8, [] { toggle_province_flag(province_cell_offset(20, 25)); }, {}, [] {
         EXPECT_EQ(view_kind, 1);
         // Column 37 less 4 gives 33 and row 66 less 12 gives 54. The press also has to change
         // views first, as the flag lies on the other map.
         expect_scroll(33, 54, 0);  // entry (66, 37) with the province's margins
       }},
      {"next event", 0, 9, [] { set_event_marker(CITY_CELL_OFFSET); }, {}, [] {
         EXPECT_EQ(view_kind, 0);
         // The marker stands on the same cell as the city flag above, so the camera ends in the
         // same place.
         expect_scroll(31, 58, 0);
       }},
      {"city view in the city", 0, 10, [] { scroll_x = 20; }, {}, [] {
         EXPECT_EQ(view_kind, 0);
         EXPECT_EQ(scroll_x, 20);  // nothing set up again
       }},
      {"forum", 0, 11, before_forum, RIGHT_CLICK, after_forum},
      {"province view", 0, 12, [] { city_province_offset = province_cell_offset(30, 30); }, {}, [] {
         EXPECT_EQ(view_kind, 1);
         // Column 40 less 4 gives 36 and row 81 less 13 gives 68. The city's own scroll position
         // has to be put aside before these values replace it.
         expect_scroll(36, 68, 0);  // centred on the city's cell, entry (81, 40)
         EXPECT_EQ(province_scroll_x, 36);
         EXPECT_EQ(city_scroll_x, 40);  // the city's camera kept
         EXPECT_EQ(city_scroll_y, 80);
       }},
      {"province view in city-only mode", 0, 12, [] { settings.city_only_mode = 1; }, ANY_CLICK, [] {
         EXPECT_EQ(view_kind, 0);
         expect_scroll(40, 80, 0);
         EXPECT_TRUE(notice_box_shown());  // "Not part of city-only mode." until the click
       }},
      {"zoom in at the nearest zoom", 0, 13, nothing, {}, [] {
         // There is no nearer zoom, so the press gives its click feedback but must not arm the
         // zoom mode.
         EXPECT_EQ(click_feedback, 1);
         EXPECT_EQ(ui_mode, 0);
         expect_scroll(40, 80, 0);
       }},
      {"zoom in armed", 0, 13, [] {
         // The zoom is set before the view mode is entered, so that the view is set up for it.
         zoom_level = 1;
         enter_view_mode();
       }, {}, [] { EXPECT_EQ(ui_mode, 1); EXPECT_EQ(zoom_level, 1); }},
      {"zoom in pressed twice", 0, 13, [] {
         zoom_level = 1;
         enter_view_mode();
         scroll_x = 30;
         scroll_y = 50;
         // Stands in for the first press, which would have armed the mode; the press under test is
         // then the second.
         ui_mode = 1;
       }, {}, [] {
         // The scroll of (30, 50) plus view cell (8, 28) makes map position (38, 78), and the
         // nearer view starts 4 columns and 14 rows before it.
         expect_scroll(34, 64, 0);  // around view cell (8, 28)
         EXPECT_EQ(ui_mode, 0);
       }},
      {"clear land", 0, 14, [] { flags_shown = 1; }, {}, [] { EXPECT_EQ(city_tool, 1); EXPECT_EQ(flags_shown, 0); }},
      {"housing", 0, 15, nothing, {}, [] { EXPECT_EQ(city_tool, 130); EXPECT_EQ(popup_group, 0); }},
      {"road", 0, 16, nothing, {}, [] { EXPECT_EQ(city_tool, 2); EXPECT_EQ(tool_price, 5); }},
      {"local forum", 0, 17, nothing, RIGHT_CLICK, [] { expect_popup(20); }},
      {"zoom out from the nearest", 0, 18, nothing, {}, [] { expect_scroll(36, 64, 1); }},
      {"zoom out from the middle", 0, 18, [] {
         zoom_level = 1;
         enter_view_mode();
         // Scrolled after the view is entered, so these are the values in force at the press,
         // whatever entering the view did to the camera.
         scroll_x = 30;
         scroll_y = 48;
       }, {}, [] { expect_scroll(18, 8, 2); }},
      {"zoom out at the farthest", 0, 18, [] {
         zoom_level = 2;
         enter_view_mode();
         scroll_x = 30;
         scroll_y = 8;
         // Cleared last, after the view has been entered, so that a count of 0 afterwards means
         // the press itself asked for no minimap redraw.
         minimap_redraw_count = 0;
       }, {}, [] {
         expect_scroll(30, 8, 2);
         EXPECT_EQ(minimap_redraw_count, 0);
       }},
      {"water", 0, 19, nothing, RIGHT_CLICK, [] { expect_popup(13); }},
      {"security", 0, 20, nothing, RIGHT_CLICK, [] { expect_popup(14); }},
      // Only the market would be remembered: a closed commerce pop-up leaves the group at 0.
      {"commerce", 0, 21, nothing, RIGHT_CLICK, [] { expect_popup(0); }},
      {"health", 0, 22, nothing, RIGHT_CLICK, [] { expect_popup(15); }},
      {"query", 0, 23, nothing, {}, [] { EXPECT_EQ(ui_mode, 4); }},
      {"query again", 0, 23, [] { ui_mode = 4; }, {}, [] { EXPECT_EQ(ui_mode, 0); }},
      {"entertainment", 0, 24, nothing, RIGHT_CLICK, [] { expect_popup(23); }},
      {"religion", 0, 25, nothing, RIGHT_CLICK, [] { expect_popup(22); }},
      {"education", 0, 26, nothing, RIGHT_CLICK, [] { expect_popup(21); }},
      {"beautify", 0, 27, nothing, RIGHT_CLICK, [] { expect_popup(58); }},
  };
}

// Regions 4 to 14 do the same jobs as on the city panel and 18 is zoom out on both, but the other
// buttons differ: 15 is the road here and housing there, and query is 19 instead of 23.
std::vector<PanelCase> province_cases() {
  return {
      {"rotate left", 1, 4, nothing, {}, [] { EXPECT_EQ(view_orientation, 6); }},
      {"rotate right", 1, 5, nothing, {}, [] { EXPECT_EQ(view_orientation, 2); }},
      {"show flags", 1, 6, nothing, {}, [] { EXPECT_EQ(flags_shown, 1); }},
      {"next city flag", 1, 7, [] { toggle_city_flag(CITY_CELL_OFFSET); }, {}, [] {
         // The flag is on the city map, so the press leaves the province and arrives at the same
         // camera as the city panel's button.
         EXPECT_EQ(view_kind, 0);
         expect_scroll(31, 58, 0);
       }},
      {"next province flag", 1, 8, [] { toggle_province_flag(province_cell_offset(20, 25)); }, {}, [] {
         EXPECT_EQ(view_kind, 1);
         expect_scroll(33, 54, 0);
       }},
      {"next event on the province", 1, 9, [] {
         set_event_marker(province_cell_offset(20, 25));
         // An event's offset does not say which map it belongs to; this flag does, and without it
         // the same number would be looked up in the city.
         markers_on_province = 1;
       }, {}, [] {
         EXPECT_EQ(view_kind, 1);
         expect_scroll(33, 54, 0);
       }},
      {"city view", 1, 10, [] { scroll_x = 20; }, {}, [] {
         EXPECT_EQ(view_kind, 0);
         // The 20 that setup put in scroll_x belongs to the province, so it must turn up in
         // province_scroll_x and not in the city's view.
         expect_scroll(40, 80, 0);       // the city's camera
         EXPECT_EQ(province_scroll_x, 20);  // the province's kept
       }},
      {"forum", 1, 11, before_forum, RIGHT_CLICK, after_forum},
      {"province view in the province", 1, 12, [] { scroll_x = 20; }, {}, [] {
         EXPECT_EQ(view_kind, 1);
         EXPECT_EQ(scroll_x, 20);
       }},
      {"zoom in at the nearest zoom", 1, 13, nothing, {}, [] { EXPECT_EQ(click_feedback, 1); }},
      {"clear", 1, 14, [] { flags_shown = 1; ui_mode = 4; }, {}, [] {
         // Taking a tool also ends the query mode and hides the flags that setup had switched on.
         EXPECT_EQ(province_tool, 33);
         EXPECT_EQ(flags_shown, 0);
         EXPECT_EQ(ui_mode, 0);
       }},
      {"road", 1, 15, nothing, {}, [] { EXPECT_EQ(province_tool, 30); EXPECT_EQ(tool_price, 20); }},
      {"defence", 1, 16, [] { ui_mode = 3; }, RIGHT_CLICK, [] {
         expect_popup(54);
         EXPECT_EQ(ui_mode, 0);
       }},
      {"trading post", 1, 17, nothing, {}, [] { EXPECT_EQ(province_tool, 41); EXPECT_EQ(tool_price, 500); }},
      {"zoom out", 1, 18, nothing, {}, [] { expect_scroll(32, 52, 1); }},
      {"query", 1, 19, nothing, {}, [] { EXPECT_EQ(ui_mode, 4); }},
      {"industry", 1, 20, nothing, RIGHT_CLICK, [] { expect_popup(55); }},
      {"cohort orders", 1, 21, [] {
         // Gives the press something to undo: cohort orders must drop the tool and hide the flags.
         // The odd treasury figure makes it plain that drag_start_treasury was copied from it.
         select_province_clear_tool();
         flags_shown = 1;
         treasury = 1234;
       }, {}, [] {
         EXPECT_EQ(ui_mode, 2);
         EXPECT_EQ(flags_shown, 0);
         EXPECT_EQ(province_tool, 0);
         EXPECT_EQ(province_drag_mode, 0);
         EXPECT_EQ(drag_start_treasury, 1234);
       }},
      {"port", 1, 22, nothing, {}, [] { EXPECT_EQ(province_tool, 40); EXPECT_EQ(tool_price, 1000); }},
  };
}

void fighting() {
  // Moves the battle on from deployment, since several buttons act differently once the fight has
  // begun.
  battle_state = BattleState::FIGHTING;
  settings.game_paused = 0;
}
// Battle cases use two zooms, 1 near and 2 far, so a single step out reaches the far one.
void far_zoom() { battle_zoom_out(); }

// The first formation of a side on the field, and the figures selected.
int32_t first_formation(uint8_t side) {
  // Slot 0 is never looked at, which frees 0 to mean that the side has no formation.
  for (int32_t f = 1; f < FORMATION_SLOTS; ++f) {
    const uint8_t* r = formation_bytes(f);
    if (r[FormationField::IN_USE] != 0 && r[FormationField::SIDE] == side) return f;
  }
  return 0;
}
// Needs a formation of that side on the field; with none it would read the record in slot 0.
uint8_t formation_shape(uint8_t side) { return formation_bytes(first_formation(side))[FormationField::SHAPE]; }
// Selects the side's first formation as a click would; selection_is_player follows the side.
void select_first(uint8_t side) {
  // Adds to the selection and clears nothing, so it counts on no figure being selected yet.
  const int32_t f = first_formation(side);
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[SoldierField::IN_USE] != 0 && s[SoldierField::FORMATION] == f) s[SoldierField::SELECTED] = 1;
  }
  // Sides are 1 for the player and 0 for the enemy, so the side number can serve as the flag
  // unchanged.
  selection_is_player = side;
}
// Counts both sides, which lets a case see that an enemy selection was dropped as well.
int32_t selected_figures() {
  int32_t n = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    n += s[SoldierField::IN_USE] != 0 && s[SoldierField::SELECTED] != 0;
  }
  return n;
}
int32_t player_figures() {
  int32_t n = 0;
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    const uint8_t* s = soldier_bytes(slot);
    n += s[SoldierField::IN_USE] != 0 && s[SoldierField::SIDE] == 1;
  }
  return n;
}

// Cases come in pairs or threes around what a handler tests: deploying or fighting, near or far
// zoom, own or enemy figures selected. Battle presses are remembered for every region, unlike
// those of the other panels.
std::vector<PanelCase> battle_cases() {
  return {
      {"rotate left, paused", 2, 4, [] { settings.game_paused = 1; }, {}, [] {
         EXPECT_EQ(view_orientation, 6);
         // Nobody acts while the game is paused, so the press itself has to turn the figures.
         EXPECT_TRUE(frames_follow_orientation());  // every figure turned at once
       }},
      {"rotate right, running", 2, 5, fighting, {}, [] {
         EXPECT_EQ(view_orientation, 2);
         EXPECT_FALSE(frames_follow_orientation());  // they turn as they next act
       }},
      {"zoom in from the far zoom", 2, 6, far_zoom, {}, [] { expect_scroll(28, 56, 1); }},
      {"zoom in at the near zoom", 2, 6, [] { scroll_x = 20; }, {}, [] { expect_scroll(20, 56, 1); }},
      {"zoom out", 2, 7, nothing, {}, [] { expect_scroll(13, 24, 2); }},
      {"zoom out at the far zoom", 2, 7, [] {
         far_zoom();
         // Set after zooming out, which moves the camera; the 5 must survive the press.
         scroll_x = 5;
       }, {}, [] { expect_scroll(5, 24, 2); }},
      {"pause starts the deployed battle", 2, 8, [] { settings.game_paused = 1; }, {}, [] {
         EXPECT_EQ(battle_state, BattleState::FIGHTING);
         EXPECT_EQ(settings.game_paused, 0);
         EXPECT_EQ(battle_deploy_limit, 416000);
       }},
      {"pause while fighting", 2, 8, [] {
         fighting();
         battle_quick_mode = 1;
       }, {}, [] {
         EXPECT_EQ(settings.game_paused, 1);
         // Pausing also ends quick mode, which setup had switched on.
         EXPECT_EQ(battle_quick_mode, 0);
       }},
      {"quick mode while deploying", 2, 9, nothing, {}, [] { EXPECT_EQ(battle_quick_mode, 0); }},
      {"quick mode while fighting", 2, 9, [] {
         fighting();
         // Starts away from 0 to show that switching quick mode on resets the counter.
         quick_mode_draw_counter = 7;
       }, {}, [] {
         EXPECT_EQ(battle_quick_mode, 1);
         EXPECT_EQ(quick_mode_draw_counter, 0);
       }},
      {"move target", 2, 10, [] { select_first(1); }, {}, [] { EXPECT_EQ(ui_mode, 1); }},
      {"move target, the enemy selected", 2, 10, [] { select_first(0); }, {}, [] {
         EXPECT_EQ(ui_mode, 0);
         // An order given to enemy figures is refused and also clears the selection.
         EXPECT_EQ(selected_figures(), 0);
       }},
      {"move target at the far zoom", 2, 10, [] {
         far_zoom();
         select_first(1);
       }, {}, [] { EXPECT_EQ(ui_mode, 0); }},
      {"target area", 2, 11, [] { select_first(1); }, {}, [] { EXPECT_EQ(ui_mode, 2); }},
      {"shape 0 while deploying", 2, 12, [] {
         select_first(1);
         // Set to another shape first, because formations start in a line and the order would
         // otherwise change nothing.
         formation_bytes(first_formation(1))[FormationField::SHAPE] = OrderShape::SQUARE;
       }, {}, [] {
         EXPECT_EQ(formation_shape(1), OrderShape::LINE);  // placed at once in its line
         EXPECT_EQ(ui_mode, 0);
       }},
      {"shape 1 while fighting", 2, 13, [] {
         fighting();
         select_first(1);
       }, {}, [] {
         EXPECT_EQ(formation_shape(1), OrderShape::COLUMN);
         // In a running fight the formation needs somewhere to go, so a shape order also arms the
         // move target; while deploying the mode stays 0.
         EXPECT_EQ(ui_mode, 1);
       }},
      {"shape 2, the enemy selected", 2, 14, [] {
         fighting();
         select_first(0);
       }, {}, [] {
         EXPECT_EQ(formation_shape(0), OrderShape::LINE);  // enemies take no orders
         EXPECT_EQ(selected_figures(), 0);
       }},
      {"shape 2 at the far zoom", 2, 14, [] {
         fighting();
         far_zoom();
         // The order is refused at the far zoom even for the player's own formation, which keeps
         // its starting line.
         select_first(1);
       }, {}, [] { EXPECT_EQ(formation_shape(1), OrderShape::LINE); }},
      {"charge", 2, 15, [] {
         // A charge needs no target, so a target mode that was already armed has to end.
         ui_mode = 2;
         select_first(1);
       }, {}, [] {
         EXPECT_EQ(formation_shape(1), OrderShape::CHARGE);
         EXPECT_EQ(ui_mode, 0);
       }},
      {"charge at the far zoom", 2, 15, [] {
         far_zoom();
         select_first(1);
       }, {}, [] { EXPECT_EQ(formation_shape(1), OrderShape::LINE); }},
      {"retreat, yes", 2, 16, fighting, ANSWER_YES, [] { EXPECT_EQ(battle_state, BattleState::RETREAT); }},
      {"surrender, no", 2, 17, fighting, ANSWER_NO, [] { EXPECT_EQ(battle_state, BattleState::FIGHTING); }},
      {"auto-resolve, yes", 2, 18, fighting, ANSWER_YES, [] { EXPECT_EQ(battle_state, BattleState::AUTO_RESOLVE); }},
      {"select all", 2, 19, nothing, {}, [] {
         // Guards the comparison below, which would also hold with no figures on the field.
         EXPECT_GT(player_figures(), 0);
         EXPECT_EQ(selected_figures(), player_figures());
       }},
      {"select all at the far zoom", 2, 19, far_zoom, {}, [] { EXPECT_EQ(selected_figures(), 0); }},
      {"help", 2, 20, [] { ui_mode = 1; }, RIGHT_CLICK, [] {
         EXPECT_EQ(help_home_topic, 51);  // the viewer ran on the battle's topic, closed by the click
         EXPECT_EQ(help_loop_done, 1);
         EXPECT_EQ(ui_mode, 1);  // kept across the help
         // 768 bytes are 256 colours of three components each.
         EXPECT_EQ(std::memcmp(current_palette, picture_palette, 768), 0);  // the battle screen again
       }},
  };
}

void run_cases(const std::vector<PanelCase>& cases) {
  for (const PanelCase& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.view == 2) {
      enter_battle();
    } else if (c.view == 1) {
      enter_province();
    } else {
      enter_city();
    }
    clean_slate();
    c.setup();
    // Cleared a second time, so that calls made by the setup are not left in the log for the
    // press.
    reset_call_log();
    const Point p = region_centre(c.region);
    click_after(1, p.x, p.y);
    // Answers are queued before any frame runs, because a handler that opens a box keeps control
    // until the box is closed.
    for (const Step& s : c.answer) pointer_after(s.after, s.x, s.y, s.buttons);
    // Fatal, so a press that does not come through ends the whole table and the cases after it are
    // not run.
    ASSERT_TRUE(panel_frames()) << "region " << c.region << " at " << p.x << "," << p.y;
    EXPECT_EQ(hot_region, c.region);
    expect_highlight(c);
    c.check();
    settle();
  }
}

// The whole table runs inside one game, so state carries over from case to case; that is why
// clean_slate sets its values explicitly.
TEST_F(SidePanelTest, EveryCityButton) {
  const GameRun run = run_game([] {
    start_graphics();
    run_cases(city_cases());
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(SidePanelTest, EveryProvinceButton) {
  const GameRun run = run_game([] {
    start_graphics();
    run_cases(province_cases());
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(SidePanelTest, EveryBattleButton) {
  const GameRun run = run_game([] {
    start_graphics();
    run_cases(battle_cases());
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// The province camera: set by the first showing, kept across a visit to the city.
TEST_F(SidePanelTest, ProvinceCameraIsCentredOnceThenKept) {
  const GameRun run = run_game([] {
    start_graphics();
    enter_city();
    clean_slate();
    // Cell (30, 30) is the one used in the city table, so the first showing must centre on the
    // same (36, 68).
    city_province_offset = province_cell_offset(30, 30);
    ASSERT_TRUE(press_region(12));
    expect_scroll(36, 68, 0);
    settle();
    ASSERT_TRUE(press_region(18));  // zoom out and look elsewhere
    scroll_x = 10;
    scroll_y = 20;
    view_orientation = 2;
    // The view table depends on the orientation, so it is rebuilt by hand after the variable is
    // changed directly.
    build_view_table(2);
    settle();
    ASSERT_TRUE(press_region(10));
    EXPECT_EQ(view_kind, 0);
    expect_scroll(40, 80, 0);
    // Orientation belongs to the stored camera too: the province was turned to 2, and the city
    // comes back at 0.
    EXPECT_EQ(view_orientation, 0);
    settle();
    city_province_offset = province_cell_offset(50, 5);  // a new offset is not looked at again
    ASSERT_TRUE(press_region(12));
    EXPECT_EQ(view_kind, 1);
    // The position, zoom 1 and orientation left behind come back; centring on the new cell would
    // have given other numbers.
    expect_scroll(10, 20, 1);
    EXPECT_EQ(view_orientation, 2);
    settle();
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Rows count from 1 and are 20 pixels high below a margin of 7; the last 10 reaches the middle.
// Row 3 lies at place.y + 7 + 40 + 10 = place.y + 57.
int32_t popup_row_y(PopupPlace place, int32_t r) { return place.y + 7 + 20 * (r - 1) + 10; }

// A row chosen in a build pop-up takes its tool; the panel line remembers the row, except
// that commerce remembers only its market.
TEST_F(SidePanelTest, PopupRowsTakeTheirTools) {
  const GameRun run = run_game([] {
    start_graphics();
    // dx and dy are how far the menu is placed left of and above the press, and goods of -1 means
    // there is nothing to compare. Cancel expects tool 0 and result 0, yet the water group is
    // still remembered.
    const struct {
      int32_t region;
      PopupItem* list;
      int32_t count, dx, dy, group, row;  // row: the visible row clicked, 1-based
      int32_t tool, result, remembered_group, goods;
    } cases[] = {
        {19, water_popup, WATER_ROWS, 128, 48, 13, 3, 8, 3, 13, -1},           // Well
        {17, local_forum_popup, LOCAL_FORUM_ROWS, 128, 48, 20, 1, 174, 1, 20, -1},  // Aventine
        {21, commerce_popup, COMMERCE_ROWS, 128, 48, 16, 1, 15, 1, 16, -1},   // the market
        {21, commerce_popup, COMMERCE_ROWS, 128, 48, 16, 2, 16, 0, 0, 2},     // the first good offered
        {19, water_popup, WATER_ROWS, 128, 48, 13, 5, 0, 0, 13, -1},          // Cancel
    };
    for (const auto& c : cases) {
      enter_city();
      clean_slate();
      // Starts from a tool other than those expected, so Cancel is seen to clear the tool rather
      // than keep the old one.
      select_road_tool();
      // Good 2 alone is on offer, so the row below the market must be that good.
      for (int32_t k = 0; k < 16; ++k) store_i32(commodities[k].status, k == 2 ? 1 : 0);
      highest_population = 100;
      const Point p = region_centre(c.region);
      set_allowed_categories(0);
      // Works out beforehand where the press will put the menu, since the click on its row is
      // queued before the menu exists. The allowed categories and the goods on offer are therefore
      // set first.
      const PopupPlace place = place_popup_menu(c.list, c.count, p.x - c.dx, p.y - c.dy, c.group);
      click_after(1, p.x, p.y);
      click_after(6, place.x + 30, popup_row_y(place, c.row));
      ASSERT_TRUE(panel_frames()) << c.region;
      EXPECT_EQ(city_tool, c.tool) << c.region << " row " << c.row;
      EXPECT_EQ(popup_result, c.result) << c.region << " row " << c.row;
      EXPECT_EQ(popup_group, c.remembered_group) << c.region << " row " << c.row;
      if (c.goods >= 0) {
        EXPECT_EQ(tool_goods, c.goods);
      }
      settle();
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
