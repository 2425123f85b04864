// SPDX-License-Identifier: MIT
// The menu bar's four menus and their commands, the quit dialog, the option dialogs, the start
// menu with the new-game options and the governor's name entry.
#include "game/ui/menu_commands.h"

#include <cstring>

#include "game/battle/battle_records.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/screens/shell_pages.h"
#include "game/screens/status_bar.h"
#include "game/screens/tutorial.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sound/music_control.h"
#include "game/sound/sound_control.h"
#include "game/ui/dialogs.h"
#include "game/ui/file_dialogs.h"
#include "game/ui/line_editor.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"

namespace {

// Carries out the commands of the drop-down menus, the option panels, the quit box and the start
// menu, and runs the governor's name entry. The tables tie a place on screen to a command
// function. A box is a loop that runs its frame function until a command sets modal_done, with
// dialog_answer telling yes from no. Option commands change the settings at once, pass the change
// to the sound code where needed and draw their panel again. Leaving a game or a battle is only
// requested here, through flags such as main_loop_break, game_quit and battle_state.
constexpr uint8_t BATTLE_VIEW = 2;

// The notice that an action has no effect in the tutorial: information box 2.
constexpr int32_t TUTORIAL_NOTICE = 2;
constexpr int32_t NOTICE_X = 80, NOTICE_Y = 160;

// Questions of group 10 and the slider titles of group 12.
constexpr int32_t ASK_NEW_GAME = 1;
constexpr int32_t ASK_X = 160, ASK_Y = 160;
constexpr int32_t SLIDER_GAME_SPEED = 1, SLIDER_SCROLL_SPEED = 2, SLIDER_MUSIC = 3, SLIDER_SOUND = 4;
constexpr int32_t SLIDER_SAMPLES = 5;
constexpr int32_t SPEED_SLIDER_X = 160, SPEED_SLIDER_Y = 160;    // the Speed menu's sliders
constexpr int32_t OPTION_SLIDER_X = 112, OPTION_SLIDER_Y = 144;  // the option panels' sliders
constexpr int32_t SHOWN_IN_TENS = 1, SHOWN_PLAIN = 2, SHOWN_PERCENT = 0;  // the slider's value kinds

// Help topics of the Help menu.
constexpr int32_t HINTS_TOPIC = 2, GAME_HELP_TOPIC = 1, HISTORY_TOPIC = 3, ICONS_TOPIC = 92;

constexpr int32_t SKILL_LEVEL_MAX = 4;
constexpr int32_t GOVERNOR_NAME_CHARS = 24;  // the field's 25th byte is its NUL
constexpr int32_t NAME_FIELD_WIDTH = 160;
constexpr int32_t NAME_X = 226, NAME_Y = 224;  // the name in the entry box
constexpr int32_t NAME_CLEAR_X = 224, NAME_CLEAR_Y = 216, NAME_CLEAR_COLS = 12, NAME_CLEAR_ROWS = 2;
constexpr int32_t NAME_MARK_X = 224, NAME_MARK_Y = 208, NAME_MARK_COLS = 12, NAME_MARK_ROWS = 3;
constexpr uint8_t KEY_ESCAPE = 27;

// Items 20 rows apart in the drop-down; the label is the item's index in its menu's group.
const MenuBarItem file_items[] = {{0, 1, menu_new_game}, {20, 2, menu_load_game}, {40, 3, menu_save_game},
                                  {60, 4, ask_quit}};
const MenuBarItem options_items[] = {{0, 1, open_music_options},     {20, 2, open_sound_options},
                                     {40, 3, open_animation_options}, {60, 4, open_year_end_options},
                                     {80, 5, show_census_panel}};
const MenuBarItem speed_items[] = {{0, 1, adjust_game_speed}, {20, 2, adjust_scroll_speed}, {40, 3, toggle_pause}};
const MenuBarItem help_items[] = {{0, 1, show_hints_help},  {20, 2, show_game_help}, {40, 3, show_history_help},
                                  {60, 4, show_icons_help}, {80, 5, open_about_box}};

// While the tutorial runs most commands only say that they have no effect there.
bool refused_in_tutorial() {
  if (tutorial_mode == 0) return false;
  show_info_box(TUTORIAL_NOTICE, NOTICE_X, NOTICE_Y);
  return true;
}

bool in_battle() { return view_kind == BATTLE_VIEW; }

// Any value other than 0 counts as on, so 5 becomes 0 and the next flip gives 1.
void flip(uint8_t& flag) { flag = flag != 0 ? 0 : 1; }

// The setting slider over a copy: the settings block is packed, so its fields are not addressed.
int32_t slide(int32_t title, int32_t value, int32_t step, int32_t maximum, int32_t minimum, int32_t x, int32_t y,
              int32_t kind) {
  run_setting_slider(title, &value, step, maximum, minimum, x, y, kind);
  return value;
}

// A slider of an option panel; the option dialog stays open and its panel is drawn again.
int32_t slide_option(int32_t title, int32_t value, int32_t maximum, int32_t minimum, int32_t kind) {
  value = slide(title, value, 1, maximum, minimum, OPTION_SLIDER_X, OPTION_SLIDER_Y, kind);
  // The slider runs inside run_option_dialog's loop, which watches this same flag. Left set here,
  // it would close the panel along with the slider.
  modal_done = 0;
  return value;
}

void run_option_dialog(int32_t panel, void (*frame)()) {
  show_options_panel(panel);
  // Cleared before the first frame, so that an end left over from an earlier box does not close
  // this one at once.
  modal_done = 0;
  while (modal_done == 0) frame();
  mark_refresh_all();
}

void show_help_unless_tutorial(int32_t topic) {
  if (refused_in_tutorial()) return;
  show_help_and_redraw(topic);
}

// Runs a page's loop from a clean result, with no answer left from a box opened before it:
// a key that ends every loop (Escape, N) answers no.
void run_until_done(void (*frame)()) {
  modal_done = 0;
  // ended_by_no_key relies on this: a command that only sets modal_done to 1, without an answer,
  // reads as a no.
  dialog_answer = 0;
  while (modal_done == 0) frame();
}

// Escape and N end a page's loop with no answer; Y answers yes as the page's own button does.
bool ended_by_no_key() { return modal_done == 1 && dialog_answer == 0; }

}  // namespace

