// SPDX-License-Identifier: MIT
// The game's main routine: start-up failures, a headless boot to the city view, the ways out,
// promotion, careers, provinces and the hand-over to battles, on the real host.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/services.h"
#include "game/screens/tutorial.h"
#include "game/settings_files.h"
#include "game/sim/finance.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/screens/message_ring.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "game/gfx/graphics.h"
#include "game/gfx/panels.h"
#include "tests/support/film_script.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"
#include "tools/battlerun/sample_battles.h"

namespace {

using GameMainTest = ShellTest;

constexpr int32_t NORMAL_END = 1;  // engine_run's result for a window close
constexpr int32_t FAILURE = 2;     // and for a fatal exit, whatever its code

TEST_F(GameMainTest, MissingFixedFileEndsBeforeAnyScreen) {
  hide("misc.pl8");
  const std::string players(64, '\x07');  // whatever the player's file holds
  const GameRun run = run_game([&players] {
    ShellTest::host().user().write("pellax2.inf", players);
    game_main();
  });
  EXPECT_EQ(run.result, FAILURE);
  EXPECT_EQ(run.exit_code, 1);  // the exit's code 0 counts as a failure
  EXPECT_EQ(run.out, "File not found - code9.\n");
  EXPECT_EQ(run.presents, 0);
  EXPECT_TRUE(run.hashes.empty());
  EXPECT_EQ(run.user_files.at("pellax2.inf"), players);  // the settings were never read: keep the file
}

TEST_F(GameMainTest, MissingViewSheetEndsWithCode100) {
  hide("build1a.pl8");
  const GameRun run = run_game(game_main);
  EXPECT_EQ(run.result, FAILURE);
  EXPECT_EQ(run.exit_code, 100);
  EXPECT_EQ(run.out, "\nError loading graphics data - code 3 - file not found.\n");
  EXPECT_EQ(run.presents, 0);
}

TEST_F(GameMainTest, BootReachesANewProvinceInTheCityViewAndCloseKeepsTheSettings) {
  // Boots the game: the logos and the opening film play out, a click lets the version box go,
  // and the window is closed `city_presents` presents later. After the first frame of the
  // city the province's "Hail" takes the first slot, and its page shows before the close.
  constexpr uint64_t city_presents = 12;
  static bool hailed;
  hailed = false;
  auto boot_and_close = [this] {
    reset_game_state();
    std::memset(current_palette, 0, sizeof current_palette);  // the host's palette at its start
    reset_call_log();
    GameRun run = run_game([] {
      HostHarness& host = ShellTest::host();
      pass_the_start(host, [&host] {
        for (uint64_t k = 1; k <= city_presents; ++k) {
          host.at_present(host.presents() + k, [] {
            hailed = hailed || (shows_sprite(panel_tiles_sheet, TILE_TOP_LEFT, 80, 64) &&
                                shows_sprite(system_sheet, 51, 384, 384));
          });
        }
        host.at_present(host.presents() + city_presents, [&host] { host.push_quit(); });
      });
      game_main();
    });
    EXPECT_EQ(run.result, NORMAL_END);
    return run;
  };
  const GameRun first = boot_and_close();
  EXPECT_TRUE(hailed);
  EXPECT_EQ(message_read_index, 1);
  EXPECT_EQ(message_ring[0].kind, 0);
  EXPECT_GT(first.hashes.size(), city_presents);
  EXPECT_EQ(count_logged_calls("run_start_menu"), 1);
  EXPECT_EQ(settings.animations_enabled, 1);  // as a missing settings file leaves it: the film put it back
  EXPECT_EQ(view_kind, 0);
  EXPECT_EQ(year, -300);
  EXPECT_EQ(month, 0);
  // Skill 0, no promotions: 20,000, less the first month end's salary (3) and pleb welfare (7).
  EXPECT_EQ(treasury, 20000 - 3 - 7);
  EXPECT_EQ(tax_rate, 5);
  EXPECT_EQ(game_mode, 0);
  // A window close unwinds the game: the settings are saved and the sheets freed on the way.
  // No settings file was there, so the defaults went out; the new province's history is empty.
  ASSERT_EQ(first.user_files.count("pellax2.inf"), 1u);
  SettingsBlock saved;
  ASSERT_EQ(first.user_files.at("pellax2.inf").size(), sizeof saved);
  std::memcpy(&saved, first.user_files.at("pellax2.inf").data(), sizeof saved);
  EXPECT_EQ(saved.settings_version, 2005);
  EXPECT_EQ(int32_t(saved.game_speed), 100);
  EXPECT_STREQ(saved.governor_name, "Tarvinus                ");
  EXPECT_EQ(first.user_files.at("history.dat"), std::string(4000, '\0'));
  EXPECT_EQ(figure_sheet.data, nullptr);
  // The last frame shown is the city, greyed behind the page: most of the map area is drawn.
  ASSERT_EQ(first.frame.size(), static_cast<size_t>(FRAME_BUFFER_BYTES));
  int32_t drawn = 0;
  for (int32_t y = 16; y < 464; ++y) {
    for (int32_t x = 0; x < 480; ++x) drawn += first.frame[y * 640 + x] != 0;
  }
  EXPECT_GT(drawn, 448 * 480 / 2);
  if (const char* shot = std::getenv("SHELL_TEST_SCREENSHOT")) {  // a look at it: a PNG there
    IndexImage image{640, 480, first.frame, first.palette};
    std::string error;
    EXPECT_TRUE(write_index_png(shot, image, error)) << error;
  }
  // The same input gives the same frames, logos and film included.
  EXPECT_EQ(boot_and_close().hashes, first.hashes);
}

// The main loop on a prepared game, ended by a window close at the first frame's input poll.
void run_loop_one_frame() {
  ShellTest::close_window();
  run_main_loop();
  ADD_FAILURE() << "the main loop ended without the window close";
}

TEST_F(GameMainTest, PromotionStartsTheNextProvinceInMonthZero) {
  const struct {
    int32_t month, year, next_year;
  } cases[] = {{5, -250, -249}, {0, -250, -250}, {11, -1, 0}};
  for (const auto& c : cases) {
    reset_call_log();
    const GameRun run = run_game([&c] {
      start_graphics();
      game_mode = 3;
      month = c.month;
      year = c.year;
      imperial_tax_countdown = 7;
      promotions = 2;
      settings.skill_level = 1;
      settings.city_only_mode = 1;  // no province to choose: the next one starts at once
      run_loop_one_frame();
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_EQ(year, c.next_year) << c.month;
    EXPECT_EQ(month, 0);
    EXPECT_EQ(imperial_tax_countdown, 0);
    EXPECT_EQ(treasury, 15000 - 500 * 2 - 7);  // less the first month end's pleb welfare
    EXPECT_EQ(game_mode, 0);  // the province's month-end chain starts it playing
    EXPECT_EQ(count_logged_calls("run_start_menu"), 0);
  }
}

// A saved battle resumed by the main loop, fought to its end: the two armies in their slots
// deployed, and the figures of the losing side (0 enemy, 1 player) taken off the field, so the
// ending count decides it. Every page of the episode is closed by right clicks; the window
// closes once the main loop plays again. A battle that is not to run leaves the map view shown.
// The flag it gives back is set when the battle prompt or its set-up notice ever showed.
std::shared_ptr<bool> resume_decided_battle(int32_t player_slot, int32_t enemy_slot, uint8_t losing_side,
                                            bool runs = true) {
  sample_battles::put_army(player_slot, sample_battles::FIXTURES[0].player);
  sample_battles::put_army(enemy_slot, sample_battles::FIXTURES[0].enemy);
  battle_player_army = player_slot;
  battle_enemy_army = enemy_slot;
  reset_battle_controls();
  prepare_battle_view(1);
  set_up_battlefield();
  for (int32_t slot = 1; slot < SOLDIER_SLOTS; ++slot) {
    uint8_t* s = soldier_bytes(slot);
    if (s[SoldierField::SIDE] != losing_side) continue;
    if (s[SoldierField::IN_USE] != 0) battle_cell(s[SoldierField::X], s[SoldierField::Y]).soldier = 0;
    s[SoldierField::IN_USE] = 0;
  }
  if (!runs) restore_map_view();
  game_loaded = 1;
  game_mode = 4;
  HostHarness& host = ShellTest::host();
  auto closed = std::make_shared<bool>(false);
  auto prompted = std::make_shared<bool>(false);
  for (uint64_t p = host.presents() + 1; p < host.presents() + 2000; ++p) {
    host.at_present(p, [&host, p, closed, prompted] {
      if (battle_notice_frames != 0) *prompted = true;
      if (*closed) return;
      if (game_mode == 0) {
        *closed = true;
        ShellTest::close_window();
      } else if (p % 8 == 0) {
        host.set_pointer(320, 400, 2);
        host.set_pointer(320, 400, 0);
      }
    });
  }
  return prompted;
}

TEST_F(GameMainTest, WonVillageBattleMakesARomanTownSite) {
  const int32_t site = 10 * PROVINCE_CELL_BYTES + 20 * PROVINCE_SIZE * PROVINCE_CELL_BYTES;
  for (uint8_t lost : {0, 1}) {
    std::shared_ptr<bool> prompted;
    const GameRun run = run_game([site, lost, &prompted] {
      start_graphics();
      province_cell(10, 20).code = 7;
      province_cell(10, 20).sprite = 3;
      battle_kind = 2;
      battle_site = site;
      prompted = resume_decided_battle(1, ARMY_DEFENDERS_SLOT, lost != 0 ? 1 : 0);
      run_main_loop();
      ADD_FAILURE() << "the main loop ended without the window close";
    });
    EXPECT_EQ(run.result, NORMAL_END) << run.out;
    ASSERT_NE(prompted, nullptr);
    EXPECT_FALSE(*prompted);  // a resumed battle goes straight on: no prompt, no notice
    EXPECT_EQ(battle_lost, lost);
    EXPECT_EQ(province_cell(10, 20).code, lost ? 7 : 151);
    EXPECT_EQ(province_cell(10, 20).sprite, lost ? 3 : 50);
    EXPECT_EQ(game_mode, 0);
  }
}

// A game loaded from inside a village battle abandons it: the village stays as the loaded map has
// it, whatever battle_lost the loaded game holds.
TEST_F(GameMainTest, AnAbandonedVillageBattleLeavesTheVillage) {
  const int32_t site = 10 * PROVINCE_CELL_BYTES + 20 * PROVINCE_SIZE * PROVINCE_CELL_BYTES;
  int32_t state_after = -1;
  const GameRun run = run_game([site, &state_after] {
    start_graphics();
    province_cell(10, 20).code = 7;
    province_cell(10, 20).sprite = 3;
    battle_kind = 2;
    battle_site = site;
    resume_decided_battle(1, ARMY_DEFENDERS_SLOT, 0);  // left alone, the player would win
    HostHarness& host = ShellTest::host();
    auto done = std::make_shared<bool>(false);
    const uint64_t from = host.presents() + 4;
    for (uint64_t p = from; p < from + 200; ++p) {
      host.at_present(p, [done, &state_after] {
        if (*done || view_kind != 2 || battle_state >= BattleState::FINISHED) return;
        *done = true;
        // What the load dialog leaves: the loaded game's values, the battle marked abandoned.
        battle_state = BattleState::ABANDONED;
        battle_lost = 0;
        game_loaded = 1;
        game_mode = 0;
        main_loop_break = 1;
        state_after = battle_state;
      });
    }
    run_main_loop();
    ADD_FAILURE() << "the main loop ended without the window close";
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
  EXPECT_EQ(state_after, BattleState::ABANDONED);
  EXPECT_EQ(province_cell(10, 20).code, 7);
  EXPECT_EQ(province_cell(10, 20).sprite, 3);
}

// A battle between province armies runs only while neither side is in army state 2; a battle
// that ran removes the beaten raiders and raises the peace.
TEST_F(GameMainTest, ArmyBattleIsSkippedWhenASideIsAlreadyInState2) {
  const struct {
    uint8_t player_state, enemy_state;
    bool fought;
  } cases[] = {{1, 1, true}, {2, 1, false}, {1, 2, false}};
  for (const auto& c : cases) {
    int32_t peace_before = -1;
    const GameRun run = run_game([&c, &peace_before] {
      start_graphics();
      battle_kind = 1;
      resume_decided_battle(2, 5, 0, c.fought);
      armies[2].state = armies[2].queued_state = c.player_state;
      armies[5].state = c.enemy_state;
      peace_before = peace_points;
      run_main_loop();
      ADD_FAILURE() << "the main loop ended without the window close";
    });
    EXPECT_EQ(run.result, NORMAL_END) << run.out;
    EXPECT_EQ(peace_points, c.fought ? peace_before + 24 : peace_before);
    EXPECT_EQ(armies[5].state, c.fought ? 2 : c.enemy_state);  // the beaten raiders are removed
    EXPECT_EQ(game_mode, 0);
  }
}

TEST_F(GameMainTest, LostCareerShowsGameOverThenTheStartMenu) {
  uint64_t film_closed_at = 0;
  const GameRun run = run_game([&film_closed_at] {
    start_graphics();
    game_loaded = 1;
    game_mode = 1;
    settings.animations_enabled = 1;
    settings.city_only_mode = 1;  // the new career starts without a province to choose
    HostHarness& host = ShellTest::host();
    // The game over waits for the right button; its film follows, and the window closes once
    // the film is over and the start menu has been through.
    host.at_present(host.presents() + 2, [&host] {
      host.set_pointer(320, 400, 2);
      host.set_pointer(320, 400, 0);
    });
    after_film(host, [&host, &film_closed_at] {
      film_closed_at = host.presents();
      host.push_quit();
    });
    run_main_loop();
    ADD_FAILURE() << "the main loop ended without the window close";
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_GT(film_closed_at, 15u);  // the panel, then the dismissal film's 15 frames
  EXPECT_EQ(count_logged_calls("run_start_menu"), 1);
  EXPECT_EQ(year, -300);
  EXPECT_EQ(game_mode, 0);
}

// The start menu's tutorial leaves its city to be played on: no new career replaces it.
TEST_F(GameMainTest, ANewCareerIsSetUpUnlessALoadOrTheTutorialCityTookOver) {
  const struct {
    uint8_t loaded;
    int32_t tutorial;
    bool set_up;
  } cases[] = {{0, 0, true}, {1, 0, false}, {0, 1, false}};
  for (const auto& c : cases) {
    reset_call_log();
    const GameRun run = run_game([&c] {
      start_graphics();
      year = -123;
      treasury = 777;
      game_loaded = c.loaded;
      tutorial_started = c.tutorial;
      settings.city_only_mode = 1;  // without the choice of a first province
      start_new_career();
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_EQ(count_logged_calls("run_start_menu"), 1);
    EXPECT_EQ(year, c.set_up ? -300 : -123) << int(c.loaded) << " " << c.tutorial;
    // A new career starts from 20,000, less the first month end's salary (3) and welfare (7).
    EXPECT_EQ(treasury, c.set_up ? 20000 - 3 - 7 : 777) << int(c.loaded) << " " << c.tutorial;
  }
}

TEST_F(GameMainTest, ViewStateResetsToTheCityAtZoomZero) {
  const GameRun run = run_game([] {
    start_graphics();
    view_kind = 1;
    zoom_level = 2;
    view_orientation = 4;
    reset_view_state();
    EXPECT_EQ(view_kind, 0);
    EXPECT_EQ(zoom_level, 0);
    EXPECT_EQ(view_orientation, 0);
    EXPECT_EQ(scroll_x, 40);
    EXPECT_EQ(scroll_y, 80);
    EXPECT_EQ(map_width, 80);
    EXPECT_NE(house_sheet.data, nullptr);  // the city's zoom 0 sheets
    EXPECT_EQ(house_sheet.capacity, 168528);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

}  // namespace
