// SPDX-License-Identifier: MIT
// The empire map in its three uses: the forum's EMPIRE MAP page, the choice of the next province
// and the backdrop of a province's information panel.
#include "game/screens/empire_map.h"

#include <algorithm>

#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text_draw.h"
#include "game/random.h"
#include "game/screens/forum.h"
#include "game/screens/help_viewer.h"
#include "game/screens/page_line.h"
#include "game/services.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/table_rows.h"
#include "game/sound/sound_control.h"
#include "game/ui/controls.h"
#include "game/ui/dialogs.h"
#include "game/ui/hot_regions.h"

// Composes the empire map from a full-screen picture, sprites for the Roman provinces, marks and
// ornaments, then adds the texts each use needs. The show functions that enter from another screen
// read the files first, present the frame and then set the palette; the plain redraws rely on the
// sheet and colours still being in place. Table indices count provinces from 0, but
// hovered_empire_province counts from 1, with 0 for none, and the info panel and the header
// convert between the two.
const int16_t empire_province_marks[44][2] = {
    {267, 261}, {301, 280}, {250, 228}, {291, 319}, {237, 289}, {206, 237}, {240, 326}, {153, 258}, {116, 291},
    {95, 247},  {175, 215}, {148, 323}, {312, 241}, {181, 186}, {357, 276}, {365, 306}, {388, 336}, {215, 169},
    {451, 363}, {372, 363}, {490, 347}, {187, 149}, {294, 365}, {492, 310}, {414, 285}, {456, 301}, {452, 265},
    {506, 266}, {398, 263}, {351, 242}, {318, 213}, {258, 189}, {241, 151}, {466, 324}, {548, 238}, {547, 301},
    {144, 120}, {171, 88},  {264, 135}, {292, 172}, {359, 196}, {403, 197}, {446, 215}, {516, 195},
};

// 1 + the province's distance in neighbour steps from the home province, at most 7.
const uint8_t province_difficulties[44] = {
    1, 3, 3, 2, 4, 2, 5, 5, 4, 3, 2, 6, 4, 3, 2, 4, 3, 4, 3, 5, 7, 4,
    4, 7, 4, 5, 6, 5, 5, 5, 5, 4, 3, 5, 3, 4, 7, 6, 6, 7, 6, 7, 6, 7,
};

