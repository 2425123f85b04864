// SPDX-License-Identifier: MIT
// The tutorial: its pages, practice stages and the buttons it unlocks.
#include "game/screens/tutorial.h"

#include "game/data_loader.h"
#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/history_file.h"
#include "game/screens/help_viewer.h"
#include "game/screens/status_bar.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/ratings.h"
#include "game/ui/controls.h"
#include "game/ui/dialogs.h"
#include "game/ui/modal_frames.h"
#include "game/ui/side_panel_commands.h"
#include "game/view/view_core.h"
#include "host/audio/sound_driver.h"

// Runs the tutorial in a city started for it: a page is shown, a button moves to another page, and
// some moves are followed by practice with part of the side panel unlocked. run_tutorial sets up
// the career, then calls run_tutorial_page until tutorial_page reaches TUTORIAL_PAGES or the game
// quits. The stage is looked up after tutorial_page has moved, so practice belongs to the page
// still to come. tutorial_stage then decides which panel buttons count as unlocked and which are
// shaded. tutorial_loop_done ends the loop in progress and is cleared again for the next page.
int32_t tutorial_mode = 0;
int32_t tutorial_page = 0;
int32_t tutorial_started = 0;
int32_t tutorial_stage = 0;
int32_t tutorial_countdown = 0;
int32_t tutorial_loop_done = 0;

// Page p shows section p / 2 + 1, letter a for even p and b for odd: page 7 gives 7 / 2 + 1 = 4
// and b, so tut_04b. The palettes below must keep the same order, because draw_page uses one index
// for both tables.
const char tutorial_pictures[TUTORIAL_PAGES][TUTORIAL_NAME_BYTES] = {
    "tut_01a.pl8", "tut_01b.pl8", "tut_02a.pl8", "tut_02b.pl8", "tut_03a.pl8", "tut_03b.pl8", "tut_04a.pl8",
    "tut_04b.pl8", "tut_05a.pl8", "tut_05b.pl8", "tut_06a.pl8", "tut_06b.pl8", "tut_07a.pl8", "tut_07b.pl8",
    "tut_08a.pl8", "tut_08b.pl8", "tut_09a.pl8", "tut_09b.pl8", "tut_10a.pl8", "tut_10b.pl8", "tut_11a.pl8",
    "tut_11b.pl8", "tut_12a.pl8", "tut_12b.pl8", "tut_13a.pl8", "tut_13b.pl8", "tut_14a.pl8", "tut_14b.pl8",
    "tut_15a.pl8", "tut_15b.pl8", "tut_16a.pl8", "tut_16b.pl8",
};
const char tutorial_palettes[TUTORIAL_PAGES][TUTORIAL_NAME_BYTES] = {
    "tut_01a.256", "tut_01b.256", "tut_02a.256", "tut_02b.256", "tut_03a.256", "tut_03b.256", "tut_04a.256",
    "tut_04b.256", "tut_05a.256", "tut_05b.256", "tut_06a.256", "tut_06b.256", "tut_07a.256", "tut_07b.256",
    "tut_08a.256", "tut_08b.256", "tut_09a.256", "tut_09b.256", "tut_10a.256", "tut_10b.256", "tut_11a.256",
    "tut_11b.256", "tut_12a.256", "tut_12b.256", "tut_13a.256", "tut_13b.256", "tut_14a.256", "tut_14b.256",
    "tut_15a.256", "tut_15b.256", "tut_16a.256", "tut_16b.256",
};

// Pages 9, 14, 16, 18, 22 and 24 are preceded by practice; stages 5 and 8 are never reached.
const int32_t tutorial_page_stage[TUTORIAL_PAGES + 1] = {
    0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 2, 0, 3, 0, 4, 0, 0, 0, 6, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0,
};
// By city hot region 4..27; 9 is never reached, so those buttons stay locked.
const int32_t city_button_min_stage[CITY_LOCKABLE_BUTTONS] = {
    1, 1, 1, 1, 1, 1, 9, 6, 9, 1, 1, 1, 3, 3, 1, 2, 4, 7, 7, 1, 7, 7, 7, 7,
};
// By province hot region 4..22.
const int32_t province_button_min_stage[PROVINCE_LOCKABLE_BUTTONS] = {
    5, 5, 5, 5, 5, 5, 5, 6, 5, 5, 5, 5, 5, 8, 5, 5, 8, 5, 8,
};

