// SPDX-License-Identifier: MIT
// The keyboard commands: the pending key's command by character or by scan code, the keys that
// stand in for the mouse buttons, and the typed codes of the development aids.
#include "game/ui/keyboard_commands.h"

#include <cstddef>
#include <cstring>

#include "game/battle/battle_records.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/palette.h"
#include "game/gfx/refresh_grid.h"
#include "game/screens/help_viewer.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/finance.h"
#include "game/sim/ratings.h"
#include "game/ui/career_commands.h"
#include "game/ui/construction.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/forum_commands.h"
#include "game/ui/line_editor.h"
#include "game/ui/menu_commands.h"
#include "game/ui/modal_frames.h"
#include "game/ui/pictures.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"

uint8_t debug_flag_a = 0;
uint8_t debug_flag_b = 0;
uint8_t debug_flag_c = 0;
uint8_t debug_flag_d = 0;
uint8_t recent_keys[RECENT_KEYS] = {};

namespace {

constexpr uint8_t LEFT_BUTTON = 1, RIGHT_BUTTON = 2;  // mouse_buttons bits
constexpr uint8_t ENTER = 13, ESCAPE = 27;
constexpr uint8_t SCAN_F1 = 0x3B, SCAN_F2 = 0x3C, SCAN_F3 = 0x3D, SCAN_F4 = 0x3E, SCAN_F5 = 0x3F;
constexpr uint8_t SCAN_ALT_D = 0x20, SCAN_ALT_F = 0x21, SCAN_ALT_X = 0x2D;
constexpr uint8_t SCAN_ALT_F1 = 0x68, SCAN_ALT_F3 = 0x6A;
constexpr uint8_t SCAN_ALT_1 = 0x78;  // Alt+1 to Alt+8 are 0x78 to 0x7F
constexpr uint8_t MERCHANT_PAGE = 7;
constexpr int32_t GIFT_CEILING = 100000, GIFT = 10000;

// When a command works: ANY always, FREE only while no forum page is open, MAP only outside
// the battle view.
constexpr uint8_t ANY = 0, FREE = 1, MAP = 2;

struct KeyCommand {
  uint8_t key;   // the character, or the scan code of a special key
  uint8_t when;  // FREE and MAP bits
  void (*run)();
};

void press_left() { mouse_buttons |= LEFT_BUTTON; }

void press_space() {
  mouse_buttons |= LEFT_BUTTON;
  suppress_placement = 1;
  if (debug_flag_a != 0) show_statistics_page();
}

void press_enter() {
  if (edit_field_y != 0) {
    edit_field_y = 0;  // the caret goes first; the next Enter is a right click
  } else {
    mouse_buttons |= RIGHT_BUTTON;
  }
}

bool in_battle() { return view_kind == 2; }

void zoom_in_key() {
  if (in_battle()) {
    battle_zoom_in();
  } else if (zoom_level != 0) {
    cursor_view_col = view_columns / 2;
    cursor_view_row = view_rows / 2;
    zoom_in_at_cursor(0);
  }
}

void zoom_out_key() {
  if (in_battle()) {
    battle_zoom_out();
  } else {
    zoom_out_view();
  }
}

void nearest_zoom_key() {
  if (in_battle()) {
    battle_zoom_in();
  } else {
    zoom_in_at_cursor(1);
  }
}

void middle_zoom_key() {
  if (in_battle()) {
    battle_zoom_in();
  } else if (zoom_level == 0) {
    zoom_out_view();
  } else {
    zoom_in_at_cursor(0);
  }
}

void farthest_zoom_key() {
  if (in_battle()) {
    battle_zoom_out();
  } else {
    zoom_out_keep_centre(1);
  }
}

void pause_key() {
  if (in_battle()) {
    toggle_battle_pause();
  } else {
    settings.game_paused = settings.game_paused != 0 ? 0 : 1;
  }
  view_full_redraw = 1;
  mark_refresh_all();
}

void census_key() {
  if (census_open != 0) {
    modal_done = 1;  // the open panel closes
  } else {
    show_census_panel();
  }
}

void fast_time_key() {
  settings.game_paused = 0;
  start_fast_forward();
}

void answer(int32_t yes) {
  dialog_answer = yes;
  modal_done = 1;
  inner_modal_done = 1;
}
void answer_yes() { answer(1); }
void answer_no() { answer(0); }
void escape_key() {
  answer(0);
  help_loop_done = 1;
  tutorial_loop_done = 1;
}

// A change of view kind goes through the panel's switches, so both cameras are kept and the
// province's first showing is centred on the city; the view shown is entered again.
void city_view_key() {
  if (view_kind == 0) {
    enter_view_mode();
  } else {
    switch_to_city_view();
  }
  modal_done = 1;
}

// In city-only mode the switch shows the notice and stays in the city.
void province_view_key() {
  if (view_kind == 1) {
    enter_view_mode();
  } else {
    switch_to_province_view();
  }
  modal_done = 1;
}

void load_key() {
  if (tutorial_mode != 0) return;
  const bool battle = in_battle();
  run_load_dialog();
  // Not game_loaded: a battle resumed from a saved game still carries the 2 of that load.
  if (load_succeeded == 0) return;
  restore_game_palette();
  // The battle loop must not run on over the game just loaded: it leaves at its next test.
  if (battle) battle_state = BattleState::ABANDONED;
}

void save_key() {
  if (tutorial_mode == 0) run_save_dialog();
}

void end_every_loop() {
  quit_dialog_request = 1;
  modal_done = 1;
  inner_modal_done = 1;
  help_loop_done = 1;
  tutorial_loop_done = 1;
}

void screenshot_key() {
  char name[] = "shot1.png";
  name[4] = static_cast<char>('1' + (key_scan - SCAN_ALT_1));
  svc_save_screenshot(name);
}

const KeyCommand character_commands[] = {
    {';', ANY, press_left},
    {' ', ANY, press_space},
    {ENTER, ANY, press_enter},
    {'+', ANY, zoom_in_key},
    {'=', ANY, zoom_in_key},
    {'-', ANY, zoom_out_key},
    {'1', FREE, nearest_zoom_key},
    {'2', FREE, middle_zoom_key},
    {'3', FREE, farthest_zoom_key},
    {',', FREE, rotate_right_command},
    {'<', FREE, rotate_right_command},
    {'.', FREE, rotate_left_command},
    {'>', FREE, rotate_left_command},
    {'P', FREE, pause_key},
    {'p', FREE, pause_key},
    {'F', FREE | MAP, enter_forum},
    {'f', FREE | MAP, enter_forum},
    {'C', FREE | MAP, census_key},
    {'c', FREE | MAP, census_key},
    {'A', FREE | MAP, fast_time_key},
    {'a', FREE | MAP, fast_time_key},
    {'Y', ANY, answer_yes},
    {'y', ANY, answer_yes},
    {'N', ANY, answer_no},
    {'n', ANY, answer_no},
    {ESCAPE, ANY, escape_key},
};

const KeyCommand scan_commands[] = {
    {SCAN_F1, MAP, city_view_key},
    {SCAN_F2, FREE | MAP, enter_forum},
    {SCAN_F3, MAP, province_view_key},
    {SCAN_F4, FREE, load_key},
    {SCAN_F5, FREE, save_key},
    {SCAN_ALT_F, FREE | MAP, show_map_flags},
    {SCAN_ALT_F1, FREE | MAP, goto_next_city_flag},
    {SCAN_ALT_F3, FREE | MAP, goto_next_province_flag},
    {SCAN_ALT_D, FREE | MAP, goto_next_event_flag},
    {SCAN_ALT_X, ANY, end_every_loop},
    {SCAN_ALT_1, ANY, screenshot_key},
    {SCAN_ALT_1 + 1, ANY, screenshot_key},
    {SCAN_ALT_1 + 2, ANY, screenshot_key},
    {SCAN_ALT_1 + 3, ANY, screenshot_key},
    {SCAN_ALT_1 + 4, ANY, screenshot_key},
    {SCAN_ALT_1 + 5, ANY, screenshot_key},
    {SCAN_ALT_1 + 6, ANY, screenshot_key},
    {SCAN_ALT_1 + 7, ANY, screenshot_key},
};

template <size_t N>
void dispatch(const KeyCommand (&table)[N], uint8_t key) {
  for (const KeyCommand& command : table) {
    if (command.key != key) continue;
    if ((command.when & FREE) != 0 && forum_open != 0) return;
    if ((command.when & MAP) != 0 && in_battle()) return;
    command.run();
    return;
  }
}

// ---- Typed codes ----

// Each code's characters XOR a key that steps with the code and the position, so that no code
// stands in the program as text.
constexpr uint8_t scrambled_codes[TYPED_CODES][TYPED_CODE_LENGTH] = {
    {0xD3, 0xAF, 0x89, 0x61, 0x41, 0x2B, 0x15, 0xF3},
    {0x90, 0x6A, 0x4E, 0x24, 0x16, 0x16, 0xFB, 0xCA},
    {0x50, 0x35, 0x36, 0x1B, 0xE9, 0xC9, 0xBF, 0x9F},
    {0x31, 0x0B, 0xF9, 0xC9, 0xB6, 0x96, 0x77, 0x5C},
    {0xFC, 0xD5, 0xB5, 0x9C, 0x60, 0x59, 0x27, 0x1F},
    {0xBA, 0x92, 0x65, 0x41, 0x3B, 0x04, 0xF7, 0xD5},
};

uint8_t code_key(int32_t code, int32_t position) { return static_cast<uint8_t>(0xA7 + 0x3D * code + 0x1F * position); }

void flip(uint8_t& flag) { flag = flag != 0 ? 0 : 1; }
void flip_flag_b() { flip(debug_flag_b); }
void flip_flag_c() { flip(debug_flag_c); }
void flip_flag_d() { flip(debug_flag_d); }
void flip_flag_a() { flip(debug_flag_a); }
void merchant_gift() {
  if (forum_previous_page == MERCHANT_PAGE && treasury < GIFT_CEILING) treasury += GIFT;
}
void promote_next_review() { promotion_override = 1; }

void (*const typed_code_effects[TYPED_CODES])() = {flip_flag_b, flip_flag_c,   flip_flag_d,
                                                   flip_flag_a, merchant_gift, promote_next_review};

// typed: the recent keys, newest first.
bool typed_last(const uint8_t* typed, int32_t code) {
  char text[TYPED_CODE_LENGTH + 1];
  decode_typed_code(code, text);
  for (int32_t i = 0; i < TYPED_CODE_LENGTH; ++i) {
    if (typed[i] != static_cast<uint8_t>(text[TYPED_CODE_LENGTH - 1 - i])) return false;
  }
  return true;
}

}  // namespace