namespace {

// ---- Files ----
constexpr const char* EMPIRE_PICTURE = "empire.pl8";
constexpr const char* EMPIRE_PALETTE = "empire.256";
constexpr const char* EMPIRE_PARTS = "e_parts2.pl8";
constexpr const char* FORUM_PALETTE = "forum.256";

// ---- Text groups ----
constexpr int32_t PROVINCE_NAMES = 0x6, NOTICES = 0x9, EMPIRE = 0x22, CHOICE = 0x30, CAREER = 0x4d, CONQUERED = 0x4e;

// ---- Marks of the misc sheet ----
constexpr int32_t MARK_CONQUERED = 5, MARK_ROMAN = 6, MARK_SELECTABLE = 7, MARK_RIVAL = 8;
// Moves from a province's point to the corner where its mark is drawn: the first province's (267,
// 261) puts the mark at (262, 229).
constexpr int32_t MARK_DX = -5, MARK_DY = -32;

// ---- Ornaments: buffer sprites and their x on one row ----
struct Ornaments {
  // count says how many of the five slots are in use. The header fills four, and its zeroed fifth
  // must not be drawn, as 0 is itself a valid sprite index.
  int32_t y;
  int32_t count;
  int32_t sprite[5], x[5];
};
constexpr Ornaments HEADER = {26, 4, {44, 46, 44, 45}, {210, 274, 306, 364}};
constexpr Ornaments FOOTER = {409, 5, {45, 44, 46, 44, 45}, {184, 248, 292, 324, 388}};

// ---- Layout ----
constexpr uint8_t LIGHT_TEXT = 63, MID_TEXT = 32;
constexpr int32_t HEADER_Y = 30, HEADER_FIELD = 220;
constexpr int32_t HEADER_MARK_X = 210, HEADER_MARK_Y = 26, HEADER_MARK_COLUMNS = 18, HEADER_MARK_ROWS = 2;

struct CareerPanel {
  int32_t frame_x, frame_y, frame_columns, frame_rows;
  int32_t fill_x, fill_y, fill_columns, fill_rows;
  uint8_t texture;
  int32_t title_x, title_y, text_x, text_y, text_width, exit_x, exit_y;
};
constexpr CareerPanel CAREER_PANEL = {144, 144, 22, 12, 160, 160, 20, 10, 15, 192, 176, 176, 208, 288, 256, 304};
constexpr int32_t CAREER_TEXT_LINES = 6;

constexpr int32_t INFO_X = 112, INFO_Y = 128, INFO_COLUMNS = 26, INFO_FILL_X = 128, INFO_FILL_Y = 144;
constexpr int32_t INFO_FILL_COLUMNS = 24;
constexpr uint8_t INFO_TEXTURE = 17;
constexpr int32_t INFO_TEXT_X = 144, INFO_NAME_Y = 156, INFO_STATUS_Y = 192, INFO_BODY_Y = 224, INFO_BODY_WIDTH = 352;
// Bases for the province number counted from 1: province 3 has help topic 1151 and voice clip 61.
constexpr int32_t INFO_HELP_TOPICS = 1148, INFO_VOICE_CLIPS = 58;
constexpr int32_t OFFER_X = 224, OFFER_Y = 332, OFFER_BUTTONS_X = 368, OFFER_BUTTONS_Y = 272;
constexpr int32_t INFO_EXIT_X = 256, INFO_EXIT_Y = 316;

void draw_ornaments(const Ornaments& o) {
  for (int32_t i = 0; i < o.count; ++i) draw_buffer_sprite_clipped(o.sprite[i], o.x[i], o.y);
}

// The picture covers the screen, so it has to come first, with provinces, marks and ornaments on
// top. The sprites must already have been loaded by read_empire_files.
void draw_map_body() {
  load_screen_picture(EMPIRE_PICTURE, screen_height);
  draw_empire_provinces();
  draw_empire_header();
  draw_empire_footer();
}

void draw_forum_map_texts() {
  draw_text_key(EMPIRE, 1, 190, 414, main_font, LIGHT_TEXT);
  draw_text_key(EMPIRE, 3, 208, 462, main_font, MID_TEXT);
}

// Only reads the empire's colours into picture_palette; they reach the screen when the caller
// passes them to set_palette, after its frame is presented.
void read_empire_files() {
  restore_game_palette();
  read_picture_palette(EMPIRE_PALETTE);
  read_work_sheet(EMPIRE_PARTS, EMPIRE_PARTS_BYTES);
}

void draw_selection_body() {
  draw_map_body();
  mark_refresh_all();
  draw_text_key(CHOICE, 0, 210, 414, main_font, LIGHT_TEXT);
}

// Title and text are indices in the same text group. The panel goes over the map as it stands and
// marks just its own rectangle for refresh; presenting is left to the caller.
void draw_career_panel(int32_t group, int32_t title, int32_t text) {
  const CareerPanel& c = CAREER_PANEL;
  random_nibble_cursor = c.texture;
  draw_tile_frame(c.frame_x, c.frame_y, c.frame_columns, c.frame_rows);
  fill_textured_tiles(c.fill_x, c.fill_y, c.fill_columns, c.fill_rows);
  draw_text_key(group, title, c.title_x, c.title_y, big_font, DARK_TEXT);
  draw_text_key_wrapped(group, text, c.text_x, c.text_y, c.text_width, CAREER_TEXT_LINES, c.text_x, c.text_width,
                        main_font, DARK_TEXT);
  draw_text_key(NOTICES, 1, c.exit_x, c.exit_y, main_font, DARK_TEXT);
  mark_refresh_rect(c.frame_x, c.frame_y, c.frame_columns, c.frame_rows, 1);
  skip_cursor_restore = 1;
}

}  // namespace

