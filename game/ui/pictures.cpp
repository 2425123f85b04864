// SPDX-License-Identifier: MIT
// Full-screen pictures, the statistics page of the simulation's figures, and the two film loops.
#include "game/ui/pictures.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/gfx/cursor.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/palette.h"
#include "game/gfx/panels.h"
#include "game/gfx/refresh_grid.h"
#include "game/gfx/text_draw.h"
#include "game/screens/status_bar.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "host/cutscene.h"

namespace {

// ---- The statistics page ----

constexpr int32_t PAGE_COLS = 40, PAGE_ROWS = 30;  // the nine-patch box over the whole screen
constexpr int32_t ROW_PITCH = 15;
constexpr int32_t FIRST_ROW_Y = 8;
constexpr int32_t RATES_ROW_Y = 323;  // the first column's second block
constexpr uint8_t FIGURE_COLOUR = 63;
constexpr uint8_t NEGATIVE_COLOUR = 3;

struct Column {
  int16_t label_x, number_x;
};
constexpr Column COLUMN_1{8, 100}, COLUMN_2{200, 300}, COLUMN_3{400, 500};

enum Shown : uint8_t {
  PLAIN,    // as it is
  SIGNED,   // a negative value as "-" and its magnitude in the negative colour
  PERCENT,  // followed by " %"
};

struct Figure {
  const char* label;
  int32_t (*value)();
  Shown shown;
};

constexpr Figure COLUMN_1_FIGURES[] = {
    {"Fountains ", [] { return fountain_count; }, PLAIN},
    {"-supplied ", [] { return fountains_supplied; }, PLAIN},
    {"Baths ", [] { return bath_count; }, PLAIN},
    {"-supplied ", [] { return baths_supplied; }, PLAIN},
    {"Hospitals ", [] { return hospital_count; }, PLAIN},
    {"-accessed ", [] { return hospital_access; }, PLAIN},
    {"-cover ", [] { return hospital_cover; }, PERCENT},
    {"-disease ", [] { return diseased_houses; }, PLAIN},
    {"Libraries ", [] { return library_count; }, PLAIN},
    {"-accessed ", [] { return library_access; }, PLAIN},
    {"-cover ", [] { return library_cover; }, PERCENT},
    {"Temples ", [] { return shrine_count + temple_count + basilica_count; }, PLAIN},
    {"- culture ", [] { return shrines_with_access + temples_with_access + basilicas_with_access; }, PLAIN},
    {"Pleasure ",
     [] { return theatre_count + odeum_count + arena_count + coliseum_count + circus_count + circus_maximus_count; },
     PLAIN},
    {"- culture ",
     [] {
       return theatres_with_access + odea_with_access + arenas_with_access + coliseums_with_access +
              circuses_with_access + circus_maximus_with_access;
     },
     PLAIN},
    {"Entertain. ", [] { return entertainment_score; }, PLAIN},
    {"Religion ", [] { return religion_score; }, PLAIN},
    {"Utilities ", [] { return utility_score; }, PLAIN},
    {"GDP ", [] { return gdp_score; }, PLAIN},
    {"rolling ", [] { return rolling_profit; }, SIGNED},
};

constexpr Figure COLUMN_1_RATES[] = {
    {"Fire rate ", [] { return fire_neglect; }, PLAIN},
    {"Road rate ", [] { return road_neglect; }, PLAIN},
    {"Wall rate ", [] { return wall_neglect; }, PLAIN},
    {"Water rate ", [] { return water_service_level; }, PLAIN},
    {"Road acc", [] { return road_accident_index; }, PLAIN},
    {"Wall acc", [] { return wall_accident_index; }, PLAIN},
    {"Fire acc", [] { return fire_accident_index; }, PLAIN},
    {"Wall cov", [] { return wall_staffing; }, PLAIN},
};

constexpr Figure COLUMN_2_FIGURES[] = {
    {"pop growth ", [] { return population_growth; }, SIGNED},
    {"- future ", [] { return population_growth_points; }, SIGNED},
    {"ind growth ", [] { return industry_growth; }, SIGNED},
    {"- future ", [] { return industry_growth_points; }, SIGNED},
    {"insurrection ", [] { return insurrection; }, SIGNED},
    {"- future ", [] { return insurrection_points; }, SIGNED},
    {"conscription rate", [] { return conscription_rate; }, PLAIN},
    {"employment", [] { return employment; }, PLAIN},
    {"employees", [] { return employees; }, PLAIN},
    {"population", [] { return population; }, PLAIN},
};

// One row per good 0..15 follows the column's figures.
constexpr const char* GOOD_LABELS[GOOD_COUNT] = {
    "grain sup/sat", "grapes sup/sat", "cattle sup/sat", "timber sup/sat", "gems sup/sat",   "lead sup/sat",
    "iron sup/sat",  "copper sup/sat", "clay sup/sat",   "sand sup/sat",   "marble sup/sat", "stone sup/sat",
    "silk sup/sat",  "spices sup/sat", "ivory sup/sat",  "fish sup/sat",
};
constexpr Figure WORK_CAMPS{"Workcamps", [] { return work_camp_count; }, PLAIN};

constexpr Figure COLUMN_3_FIGURES[] = {
    {"No of citizens", [] { return walker_count; }, PLAIN},
    {"No of armies", [] { return army_count; }, PLAIN},
    {"No of units", [] { return 0; }, PLAIN},   // no counter lies behind these two
    {"No of arrows", [] { return 0; }, PLAIN},
    {"No of figures", [] { return soldier_count; }, PLAIN},
};

// The roads' sides in connected_sides, in the order the page spells them.
struct Side {
  int32_t bit;
  const char* letter;
};
constexpr Side SIDES[] = {{1, "N"}, {2, "E"}, {4, "S"}, {8, "W"}};

void draw_figure(const Column& column, int32_t y, const Figure& figure) {
  draw_string(figure.label, column.label_x, y, main_font, FIGURE_COLOUR);
  const int32_t value = figure.value();
  if (figure.shown == SIGNED && value < 0) {
    const int32_t magnitude = value == INT32_MIN ? INT32_MAX : -value;
    draw_number(magnitude, '-', nullptr, column.number_x, y, main_font, NEGATIVE_COLOUR);
  } else {
    draw_number(value, 0, figure.shown == PERCENT ? " %" : nullptr, column.number_x, y, main_font, FIGURE_COLOUR);
  }
}

// The figures one under the other from y; returns the y of the row after them.
template <size_t N>
int32_t draw_figures(const Column& column, int32_t y, const Figure (&figures)[N]) {
  for (const Figure& figure : figures) {
    draw_figure(column, y, figure);
    y += ROW_PITCH;
  }
  return y;
}

// The supply percent, and right after it the saturation (people per business) behind a "/".
void draw_good(int32_t good, int32_t y) {
  const CommodityRecord& record = commodities[good];
  draw_string(GOOD_LABELS[good], COLUMN_2.label_x, y, main_font, FIGURE_COLOUR);
  text_advance = 0;
  draw_number(load_i32(record.supply_percent), 0, nullptr, COLUMN_2.number_x, y, main_font, FIGURE_COLOUR);
  draw_number(load_i32(record.people_per_business), '/', nullptr, COLUMN_2.number_x + text_advance, y, main_font,
              FIGURE_COLOUR);
}

void draw_connections(int32_t y) {
  draw_string("Connections", COLUMN_3.label_x, y, main_font, FIGURE_COLOUR);
  text_advance = 0;
  for (const Side& side : SIDES) {
    if ((connected_sides & side.bit) != 0) draw_string(side.letter, COLUMN_3.number_x + text_advance, y, main_font, FIGURE_COLOUR);
  }
}

// ---- Films ----

constexpr int32_t INTRO_MODE = 0;  // natural size: any mode but the full width
constexpr int32_t VIEW_FILM_Y = 24;

// Puts the animations switch back and closes the film however the opening film's loop is left:
// a window closed during it unwinds through here before the settings are saved on the way out,
// so the switch the film needed never reaches the player's settings file.
struct IntroFilmScope {
  uint8_t saved_animations = settings.animations_enabled;
  IntroFilmScope() = default;
  IntroFilmScope(const IntroFilmScope&) = delete;
  IntroFilmScope& operator=(const IntroFilmScope&) = delete;
  ~IntroFilmScope() {
    video_close();
    settings.animations_enabled = saved_animations;
  }
};

// A view film left by a window close is closed on the way out too.
struct ViewFilmScope {
  ViewFilmScope() = default;
  ViewFilmScope(const ViewFilmScope&) = delete;
  ViewFilmScope& operator=(const ViewFilmScope&) = delete;
  ~ViewFilmScope() { video_close(); }
};

void end_film_loop() {
  modal_done = 1;
  inner_modal_done = 1;
}

}  // namespace