void decode_typed_code(int32_t code, char* text) {
  text[0] = '\0';
  if (code < 0 || code >= TYPED_CODES) return;
  for (int32_t i = 0; i < TYPED_CODE_LENGTH; ++i) {
    text[i] = static_cast<char>(scrambled_codes[code][i] ^ code_key(code, i));
  }
  text[TYPED_CODE_LENGTH] = '\0';
}

bool handle_key_command() {
  svc_poll_key();
  if (key_ready == 0) {
    skip_key_command = 0;
    return false;
  }
  if (fast_forward > 1) {
    stop_fast_forward();  // the key only ends fast time
    return true;
  }
  if (skip_key_command != 0) {
    skip_key_command = 0;
    return true;
  }
  std::memmove(recent_keys + 1, recent_keys, RECENT_KEYS - 1);
  recent_keys[0] = key_ascii;
  // The codes are matched on the keys up to this one: a command that runs a loop of its own
  // takes further keys, and a code completed in there has had its effect already.
  uint8_t typed[RECENT_KEYS];
  std::memcpy(typed, recent_keys, sizeof typed);
  if (key_ascii != 0) {
    dispatch(character_commands, key_ascii);
  } else {
    dispatch(scan_commands, key_scan);
  }
  for (int32_t code = 0; code < TYPED_CODES; ++code) {
    if (typed_last(typed, code)) typed_code_effects[code]();
  }
  return true;
}

void reset_keyboard_commands() {
  debug_flag_a = debug_flag_b = debug_flag_c = debug_flag_d = 0;
  std::memset(recent_keys, 0, sizeof recent_keys);
}
