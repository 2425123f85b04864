// SPDX-License-Identifier: MIT
// The keyboard commands on the real host: every key of both tables pressed in the city, the
// province and the battle, with no forum page open and with one, one key per input poll; then
// fast time, keys left to a text loop, Enter and the caret, screenshots, the typed codes, the
// load key in a battle and the view keys' cameras.
#include "game/ui/keyboard_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/screens/help_viewer.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/finance.h"
#include "game/sim/map_flags.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sound/music_control.h"
#include "game/ui/career_commands.h"
#include "game/ui/construction.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/line_editor.h"
#include "game/ui/map_input.h"
#include "game/ui/menu_commands.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "tests/support/golden.h"
#include "tests/support/shell_fixture.h"
#include "tests/ui/panel_input.h"

namespace {

using namespace panel_input;
using KeyboardCommandsTest = ShellTest;

constexpr int32_t CITY_CELL_OFFSET = (40 * 80 + 30) * 20;  // city cell (30, 40)
constexpr int32_t NORMAL_END = 1;
constexpr int32_t CANCEL_X = 348, CANCEL_Y = 156;  // the file dialog's Cancel

// One key as the player gives it: a key event (Alt or not) or a typed character.
struct Key {
  HostKey key = HOST_KEY_NONE;
  bool alt = false;
  std::string text;
};
Key typed(const std::string& text) { return {HOST_KEY_NONE, false, text}; }
Key special(HostKey key) { return {key, false, {}}; }
Key alt(HostKey key) { return {key, true, {}}; }

std::string describe(const Key& k) {
  if (!k.text.empty()) return "'" + k.text + "'";
  return std::string(k.alt ? "Alt+" : "") + "key " + std::to_string(k.key);
}

void push(const Key& k) {
  if (!k.text.empty()) {
    harness().push_text(k.text.c_str());
  } else {
    harness().push_key(k.key, k.alt);
  }
}

uint64_t key_present = 0;  // frames presented before the key's frame

// The key, then one frame whose poll takes it.
void press(const Key& k) {
  key_present = now();
  push(k);
  run_plain_frame();
}

void type_characters(const char* text, size_t count) {
  for (size_t i = 0; i < count; ++i) press(typed(std::string(1, text[i])));
}

int32_t logged(const char* name) { return count_logged_calls(name); }

// Whatever a case before may have left, back to the start of a case.
void clean_slate() {
  reset_flags();
  reset_keyboard_commands();
  settings.city_only_mode = 0;
  settings.game_paused = 0;
  ui_mode = 0;
  modal_done = inner_modal_done = dialog_answer = 0;
  help_loop_done = tutorial_loop_done = 0;
  quit_dialog_request = 0;
  fast_forward = 0;
  view_full_redraw = 0;
  suppress_placement = 0;
  edit_field_y = 0;
  census_open = 0;
  tutorial_mode = 0;
  forum_open = 0;
  game_loaded = 0;
  main_loop_break = 0;
  battle_state = BattleState::DEPLOYING;
  highlighted_build_button = 4;
  city_province_offset = province_offset(30, 30);
}

void enter(uint8_t view) {
  clean_slate();  // a case's city-only mode would stop the way into the province
  if (view == 2) {
    enter_battle();
  } else if (view == 1) {
    enter_province();
  } else {
    enter_city();
  }
  clean_slate();
}

struct Scroll {
  int32_t x, y, zoom;
};
void expect_scroll(const Scroll& s) {
  EXPECT_EQ(zoom_level, s.zoom);
  EXPECT_EQ(scroll_x, s.x);
  EXPECT_EQ(scroll_y, s.y);
}

// ---- The table: key -> effect in every view, free and with a forum page open ----

constexpr uint8_t ANY = 0, FREE = 1, MAP = 2;  // when a key's command works

struct Context {
  uint8_t view;  // 0 city, 1 province, 2 battle
  bool forum;    // a forum page is open
};

struct KeyRow {
  std::string what;
  std::vector<Key> keys;  // each pressed on a freshly entered view with the same expectation
  uint8_t when;           // FREE and MAP bits
  int32_t zoom;           // -1 as entered; else the zoom set first (no battle case at zoom 0)
  std::function<void(const Context&)> setup;
  std::function<void(const Context&, bool runs)> check;  // runs: the command was due to run
};

void nothing(const Context&) {}

// The forum opens on its own page (no job short of plebs) and a right click leaves it; its
// loop clears the oracle's advice and gives the view its music back.
void forum_left_by_a_right_click(const Context& c) {
  staffing_shortfalls = 0;
  advice_index = 3;
  city_music_started = 0;
  if (!c.forum && c.view != 2) click_after(2, 100, 400, RIGHT);
}
void forum_ran(const Context&, bool runs) {
  EXPECT_EQ(advice_index, runs ? 0 : 3);
  EXPECT_EQ(city_music_started, runs ? 1 : 0);
}

// Where each zoom starts in the map views, and the battle at either zoom.
constexpr Scroll MAP_START[3] = {{30, 50, 0}, {30, 48, 1}, {20, 6, 2}};
constexpr int32_t BATTLE_START_X = 20, BATTLE_START_Y = 30;
constexpr int32_t POINTED_COL = 6, POINTED_ROW = 21;  // the view cell the pointer last picked

void set_zoom(uint8_t view, int32_t zoom) {
  if (view == 2) {
    if (zoom == 2) battle_zoom_out();
    scroll_x = BATTLE_START_X;
    scroll_y = BATTLE_START_Y;
    return;
  }
  zoom_level = static_cast<uint8_t>(zoom);
  enter_view_mode();
  scroll_x = MAP_START[zoom].x;
  scroll_y = MAP_START[zoom].y;
  cursor_view_col = POINTED_COL;
  cursor_view_row = POINTED_ROW;
}

struct ZoomKey {
  const char* what;
  std::vector<Key> keys;
  uint8_t when;
  Scroll map[3];     // after the key at zoom 0, 1, 2 of the city or the province
  Scroll battle[2];  // after the key at battle zoom 1, 2
};

void add_zoom_rows(std::vector<KeyRow>& rows) {
  // The battle zooms in to scroll (28, 56) and out to (13, 24); at the zoom already, nothing.
  const Scroll battle_in[2] = {{BATTLE_START_X, BATTLE_START_Y, 1}, {28, 56, 1}};
  const Scroll battle_out[2] = {{13, 24, 2}, {BATTLE_START_X, BATTLE_START_Y, 2}};
  const ZoomKey keys[] = {
      // Around the view's centre, cell (8, 32) at zoom 1 and (20, 75) at zoom 2; nothing at zoom 0.
      {"zoom in", {typed("+"), typed("=")}, ANY, {{30, 50, 0}, {34, 66, 0}, {32, 50, 1}}, {battle_in[0], battle_in[1]}},
      {"zoom out", {typed("-")}, ANY, {{26, 34, 1}, {18, 8, 2}, {20, 6, 2}}, {battle_out[0], battle_out[1]}},
      // Straight to the nearest zoom around the pointed cell, also from the nearest zoom.
      {"nearest zoom", {typed("1")}, FREE, {{32, 56, 0}, {32, 54, 0}, {22, 12, 0}}, {battle_in[0], battle_in[1]}},
      // Out from the nearest zoom, else one step in around the pointed cell (clamped at the top).
      {"middle zoom", {typed("2")}, FREE, {{26, 34, 1}, {32, 54, 0}, {18, 0, 1}}, {battle_in[0], battle_in[1]}},
      {"farthest zoom", {typed("3")}, FREE, {{18, 10, 2}, {18, 8, 2}, {20, 6, 2}}, {battle_out[0], battle_out[1]}},
  };
  for (const ZoomKey& z : keys) {
    for (int32_t zoom = 0; zoom < 3; ++zoom) {
      rows.push_back({std::string(z.what) + " at zoom " + std::to_string(zoom), z.keys, z.when, zoom, nothing,
                      [z, zoom](const Context& c, bool runs) {
                        if (c.view == 2) {
                          expect_scroll(runs ? z.battle[zoom - 1] : Scroll{BATTLE_START_X, BATTLE_START_Y, zoom});
                        } else {
                          expect_scroll(runs ? z.map[zoom] : MAP_START[zoom]);
                        }
                      }});
    }
  }
  const struct {
    const char* what;
    std::vector<Key> keys;
    int32_t orientation;
  } turns[] = {{"rotate right", {typed(","), typed("<")}, 2}, {"rotate left", {typed("."), typed(">")}, 6}};
  for (const auto& t : turns) {
    for (int32_t zoom = 0; zoom < 3; ++zoom) {
      const int32_t turned = t.orientation;
      rows.push_back({std::string(t.what) + " at zoom " + std::to_string(zoom), t.keys, FREE, zoom,
                      [](const Context&) { ui_mode = 1; },
                      [turned, zoom](const Context&, bool runs) {
                        EXPECT_EQ(view_orientation, runs ? turned : 0);
                        EXPECT_EQ(ui_mode, runs ? 0 : 1);  // a click mode is dropped
                        EXPECT_EQ(zoom_level, zoom);
                      }});
    }
  }
}

// ';' and Space press the left button for this poll and Enter the right; the next poll reads
// the mouse again and sees the button up.
void expect_button_press_then_release(uint8_t button) {
  EXPECT_EQ(button == 1 ? left_pressed : right_pressed, 1);
  EXPECT_EQ(button == 1 ? left_held : right_held, 1);
  run_plain_frame();
  EXPECT_EQ(button == 1 ? left_released : right_click, 1);
}

void add_character_rows(std::vector<KeyRow>& rows) {
  rows.push_back({"semicolon: a left click", {typed(";")}, ANY, -1, nothing, [](const Context&, bool) {
                    EXPECT_EQ(suppress_placement, 0);
                    expect_button_press_then_release(1);
                  }});
  rows.push_back({"space: a left click that places nothing", {typed(" ")}, ANY, -1, nothing,
                  [](const Context&, bool) {
                    EXPECT_EQ(suppress_placement, 1);
                    expect_button_press_then_release(1);
                  }});
  rows.push_back({"enter: a right click", {special(HOST_KEY_ENTER)}, ANY, -1, nothing,
                  [](const Context&, bool) { expect_button_press_then_release(2); }});
  rows.push_back({"pause", {typed("P"), typed("p")}, FREE, -1, nothing, [](const Context& c, bool runs) {
                    EXPECT_EQ(settings.game_paused, runs ? 1 : 0);
                    EXPECT_EQ(view_full_redraw, runs ? 1 : 0);
                    // In the battle the battle's own pause, which also starts the deployed battle.
                    const bool battle = runs && c.view == 2;
                    EXPECT_EQ(battle_state, battle ? BattleState::FIGHTING : BattleState::DEPLOYING);
                    EXPECT_EQ(highlighted_build_button, battle ? 8 : 4);
                  }});
  rows.push_back({"forum", {typed("F"), typed("f")}, FREE | MAP, -1, forum_left_by_a_right_click, forum_ran});
  rows.push_back({"census", {typed("C"), typed("c")}, FREE | MAP, -1, nothing, [](const Context&, bool runs) {
                    EXPECT_EQ(logged("show_census_panel"), runs ? 1 : 0);
                    EXPECT_EQ(modal_done, 0);
                  }});
  rows.push_back({"census while open", {typed("C"), typed("c")}, FREE | MAP, -1,
                  [](const Context&) { census_open = 1; },
                  [](const Context&, bool runs) {
                    EXPECT_EQ(logged("show_census_panel"), 0);
                    EXPECT_EQ(modal_done, runs ? 1 : 0);  // the open panel closes
                  }});
  rows.push_back({"fast time", {typed("A"), typed("a")}, FREE | MAP, -1,
                  [](const Context&) {
                    settings.game_paused = 1;
                    ui_mode = 4;
                  },
                  [](const Context&, bool runs) {
                    EXPECT_EQ(fast_forward, runs ? 1 : 0);
                    EXPECT_EQ(settings.game_paused, runs ? 0 : 1);
                    EXPECT_EQ(ui_mode, runs ? 0 : 4);
                    EXPECT_EQ(view_full_redraw, runs ? 1 : 0);
                  }});
  const auto answered = [](int32_t answer) {
    EXPECT_EQ(dialog_answer, answer);
    EXPECT_EQ(modal_done, 1);
    EXPECT_EQ(inner_modal_done, 1);
  };
  rows.push_back({"yes", {typed("Y"), typed("y")}, ANY, -1, nothing,
                  [answered](const Context&, bool) { answered(1); }});
  rows.push_back({"no", {typed("N"), typed("n")}, ANY, -1, [](const Context&) { dialog_answer = 1; },
                  [answered](const Context&, bool) { answered(0); }});
  rows.push_back({"escape", {special(HOST_KEY_ESCAPE)}, ANY, -1, [](const Context&) { dialog_answer = 1; },
                  [answered](const Context&, bool) {
                    answered(0);
                    EXPECT_EQ(help_loop_done, 1);
                    EXPECT_EQ(tutorial_loop_done, 1);
                  }});
  rows.push_back({"a character with no command", {typed("q"), typed("Z"), special(HOST_KEY_BACKSPACE)}, ANY, -1, nothing,
                  [](const Context& c, bool) {
                    EXPECT_EQ(call_log_count, 0);
                    EXPECT_EQ(modal_done, 0);
                    EXPECT_EQ(view_kind, c.view);
                    EXPECT_EQ(left_held + right_held, 0);
                  }});
}

void add_special_rows(std::vector<KeyRow>& rows) {
  const auto tools_in_hand = [](const Context& c) {
    city_tool = 2;
    province_tool = 30;
    if (c.view == 1) scroll_x = 20;  // the province camera moved
  };
  rows.push_back({"F1: the city view", {special(HOST_KEY_F1)}, MAP, -1, tools_in_hand,
                  [](const Context& c, bool runs) {
                    EXPECT_EQ(view_kind, runs ? 0 : 2);
                    EXPECT_EQ(modal_done, runs ? 1 : 0);
                    EXPECT_EQ(city_tool, runs ? 0 : 2);  // the city entered again from the city
                    if (c.view == 1) {
                      expect_scroll({40, 80, 0});        // the city's camera
                      EXPECT_EQ(province_scroll_x, 20);  // the province's kept
                    }
                  }});
  rows.push_back({"F3: the province view", {special(HOST_KEY_F3)}, MAP, -1, tools_in_hand,
                  [](const Context& c, bool runs) {
                    EXPECT_EQ(view_kind, runs ? 1 : 2);
                    EXPECT_EQ(modal_done, runs ? 1 : 0);
                    EXPECT_EQ(province_tool, runs ? 0 : 30);  // the province entered again from it
                    if (c.view == 0) {
                      expect_scroll({36, 68, 0});  // the first showing: centred on the city's cell
                      EXPECT_EQ(city_scroll_x, 40);
                      EXPECT_EQ(city_scroll_y, 80);
                    } else if (c.view == 1) {
                      EXPECT_EQ(scroll_x, 20);
                    }
                  }});
  rows.push_back({"F3 in city-only mode", {special(HOST_KEY_F3)}, MAP, -1,
                  [](const Context& c) {
                    settings.city_only_mode = 1;
                    if (c.view == 0) click_after(2, 100, 400);  // the notice waits for a click
                  },
                  [](const Context& c, bool runs) {
                    EXPECT_EQ(view_kind, c.view);
                    EXPECT_EQ(modal_done, runs ? 1 : 0);
                    if (c.view == 0) {
                      EXPECT_TRUE(notice_box_shown());
                      expect_scroll({40, 80, 0});
                      EXPECT_EQ(province_scroll_x, -1);  // never shown
                    }
                  }});
  rows.push_back({"F2: the forum", {special(HOST_KEY_F2)}, FREE | MAP, -1, forum_left_by_a_right_click, forum_ran});
  // The dialogs run their own frames; each is cancelled by its Cancel button. A cancelled load
  // leaves the battle as it was.
  const auto cancel_dialog = [](const Context&) {
    battle_state = BattleState::FIGHTING;
    click_after(3, CANCEL_X, CANCEL_Y);
  };
  const auto dialog_ran = [](const Context&, bool runs) {
    EXPECT_EQ(now() - key_present > 1, runs);
    EXPECT_EQ(load_succeeded, 0);
    EXPECT_EQ(battle_state, BattleState::FIGHTING);
    EXPECT_EQ(game_loaded, 0);
    EXPECT_EQ(main_loop_break, 0);
  };
  rows.push_back({"F4: load", {special(HOST_KEY_F4)}, FREE, -1, cancel_dialog, dialog_ran});
  rows.push_back({"F5: save", {special(HOST_KEY_F5)}, FREE, -1, cancel_dialog, dialog_ran});
  rows.push_back({"F4 and F5 in the tutorial", {special(HOST_KEY_F4), special(HOST_KEY_F5)}, FREE, -1,
                  [](const Context&) { tutorial_mode = 1; },
                  [](const Context&, bool) { EXPECT_EQ(now() - key_present, 1u); }});
  rows.push_back({"Alt+F: show the flags", {alt(HOST_KEY_F)}, FREE | MAP, -1, [](const Context&) { city_tool = 2; },
                  [](const Context&, bool runs) {
                    EXPECT_EQ(flags_shown, runs ? 1 : 0);
                    EXPECT_EQ(city_tool, runs ? 0 : 2);
                  }});
  const struct {
    const char* what;
    Key key;
    void (*place)();
    uint8_t view;  // the view the jump shows
    Scroll scroll;
  } jumps[] = {
      {"Alt+F1: the next city flag", alt(HOST_KEY_F1), [] { toggle_city_flag(CITY_CELL_OFFSET); }, 0, {31, 58, 0}},
      {"Alt+F3: the next province flag", alt(HOST_KEY_F3), [] { toggle_province_flag(province_offset(20, 25)); }, 1,
       {33, 54, 0}},
      {"Alt+D: the next event", alt(HOST_KEY_D), [] { set_event_marker(CITY_CELL_OFFSET); }, 0, {31, 58, 0}},
  };
  for (const auto& j : jumps) {
    const auto place = j.place;
    const uint8_t shown = j.view;
    const Scroll at = j.scroll;
    rows.push_back({j.what, {j.key}, FREE | MAP, -1, [place](const Context&) { place(); },
                    [shown, at](const Context& c, bool runs) {
                      EXPECT_EQ(view_kind, runs ? shown : c.view);
                      EXPECT_EQ(flags_shown, runs ? 1 : 0);
                      if (runs) expect_scroll(at);
                    }});
  }
  rows.push_back({"Alt+X: every loop ends and the frame asks to quit", {alt(HOST_KEY_X)}, ANY, -1, nothing,
                  [](const Context&, bool) {
                    EXPECT_EQ(quit_dialog_request, 1);
                    EXPECT_EQ(modal_done, 1);
                    EXPECT_EQ(inner_modal_done, 1);
                    EXPECT_EQ(help_loop_done, 1);
                    EXPECT_EQ(tutorial_loop_done, 1);
                  }});
  for (int32_t n = 1; n <= 8; ++n) {
    const std::string name = "shot" + std::to_string(n) + ".png";
    rows.push_back({"Alt+" + std::to_string(n) + ": " + name, {alt(static_cast<HostKey>(HOST_KEY_1 + n - 1))}, ANY, -1,
                    [name](const Context&) { std::filesystem::remove(harness().user().file(name)); },
                    [name](const Context&, bool) { EXPECT_TRUE(std::filesystem::exists(harness().user().file(name))); }});
  }
  rows.push_back({"a special key with no command", {special(HOST_KEY_HOME), special(HOST_KEY_DELETE)},
                  ANY, -1, nothing, [](const Context& c, bool) {
                    EXPECT_EQ(call_log_count, 0);
                    EXPECT_EQ(modal_done, 0);
                    EXPECT_EQ(view_kind, c.view);
                    EXPECT_EQ(left_held + right_held, 0);
                  }});
}

std::vector<KeyRow> key_rows() {
  std::vector<KeyRow> rows;
  add_zoom_rows(rows);
  add_character_rows(rows);
  add_special_rows(rows);
  return rows;
}

void run_rows(uint8_t view) {
  for (const KeyRow& row : key_rows()) {
    if (view == 2 && row.zoom == 0) continue;
    for (const bool forum : {false, true}) {
      const Context c{view, forum};
      const bool runs = ((row.when & FREE) == 0 || !forum) && ((row.when & MAP) == 0 || view != 2);
      for (const Key& k : row.keys) {
        SCOPED_TRACE(row.what + ", " + describe(k) + (forum ? ", a forum page open" : ", free"));
        enter(view);
        if (row.zoom >= 0) set_zoom(view, row.zoom);
        row.setup(c);
        forum_open = forum ? 1 : 0;
        reset_call_log();
        press(k);
        row.check(c, runs);
        forum_open = 0;
        settle();
      }
    }
  }
}

TEST_F(KeyboardCommandsTest, EveryKeyInTheCity) {
  const GameRun run = run_game([] {
    start_graphics();
    run_rows(0);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

TEST_F(KeyboardCommandsTest, EveryKeyInTheProvince) {
  const GameRun run = run_game([] {
    start_graphics();
    run_rows(1);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

TEST_F(KeyboardCommandsTest, EveryKeyInTheBattle) {
  const GameRun run = run_game([] {
    start_graphics();
    run_rows(2);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

// A poll takes one key: the second waits for the next poll.
TEST_F(KeyboardCommandsTest, OneKeyPerPoll) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(0);
    harness().push_text("yp");
    run_plain_frame();
    EXPECT_EQ(dialog_answer, 1);
    EXPECT_EQ(settings.game_paused, 0);
    run_plain_frame();
    EXPECT_EQ(settings.game_paused, 1);
    EXPECT_EQ(recent_keys[0], 'p');
    EXPECT_EQ(recent_keys[1], 'y');
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

TEST_F(KeyboardCommandsTest, InFastTimeAKeyOnlyEndsFastTime) {
  const GameRun run = run_game([] {
    start_graphics();
    for (const Key& k : {typed("p"), typed(";"), typed("a"), special(HOST_KEY_F2), alt(HOST_KEY_X), alt(HOST_KEY_1)}) {
      SCOPED_TRACE(describe(k));
      enter(0);
      fast_forward = 2;
      reset_call_log();
      press(k);
      EXPECT_EQ(fast_forward, 0);
      EXPECT_EQ(view_full_redraw, 1);
      EXPECT_EQ(settings.game_paused, 0);
      EXPECT_EQ(left_held, 0);
      EXPECT_EQ(quit_dialog_request, 0);
      EXPECT_EQ(call_log_count, 0);
      EXPECT_EQ(recent_keys[0], 0);  // not even remembered as typed
      EXPECT_FALSE(std::filesystem::exists(harness().user().file("shot1.png")));
    }
    // Through the game's own frames: 'a' starts fast time, the frame counts it on, a key ends it.
    enter(0);
    settings.game_paused = 1;
    push(typed("a"));
    run_game_frame();
    EXPECT_EQ(fast_forward, 2);
    EXPECT_EQ(settings.game_paused, 0);
    push(typed("p"));
    run_game_frame();
    EXPECT_EQ(fast_forward, 0);
    EXPECT_EQ(settings.game_paused, 0);  // the 'p' did not pause
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

// A loop that reads typed text sets skip_key_command before each poll, as the name entry does:
// the letters reach its editor and run no command.
TEST_F(KeyboardCommandsTest, KeysLeftPendingForALoopThatReadsText) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(0);
    edit_caret = 0;
    edit_insert_mode = 1;
    edit_begin("", 24, 160, EDIT_GOVERNOR_NAME);
    harness().push_text("pa2c1");
    harness().push_key(HOST_KEY_ENTER);
    int32_t entered = 0;
    for (int32_t frame = 0; frame < 12 && entered == 0; ++frame) {
      skip_key_command = 1;
      run_plain_frame();
      entered = edit_handle_key();
      edit_measure_length();
    }
    EXPECT_EQ(entered, 1);
    EXPECT_STREQ(line_buffer, "pa2c1");
    EXPECT_EQ(settings.game_paused, 0);
    EXPECT_EQ(fast_forward, 0);
    EXPECT_EQ(zoom_level, 0);
    EXPECT_EQ(left_held + right_held, 0);
    EXPECT_EQ(call_log_count, 0);
    EXPECT_EQ(recent_keys[0], 0);
    // The flag lasts one poll: taken by a key, or dropped by a poll with none.
    EXPECT_EQ(skip_key_command, 0);
    skip_key_command = 1;
    run_plain_frame();
    EXPECT_EQ(skip_key_command, 0);
    press(typed("p"));
    EXPECT_EQ(settings.game_paused, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

TEST_F(KeyboardCommandsTest, EnterHidesTheCaretFirstThenIsARightClick) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(0);
    edit_field_y = 224;
    press(special(HOST_KEY_ENTER));
    EXPECT_EQ(edit_field_y, 0);
    EXPECT_EQ(right_held, 0);
    EXPECT_EQ(right_pressed, 0);
    press(special(HOST_KEY_ENTER));
    EXPECT_EQ(right_pressed, 1);
    run_plain_frame();
    EXPECT_EQ(right_click, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

// The first debug switch makes Space show the statistics page until a key; the press still counts.
TEST_F(KeyboardCommandsTest, SpaceWithTheFirstSwitchShowsTheStatisticsPage) {
  bool page_shown = false;
  const GameRun run = run_game([&] {
    start_graphics();
    enter(0);
    debug_flag_a = 1;
    // The key comes at the wait after the page's present, once the page has flushed the keys.
    harness().at_present(now() + 1, [&] {
      harness().at_present(now(), [&] {
        page_shown = shows_sprite(system_sheet, 2, 624, 0) && shows_sprite(system_sheet, 8, 624, 464);
        harness().push_key(HOST_KEY_LEFT);
      });
    });
    press(typed(" "));
    EXPECT_EQ(left_pressed, 1);
    EXPECT_EQ(suppress_placement, 1);
    EXPECT_FALSE(shows_sprite(system_sheet, 2, 624, 0)) << "the page gave way to the city's screen";
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
  EXPECT_TRUE(page_shown);
}

TEST_F(KeyboardCommandsTest, AltThreeWritesShotThreeOverAnEarlierOne) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(0);
    const std::string path = harness().user().file("shot3.png");
    harness().user().write("shot3.png", "an earlier picture");
    for (const uint8_t colour : {7, 9}) {
      SCOPED_TRACE(int(colour));
      std::memset(frame_buffer, colour, FRAME_BUFFER_BYTES);
      press(alt(HOST_KEY_3));
      IndexImage image;
      std::string error;
      ASSERT_TRUE(read_index_png(path, image, error)) << error;
      ASSERT_EQ(image.width, 640);
      ASSERT_EQ(image.height, 480);
      // The frame as the poll found it: only the block under the pointer was put back.
      EXPECT_GE(std::count(image.pixels.begin(), image.pixels.end(), colour), 640 * 480 - 24 * 24);
    }
    for (int32_t n : {1, 2, 4, 5, 6, 7, 8}) {
      EXPECT_FALSE(std::filesystem::exists(harness().user().file("shot" + std::to_string(n) + ".png"))) << n;
    }
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

std::string code_text(int32_t code) {
  char text[TYPED_CODE_LENGTH + 1];
  decode_typed_code(code, text);
  return text;
}

void type_code(int32_t code, size_t count = TYPED_CODE_LENGTH) { type_characters(code_text(code).c_str(), count); }

TEST(TypedCodesTest, SixCodesOfEightCharactersThatStandNowhereAsText) {
  std::vector<std::string> codes;
  for (int32_t code = 0; code < TYPED_CODES; ++code) {
    const std::string text = code_text(code);
    EXPECT_EQ(text.size(), 8u) << code;
    EXPECT_TRUE(std::all_of(text.begin(), text.end(), [](char c) { return c > ' ' && c < 127; })) << code;
    EXPECT_EQ(std::find(codes.begin(), codes.end(), text), codes.end()) << code;
    codes.push_back(text);
  }
  EXPECT_EQ(code_text(TYPED_CODES), "");
  EXPECT_EQ(code_text(-1), "");
  size_t files = 0;
  for (const char* folder : {"game", "host", "tests", "tools", "lang"}) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(std::string(PELLAX_SOURCE_DIR) + "/" + folder)) {
      if (!entry.is_regular_file()) continue;
      const std::string bytes = read_file(entry.path().string());
      ++files;
      for (const std::string& text : codes) EXPECT_EQ(bytes.find(text), std::string::npos) << entry.path();
    }
  }
  EXPECT_GT(files, 100u);
}

TEST_F(KeyboardCommandsTest, EachTypedCodeHasItsEffect) {
  const GameRun run = run_game([] {
    start_graphics();
    uint8_t* const flags[] = {&debug_flag_b, &debug_flag_c, &debug_flag_d, &debug_flag_a};
    for (int32_t code = 0; code < 4; ++code) {
      SCOPED_TRACE(code);
      enter(0);
      reset_call_log();
      type_code(code, TYPED_CODE_LENGTH - 1);
      EXPECT_EQ(*flags[code], 0);  // not before the last character
      type_characters(code_text(code).c_str() + TYPED_CODE_LENGTH - 1, 1);
      EXPECT_EQ(*flags[code], 1);
      for (int32_t other = 0; other < 4; ++other) {
        if (other != code) {
          EXPECT_EQ(*flags[other], 0) << other;
        }
      }
      type_code(code);
      EXPECT_EQ(*flags[code], 0);  // flipped back
      // Typing a code runs no command on the way.
      EXPECT_EQ(call_log_count, 0);
      EXPECT_EQ(settings.game_paused, 0);
      EXPECT_EQ(fast_forward, 0);
      EXPECT_EQ(view_kind, 0);
      expect_scroll({40, 80, 0});
    }
    // Any other key before the last character spoils the code.
    enter(0);
    type_code(0, TYPED_CODE_LENGTH - 1);
    press(special(HOST_KEY_HOME));
    type_characters(code_text(0).c_str() + TYPED_CODE_LENGTH - 1, 1);
    EXPECT_EQ(debug_flag_b, 0);
    press(typed("q"));  // nor does one after it count
    EXPECT_EQ(debug_flag_b, 0);

    // The fifth: 10,000 once the merchant's page was the last shown, while below 100,000.
    const struct {
      uint8_t page;
      int32_t treasury, after;
    } gifts[] = {{7, 95000, 105000}, {7, 99999, 109999}, {7, 100000, 100000}, {6, 5000, 5000}, {7, -500, 9500}};
    for (const auto& g : gifts) {
      SCOPED_TRACE(g.treasury);
      enter(0);
      forum_previous_page = g.page;
      treasury = g.treasury;
      type_code(4);
      EXPECT_EQ(treasury, g.after);
    }
    enter(0);
    promotion_override = 0;
    type_code(5);
    EXPECT_EQ(promotion_override, 1);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

// ---- The mends ----

// F4 in a battle: a cancelled load keeps the battle, also one resumed from a load; a game
// loaded abandons it, so the battle loop does not run on over the loaded game.
TEST_F(KeyboardCommandsTest, LoadKeyInABattleAbandonsItOnlyWhenAGameWasLoaded) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(2);
    battle_state = BattleState::FIGHTING;
    game_loaded = 2;  // this battle was resumed from a saved game
    click_after(3, CANCEL_X, CANCEL_Y);
    press(special(HOST_KEY_F4));
    EXPECT_GT(now() - key_present, 1);  // the dialog ran
    EXPECT_EQ(battle_state, BattleState::FIGHTING);
    EXPECT_EQ(game_loaded, 2);
    EXPECT_EQ(view_kind, 2);
    EXPECT_EQ(main_loop_break, 0);
    settle();

    // A game saved in this battle with the save key, then loaded back with the load key; Enter
    // takes the name each dialog offers, once the dialog has flushed the keys.
    enter(2);
    battle_state = BattleState::FIGHTING;
    harness().at_present(now() + 3, [] { harness().push_key(HOST_KEY_ENTER); });
    harness().user().write("history.dat", std::string(4000, '\0'));  // a save carries the history
    press(special(HOST_KEY_F5));
    EXPECT_EQ(dialog_answer, 1);
    ASSERT_EQ(svc_list_user_files("*.sav"), 1);
    EXPECT_EQ(battle_state, BattleState::FIGHTING);  // a save plays on
    settle();
    std::memset(picture_palette, 21, sizeof picture_palette);
    set_palette(picture_palette);  // a screen with a palette of its own
    harness().at_present(now() + 3, [] { harness().push_key(HOST_KEY_ENTER); });
    press(special(HOST_KEY_F4));
    EXPECT_EQ(load_succeeded, 1);
    EXPECT_EQ(game_loaded, 2);
    EXPECT_EQ(main_loop_break, 1);
    EXPECT_EQ(battle_state, BattleState::ABANDONED);
    EXPECT_EQ(std::memcmp(current_palette + 3, game_palette + 3, 765), 0);  // the game's palette again
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

// F3 and F1 there and back go through the view switches: each view keeps its own camera.
TEST_F(KeyboardCommandsTest, ViewKeysThereAndBackKeepBothCameras) {
  const GameRun run = run_game([] {
    start_graphics();
    enter(0);
    zoom_level = 1;
    view_orientation = 2;
    enter_view_mode();
    scroll_x = 30;
    scroll_y = 48;
    press(special(HOST_KEY_F3));
    EXPECT_EQ(view_kind, 1);
    expect_scroll({36, 68, 0});  // the province's first showing, centred on the city's cell
    EXPECT_EQ(view_orientation, 0);
    scroll_x = 20;
    scroll_y = 40;
    press(special(HOST_KEY_F1));
    EXPECT_EQ(view_kind, 0);
    expect_scroll({30, 48, 1});
    EXPECT_EQ(view_orientation, 2);
    press(special(HOST_KEY_F3));
    EXPECT_EQ(view_kind, 1);
    expect_scroll({20, 40, 0});
    EXPECT_EQ(view_orientation, 0);
  });
  EXPECT_EQ(run.result, NORMAL_END) << run.out;
}

}  // namespace