// The last number of each entry is the length of its item list, here 4, 5, 3 and 5, and has to
// change with it.
MenuBarEntry menu_bar[MENU_BAR_TITLES] = {
    {10, 0, 6, 1, file_items, 4},
    {0, 0, 6, 2, options_items, 5},
    {0, 0, 6, 3, speed_items, 3},
    {0, 0, 6, 4, help_items, 5},
};

DialogButton quit_buttons[QUIT_BUTTON_COUNT] = {
    {312, 176, 19, 24, confirm_quit, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {312, 216, 19, 24, save_and_quit, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {312, 256, 19, 24, cancel_quit, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
// New Game sets no flag of its own. run_start_menu takes an end that is not a no, with the
// tutorial, quit and load flags all 0, as the choice of a new game.
DialogButton start_menu_buttons[START_MENU_BUTTON_COUNT] = {
    {320, 200, 19, 24, start_tutorial, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {320, 152, 19, 24, start_menu_load_game, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {320, 104, 19, 24, accept_dialog, 0, 0, 0, BUTTON_REPEAT, 0, 0},  // New Game
    {320, 248, 19, 24, exit_from_start_menu, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
DialogButton game_options_buttons[GAME_OPTIONS_BUTTON_COUNT] = {
    {192, 80, 23, 24, decrease_skill_level, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 80, 21, 24, increase_skill_level, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {192, 160, 19, 24, toggle_city_only_mode, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {192, 208, 19, 24, edit_governor_name, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {192, 256, 19, 24, accept_dialog, 0, 0, 0, BUTTON_REPEAT, 0, 0},  // Start this Game
    {192, 304, 19, 24, cancel_game_options, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
DialogButton music_options_buttons[MUSIC_OPTIONS_BUTTON_COUNT] = {
    {224, 16, 33, 24, toggle_music, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 48, 33, 24, adjust_music_volume, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
DialogButton sound_options_buttons[SOUND_OPTIONS_BUTTON_COUNT] = {
    {224, 16, 33, 24, toggle_sound_effects, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 48, 33, 24, toggle_ambient_sounds, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 80, 33, 24, toggle_speech, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 112, 33, 24, adjust_sound_volume, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 144, 33, 24, adjust_sample_count, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
DialogButton animation_options_buttons[ANIMATION_OPTIONS_BUTTON_COUNT] = {
    {224, 16, 33, 24, toggle_animations, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
DialogButton year_end_options_buttons[YEAR_END_OPTIONS_BUTTON_COUNT] = {
    {224, 16, 33, 24, toggle_annual_report, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {224, 48, 33, 24, toggle_year_end_autosave, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

// ---- File menu ----

void menu_new_game() {
  if (refused_in_tutorial()) return;
  ask_yes_no(ASK_NEW_GAME, ASK_X, ASK_Y);
  if (dialog_answer != 1) return;
  main_loop_break = 1;
  game_loaded = 0;
  if (in_battle()) battle_state = BattleState::ABANDONED;
}

void menu_load_game() {
  if (refused_in_tutorial()) return;
  // Noted before the dialog, because loading a game can change view_kind and a test made
  // afterwards could miss the battle.
  const bool battle = in_battle();
  run_load_dialog();
  // Only a game loaded leaves the battle; after a cancel it goes on.
  if (battle && load_succeeded != 0) battle_state = BattleState::ABANDONED;
}

void menu_save_game() {
  if (refused_in_tutorial()) return;
  run_save_dialog();
  if (in_battle()) show_battle_interface(0);
}

void ask_quit() {
  if (refused_in_tutorial()) return;
  // Drops whatever map order or armed zoom was under way, also when the player then answers no.
  ui_mode = 0;
  show_exit_dialog();
  run_until_done(run_quit_frame);
  if (dialog_answer == 1) {
    game_quit = 1;
    if (in_battle()) battle_state = BattleState::ABANDONED;
  }
  view_full_redraw = 1;
}

void confirm_quit() {
  dialog_answer = 1;
  modal_done = 1;
}

// The save dialog leaves its own answer: yes only when the game was saved.
void save_and_quit() {
  run_save_dialog();
  // Set in either case: after a cancelled save the quit box closes too, and without a yes answer
  // ask_quit lets the game go on.
  modal_done = 1;
}

void cancel_quit() {
  dialog_answer = 0;
  modal_done = 1;
}

// ---- Options menu ----

void open_music_options() {
  if (refused_in_tutorial()) return;
  run_option_dialog(MUSIC_PANEL, run_music_options_frame);
  apply_music_volume();
}

void open_sound_options() {
  if (refused_in_tutorial()) return;
  run_option_dialog(SOUND_PANEL, run_sound_options_frame);
  apply_sound_volume();
}

void open_animation_options() {
  if (refused_in_tutorial()) return;
  run_option_dialog(ANIMATION_PANEL, run_animation_options_frame);
}

void open_year_end_options() {
  if (refused_in_tutorial()) return;
  run_option_dialog(YEAR_END_PANEL, run_year_end_options_frame);
}

void toggle_music() {
  flip(settings.music_enabled);
  // The sound flags follow the new setting before a track is started or stopped. Switching on
  // starts the music of the current view at once, one track for a battle and another for city and
  // province.
  sync_sound_flags();
  if (settings.music_enabled == 0) {
    stop_music();
  } else if (in_battle()) {
    play_music_file("batest2.xmi", 1);
  } else {
    play_music_file("cityprov.xmi", 0);
  }
  show_options_panel(MUSIC_PANEL);
}

void adjust_music_volume() {
  settings.music_volume = slide_option(SLIDER_MUSIC, settings.music_volume, 100, 0, SHOWN_PERCENT);
  apply_music_volume();
  show_options_panel(MUSIC_PANEL);
}

void toggle_sound_effects() {
  flip(settings.sound_enabled);
  sync_sound_flags();
  if (settings.sound_enabled == 0) stop_all_samples();
  show_options_panel(SOUND_PANEL);
}

void toggle_ambient_sounds() {
  flip(settings.ambient_sounds_enabled);
  if (settings.ambient_sounds_enabled == 0) stop_effect_samples();
  show_options_panel(SOUND_PANEL);
}

void toggle_speech() {
  flip(settings.speech_enabled);
  sync_sound_flags();
  if (settings.speech_enabled == 0) voice_clip_stop();
  show_options_panel(SOUND_PANEL);
}

void adjust_sound_volume() {
  settings.sound_volume = slide_option(SLIDER_SOUND, settings.sound_volume, 100, 0, SHOWN_PERCENT);
  apply_sound_volume();
  show_options_panel(SOUND_PANEL);
}

void adjust_sample_count() {
  settings.effect_channel_count = slide_option(SLIDER_SAMPLES, settings.effect_channel_count, 4, 1, SHOWN_PLAIN);
  show_options_panel(SOUND_PANEL);
}

void toggle_animations() {
  flip(settings.animations_enabled);
  show_options_panel(ANIMATION_PANEL);
}

void toggle_annual_report() {
  flip(settings.annual_report_enabled);
  show_options_panel(YEAR_END_PANEL);
}

void toggle_year_end_autosave() {
  if (refused_in_tutorial()) return;
  flip(settings.year_end_autosave_enabled);
  show_options_panel(YEAR_END_PANEL);
}

void show_census_panel() {
  if (in_battle()) return;
  census_open = 1;
  wait_buttons_released();
  show_census();
  // The C key and Escape end it too, through modal_done.
  modal_done = 0;
  for (;;) {
    run_plain_frame();
    if (right_click || test_close_icon() || modal_done != 0) break;
  }
  restore_under_cursor();
  touch_refresh_map_area();
  census_open = 0;
}

// ---- Speed menu ----

void adjust_game_speed() {
  if (refused_in_tutorial()) return;
  settings.game_speed =
      slide(SLIDER_GAME_SPEED, settings.game_speed, 10, 100, 0, SPEED_SLIDER_X, SPEED_SLIDER_Y, SHOWN_IN_TENS);
}

void adjust_scroll_speed() {
  if (refused_in_tutorial()) return;
  settings.scroll_speed =
      slide(SLIDER_SCROLL_SPEED, settings.scroll_speed, 10, 100, 0, SPEED_SLIDER_X, SPEED_SLIDER_Y, SHOWN_IN_TENS);
}

// Works in the tutorial too, unlike the two speed sliders, and opens no dialog.
void toggle_pause() { flip(settings.game_paused); }

// ---- Help menu ----

void show_hints_help() { show_help_unless_tutorial(HINTS_TOPIC); }
void show_game_help() { show_help_and_redraw(GAME_HELP_TOPIC); }
void show_history_help() { show_help_unless_tutorial(HISTORY_TOPIC); }
void show_icons_help() { show_help_and_redraw(ICONS_TOPIC); }

void open_about_box() {
  show_about();
  // modal_done is not looked at here, so only a right click or the close icon ends the box. The
  // wait afterwards keeps that click from reaching the view behind it.
  for (;;) {
    run_plain_frame();
    if (right_click || test_close_icon()) break;
  }
  wait_buttons_released();
}

// ---- Start menu ----

void run_start_menu() {
  // Cleared on entry, since the loop below reads game_loaded and tutorial_started as results of
  // this visit; an old value would end the menu after its first page.
  game_loaded = 0;
  tutorial_mode = 0;
  tutorial_started = 0;
  for (;;) {
    show_main_menu();
    run_until_done(run_start_menu_frame);
    // Has to come before the test for a no: the tutorial, load and exit commands set modal_done to
    // 1 without setting a yes, and could pass for Escape.
    if (tutorial_started != 0 || game_quit != 0 || game_loaded != 0) break;
    if (ended_by_no_key()) continue;  // the menu stays
    show_new_game_options();
    run_until_done(run_game_options_frame);
    // Escape or N on the options page becomes the same value as its cancel button, so both go
    // round the loop to the main menu. Any other end leaves the loop with the options chosen.
    if (ended_by_no_key()) modal_done = GAME_OPTIONS_CANCELLED;
    if (modal_done != GAME_OPTIONS_CANCELLED) break;
  }
  invalidate_undo_snapshots();
}

void start_tutorial() {
  run_tutorial();
  if (tutorial_started != 0) {
    modal_done = 1;
    return;
  }
  show_main_menu();
  // The tutorial did not start: the menu is drawn again and its loop goes on, even if run_tutorial
  // left modal_done set.
  modal_done = 0;
}

void start_menu_load_game() {
  run_load_dialog();
  if (load_succeeded != 0) {
    modal_done = 1;
    game_loaded = 1;
  } else {
    modal_done = 0;
    show_main_menu();
  }
  skip_cursor_restore = 1;
}

void exit_from_start_menu() {
  game_quit = 1;
  modal_done = 1;
}

void decrease_skill_level() {
  // Zero is tested first because the field is unsigned: 0 - 1 would be stored as 255, and the
  // limit below would turn that into 4. The limit also catches a stored value that is too high, so
  // 9 becomes 8 and then 4.
  settings.skill_level = static_cast<uint8_t>(settings.skill_level > 0 ? settings.skill_level - 1 : 0);
  if (settings.skill_level > SKILL_LEVEL_MAX) settings.skill_level = SKILL_LEVEL_MAX;
  advisor_values_dirty = 1;
}

void increase_skill_level() {
  settings.skill_level = static_cast<uint8_t>(settings.skill_level < SKILL_LEVEL_MAX ? settings.skill_level + 1
                                                                                     : SKILL_LEVEL_MAX);
  advisor_values_dirty = 1;
}

void toggle_city_only_mode() {
  flip(settings.city_only_mode);
  advisor_layout_dirty = 1;
}

// A value of its own and not 1, so that run_start_menu can tell going back from starting the game.
void cancel_game_options() { modal_done = GAME_OPTIONS_CANCELLED; }

void edit_governor_name() {
  edit_insert_mode = 1;
  edit_caret = 0;
  // The name is its first 24 characters, also when its field holds no NUL; trailing blanks go.
  char* name = settings.governor_name;
  // Writes the byte after the last allowed character, so strlen stops at 24 at the latest; the
  // field must hold at least 25 bytes.
  name[GOVERNOR_NAME_CHARS] = '\0';
  int32_t length = static_cast<int32_t>(std::strlen(name));
  while (length > 0 && name[length - 1] == ' ') name[--length] = '\0';
  edit_begin(name, GOVERNOR_NAME_CHARS, NAME_FIELD_WIDTH, EDIT_GOVERNOR_NAME);
  show_name_entry();
  // A flag apart from modal_done, because the options page's loop still waits on that one while
  // the name is entered.
  inner_modal_done = 0;
  while (inner_modal_done == 0) run_text_entry_frame();
  show_new_game_options();
}

// ---- Member frames ----

void run_quit_frame() { run_member_frame(MEMBER_QUIT); }
void run_start_menu_frame() { run_member_frame(MEMBER_START_MENU); }
void run_game_options_frame() { run_member_frame(MEMBER_GAME_OPTIONS); }
void run_music_options_frame() { run_member_frame(MEMBER_MUSIC_OPTIONS); }
void run_sound_options_frame() { run_member_frame(MEMBER_SOUND_OPTIONS); }
void run_animation_options_frame() { run_member_frame(MEMBER_ANIMATION_OPTIONS); }
void run_year_end_options_frame() { run_member_frame(MEMBER_YEAR_END_OPTIONS); }

void run_text_entry_frame() {
  skip_key_command = 1;  // the typed letters are the name's, never commands
  begin_dialog_frame();
  // Enter does not leave at once: the rest of the frame still copies and draws the text, so the
  // stored name includes the last change.
  if (edit_handle_key() == 1) inner_modal_done = 1;
  // The key may change the text, so the length is measured after it and the copy is made last. As
  // the name is copied on each frame, Escape ends the entry and keeps what was typed.
  edit_measure_length();
  edit_copy_out(settings.governor_name);
  fill_plain_tiles(NAME_CLEAR_X, NAME_CLEAR_Y, NAME_CLEAR_COLS, NAME_CLEAR_ROWS);
  edit_field_y = NAME_Y;
  // Reset before draw_string, since the drawing moves text_advance on and fills in the caret
  // fields when it passes the caret.
  edit_caret_found = 0;
  edit_caret_x = 0;
  text_char_count = 0;
  text_advance = 0;
  draw_string(settings.governor_name, NAME_X, NAME_Y, main_font, 16);
  // Set after this frame's key was handled, so the limit acts on the next key. A width of exactly
  // 160 is not yet full; 161 is.
  edit_field_full = edit_measure_width(main_font) > edit_max_width ? 1 : 0;
  // When the drawing did not pass the caret, the caret stands at the end of the text and the full
  // advance is used: an advance of 40 puts it at 226 + 40 = 266.
  edit_caret_x = NAME_X + (edit_caret_found != 0 ? edit_caret_x : text_advance);
  draw_text_cursor(main_font);
  mark_refresh_rect(NAME_MARK_X, NAME_MARK_Y, NAME_MARK_COLS, NAME_MARK_ROWS, 1);
  if ((key_ready != 0 && key_ascii == KEY_ESCAPE) || right_click != 0) inner_modal_done = 1;
  end_dialog_frame();
}

void reset_menu_commands() {
  // Covers the seven button tables defined above; a new table has to join the list, or its buttons
  // would keep an old press through a reset.
  release_buttons(quit_buttons);
  release_buttons(start_menu_buttons);
  release_buttons(game_options_buttons);
  release_buttons(music_options_buttons);
  release_buttons(sound_options_buttons);
  release_buttons(animation_options_buttons);
  release_buttons(year_end_options_buttons);
}