namespace {

// Pages 0..31 take their title, text and text position from help topics 60..91.
constexpr int32_t HELP_TOPIC_OF_PAGE_0 = 60;
constexpr int32_t FIRST_BUILDING_PAGE = 7;
constexpr int32_t TUTORIAL_TEXTS = 0x31;
constexpr uint8_t TEXT_COLOUR = 16;
constexpr int32_t TITLE_TO_TEXT = 30;  // the text starts this far below the title

// The page's fixed texts (group 0x31) and its buttons.
struct PageText {
  int32_t index, x, y;
};
constexpr PageText page_texts[] = {{1, 160, 416}, {2, 160, 432}, {3, 160, 448}, {4, 432, 436}};
constexpr int32_t CLOSE_X = 592, CLOSE_Y = 432;
constexpr int32_t BUTTON_SIZE = 32;
constexpr int32_t BUTTONS_Y = 424;
constexpr int32_t BACK_X = 24, FIRST_SECTION_X = 64, FORWARD_X = 104;

// The countdown in the panel's tutorial box.
constexpr int32_t COUNTDOWN_TILES_X = 500, COUNTDOWN_TILES_Y = 435;
constexpr int32_t COUNTDOWN_X = 518, COUNTDOWN_Y = 444;
// The practice starts at 5049 frames, and 5049 / 50 shows as 100. Each number lasts 50 unpaused
// frames: 5049..5000 show 100, 4999..4950 show 99.
constexpr int32_t FRAMES_PER_SHOWN_UNIT = 50;

constexpr int32_t CONTINUE_QUESTION = 14;  // 0xa/14 "Continue this City?"
constexpr int32_t QUESTION_X = 160, QUESTION_Y = 160;
constexpr int32_t TUTORIAL_START_YEAR = -200;

constexpr int32_t FIRST_LOCKABLE_REGION = 4;
constexpr int32_t CITY_PANEL_DX = 238;  // the city and province pictures' hot rectangles lie this far right
constexpr uint8_t SHADE_COLOUR = 26;

bool picture_exists(int32_t page) { return svc_asset_exists(tutorial_pictures[page]); }

bool pressed_in_button(int32_t x) { return left_pressed && mouse_in_rect(x, BUTTONS_Y, BUTTON_SIZE, BUTTON_SIZE); }

// The picture goes down first, since the texts and the close icon are drawn over it. The help
// topic supplies the layout as well as the words: a, b and c of its record are the text's x, y and
// width. The picture's palette is set only after the finished frame has been presented.
void draw_page(int32_t page) {
  mark_refresh_all();
  load_screen_picture(tutorial_pictures[page], screen_height);
  read_picture_palette(tutorial_palettes[page]);
  current_help_topic = page + HELP_TOPIC_OF_PAGE_0;
  load_help_topic();
  const int32_t x = help_topic_record.a, y = help_topic_record.b, width = help_topic_record.c;
  text_insert_active = 0;
  draw_string(help_text, x, y, big_font, TEXT_COLOUR);
  layout_help_text(x, y + TITLE_TO_TEXT, width, 1, x, width, main_font);
  for (const PageText& t : page_texts) draw_text_key(TUTORIAL_TEXTS, t.index, t.x, t.y, main_font, TEXT_COLOUR);
  draw_close_icon(CLOSE_X, CLOSE_Y);
  skip_cursor_restore = 1;
  svc_present_frame();
  set_palette(picture_palette);
  play_help_voice();
}

// The page's buttons, one plain frame at a time, until one acts (or a key ends every loop).
void run_page_buttons() {
  // A press outside the buttons, or a Back with no page to go to, stays in this loop. The other
  // presses return with tutorial_page already moved.
  while (tutorial_loop_done == 0 && game_quit == 0) {
    run_plain_frame();
    if (test_close_icon()) {
      // Page 32 ends run_tutorial's loop, and its stage entry is 0, so closing starts no practice.
      tutorial_page = TUTORIAL_PAGES;
      play_positive_click();
      return;
    }
    if (pressed_in_button(BACK_X)) {
      // Pages without a picture are passed over here, because run_tutorial_page would step forward
      // from such a page and undo the Back. On page 0 the search finds nothing and the negative
      // click sounds.
      for (int32_t p = tutorial_page - 1; p >= 0; --p) {
        if (picture_exists(p)) {
          tutorial_page = p;
          tutorial_loop_done = 1;  // going back is never followed by practice
          play_positive_click();
          return;
        }
      }
      play_negative_click();
    } else if (pressed_in_button(FIRST_SECTION_X)) {
      tutorial_page = FIRST_BUILDING_PAGE;
      play_positive_click();
      return;
    } else if (pressed_in_button(FORWARD_X)) {
      // Forward needs no picture test, as run_tutorial_page skips a page without one. From page 31
      // this gives 32, the end.
      ++tutorial_page;
      play_positive_click();
      return;
    }
  }
}

// Stages 5 and 8 practise on the province. The tutorial city is city-only, which only stops
// the player's own switch to the province, not the tutorial's.
void enter_practice_view(int32_t stage) {
  if (stage == 5 || stage == 8) {
    const uint8_t city_only = settings.city_only_mode;
    settings.city_only_mode = 0;
    switch_to_province_view();
    settings.city_only_mode = city_only;
    show_province_interface(1);
  } else {
    switch_to_city_view();
    // The 1 brings the game palette back first, since draw_page left the page picture's palette
    // set.
    show_city_interface(1);
  }
}

void run_practice() {
  tutorial_countdown = TUTORIAL_PRACTICE_FRAMES;
  enter_practice_view(tutorial_stage);
  while (tutorial_loop_done == 0 && game_quit == 0) {
    run_game_frame();
    // A pause holds the countdown but not the loop. The practice ends below 0, so 5049 lasts 5050
    // unpaused frames unless tutorial_loop_done or a quit comes first.
    if (settings.game_paused == 0) --tutorial_countdown;
    if (tutorial_countdown < 0) break;
  }
}

// Button i is hot region i + 4, and the sprite record of that number gives its rectangle; an index
// without a record is skipped. Taking the test as a pointer lets both panels share this code and
// keeps the shading in step with the is_..._unlocked functions.
void shade_locked(const SpriteSheet& panel_index, int32_t count, int32_t (*unlocked)(int32_t)) {
  if (tutorial_mode == 0) return;
  for (int32_t i = 0; i < count; ++i) {
    if (unlocked(i)) continue;
    const uint8_t* record = sprite_record(panel_index, FIRST_LOCKABLE_REGION + i);
    if (record == nullptr) continue;
    fill_rect(record_home_x(record) + CITY_PANEL_DX, record_home_y(record), record_width(record),
              record_height(record), SHADE_COLOUR);
  }
}

}  // namespace

