// SPDX-License-Identifier: MIT
// The title sequences at the edges of a career: the start logos, the game over and the promotion.
#include "game/screens/titles.h"

#include "game/data_loader.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/shell_pages.h"
#include "game/services.h"
#include "game/sim/ratings.h"
#include "game/sound/music_control.h"
#include "game/sound/sound_control.h"
#include "game/ui/map_input.h"
#include "game/ui/modal_frames.h"
#include "game/ui/pictures.h"
#include "host/audio/sound_driver.h"

namespace {

// ---- Layout ----

constexpr uint8_t TEXT_COLOUR = 16;
constexpr uint8_t TITLE_TEXTURE_START = 50;  // both panels look the same every time

// A framed panel of text: a title in the big font over a wrapped text.
struct TitlePanel {
  int16_t x, y, cols, rows;  // the textured panel, in 16-pixel cells
  int16_t title_x, title_y;
  int16_t text_x, text_y, text_width;
};
constexpr TitlePanel GAME_OVER_PANEL{128, 160, 20, 12, 208, 192, 160, 232, 256};
constexpr TitlePanel PROMOTION_PANEL{128, 112, 20, 16, 208, 144, 160, 180, 256};

constexpr int32_t GAME_OVER_TEXTS = 0x2e;  // 0 "GAME OVER", 1 the dismissal
constexpr int32_t GAME_OVER_TITLE = 0, GAME_OVER_TEXT = 1;
constexpr int32_t PROMOTION_TEXTS = 0x46;  // 0 "Promotion!!!", 1..3 the answers, 4 the offer, 5 and 6 the salute
constexpr int32_t PROMOTION_TITLE = 0, PROMOTION_TEXT = 4;
constexpr int32_t SALUTE_TITLE = 5, SALUTE_TEXT = 6;

// The answers' labels beside their buttons.
struct AnswerLabel {
  int16_t text, x, y;
};
constexpr AnswerLabel ANSWER_LABELS[PROMOTION_BUTTON_COUNT] = {{1, 192, 262}, {2, 192, 294}, {3, 192, 326}};
constexpr int16_t PROMOTION_BUTTONS_X = 128, PROMOTION_BUTTONS_Y = 112;

constexpr int32_t TOP_RANK = 10;  // the last promotion: the Emperor's salute and the victory film

// Voice clips.
constexpr int32_t PROMOTION_CLIP = 0, SALUTE_CLIP = 1, GAME_OVER_CLIP = 2;

constexpr const char* LOGOS[][2] = {{"logo1.pl8", "logo1.256"}, {"logo2.pl8", "logo2.256"}};

void draw_title_panel(const TitlePanel& panel, int32_t group, int32_t title, int32_t text) {
  random_nibble_cursor = TITLE_TEXTURE_START;
  draw_tile_frame(panel.x, panel.y, panel.cols, panel.rows);
  fill_textured_tiles(panel.x + 16, panel.y + 16, panel.cols - 2, panel.rows - 2);
  draw_text_key(group, title, panel.title_x, panel.title_y, big_font, TEXT_COLOUR);
  draw_text_key_wrapped(group, text, panel.text_x, panel.text_y, panel.text_width, 1, panel.text_x, panel.text_width,
                        main_font, TEXT_COLOUR);
}

}  // namespace

DialogButton promotion_buttons[PROMOTION_BUTTON_COUNT] = {
    {256, 144, 33, 24, accept_promotion, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {256, 176, 33, 24, defer_promotion_10_years, 0, 0, 0, BUTTON_REPEAT, 0, 0},
    {256, 208, 33, 24, defer_promotion_25_years, 0, 0, 0, BUTTON_REPEAT, 0, 0},
};

void show_start_logos() {
  restore_game_palette();
  buttons_changed = 0;
  // A click during the first logo skips both; a logo that cannot be read ends the sequence.
  for (const auto& logo : LOGOS) {
    if (show_picture_with_palette(logo[0], logo[1]) == 0) break;
    if (buttons_changed != 0) break;
    fade_to_game_palette();
    if (buttons_changed != 0) break;
  }
  restore_game_palette();
  clear_frame();
  mark_refresh_all();
  svc_present_frame();
}

void show_game_over() {
  ui_mode = 0;
  stop_music();
  restore_game_palette();
  mark_refresh_all();
  draw_title_panel(GAME_OVER_PANEL, GAME_OVER_TEXTS, GAME_OVER_TITLE, GAME_OVER_TEXT);
  skip_cursor_restore = 1;
  svc_present_frame();
  set_palette(city_palette);

  modal_done = 0;
  play_voice_clip_by_index(GAME_OVER_CLIP);
  // Only the right button ends it: a left click on the way out of the province is not enough.
  while (modal_done == 0) {
    run_plain_frame();
    if (right_click) modal_done = 1;
  }
  voice_clip_stop();
  play_view_video("losegame.smk");
}

void show_promotion(int32_t rank) {
  const bool salute = rank >= TOP_RANK;
  stop_music();
  play_view_video(salute ? "wingame.smk" : "promote.smk");
  show_title_background();
  if (salute) {
    draw_title_panel(PROMOTION_PANEL, PROMOTION_TEXTS, SALUTE_TITLE, SALUTE_TEXT);
    play_voice_clip_by_index(SALUTE_CLIP);
  } else {
    draw_title_panel(PROMOTION_PANEL, PROMOTION_TEXTS, PROMOTION_TITLE, PROMOTION_TEXT);
    play_voice_clip_by_index(PROMOTION_CLIP);
  }
  for (const AnswerLabel& label : ANSWER_LABELS) {
    draw_text_key(PROMOTION_TEXTS, label.text, label.x, label.y, main_font, TEXT_COLOUR);
  }
  draw_buttons(PROMOTION_BUTTONS_X, PROMOTION_BUTTONS_Y, promotion_buttons, PROMOTION_BUTTON_COUNT);
  mark_refresh_all();
  skip_cursor_restore = 1;
  svc_present_frame();
}

void run_promotion_frame() { run_member_frame(MEMBER_PROMOTION); }

void reset_titles() {
  for (DialogButton& b : promotion_buttons) b.state = b.held = b.hold_frames = 0;
}