void draw_statistics_page() {
  restore_under_cursor();
  draw_nine_patch_box(0, 0, PAGE_COLS, PAGE_ROWS);

  draw_figures(COLUMN_1, FIRST_ROW_Y, COLUMN_1_FIGURES);
  draw_figures(COLUMN_1, RATES_ROW_Y, COLUMN_1_RATES);

  int32_t y = draw_figures(COLUMN_2, FIRST_ROW_Y, COLUMN_2_FIGURES);
  for (int32_t good = 0; good < GOOD_COUNT; ++good, y += ROW_PITCH) draw_good(good, y);
  draw_figure(COLUMN_2, y, WORK_CAMPS);

  draw_connections(draw_figures(COLUMN_3, FIRST_ROW_Y, COLUMN_3_FIGURES));

  mark_refresh_all();
  svc_present_frame();
  skip_cursor_restore = 1;
}

void show_statistics_page() {
  draw_statistics_page();
  wait_key();
  // The battle view has a screen of its own: the city's drawn over it would stay until a full redraw.
  if (view_kind == 2) {
    show_battle_interface(1);
  } else if (view_kind == 1) {
    show_province_interface(1);
  } else {
    show_city_interface(1);
  }
}

int32_t show_picture_with_palette(const char* picture, const char* palette) {
  constexpr int32_t PICTURE_OFFSET = 24;  // the one-picture sheet's pixels
  if (frame_buffer == nullptr) return 0;
  // Both are read aside first, so a short read leaves the frame and the palette untouched.
  std::vector<uint8_t> pixels(FRAME_BUFFER_BYTES);
  uint8_t colours[PALETTE_BYTES];
  if (svc_read_game_file(picture, pixels.data(), FRAME_BUFFER_BYTES, PICTURE_OFFSET) != FRAME_BUFFER_BYTES) return 0;
  if (svc_read_game_file(palette, colours, PALETTE_BYTES, 0) != PALETTE_BYTES) return 0;
  std::memcpy(frame_buffer, pixels.data(), pixels.size());
  std::memcpy(picture_palette, colours, sizeof colours);
  svc_present_frame();
  fade_palette_to(picture_palette);
  return 1;
}