void run_tutorial_page() {
  // Any page outside 0..31 becomes the end value, which keeps the name tables from being indexed
  // out of bounds and stops the caller's loop.
  if (tutorial_page < 0 || tutorial_page >= TUTORIAL_PAGES) {
    tutorial_page = TUTORIAL_PAGES;
    return;
  }
  // Cleared for every page: a Back, the practice's close square or Escape ends one loop only.
  tutorial_loop_done = 0;
  if (!picture_exists(tutorial_page)) {
    // Practice due before the next page still runs: without a picture for page 8, the page becomes
    // 9 and stage 1 starts.
    ++tutorial_page;
  } else {
    draw_page(tutorial_page);
    run_page_buttons();
  }
  // tutorial_page may be 32 by now, which is why the table has one entry more than there are
  // pages. After a Back the stage is set too, but tutorial_loop_done holds off its practice.
  tutorial_stage = tutorial_page_stage[tutorial_page];
  if (tutorial_stage != 0 && tutorial_loop_done == 0 && game_quit == 0) run_practice();
  voice_clip_stop();
}

void run_tutorial() {
  // The tutorial forces both settings to its own values, so the player's are kept here and put
  // back however the page loop ends.
  const uint8_t skill = settings.skill_level;
  const uint8_t city_only = settings.city_only_mode;
  tutorial_page = 0;
  month = 0;
  month_step = 0;
  personal_savings = 0;
  settings.skill_level = 0;
  settings.city_only_mode = 1;
  tutorial_mode = 1;
  province_difficulty = 1;
  year = career_start_year = TUTORIAL_START_YEAR;
  governor_salary = start_salary;
  reset_emperor_relations();
  years_played = 0;
  promotions = 0;
  governor_rank = 0;
  mark_home_province();
  reset_history();
  start_province();
  restore_game_palette();

  while (tutorial_page < TUTORIAL_PAGES && game_quit == 0) run_tutorial_page();

  // Cleared before the question, so that the shading and the countdown, which test it, are off
  // from here on.
  tutorial_mode = 0;
  settings.skill_level = skill;
  settings.city_only_mode = city_only;
  // A quit the player confirmed during the tutorial leaves the game; nothing is left to ask.
  if (game_quit == 0) {
    ask_yes_no(CONTINUE_QUESTION, QUESTION_X, QUESTION_Y);
    if (dialog_answer == 1) tutorial_started = 1;
  }
  restore_game_palette();
  restore_under_cursor();
  clear_frame();
  skip_cursor_restore = 1;
}

