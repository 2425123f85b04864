// SPDX-License-Identifier: MIT
// The load and save dialogs: one loop edits the name and picks from the list; the dialogs check
// the name, ask before overwriting, and report in the dialog's message line.
#include "game/ui/file_dialogs.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/screens/shell_pages.h"
#include "game/screens/titles.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/province_map.h"
#include "game/sound/music_moods.h"
#include "game/ui/dialogs.h"
#include "game/ui/line_editor.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/overlays.h"
#include "game/view/view_core.h"
#include "game/view/view_geometry.h"
#include "host/save_state.h"

DialogButton file_dialog_buttons[4] = {
    {256, 64, 29, 32, answer_yes, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {304, 64, 31, 32, answer_no, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {352, 144, 21, 24, slider_step_down, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {352, 176, 23, 24, slider_step_up, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};
uint8_t load_succeeded = 0;

namespace {

// ---- Layout ----
constexpr int32_t LIST_X = 64, LIST_Y = 188;      // the list's first entry
constexpr int32_t LIST_RIGHT = 384, LIST_BOTTOM = 348;
constexpr int32_t LIST_COLUMN_X = 224;            // the second column's x
constexpr int32_t LIST_ROW_HEIGHT = 16;
constexpr int32_t LIST_ROWS = 10;                 // entries per column
constexpr int32_t LIST_STEP = 2;                  // the scroll buttons move the list by this
constexpr int32_t NAME_CHARACTERS = SAVE_NAME_BYTES - 1;
constexpr int32_t NAME_WIDTH = 160;
constexpr int32_t MESSAGE_X = 60, MESSAGE_Y = 358;  // tiles inside the message line (56, 356) 352 x 28
constexpr int32_t MESSAGE_TEXT_X = 64, MESSAGE_TEXT_Y = 362;
constexpr int32_t CANNOT_LOAD = 0, LOADING = 1, CHOOSE_ANOTHER_NAME = 2, SAVING = 3;
constexpr int32_t OVERWRITE_QUESTION = 2;         // "Overwrite File?"
constexpr int32_t QUESTION_X = 160, QUESTION_Y = 160;
constexpr uint8_t DARK = 16;
constexpr int32_t NOTHING_HOVERED = -1;

void start_name_editor() {
  edit_caret = 0;
  edit_begin(save_file_name, NAME_CHARACTERS, NAME_WIDTH, EDIT_FILE_NAME);
}

// Text k of the dialogs' messages in the message line, over whatever it showed before.
void show_file_message(int32_t k) {
  fill_plain_tiles(MESSAGE_X, MESSAGE_Y, 21, 1);
  fill_plain_tiles(MESSAGE_X, MESSAGE_Y + 8, 21, 1);
  draw_text_key(FILE_MESSAGES, k, MESSAGE_TEXT_X, MESSAGE_TEXT_Y, main_font, DARK);
  mark_refresh_rect(56, 356, 23, 3, 1);
}

void open_file_dialog(int32_t title_group) {
  svc_list_user_files("*.sav");
  show_file_dialog(title_group);
  edit_insert_mode = 0;
  start_name_editor();
}

// The list entry under the pointer; NOTHING_HOVERED off the list or past its last name.
int32_t hovered_entry() {
  if (cursor_x < LIST_X || cursor_x >= LIST_RIGHT || cursor_y < LIST_Y || cursor_y >= LIST_BOTTOM) {
    return NOTHING_HOVERED;
  }
  const int32_t entry = file_list_top + (cursor_x < LIST_COLUMN_X ? 0 : LIST_ROWS) + (cursor_y - LIST_Y) / LIST_ROW_HEIGHT;
  return entry >= 0 && entry < file_list_count ? entry : NOTHING_HOVERED;
}

// The extension after the name's first '.' is SAV in any case: the game's own files (the
// settings and the history) can neither be loaded nor overwritten as saved games.
bool is_save_name(const char* name) {
  const char* dot = std::strchr(name, '.');
  if (dot == nullptr || std::strlen(dot + 1) != 3) return false;
  return std::toupper(static_cast<unsigned char>(dot[1])) == 'S' && std::toupper(static_cast<unsigned char>(dot[2])) == 'A' &&
         std::toupper(static_cast<unsigned char>(dot[3])) == 'V';
}

bool province_has_warehouse() {
  return std::any_of(std::begin(province_map), std::end(province_map),
                     [](const ProvinceCell& c) { return c.code == ProvinceCode::WAREHOUSE; });
}

// The view as a loaded game left it: rebuilt and redrawn, no tool in hand, no cell lit.
void take_over_loaded_game() {
  load_succeeded = 1;
  build_view_table(view_orientation);
  set_map_view_geometry(zoom_level);
  load_view_graphics(view_kind, zoom_level);
  touch_refresh_map_area();
  mask_city_layer(3, 0xFD);
  cursor_footprint = 0;
  city_tool = 0;
  placement_flags = 0;
  if (city_orientation < 0 || city_orientation > 7) city_orientation = 0;
  if (province_orientation < 0 || province_orientation > 7) province_orientation = 0;
  restore_music_mood();
  if (province_has_warehouse()) settings.city_only_mode = 0;
  wait_buttons_released();
  game_loaded = 2;
  main_loop_break = 1;
}

// After a save: the map redrawn without highlights, the minimap too.
void refresh_after_save() {
  touch_refresh_map_area();
  mask_city_layer(3, 0xFD);
  minimap_redraw_count = 1;
}

}  // namespace

bool run_file_dialog(int32_t title_group) {
  (void)title_group;  // the title was drawn with the dialog
  const uint8_t kept_mode = ui_mode;
  ui_mode = 0;
  modal_done = 0;
  edit_insert_mode = 1;
  edit_caret = 0;
  flush_keys();
  slider_value = &file_list_top;
  slider_step = LIST_STEP;
  slider_min = 0;
  slider_max = std::max(0, file_list_count - 2);
  while (modal_done < 1) {
    restore_under_cursor();
    skip_key_command = 1;
    poll_input();
    if (key_ready != 0 && key_ascii == ' ') key_ready = 0;  // names have no blanks
    draw_buttons(FILE_DIALOG_X, FILE_DIALOG_Y, file_dialog_buttons, 4);
    save_under_cursor();
    if (edit_handle_key() == 1) {
      dialog_answer = 1;
      modal_done = 1;
    }
    edit_measure_length();
    edit_copy_out(save_file_name);
    const int32_t hovered = hovered_entry();
    draw_file_list(hovered);
    draw_cursor(0);
    if (input_changed) mark_refresh_rect(62, 176, 21, 14, 1);
    mark_refresh_rect(48, 144, 12, 2, 1);
    svc_present_frame();
    handle_buttons(FILE_DIALOG_X, FILE_DIALOG_Y, file_dialog_buttons, 4);
    mark_refresh_rect(62, 176, 21, 14, 1);
    if (left_pressed && hovered != NOTHING_HOVERED) {
      std::memcpy(save_file_name, file_list[hovered], std::strlen(file_list[hovered]) + 1);
      start_name_editor();
    }
  }
  ui_mode = kept_mode;
  return dialog_answer == 1;
}

void run_load_dialog() {
  load_succeeded = 0;
  open_file_dialog(LOAD_TITLE);
  while (run_file_dialog(LOAD_TITLE)) {
    if (!svc_user_file_exists(save_file_name) || !is_save_name(save_file_name)) {
      show_file_message(CANNOT_LOAD);
      continue;
    }
    show_file_message(LOADING);
    svc_present_frame();
    if (!load_game_file(save_file_name)) {
      show_file_dialog(LOAD_TITLE);
      show_file_message(CANNOT_LOAD);
      continue;
    }
    take_over_loaded_game();
    break;
  }
  mark_refresh_all();
  compute_overlay(1);
  minimap_redraw_count = 1;
}

void run_save_dialog() {
  load_succeeded = 0;
  dialog_answer = 0;
  open_file_dialog(SAVE_TITLE);
  while (run_file_dialog(SAVE_TITLE)) {
    if (!is_save_name(save_file_name)) {
      show_file_message(CHOOSE_ANOTHER_NAME);
      continue;
    }
    if (svc_user_file_exists(save_file_name)) {
      ask_yes_no(OVERWRITE_QUESTION, QUESTION_X, QUESTION_Y);
      show_file_dialog(SAVE_TITLE);  // the question was drawn over it
      if (dialog_answer == 0) {
        show_file_message(CHOOSE_ANOTHER_NAME);
        continue;
      }
    }
    show_file_message(SAVING);
    svc_present_frame();
    if (!save_game_file(save_file_name)) {
      dialog_answer = 0;
      show_file_dialog(SAVE_TITLE);
      show_file_message(CANNOT_LOAD);
      continue;
    }
    refresh_after_save();
    dialog_answer = 1;
    break;
  }
  mark_refresh_all();
}

bool save_game_as(const char* name) {
  if (!save_game_file(name)) return false;
  refresh_after_save();
  return true;
}

void reset_file_dialogs() {
  load_succeeded = 0;
  for (DialogButton& b : file_dialog_buttons) b.state = b.held = b.hold_frames = 0;
}