void draw_empire_provinces() {
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    if (province_states[p] == EmpireProvinceState::ROMAN) {
      draw_buffer_sprite_clipped(p, empire_province_origins[p][0], empire_province_origins[p][1]);
    }
  }
  // Comes after the loop, not inside it, so that no neighbouring province's sprite can cover a
  // mark.
  draw_empire_province_marks();
}

// deliberate: a Roman province dated 0 gets mark 6 and mark 5 over it; the home province none
void draw_empire_province_marks() {
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    const int32_t x = empire_province_marks[p][0] + MARK_DX, y = empire_province_marks[p][1] + MARK_DY;
    const int32_t date = province_conquest_dates[p];
    if (province_states[p] == EmpireProvinceState::SELECTABLE) draw_sprite(misc_sheet, MARK_SELECTABLE, x, y);
    // Dates matter only for Roman provinces; the others are finished here, with at most the
    // selectable mark.
    if (province_states[p] != EmpireProvinceState::ROMAN) continue;
    if (date == 0) draw_sprite(misc_sheet, MARK_ROMAN, x, y);
    if (date == TAKEN_BY_RIVAL) draw_sprite(misc_sheet, MARK_RIVAL, x, y);
    // Drawn last, so it lies over an earlier mark. The comparison is strict, which leaves out the
    // home province, dated exactly HOME_PROVINCE_DATE.
    if (date < HOME_PROVINCE_DATE) draw_sprite(misc_sheet, MARK_CONQUERED, x, y);
  }
}

void draw_empire_header() { draw_ornaments(HEADER); }
void draw_empire_footer() { draw_ornaments(FOOTER); }

void show_forum_empire() {
  if (city_only_game()) {
    show_city_only_notice();
    return;
  }
  read_empire_files();
  draw_map_body();
  draw_forum_map_texts();
  skip_cursor_restore = 1;
  svc_present_frame();
  // Must stay ahead of the read below, which overwrites picture_palette with the forum's colours.
  set_palette(picture_palette);
  // The screen keeps the empire's colours until the forum sets its own.
  read_picture_palette(FORUM_PALETTE);
}

// Reads no files and sets no palette, so it fits only while the empire's sheet and colours from
// show_forum_empire are still in place.
void show_empire_map() {
  draw_map_body();
  draw_forum_map_texts();
  skip_cursor_restore = 1;
  svc_present_frame();
}

void show_province_selection() {
  read_empire_files();
  draw_selection_body();
  skip_cursor_restore = 1;
  svc_present_frame();
  set_palette(picture_palette);
}

// The redraw of the page opened by show_province_selection: the same body, but without reading
// files, presenting or setting colours.
void draw_province_selection() {
  draw_selection_body();
  skip_cursor_restore = 1;
}

void show_first_province() { draw_career_panel(CHOICE, 1, 2); }
void show_world_conquered() { draw_career_panel(CONQUERED, 1, 2); }