void play_intro_video(const char* name) {
  IntroFilmScope scope;
  settings.animations_enabled = 1;  // films play only while it is on; this one always plays
  free_view_sheets();
  free_battle_sheets();

  video_open(name, 0, 0, INTRO_MODE);
  inner_modal_done = 0;
  modal_done = 0;
  for (;;) {
    skip_key_command = 1;  // a key during the film is no command
    poll_input();
    if (video_step(0, 0, INTRO_MODE) && video_is_open()) svc_present_frame();
    if (left_pressed || right_pressed) end_film_loop();
    if (modal_done != 0 || !video_is_open()) break;
  }

  video_close();
  restore_game_palette();
  clear_frame();
  settings.animations_enabled = scope.saved_animations;
  // Freed for the film: the next view set-up loads them again.
  forget_view_sheets();
  forget_battle_sheets();
}

void play_view_video(const char* name) {
  ViewFilmScope scope;
  restore_game_palette();
  clear_frame();
  video_open(name, 0, VIEW_FILM_Y, VIDEO_MODE_FULL_WIDTH);
  if (video_is_open()) {
    inner_modal_done = 0;
    modal_done = 0;
    for (;;) {
      skip_key_command = 1;
      poll_input();
      video_step(0, VIEW_FILM_Y, VIDEO_MODE_FULL_WIDTH);
      // The release, not the press: the button that ends the film is up before the next screen.
      if (right_click || left_released) end_film_loop();
      if (modal_done != 0 || !video_is_open()) break;
    }
    video_close();
  }
  restore_game_palette();
  clear_frame();
}
