// SPDX-License-Identifier: MIT
// The menu commands on the real host, headless, on mkdata's data: the start menu and the
// new-game options with the name entry, the quit dialog, the File, Options, Speed and Help
// items, the tutorial's notices, the option toggles and sliders, the census panel and the
// about box, with the pointer clicked at chosen presents.
#include "game/ui/menu_commands.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/history_file.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/help_viewer.h"
#include "game/screens/shell_pages.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/map_undo.h"
#include "game/sound/music_control.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"
#include "tests/support/start_menu_script.h"

namespace {

using MenuCommandsTest = ShellTest;

// Every run_game result in these tests is compared with this value, so a run that stops in some
// other way fails even when the checks inside it passed.
constexpr int32_t NORMAL_END = 1;
// The golden comparison is limited to this rectangle, so pixels outside it, such as the plain fill
// of open_screen, do not take part.
constexpr GoldenRect START_MENU_AREA{80, 80, 480, 320};
constexpr ScreenPoint PARKED{620, 470};  // the pointer out of every box

// The game on mkdata's data over a plain dark frame with the city palette, the pointer parked.
void open_screen() {
  // The graphics must be up before the palette and the fill are set. Callers then register their
  // scripted steps and last call the command under test, which runs its own loop while the steps
  // fire at presents.
  ShellTest::start_graphics();
  set_palette(city_palette);
  fill_rect(0, 0, 640, 480, 40);
  harness().set_pointer(PARKED.x, PARKED.y, 0);  // seen by the first frame's poll
}

// A click at p, k presents from now.
void click_in(uint64_t k, ScreenPoint p, int32_t button = LEFT) { click_after(k, p.x, p.y, button); }

// What the keys Y, N and Escape do to the loops, at the k-th present from now: each ends every
// loop, Y with the answer yes, N and Escape with no.
void key_ends_loops_after(uint64_t k, int32_t answer) {
  // The flags are written straight from the callback and no key is pushed, so a test depends on
  // what the keys do to a loop and not on key decoding. The answer and both done flags change
  // within one present, so a loop that finds itself ended also finds the matching answer.
  check_after(k, [answer] {
    dialog_answer = answer;
    modal_done = 1;
    inner_modal_done = 1;
  });
}

void then_when_shown(std::function<bool()> shown, std::function<void()> action) {
  // Waiting for a picture, unlike click_in, needs no guess at how many presents a page takes to
  // appear. Steps that follow a page change use this form, and steps within one page use counted
  // presents.
  when_shown(harness(), std::move(shown), std::move(action));
}

bool name_entry_shown() { return shows_text_key(0x2b, 14, 224, 256, main_font); }
// The options test alone could match while the name entry is still up over the page, so the second
// half holds the next click back until the entry has gone.
bool options_back() { return game_options_shown() && !name_entry_shown(); }  // the name entry closed
bool info_box_shown() { return shows_sprite(system_sheet, 0, 80, 160) && shows_text_key(11, 2, 96, 176, main_font); }
bool exit_dialog_shown() { return shows_sprite(system_sheet, 19, 312, 176) && shows_text_key(0x4d, 9, 144, 184, main_font); }
// The music, sound, animation and year-end dialogs are all recognised by this one sprite, which
// lets a single table of cases drive the four of them.
bool option_panel_shown() { return shows_sprite(system_sheet, 33, 304, 144); }
bool yes_no_shown() { return shows_sprite(system_sheet, 29, 192, 208); }
// The file dialog of title group 40 (load) or 41 (save), with its Cancel button at (336, 144).
bool file_dialog_shown(int32_t group) {
  // Load and save dialogs share the Cancel button's place and differ here in the title's text
  // group, so both conditions are needed to tell which of them is open.
  return shows_text_key(group, 0, 48, 96, big_font) && shows_sprite(system_sheet, 31, 336, 144);
}
constexpr int32_t LOAD_GROUP = 40, SAVE_GROUP = 41;
// The point lies 12 pixels right of and below the button's corner: 336 + 12 = 348 and 144 + 12 =
// 156.
constexpr ScreenPoint FILE_CANCEL{348, 156};
// Once the file dialog of group shows, its Cancel; seen is set then.
void cancel_file_dialog(int32_t group, bool* seen, std::function<void()> then = {}) {
  // The callback runs at a later present, long after this function has returned, so it owns a
  // moved copy of then, while seen is a bare pointer whose target must outlive the run.
  click_when_shown(harness(), [group] { return file_dialog_shown(group); }, FILE_CANCEL,
                   [seen, then = std::move(then)] {
                     *seen = true;
                     // The default argument is an empty std::function, and calling one throws,
                     // hence the test.
                     if (then) then();
                   });
}

// ---- Start menu ----

TEST_F(MenuCommandsTest, NewGameThenStartThisGameTakesTheChosenOptions) {
  // Starts false and is set inside the callback, so the check after the run also fails when the
  // start menu never appeared.
  bool golden = false;
  const GameRun run = run_game([&golden] {
    open_screen();
    // Each value starts different from the one expected at the end (skill 0 becomes 2, city-only 1
    // becomes 0, game_loaded 2 becomes 0), so a start menu that left them alone could not pass.
    settings.skill_level = 0;
    settings.city_only_mode = 1;
    tutorial_mode = 1;
    game_loaded = 2;
    city_undo_disabled = province_undo_disabled = 0;
    // The steps must be registered before run_start_menu, which returns only when the menu is
    // finished with.
    then_when_shown(start_menu_shown, [&golden] {
      golden = frame_matches_golden("menu_start", START_MENU_AREA);
      click_in(1, NEW_GAME_BUTTON);
      // The skill goes 0, 1, 2: one step from this click and one from the click 3 presents later.
      // The campaign click follows at 6, the look at the page at 9 and the start at 10, so each
      // click has presents of its own in which to be polled and drawn.
      click_when_shown(harness(), game_options_shown, SKILL_UP_BUTTON, [] {
        click_in(3, SKILL_UP_BUTTON);
        click_in(6, CAMPAIGN_BUTTON);
        check_after(9, [] {
          EXPECT_TRUE(shows_text_key(0x2c, 2, 352, 162, big_font));  // "Normal"
          EXPECT_TRUE(shows_text_key(0x2b, 8, 320, 246, main_font));  // a campaign
        });
        click_in(10, START_GAME_BUTTON);
      });
    });
    run_start_menu();
    EXPECT_EQ(settings.skill_level, 2);
    EXPECT_EQ(settings.city_only_mode, 0);
    EXPECT_EQ(game_loaded, 0);
    EXPECT_EQ(tutorial_mode, 0);
    EXPECT_EQ(tutorial_started, 0);
    EXPECT_EQ(game_quit, 0);
    EXPECT_EQ(city_undo_disabled, 1);  // the pages overwrote the frame and the work buffer
    EXPECT_EQ(province_undo_disabled, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_TRUE(golden);
}

TEST_F(MenuCommandsTest, CancelReturnsToTheStartMenuWhereLoadAndExitAreOfferedAgain) {
  // Counts the start menu at its first showing and again after the options were cancelled, which
  // makes 2. Its return after the cancelled load is not counted but is needed for the exit click.
  int32_t menus_shown = 0;
  // Static, so the nested callbacks can name it without capturing it. It is cleared by hand
  // because a static keeps its value between runs of the test.
  static bool load_cancelled;
  load_cancelled = false;
  const GameRun run = run_game([&menus_shown] {
    open_screen();
    click_when_shown(harness(), start_menu_shown, NEW_GAME_BUTTON, [&menus_shown] {
      ++menus_shown;
      click_when_shown(harness(), game_options_shown, CANCEL_OPTIONS_BUTTON, [&menus_shown] {
        // The load cancelled keeps the menu; then the exit.
        click_when_shown(harness(), start_menu_shown, LOAD_GAME_BUTTON, [&menus_shown] {
          ++menus_shown;
          cancel_file_dialog(LOAD_GROUP, &load_cancelled, [] {
            // The menu's own marks may still be found while the file dialog is on screen, so the
            // predicate also demands that the dialog is gone. Otherwise the exit click could be
            // spent on the dialog.
            click_when_shown(
                harness(), [] { return start_menu_shown() && !file_dialog_shown(LOAD_GROUP); }, EXIT_GAME_BUTTON);
          });
        });
      });
    });
    run_start_menu();
    EXPECT_EQ(game_quit, 1);
    EXPECT_EQ(modal_done, 1);
    EXPECT_EQ(load_succeeded, 0);
    EXPECT_EQ(game_loaded, 0);
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_EQ(menus_shown, 2);
  EXPECT_TRUE(load_cancelled);
}

TEST_F(MenuCommandsTest, SkillLevelStaysWithinNoviceAndImpossible) {
  const GameRun run = run_game([] {
    open_screen();
    // One below the top, so the three clicks up at presents 1, 4 and 7 give 4, 4, 4: the first
    // moves the level and the other two push against the limit.
    settings.skill_level = 3;
    click_when_shown(harness(), start_menu_shown, NEW_GAME_BUTTON, [] {
      when_shown(harness(), game_options_shown, [] {
        for (uint64_t i = 0; i < 3; ++i) click_in(1 + 3 * i, SKILL_UP_BUTTON);
        check_after(10, [] {
          EXPECT_EQ(settings.skill_level, 4);
          // The entry number within text group 0x2c equals the skill level, here 4 and further
          // down 0.
          EXPECT_TRUE(shows_text_key(0x2c, 4, 352, 162, big_font));
          EXPECT_TRUE(shows_text_key(0x2b, 6, 112, 200, main_font));
        });
        // Six clicks, at presents 11 to 26, take the level 4, 3, 2, 1, 0 and then try twice to go
        // below 0. The look at 30 comes after the last of them.
        for (uint64_t i = 0; i < 6; ++i) click_in(11 + 3 * i, SKILL_DOWN_BUTTON);
        check_after(30, [] {
          EXPECT_EQ(settings.skill_level, 0);
          EXPECT_TRUE(shows_text_key(0x2c, 0, 352, 162, big_font));
        });
        click_in(31, START_GAME_BUTTON);
      });
    });
    run_start_menu();
    EXPECT_EQ(settings.skill_level, 0);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// Escape or N end the start menu as New Game did and the options as Start this Game did; the
// menu now stays and the options are cancelled. Y keeps its meaning.
TEST_F(MenuCommandsTest, EscapeOrNKeepTheStartMenuAndCancelTheOptions) {
  const struct {
    const char* name;
    bool in_options;       // the key on the options, else on the start menu
    int32_t answer;        // 1 Y, 0 N or Escape
    const char* page;      // what shows a few frames after the key ("ended": the menu returned)
  } cases[] = {
      {"N on the menu", false, 0, "menu"},
      {"Y on the menu", false, 1, "options"},
      {"N on the options", true, 0, "menu"},
      {"Y on the options", true, 1, "ended"},
  };
  for (const auto& c : cases) {
    // The look at the page overwrites this with another word, so "ended" survives only if the menu
    // returned before the sixth present, as Y on the options makes it do.
    std::string page = "ended";
    const GameRun run = run_game([&c, &page] {
      open_screen();
      // The key, then a look at the page, which the mouse then leads on from.
      auto key_then_look = [&c, &page] {
        // The key comes at present 1 and the look at 6, which leaves a few frames for the next
        // page to be drawn.
        key_ends_loops_after(1, c.answer);
        check_after(6, [&page] {
          page = start_menu_shown() ? "menu" : game_options_shown() ? "options" : "other";
          // A page still open must be led to its end, or run_start_menu would go on waiting and
          // the run with it. From the menu that takes a whole new game, from the options one click
          // on Start.
          if (page == "menu") start_a_new_game(harness());
          if (page == "options") click_at(harness(), START_GAME_BUTTON);
        });
      };
      if (c.in_options) {
        // key_then_look is passed by value into the nested callbacks. It refers to c and page,
        // which live outside the run and so are still there when it fires.
        click_when_shown(harness(), start_menu_shown, NEW_GAME_BUTTON,
                         [key_then_look] { when_shown(harness(), game_options_shown, key_then_look); });
      } else {
        when_shown(harness(), start_menu_shown, key_then_look);
      }
      run_start_menu();
      EXPECT_EQ(game_quit, 0) << c.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_EQ(page, c.page) << c.name;
  }
}

// ---- Name entry ----

TEST_F(MenuCommandsTest, TheNameIsTypedBeforeTheTrimmedOldOneAndEndsOnEnterEscapeOrARightClick) {
  const struct {
    const char* name;
    std::function<void()> end;
  } endings[] = {
      {"Enter", [] { harness().push_key(HOST_KEY_ENTER); }},
      {"Escape", [] { harness().push_key(HOST_KEY_ESCAPE); }},
      {"right click",
       [] {
         // Press and release are queued one after the other, so the poll can see the button go
         // down and come up again.
         harness().set_pointer(500, 400, RIGHT);
         harness().set_pointer(500, 400, 0);
       }},
  };
  for (const auto& e : endings) {
    // Empty means the options never came back and "?" means they came back with the wrong name, so
    // a failure tells the two apart.
    std::string shown_after;
    const GameRun run = run_game([&e, &shown_after] {
      open_screen();
      // Eight letters and sixteen blanks make 24 characters, and the 25th byte is the NUL. Left
      // untrimmed, the name would already fill the field and leave no room for the two typed
      // letters.
      std::memcpy(settings.governor_name, "Tarvinus                ", 25);
      click_when_shown(harness(), start_menu_shown, NEW_GAME_BUTTON, [&e, &shown_after] {
        click_when_shown(harness(), game_options_shown, NAME_BUTTON, [&e, &shown_after] {
          then_when_shown(name_entry_shown, [&e, &shown_after] {
            harness().push_text("Ab");
            // The wait gives the entry frames in which to read both letters before the ending
            // arrives, which matters most for the right click because it does not come through the
            // keyboard.
            check_after(4, [&e] { e.end(); });
            when_shown(harness(), options_back, [&shown_after] {
              shown_after = shows_string("AbTarvinus", 320, 294, main_font) ? "AbTarvinus" : "?";
              click_at(harness(), START_GAME_BUTTON);
            });
          });
        });
      });
      run_start_menu();
    });
    EXPECT_EQ(run.result, NORMAL_END) << e.name;
    EXPECT_STREQ(settings.governor_name, "AbTarvinus") << e.name;
    EXPECT_EQ(shown_after, "AbTarvinus") << e.name;
  }
}

TEST_F(MenuCommandsTest, ANameWithNoNulIsEditedAsItsFirst24Characters) {
  const GameRun run = run_game([] {
    open_screen();
    // Fills the whole array and leaves no terminator, so code that looked for a NUL without a
    // bound would run on into the settings that follow.
    std::memset(settings.governor_name, 'W', sizeof settings.governor_name);
    click_when_shown(harness(), start_menu_shown, NEW_GAME_BUTTON, [] {
      click_when_shown(harness(), game_options_shown, NAME_BUTTON, [] {
        then_when_shown(name_entry_shown, [] {
          harness().push_text("Q");  // the field is full: nothing more goes in
          check_after(3, [] { harness().push_key(HOST_KEY_ENTER); });
          when_shown(harness(), options_back, [] { click_at(harness(), START_GAME_BUTTON); });
        });
      });
    });
    run_start_menu();
    // Building the string reads up to a NUL, so this check also relies on the entry having stored
    // one after the 24 characters.
    EXPECT_EQ(std::string(settings.governor_name), std::string(24, 'W'));
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

// ---- Quit dialog ----

TEST_F(MenuCommandsTest, QuitEndsTheGameOnlyOnExitOrASavedGame) {
  enum Save { NO_SAVE, SAVE_CANCELLED, SAVED };  // what the save dialog is given, when it opens
  const struct {
    const char* name;
    ScreenPoint click;  // {0, 0}: the N key instead
    uint8_t view;
    uint8_t quits;
    Save save;
  } cases[] = {
      {"Exit to DOS", {322, 186}, 0, 1, NO_SAVE},
      {"Exit in a battle", {322, 186}, 2, 1, NO_SAVE},
      {"Save and Exit, the save cancelled", {322, 226}, 0, 0, SAVE_CANCELLED},
      {"Save and Exit, the game saved", {322, 226}, 2, 1, SAVED},
      {"Cancel", {322, 266}, 0, 0, NO_SAVE},
      {"the N key", {0, 0}, 2, 0, NO_SAVE},
  };
  for (const auto& c : cases) {
    // Static because the callback that marks a saved game captures nothing. It is cleared for each
    // case, or one case's save would count for the next.
    static bool save_seen;
    save_seen = false;
    game_quit = 0;  // as the case before may have left it: the graphics refuse to start after a quit
    const GameRun run = run_game([&c] {
      open_screen();
      harness().user().write("history.dat", std::string(HISTORY_FILE_BYTES, 'h'));
      // Eight characters and the NUL. Enter in the save dialog accepts this name, and the file is
      // looked for under it after the dialog closes.
      std::memcpy(save_file_name, "QUIT.SAV", 9);
      view_kind = c.view;
      // Set in the cases outside the battle view as well. Exit to DOS with view 0 quits and must
      // still leave FIGHTING, while the same click with view 2 must give ABANDONED.
      battle_state = BattleState::FIGHTING;
      // A mode other than 0, so the later check shows that the dialog resets it, even when the
      // player cancels.
      ui_mode = 3;
      when_shown(harness(), exit_dialog_shown, [&c] {
        EXPECT_TRUE(shows_sprite(system_sheet, 19, 312, 216));
        EXPECT_TRUE(shows_sprite(system_sheet, 19, 312, 256));
        EXPECT_TRUE(shows_sprite(system_sheet, 0, 128, 160));
        EXPECT_TRUE(shows_text_key(0x4d, 10, 144, 224, main_font));
        EXPECT_TRUE(shows_text_key(0x4d, 11, 144, 264, main_font));
        // An x of 0 stands for the N key, since none of the dialog's buttons is clicked there.
        if (c.click.x == 0) {
          key_ends_loops_after(1, 0);
        } else {
          click_in(1, c.click);
        }
        // The save dialog opens after the click on Save and Exit, so its answer waits for its
        // picture. With NO_SAVE nothing is scheduled, and a save dialog opened by mistake would be
        // left without an answer.
        if (c.save == SAVE_CANCELLED) cancel_file_dialog(SAVE_GROUP, &save_seen);
        if (c.save == SAVED) {
          when_shown(harness(), [] { return file_dialog_shown(SAVE_GROUP); }, [] {
            save_seen = true;
            harness().push_key(HOST_KEY_ENTER);
          });
        }
      });
      dialog_answer = 1;  // an answer left from before does not count
      ask_quit();
      EXPECT_EQ(game_quit, c.quits) << c.name;
      EXPECT_EQ(battle_state, c.quits && c.view == 2 ? BattleState::ABANDONED : BattleState::FIGHTING) << c.name;
      EXPECT_EQ(ui_mode, 0) << c.name;
      EXPECT_EQ(view_full_redraw, 1) << c.name;
      // The cases after the saved one expect no such file, so this also depends on each run
      // starting without the user files of the run before.
      EXPECT_EQ(svc_user_file_exists("QUIT.SAV"), c.save == SAVED) << c.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_EQ(save_seen, c.save != NO_SAVE) << c.name;
  }
}

// ---- The tutorial's notices ----

TEST_F(MenuCommandsTest, DuringTheTutorialMostItemsOnlyShowTheNotice) {
  const struct {
    const char* name;
    ControlHandler item;
  } items[] = {
      {"File > New Game", menu_new_game},        {"File > Load", menu_load_game},
      {"File > Save", menu_save_game},           {"File > Quit", ask_quit},
      {"Options > Music", open_music_options},   {"Options > Sound", open_sound_options},
      {"Options > Animations", open_animation_options}, {"Options > End of Year", open_year_end_options},
      {"Speed > Game Speed", adjust_game_speed}, {"Speed > Scroll Speed", adjust_scroll_speed},
      {"Help > Hints and Tips", show_hints_help}, {"Help > History", show_history_help},
      {"the auto-save switch", toggle_year_end_autosave},
  };
  // A file dialog opened would wait for an answer that never comes: the run would not end.
  for (const auto& i : items) {
    bool noticed = false;
    const GameRun run = run_game([&i, &noticed] {
      open_screen();
      tutorial_mode = 1;
      // A copy of the whole block, compared byte by byte afterwards, catches a change to any
      // setting, including the auto-save switch, which would flip its byte at once if the notice
      // did not stop it.
      const SettingsBlock before = settings;
      click_when_shown(harness(), info_box_shown, {300, 300}, [&noticed] {
        // The box itself is recognised by entry 2 of text group 11. Entry 3 on the line below is
        // what this test asks for in addition.
        noticed = shows_text_key(11, 3, 96, 192, main_font);
      });
      i.item();
      EXPECT_EQ(std::memcmp(&settings, &before, sizeof settings), 0) << i.name;
      EXPECT_EQ(main_loop_break, 0) << i.name;
      EXPECT_EQ(game_quit, 0) << i.name;
      EXPECT_EQ(help_home_topic, 0) << i.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << i.name;
    EXPECT_TRUE(noticed) << i.name;
  }
}

TEST_F(MenuCommandsTest, DuringTheTutorialGameHelpAndIconsStillOpen) {
  const struct {
    ControlHandler item;
    int32_t topic;
  } items[] = {{show_game_help, 1}, {show_icons_help, 92}};
  for (const auto& i : items) {
    const GameRun run = run_game([&i] {
      open_screen();
      tutorial_mode = 1;
      // Scheduled before the item is called, because the item returns only once the viewer has
      // closed.
      click_in(4, {300, 300}, RIGHT);  // the viewer closes on a right click
      i.item();
      EXPECT_EQ(help_home_topic, i.topic);
    });
    EXPECT_EQ(run.result, NORMAL_END) << i.topic;
  }
}

// ---- Option dialogs ----

uint8_t& setting_byte(size_t offset) { return reinterpret_cast<uint8_t*>(&settings)[offset]; }

TEST_F(MenuCommandsTest, EachToggleFlipsItsSettingAndRedrawsItsPanel) {
  const struct {
    const char* name;
    ControlHandler open;
    int32_t button;     // row of its button in the panel's list
    size_t setting;
    int32_t value_y;    // its value's row on the panel
  } cases[] = {
      {"music", open_music_options, 0, offsetof(SettingsBlock, music_enabled), 152},
      {"sounds", open_sound_options, 0, offsetof(SettingsBlock, sound_enabled), 152},
      {"ambient sounds", open_sound_options, 1, offsetof(SettingsBlock, ambient_sounds_enabled), 184},
      {"speech", open_sound_options, 2, offsetof(SettingsBlock, speech_enabled), 216},
      {"animations", open_animation_options, 0, offsetof(SettingsBlock, animations_enabled), 152},
      {"annual summary", open_year_end_options, 0, offsetof(SettingsBlock, annual_report_enabled), 152},
      {"auto-save", open_year_end_options, 1, offsetof(SettingsBlock, year_end_autosave_enabled), 184},
  };
  for (const auto& c : cases) {
    bool shown_off = false, shown_on = false;
    const GameRun run = run_game([&c, &shown_off, &shown_on] {
      open_screen();
      setting_byte(c.setting) = 1;
      // The rows are 32 pixels apart: speech, row 2, is clicked at y 156 + 64 = 220 and shows its
      // value at 216.
      const ScreenPoint button{316, 156 + 32 * c.button};
      click_when_shown(harness(), option_panel_shown, button, [&c, &shown_off, &shown_on, button] {
        // The setting goes from 1 to 0 with the first click, seen at present 3 as entry 2 of group
        // 0x39, and back to 1 with the click at 4, seen at 7 as entry 3. The final value equals
        // the first, so these two looks are what prove that it moved.
        check_after(3, [&c, &shown_off] { shown_off = shows_text_key(0x39, 2, 240, c.value_y, main_font); });
        click_in(4, button);
        check_after(7, [&c, &shown_on] { shown_on = shows_text_key(0x39, 3, 240, c.value_y, main_font); });
        click_in(8, {500, 420}, RIGHT);
      });
      c.open();
      EXPECT_EQ(setting_byte(c.setting), 1) << c.name;  // off, then on again
      EXPECT_EQ(modal_done, 1) << c.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_TRUE(shown_off) << c.name;
    EXPECT_TRUE(shown_on) << c.name;
  }
}

TEST_F(MenuCommandsTest, MusicSwitchedOnAgainStartsTheMapViewsMusic) {
  uint32_t while_off = 0;
  const GameRun run = run_game([&while_off] {
    open_screen();
    settings.music_enabled = 1;
    play_music_file("cityprov.xmi", 0);
    // Without music playing at the start, finding it stopped after the first click would prove
    // nothing.
    ASSERT_EQ(sequence_status(music_sequence_handles[0]), HANDLE_PLAYING);
    click_when_shown(harness(), option_panel_shown, {316, 156}, [&while_off] {
      check_after(3, [&while_off] { while_off = sequence_status(music_sequence_handles[0]); });
      click_in(4, {316, 156});
      click_in(8, {500, 420}, RIGHT);
    });
    open_music_options();
    EXPECT_EQ(settings.music_enabled, 1);
    EXPECT_EQ(sequence_status(music_sequence_handles[0]), HANDLE_PLAYING);
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_NE(while_off, HANDLE_PLAYING);
}

// The sample count's slider at (112, 144): '+' at (144, 172), '-' at (176, 172).
TEST_F(MenuCommandsTest, TheSampleCountStaysWithin1To4AndTheDialogStaysOpenAfterTheSlider) {
  bool panel_shows_1 = false;
  const GameRun run = run_game([&panel_shows_1] {
    open_screen();
    settings.effect_channel_count = 4;
    // Fifth row of the panel's list: 156 + 4 * 32 = 284, with the value drawn at 152 + 128 = 280.
    click_when_shown(harness(), option_panel_shown, {316, 284}, [&panel_shows_1] {
      when_shown(harness(), [] { return shows_sprite(system_sheet, 35, 144, 172); }, [&panel_shows_1] {
        click_in(1, {156, 184});  // '+' at 4: stays
        // Four clicks at presents 4, 7, 10 and 13 take the count 4, 3, 2, 1 and then try once to
        // go below 1.
        for (uint64_t i = 0; i < 4; ++i) click_in(4 + 3 * i, {188, 184});
        click_in(20, {500, 420}, RIGHT);  // the slider closes; the dialog stays
        // Read between the two right clicks: had the first one closed the dialog together with the
        // slider, the panel would no longer be there to show the new count.
        check_after(30, [&panel_shows_1] { panel_shows_1 = shows_string("1 ", 240, 280, main_font); });
        click_in(31, {500, 420}, RIGHT);
      });
    });
    open_sound_options();
    EXPECT_EQ(settings.effect_channel_count, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_TRUE(panel_shows_1);
}

// ---- Speed menu ----

// The speed sliders at (160, 160): '+' at (192, 188), '-' at (224, 188); the value at (260, 194).
TEST_F(MenuCommandsTest, SpeedSlidersStepByTenAndShowTenths) {
  const struct {
    const char* name;
    ControlHandler item;
    size_t setting;
  } cases[] = {
      {"game speed", adjust_game_speed, offsetof(SettingsBlock, game_speed)},
      {"scroll speed", adjust_scroll_speed, offsetof(SettingsBlock, scroll_speed)},
  };
  for (const auto& c : cases) {
    bool shows_8 = false;
    const GameRun run = run_game([&c, &shows_8] {
      open_screen();
      const int32_t hundred = 100;
      // The setting is four bytes wide, so it is copied whole through memcpy. Assigning through
      // setting_byte would change one byte of it.
      std::memcpy(&setting_byte(c.setting), &hundred, 4);
      when_shown(harness(), [] { return shows_sprite(system_sheet, 35, 192, 188); }, [&shows_8] {
        click_in(1, {204, 200});  // '+' at 100: stays
        // The two clicks on '-' take 100 to 90 and 80, and the slider shows 80 / 10 = 8.
        click_in(4, {236, 200});
        click_in(7, {236, 200});
        check_after(10, [&shows_8] { shows_8 = shows_string("8 ", 260, 194, main_font); });
        click_in(11, {500, 420}, RIGHT);
      });
      c.item();
      int32_t value = 0;
      std::memcpy(&value, &setting_byte(c.setting), 4);
      EXPECT_EQ(value, 80) << c.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_TRUE(shows_8) << c.name;
  }
}

TEST_F(MenuCommandsTest, PauseFlips) {
  settings.game_paused = 0;
  toggle_pause();
  EXPECT_EQ(settings.game_paused, 1);
  toggle_pause();
  EXPECT_EQ(settings.game_paused, 0);
}

// ---- Census panel and about box ----

TEST_F(MenuCommandsTest, TheCensusPanelClosesOnItsIconARightClickOrAKey) {
  const struct {
    const char* name;
    uint8_t view;
    int32_t how;  // 0 close icon, 1 right click, 2 the key (modal_done)
    bool opens;
  } cases[] = {
      {"close icon", 0, 0, true}, {"right click", 1, 1, true}, {"key", 0, 2, true}, {"battle", 2, 0, false},
  };
  for (const auto& c : cases) {
    bool open_while_shown = false;
    const GameRun run = run_game([&c, &open_while_shown] {
      open_screen();
      view_kind = c.view;
      // Presents are counted around the call: in the battle view the count must not move, which
      // shows that the panel returned without running a loop.
      const int64_t before = ShellTest::presents();
      when_shown(harness(), [] { return shows_sprite(system_sheet, 51, 352, 224); }, [&c, &open_while_shown] {
        open_while_shown = census_open == 1;
        // Eight pixels inside the icon, whose corner is at (352, 224).
        if (c.how == 0) click_in(1, {360, 232});
        if (c.how == 1) click_in(1, {300, 300}, RIGHT);
        if (c.how == 2) check_after(1, [] { modal_done = 1; });
      });
      show_census_panel();
      EXPECT_EQ(census_open, 0) << c.name;
      if (!c.opens) {
        EXPECT_EQ(ShellTest::presents(), before) << c.name;
      }
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_EQ(open_while_shown, c.opens) << c.name;
  }
}

TEST_F(MenuCommandsTest, TheAboutBoxClosesOnARightClickOrItsIcon) {
  for (bool icon : {false, true}) {
    const GameRun run = run_game([icon] {
      open_screen();
      click_in(3, icon ? ScreenPoint{412, 188} : ScreenPoint{300, 300}, icon ? LEFT : RIGHT);
      open_about_box();
      // Both buttons must read as released when the box returns, so the press that closed it is
      // not taken as held by whatever loop runs next.
      EXPECT_EQ(left_held, 0);
      EXPECT_EQ(right_held, 0);
    });
    EXPECT_EQ(run.result, NORMAL_END) << icon;
  }
}

// ---- File menu ----

TEST_F(MenuCommandsTest, NewGameAskedAndAnsweredYesBreaksTheLoopAndAbandonsABattle) {
  const struct {
    const char* name;
    uint8_t view;
    bool yes;
  } cases[] = {{"yes", 0, true}, {"yes in a battle", 2, true}, {"no in a battle", 2, false}};
  for (const auto& c : cases) {
    const GameRun run = run_game([&c] {
      open_screen();
      main_loop_break = 0;  // as a yes in the case before left it
      view_kind = c.view;
      battle_state = BattleState::FIGHTING;
      // A yes must bring this to 0 and a no must leave the 2, so the two outcomes cannot be
      // confused.
      game_loaded = 2;
      click_when_shown(harness(), yes_no_shown, c.yes ? ScreenPoint{200, 216} : ScreenPoint{248, 216});
      menu_new_game();
      EXPECT_EQ(main_loop_break, c.yes ? 1 : 0) << c.name;
      EXPECT_EQ(game_loaded, c.yes ? 0 : 2) << c.name;
      // The battle is abandoned when both the answer is yes and the view is 2. A yes in view 0
      // leaves the state as it was set.
      EXPECT_EQ(battle_state, c.yes && c.view == 2 ? BattleState::ABANDONED : BattleState::FIGHTING) << c.name;
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
  }
}

// Only a game loaded leaves the battle: after a cancel it goes on.
TEST_F(MenuCommandsTest, ALoadInABattleAbandonsItAndACancelledOneLetsItGoOn) {
  for (bool load : {true, false}) {
    // Static for the callback without captures below, and cleared for both cases, so the check
    // after each run proves that its own dialog opened.
    static bool dialog_seen;
    dialog_seen = false;
    const GameRun run = run_game([load] {
      open_screen();
      harness().user().write("history.dat", std::string(HISTORY_FILE_BYTES, 'h'));
      // The game is saved before the battle is set up, so that the dialog has a real file to load.
      // Its name is then put in save_file_name for Enter to accept.
      ASSERT_TRUE(save_game_as("CITY.SAV"));
      std::memcpy(save_file_name, "CITY.SAV", 9);
      view_kind = 2;
      battle_state = BattleState::FIGHTING;
      if (load) {
        when_shown(harness(), [] { return file_dialog_shown(LOAD_GROUP); }, [] {
          dialog_seen = true;
          harness().push_key(HOST_KEY_ENTER);
        });
      } else {
        cancel_file_dialog(LOAD_GROUP, &dialog_seen);
      }
      menu_load_game();
      // In the cancelled case this must be 0, which is what separates a closed dialog from a
      // loaded game when the battle's fate is decided.
      EXPECT_EQ(load_succeeded, load ? 1 : 0);
      EXPECT_EQ(battle_state, load ? BattleState::ABANDONED : BattleState::FIGHTING) << load;
    });
    EXPECT_EQ(run.result, NORMAL_END) << load;
    EXPECT_TRUE(dialog_seen) << load;
  }
}

}  // namespace