void show_province_info(int32_t info_only) {
  // No hovered province (0) becomes province 1, so p is a valid index in the tables below.
  const int32_t n = std::clamp(hovered_empire_province, 1, int32_t(PROVINCE_COUNT));
  const int32_t p = n - 1;
  restore_under_cursor();
  skip_cursor_restore = 1;
  // The offer needs two rows more than the plain panel. The filling is rows - 2, one tile less at
  // top and bottom, so 12 or 14.
  const int32_t rows = info_only ? 14 : 16;
  random_nibble_cursor = INFO_TEXTURE;
  draw_tile_frame(INFO_X, INFO_Y, INFO_COLUMNS, rows);
  fill_textured_tiles(INFO_FILL_X, INFO_FILL_Y, INFO_FILL_COLUMNS, rows - 2);
  draw_text_key(PROVINCE_NAMES, n, INFO_TEXT_X, INFO_NAME_Y, big_font, DARK_TEXT);

  const int32_t date = province_conquest_dates[p];
  bool description = false;
  PageLine status(INFO_TEXT_X, INFO_STATUS_Y);
  // Tested before the plain date of 0, which it would otherwise fall under. Of the five outcomes
  // only an undated province other than the current one and the home province ask for a
  // description.
  if (date == 0 && p == current_province) {
    status.text(CAREER, 6);
  } else if (date == 0) {
    status.text(CHOICE, 9);
    description = true;
  } else if (date == HOME_PROVINCE_DATE) {
    status.text(CHOICE, 5);
    description = true;
  } else if (date == TAKEN_BY_RIVAL) {
    status.text(CHOICE, 6);
  } else {
    status.text(CHOICE, 7).number(date).text(CHOICE, 8);
  }

  // Set for each province, even when no description is drawn, so the current help topic follows
  // the panel.
  current_help_topic = n + INFO_HELP_TOPICS;
  load_help_topic();
  // deliberate: the home province's topic is the Emperor's, not a province's to describe
  if (description && n != 1) {
    layout_help_text(INFO_TEXT_X, INFO_BODY_Y, INFO_BODY_WIDTH, 99, INFO_TEXT_X, INFO_BODY_WIDTH, main_font);
    play_voice_clip_by_index(n + INFO_VOICE_CLIPS);
  }
  if (info_only) {
    draw_text_key(NOTICES, 1, INFO_EXIT_X, INFO_EXIT_Y, main_font, DARK_TEXT);
  } else {
    draw_text_key(CHOICE, 3, OFFER_X, OFFER_Y, main_font, DARK_TEXT);
    draw_buttons(OFFER_BUTTONS_X, OFFER_BUTTONS_Y, yes_no_buttons, 2);
  }
  mark_refresh_rect(INFO_X, INFO_Y, INFO_COLUMNS, rows, 1);
}

void draw_empire_map_header(int32_t name_x) {
  // Drawn again before the text, which stands on the ornaments and replaces that of the last pass.
  draw_empire_header();
  find_empire_province_at_mouse();
  // Is -1 when nothing is hovered; the test for 0 comes first, so province_is_reachable gets a
  // real index.
  const int32_t p = hovered_empire_province - 1;
  if (hovered_empire_province == 0) {
    PageLine line(216, HEADER_Y, LIGHT_TEXT);
    line.text(EMPIRE, 2);
    draw_year(year, line.at(), HEADER_Y, 2);
  } else if (province_is_reachable(p)) {
    draw_text_key_centred(PROVINCE_NAMES, hovered_empire_province, name_x, HEADER_Y, HEADER_FIELD, main_font,
                          LIGHT_TEXT);
  } else {
    draw_text_key_centred(CHOICE, 4, name_x, HEADER_Y, HEADER_FIELD, main_font, LIGHT_TEXT);
  }
  mark_refresh_rect(HEADER_MARK_X, HEADER_MARK_Y, HEADER_MARK_COLUMNS, HEADER_MARK_ROWS, 1);
}

void draw_year(int32_t year_shown, int32_t x, int32_t y, int32_t style) {
  // Zeroed before the range check, so after a style outside 0..2 a caller finds no width drawn. It
  // also lets the era follow the number directly: -27 prints 27 and text 0, year 0 prints 0 and
  // text 1.
  text_advance = 0;
  if (style < 0 || style > 2) return;
  const uint8_t colour = style == 2 ? LIGHT_TEXT : DARK_TEXT;
  draw_number(magnitude(year_shown), 0, " ", x, y, main_font, colour);
  draw_text_key(YEAR_ERA_TEXTS, year_shown < 0 ? 0 : 1, x + text_advance, y, main_font, colour);
}
