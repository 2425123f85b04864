// SPDX-License-Identifier: MIT
// A battle episode in the headless game: a legion meets raiders on a fixture province, the
// prompt is answered by a click, the battle is fought to its end from the panel or resolved at
// once, and the result page gives back the province view as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_orders.h"
#include "game/battle/battle_records.h"
#include "game/game_frame.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/palette.h"
#include "game/gfx/input_poll.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_control.h"
#include "game/ui/dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/audio/sound_driver.h"
#include "host/cutscene.h"
#include "tests/support/golden.h"
#include "tests/support/map_fixture.h"
#include "tests/support/shell_fixture.h"

namespace {

constexpr int32_t NORMAL_END = 1;
constexpr GoldenRect BATTLE_PAGE{8, 176, 624, 304};
constexpr GoldenRect SETUP_NOTICE{144, 128, 352, 208};
constexpr int32_t AWAY_X = 620, AWAY_Y = 100;  // the pointer where no golden rectangle lies
constexpr int32_t YES_X = 256 + 32 + 16, NO_X = 256 + 80 + 16, ANSWER_Y = 260 + 48 + 16;

struct Point {
  int32_t x, y;
};

// The middle of battle panel button `region` in the data's interface sheet (the buttons lie
// 200 rows below their home positions).
Point battle_button(const std::string& sheet, int32_t region) {
  const auto at = [&](size_t o) {
    return static_cast<int32_t>(static_cast<uint8_t>(sheet[o]) | static_cast<uint8_t>(sheet[o + 1]) << 8);
  };
  const size_t r = 8 + 16 * static_cast<size_t>(region);
  return {at(r + 8) + at(r) / 2, at(r + 10) + 200 + at(r + 2) / 2};
}

void click(int32_t x, int32_t y, int32_t buttons = 1) {
  HostHarness& host = ShellTest::host();
  host.set_pointer(x, y, buttons);
  host.set_pointer(x, y, 0);
  host.set_pointer(AWAY_X, AWAY_Y, 0);
}

// A fixture province with a road past the city, a legion on it and raiders beside the legion.
void set_up_province() {
  // The palette the films and pages fall back to, as the data loader leaves it.
  std::memcpy(game_palette, city_palette, sizeof game_palette);
  mark_home_province();
  current_province = 3;
  paint_province({"rrrrrrrr", "......C."}, {{'r', {.code = 160, .flags = ProvinceFlag::ROAD}},
                                             {'C', {.code = ProvinceCode::CITY, .flags = ProvinceFlag::SITE}}},
                 16, 20);
  ASSERT_EQ(create_army(ArmyKind::LEGION, 18, 20, 0), 1);
  ArmyRecord& legion = armies[new_army];
  store_i32(legion.troops[1], 40);  // slingers, light, heavy
  store_i32(legion.troops[2], 60);
  store_i32(legion.troops[3], 120);
  store_i32(legion.total_troops, 220);
  legion.morale = 2;
  legion.state = legion.queued_state = ArmyState::FOLLOW_ROUTE;
  ASSERT_EQ(create_army(ArmyKind::RAIDERS, 19, 20, 0), 1);
  ArmyRecord& raiders = armies[new_army];
  store_i32(raiders.troops[2], 20);
  store_i32(raiders.troops[3], 40);
  store_i32(raiders.total_troops, 60);
  raiders.nation = 8;
  raiders.name = 18;
  raiders.morale = 1;
  raiders.state = ArmyState::SEEK_TOWN;
  view_kind = 1;
  zoom_level = 1;
  view_orientation = 2;
  scroll_x = 12;
  scroll_y = 30;
  peace_points = 300;
}

struct Seen {
  bool prompt = false, notice = false, result = false;
  ::testing::AssertionResult prompt_golden = ::testing::AssertionFailure() << "no prompt";
  ::testing::AssertionResult notice_golden = ::testing::AssertionFailure() << "no set-up notice";
  ::testing::AssertionResult result_golden = ::testing::AssertionFailure() << "no result page";
  int32_t zoom = -1, orientation = -1, sx = -1, sy = -1;  // at the prompt
  int32_t zoom_after = -1, orientation_after = -1, sx_after = -1, sy_after = -1, kind_after = -1;
  int32_t state_at_result = -1, lost_at_result = -1;
  uint8_t quick = 0, paused = 1;
  // The two music slots' sequence states at the prompt, on the battlefield and back on the map.
  uint32_t music_at_prompt[2] = {}, music_in_battle[2] = {}, music_after[2] = {};
  int32_t city_music_after = -1;
};

void note_music(uint32_t (&status)[2]) {
  for (int32_t slot = 0; slot < 2; ++slot) status[slot] = sequence_status(music_sequence_handles[slot]);
}

class BattleEpisode : public ShellTest {
 protected:
  GameRun run_episode(bool fight, Seen& seen);
};

// Runs the main loop on the fixture province; at the third frame the two armies meet, as the
// army behaviour records it. fight: the prompt's Yes, the panel's pause and quick mode.
GameRun BattleEpisode::run_episode(bool fight, Seen& seen) {
  const std::string panel = data_file("int_batl.pl8");
  const Point pause = battle_button(panel, 8), quick = battle_button(panel, 9);
  return run_game([fight, &seen, pause, quick] {
    ShellTest::start_graphics();
    set_up_province();
    HostHarness& host = ShellTest::host();
    host.set_pointer(AWAY_X, AWAY_Y, 0);
    auto stage = std::make_shared<int32_t>(0);
    auto since = std::make_shared<uint64_t>(0);
    for (uint64_t p = 1; p < 8000; ++p) {
      host.at_present(p, [p, fight, stage, since, &seen, pause, quick] {
        switch (*stage) {
          case 0:
            if (p < 3) return;
            current_army = 1;
            probe_army_slot = 2;
            set_battle_sides();
            battle_kind = 1;
            game_mode = 4;
            *stage = 1;
            return;
          case 1:
            if (battle_notice_frames != 100 || view_kind != 1) return;
            seen.prompt = true;
            seen.prompt_golden = frame_matches_golden("battle_prompt", BATTLE_PAGE);
            seen.zoom = zoom_level;
            seen.orientation = view_orientation;
            seen.sx = scroll_x;
            seen.sy = scroll_y;
            note_music(seen.music_at_prompt);
            click(fight ? YES_X : NO_X, ANSWER_Y);
            *stage = fight ? 2 : 4;
            return;
          case 2:
            if (view_kind != 2 || battle_notice_frames >= 100 || battle_notice_frames < 50) return;
            seen.notice = true;
            seen.notice_golden = frame_matches_golden("battle_setup_notice", SETUP_NOTICE);
            note_music(seen.music_in_battle);
            click(pause.x, pause.y);
            *since = p;
            *stage = 3;
            return;
          case 3:
            if (p < *since + 6) return;
            click(quick.x, quick.y);
            *since = p;
            *stage = 4;
            return;
          case 4:
            if (seen.quick == 0 && view_kind == 2 && p > *since + 6) {
              seen.quick = battle_quick_mode;
              seen.paused = settings.game_paused;
            }
            if (view_kind != 1 || video_is_open() ||
                (battle_state != BattleState::FINISHED && battle_state != BattleState::AUTO_RESOLVE))
              return;
            seen.result = true;
            seen.result_golden = frame_matches_golden(fight ? "battle_result_won" : "battle_result_resolved", BATTLE_PAGE);
            seen.state_at_result = battle_state;
            seen.lost_at_result = battle_lost;
            click(AWAY_X, AWAY_Y, 2);
            *since = p;
            *stage = 5;
            return;
          case 5:
            if (p < *since + 10) return;
            seen.zoom_after = zoom_level;
            seen.orientation_after = view_orientation;
            seen.sx_after = scroll_x;
            seen.sy_after = scroll_y;
            seen.kind_after = view_kind;
            note_music(seen.music_after);
            seen.city_music_after = city_music_started;
            *stage = 6;
            ShellTest::close_window();
            return;
          default:
            return;
        }
      });
    }
    host.at_present(8000, [] { ShellTest::close_window(); });
    game_loaded = 1;
    game_mode = 0;
    run_main_loop();
    ADD_FAILURE() << "the main loop ended without the window close";
  });
}

// The map views' music stops for the prompt and comes back in slot 0 once the episode is over,
// after the battle's own music in slot 1 (which run_battle stops on its way out).
void expect_music_of_the_map_back(const Seen& seen) {
  EXPECT_NE(seen.music_at_prompt[0], HANDLE_PLAYING);
  EXPECT_NE(seen.music_at_prompt[1], HANDLE_PLAYING);
  EXPECT_EQ(seen.music_after[0], HANDLE_PLAYING);
  EXPECT_NE(seen.music_after[1], HANDLE_PLAYING);
  EXPECT_EQ(seen.city_music_after, 1);
}

void expect_view_kept(const Seen& seen) {
  EXPECT_EQ(seen.kind_after, 1);
  EXPECT_EQ(seen.zoom_after, seen.zoom);
  EXPECT_EQ(seen.orientation_after, seen.orientation);
  EXPECT_EQ(seen.sx_after, seen.sx);
  EXPECT_EQ(seen.sy_after, seen.sy);
  EXPECT_EQ(seen.zoom, 1);
  EXPECT_EQ(seen.orientation, 2);
}

TEST_F(BattleEpisode, TheLegionTakesChargeAndWins) {
  Seen seen;
  const GameRun run = run_episode(true, seen);
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
  ASSERT_TRUE(seen.prompt);
  EXPECT_TRUE(seen.prompt_golden);
  ASSERT_TRUE(seen.notice);
  EXPECT_TRUE(seen.notice_golden);
  EXPECT_EQ(seen.quick, 1);  // the pause button started the battle, quick mode fought it
  EXPECT_EQ(seen.paused, 0);
  ASSERT_TRUE(seen.result);
  EXPECT_TRUE(seen.result_golden);
  EXPECT_EQ(seen.state_at_result, BattleState::FINISHED);
  EXPECT_EQ(seen.lost_at_result, 0);
  expect_view_kept(seen);
  EXPECT_EQ(seen.music_in_battle[0], HANDLE_STOPPED);
  EXPECT_EQ(seen.music_in_battle[1], HANDLE_PLAYING);
  expect_music_of_the_map_back(seen);
  // The raiders are removed, the legion marches on with its survivors and some experience.
  EXPECT_EQ(armies[2].state, ArmyState::REMOVE);
  EXPECT_EQ(armies[1].state, ArmyState::FOLLOW_ROUTE);
  EXPECT_EQ(armies[1].morale, 3);
  EXPECT_GT(load_i32(armies[1].total_troops), 0);
  EXPECT_LE(load_i32(armies[1].total_troops), 220);
  EXPECT_EQ(peace_points, 324);
  EXPECT_EQ(game_mode, 0);
}

TEST_F(BattleEpisode, AnsweredNoTheBattleIsResolvedAtOnce) {
  Seen seen;
  const GameRun run = run_episode(false, seen);
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
  ASSERT_TRUE(seen.prompt);
  EXPECT_TRUE(seen.prompt_golden);
  EXPECT_FALSE(seen.notice);  // no battlefield
  ASSERT_TRUE(seen.result);
  EXPECT_TRUE(seen.result_golden);
  EXPECT_EQ(seen.state_at_result, BattleState::AUTO_RESOLVE);
  EXPECT_EQ(seen.lost_at_result, 0);
  expect_view_kept(seen);
  expect_music_of_the_map_back(seen);
  EXPECT_EQ(armies[2].state, ArmyState::REMOVE);
  EXPECT_EQ(load_i32(armies[2].troops[3]), 0);  // the resolution leaves the raiders nothing
  EXPECT_LT(load_i32(armies[1].troops[3]), 120);
  EXPECT_GT(load_i32(armies[1].troops[3]), 60);
  EXPECT_EQ(peace_points, 324);
}

// A formation in melee told to move is asked "Disengage?": No keeps everything as it was and
// the move-target mode; Yes sends its figures to REDEPLOY and the others to REFORM.
TEST_F(BattleEpisode, AMoveOutOfMeleeAsksToDisengage) {
  for (bool yes : {false, true}) {
    SCOPED_TRACE(yes);
    uint8_t states[3] = {}, mode = 9;
    const GameRun run = run_game([yes, &states, &mode] {
      start_graphics();
      namespace S = SoldierField;
      namespace F = FormationField;
      for (int32_t f = 1; f <= 2; ++f) {
        uint8_t* r = formation_bytes(f);
        r[F::IN_USE] = 1;
        r[F::SIDE] = 1;
      }
      const int32_t cells[3][3] = {{10, 10, 1}, {11, 10, 1}, {10, 14, 2}};  // x, y, formation
      for (int32_t i = 0; i < 3; ++i) {
        uint8_t* s = soldier_bytes(i + 1);
        s[S::IN_USE] = 1;
        s[S::SIDE] = 1;
        s[S::TYPE] = SoldierType::HEAVY_INFANTRY;
        s[S::X] = static_cast<uint8_t>(cells[i][0]);
        s[S::Y] = static_cast<uint8_t>(cells[i][1]);
        s[S::FORMATION] = static_cast<uint8_t>(cells[i][2]);
        s[S::STATE] = SoldierState::STAND;
        s[S::SPACING] = s[S::ROWS] = 1;
        s[S::SELECTED] = 1;
        battle_cell(cells[i][0], cells[i][1]).soldier = static_cast<uint8_t>(i + 1);
      }
      soldier_bytes(1)[S::STATE] = SoldierState::MELEE;
      battle_state = BattleState::FIGHTING;
      battle_deploy_limit = BATTLE_GRID_BYTES;
      update_formation_stats();
      ui_mode = 1;
      click_cell_x = 30;
      click_cell_y = 30;
      preview_move_target();
      ASSERT_EQ(move_preview_count, 3);
      HostHarness& host = ShellTest::host();
      host.at_present(host.presents() + 3, [yes] { click(yes ? 160 + 32 + 16 : 160 + 80 + 16, 160 + 48 + 16); });
      order_selection_move();
      for (int32_t i = 0; i < 3; ++i) states[i] = soldier_bytes(i + 1)[S::STATE];
      mode = ui_mode;
    });
    EXPECT_EQ(run.result, NORMAL_END) << run.out;
    if (yes) {
      EXPECT_EQ(states[0], SoldierState::REDEPLOY);
      EXPECT_EQ(states[1], SoldierState::REDEPLOY);
      EXPECT_EQ(states[2], SoldierState::REFORM);
      EXPECT_EQ(mode, 0);
    } else {
      EXPECT_EQ(states[0], SoldierState::MELEE);
      EXPECT_EQ(states[1], SoldierState::STAND);
      EXPECT_EQ(states[2], SoldierState::STAND);
      EXPECT_EQ(mode, 1);
    }
  }
}

}  // namespace
