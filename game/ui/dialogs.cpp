// SPDX-License-Identifier: MIT
// The small modal boxes: yes/no questions, the information box, the offer's confirmation, the slider.
#include "game/ui/dialogs.h"

#include <initializer_list>

#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/empire_map.h"
#include "game/services.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"

namespace {

// ---- Layout: offsets from the (x, y) a box is asked for ----
constexpr int32_t ANSWERED = 10;  // the answer handlers' value; counts down to 1 while the button is up
constexpr uint8_t DARK = 16;
constexpr int32_t QUESTIONS = 10;      // text group of the yes/no questions
constexpr int32_t INFO_TEXTS = 11;     // text group of the information boxes
constexpr int32_t SLIDER_TEXTS = 12;   // text group of the slider titles; 0 its exit line
constexpr int32_t CONTINUE_GROUP = 9;  // "Click to Continue" is 9/0

struct BoxLayout {
  int16_t panel_dx, panel_dy, panel_cols, panel_rows;  // textured panel
  int16_t text_dx, text_dy;                            // its text
};
constexpr BoxLayout YES_NO_BOX = {-16, -16, 12, 8, 16, 16};
constexpr BoxLayout YES_NO_TEXT_BOX = {-16, -48, 12, 10, 16, -22};
constexpr int32_t WRAP_WIDTH = 144;
constexpr int32_t CONFIRM_X = 368, CONFIRM_Y = 272;  // yes/no over the province offer

constexpr int16_t INFO_COLS = 20, INFO_ROWS = 5;
constexpr int16_t INFO_LINE_DX = 16, INFO_LINE1_DY = 16, INFO_LINE2_DY = 32;
constexpr int16_t TITLE_LINE_DY = 12, VERSION_LINE_DY = 28;
constexpr int16_t CONTINUE_DX = 96, CONTINUE_DY = 60;

constexpr BoxLayout SLIDER_BOX = {-16, -16, 15, 7, 16, 8};
constexpr int16_t SLIDER_CLOSE_DX = 180, SLIDER_CLOSE_DY = 52;
constexpr int16_t SLIDER_EXIT_DX = 16, SLIDER_EXIT_DY = 60;
constexpr int16_t SLIDER_VALUE_DX = 100, SLIDER_VALUE_DY = 34;
constexpr int16_t SLIDER_FIELD_DX = 92, SLIDER_FIELD_DY = 30;  // 3 x 1 texture cells behind the value
constexpr uint8_t SLIDER_TEXTURE_START = 10;
constexpr int32_t RIGHT_CLICK_CLOSE = 4;  // a right click closes the slider three frames later

void draw_box_panel(const BoxLayout& box, int32_t x, int32_t y) {
  draw_textured_panel(x + box.panel_dx, y + box.panel_dy, box.panel_cols, box.panel_rows);
}

// Put back the pointer's pixels so the fresh box is not painted over by a stale block.
void open_box() {
  restore_under_cursor();
  skip_cursor_restore = 1;
}

// After a box's buttons: an answer counts down while the left button is up. True when closed.
bool box_closed() {
  if (modal_done >= 2 && !left_held) --modal_done;
  return modal_done == 1;
}

// Yes/no passes at (x, y) until the answer's countdown ends. Once answered the buttons are
// no longer redrawn, so the pressed button stays on screen until the box closes.
void run_yes_no_passes(int32_t x, int32_t y, bool clamp) {
  modal_done = 0;
  do {
    begin_dialog_frame();
    if (modal_done < 2) draw_buttons(x, y, yes_no_buttons, 2);
    end_dialog_frame();
    handle_buttons(x, y, yes_no_buttons, 2);
    if (clamp && modal_done > ANSWERED) modal_done = ANSWERED;
  } while (!box_closed());
}

void run_question(const BoxLayout& box, int32_t text, int32_t x, int32_t y, bool wrapped) {
  dialog_answer = 0;
  ui_mode = 0;
  open_box();
  draw_box_panel(box, x, y);
  if (wrapped) {
    draw_text_key_wrapped(QUESTIONS, text, x + box.text_dx, y + box.text_dy, WRAP_WIDTH, 1, x + box.text_dx,
                          WRAP_WIDTH, main_font, DARK);
  } else {
    draw_text_key(QUESTIONS, text, x + box.text_dx, y + box.text_dy, main_font, DARK);
  }
  draw_buttons(x, y, yes_no_buttons, 2);
  mark_refresh_all();
  svc_present_frame();
  wait_buttons_released();
  run_yes_no_passes(x, y, false);
  mark_refresh_all();
  view_full_redraw = 1;
}

void draw_slider_value(int32_t x, int32_t y, int32_t kind) {
  const int32_t v = slider_value != nullptr ? *slider_value : 0;
  const int32_t shown = kind == 1 ? v / 10 : v;
  const char* suffix = kind == 1 || kind == 2 ? " " : "%";
  draw_number(shown, ' ', suffix, x + SLIDER_VALUE_DX, y + SLIDER_VALUE_DY, main_font, DARK);
}

}  // namespace