int32_t is_city_button_unlocked(int32_t i) {
  // The range test comes first and guards the table read; an index outside it counts as locked.
  // Region 19 is i = 15 with minimum 2: locked in stage 1, unlocked from stage 2. In stage 0 every
  // button is locked, as no minimum is below 1.
  return i >= 0 && i < CITY_LOCKABLE_BUTTONS && city_button_min_stage[i] <= tutorial_stage ? 1 : 0;
}

int32_t is_province_button_unlocked(int32_t i) {
  // The highest stage in tutorial_page_stage is 7, so the buttons with minimum 8 stay locked
  // throughout the tutorial.
  return i >= 0 && i < PROVINCE_LOCKABLE_BUTTONS && province_button_min_stage[i] <= tutorial_stage ? 1 : 0;
}

void shade_locked_city_buttons() {
  shade_locked(city_panel_index, CITY_LOCKABLE_BUTTONS, is_city_button_unlocked);
}

void shade_locked_province_buttons() {
  shade_locked(province_panel_index, PROVINCE_LOCKABLE_BUTTONS, is_province_button_unlocked);
}

void draw_tutorial_countdown() {
  if (tutorial_mode == 0) return;
  // The box is filled again before each number, or the third digit of 100 would remain beside 99.
  fill_plain_tiles(COUNTDOWN_TILES_X, COUNTDOWN_TILES_Y, 6, 2);
  draw_number(tutorial_countdown / FRAMES_PER_SHOWN_UNIT, 0, nullptr, COUNTDOWN_X, COUNTDOWN_Y, big_font, TEXT_COLOUR);
  mark_refresh_rect(COUNTDOWN_TILES_X, COUNTDOWN_TILES_Y, 6, 3, 1);
}

void reset_tutorial_state() {
  tutorial_mode = 0;
  tutorial_page = 0;
  tutorial_started = 0;
  tutorial_stage = 0;
  tutorial_countdown = 0;
  tutorial_loop_done = 0;
  // The tutorial's pages load their topics through the help viewer's state, so it is reset along
  // with them.
  reset_help_viewer();
}