DialogButton yes_no_buttons[2] = {
    {32, 48, 29, 32, answer_yes, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {80, 48, 31, 32, answer_no, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

DialogButton slider_buttons[2] = {
    {32, 28, 35, 24, slider_step_up, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {64, 28, 37, 24, slider_step_down, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

void answer_yes() {
  dialog_answer = 1;
  modal_done = ANSWERED;
}

void answer_no() {
  dialog_answer = 0;
  modal_done = ANSWERED;
}

void accept_dialog() { modal_done = ANSWERED; }

void ask_yes_no(int32_t text, int32_t x, int32_t y) { run_question(YES_NO_BOX, text, x, y, false); }

void ask_yes_no_text(int32_t text, int32_t x, int32_t y) { run_question(YES_NO_TEXT_BOX, text, x, y, true); }

void run_confirm_dialog() {
  show_province_info(0);
  dialog_answer = 0;
  run_yes_no_passes(CONFIRM_X, CONFIRM_Y, true);
  if (dialog_answer == 0 || dialog_answer == 1) inner_modal_done = dialog_answer;
  wait_buttons_released();
  modal_done = 0;
  voice_clip_stop();
}

void show_info_box(int32_t box, int32_t x, int32_t y) {
  wait_buttons_released();
  open_box();
  draw_nine_patch_box(x, y, INFO_COLS, INFO_ROWS);
  if (box != 0) {
    draw_text_key(INFO_TEXTS, box, x + INFO_LINE_DX, y + INFO_LINE1_DY, main_font, DARK);
    draw_text_key(INFO_TEXTS, box + 1, x + INFO_LINE_DX, y + INFO_LINE2_DY, main_font, DARK);
  } else {
    draw_string(PROGRAM_TITLE, x + INFO_LINE_DX, y + TITLE_LINE_DY, main_font, DARK);
    draw_string(svc_get_version_text(), x + INFO_LINE_DX, y + VERSION_LINE_DY, main_font, DARK);
  }
  draw_text_key(CONTINUE_GROUP, 0, x + CONTINUE_DX, y + CONTINUE_DY, main_font, DARK);
  mark_refresh_all();
  do {
    run_plain_frame();
  } while (!left_released && !right_click);
  modal_done = 1;
  mark_refresh_all();
}

void run_setting_slider(int32_t title, int32_t* value, int32_t step, int32_t maximum, int32_t minimum, int32_t x,
                        int32_t y, int32_t kind) {
  slider_value = value;
  slider_min = minimum;
  slider_max = maximum;
  slider_step = step;
  open_box();
  draw_box_panel(SLIDER_BOX, x, y);
  draw_close_icon(x + SLIDER_CLOSE_DX, y + SLIDER_CLOSE_DY);
  draw_text_key(SLIDER_TEXTS, title, x + SLIDER_BOX.text_dx, y + SLIDER_BOX.text_dy, main_font, DARK);
  draw_text_key(SLIDER_TEXTS, 0, x + SLIDER_EXIT_DX, y + SLIDER_EXIT_DY, main_font, DARK);
  draw_slider_value(x, y, kind);
  draw_buttons(x, y, slider_buttons, 2);
  mark_refresh_all();

  modal_done = 0;
  for (;;) {
    begin_dialog_frame();
    draw_buttons(x, y, slider_buttons, 2);
    random_nibble_cursor = SLIDER_TEXTURE_START;
    fill_textured_tiles(x + SLIDER_FIELD_DX, y + SLIDER_FIELD_DY, 3, 1);
    draw_slider_value(x, y, kind);
    mark_refresh_block((x + SLIDER_VALUE_DX) / 16, (y + SLIDER_VALUE_DY) / 16, 1);
    end_dialog_frame();
    handle_buttons(x, y, slider_buttons, 2);
    if (right_click) modal_done = RIGHT_CLICK_CLOSE;
    if (test_close_icon()) break;
    if (box_closed()) break;
  }
  mark_refresh_all();
}

// The checks come before the step, so a step may pass a bound; nothing clamps it afterwards.
void slider_step_up() {
  if (slider_value != nullptr && *slider_value < slider_max) *slider_value += slider_step;
}

void slider_step_down() {
  if (slider_value != nullptr && *slider_value > slider_min) *slider_value -= slider_step;
}

void reset_dialogs() {
  for (DialogButton* list : {yes_no_buttons, slider_buttons}) {
    for (int32_t i = 0; i < 2; ++i) list[i].state = list[i].held = list[i].hold_frames = 0;
  }
}
