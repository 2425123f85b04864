// SPDX-License-Identifier: MIT
// The statistics page, full-screen pictures and the two film loops on the real host, headless,
// on mkdata's data and films.
#include "game/ui/pictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/screens/status_bar.h"
#include "game/game_state.h"
#include "game/gfx/cursor.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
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
#include "tests/support/film_script.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using PicturesTest = ShellTest;

constexpr int32_t NORMAL_END = 1;  // engine_run's result for a body that returns or a window close
constexpr int32_t INTRO_FILM = 13, BATTWON_FILM = 11;  // mkdata's film numbers
constexpr int32_t INTRO_FRAMES = 10, VIEW_FILM_FRAMES = 15;
constexpr int32_t VIEW_FILM_TOP = 57;  // the full-width films at y 24 start on this row


bool frame_is_black() {
  return std::all_of(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES, [](uint8_t p) { return p == 0; });
}

// Colour 0 is checked for black on its own, and the comparison with the game's palette starts at
// byte 3, after that colour's three components.
bool palette_is_the_games() {
  return current_palette[0] == 0 && current_palette[1] == 0 && current_palette[2] == 0 &&
         std::memcmp(current_palette + 3, game_palette + 3, PALETTE_BYTES - 3) == 0;
}


// The leftmost column and the top row holding a colour inside a rectangle; -1 when it has none.
struct Ink {
  int32_t left = -1, top = -1;
};
// Rows are scanned from the top, so the first hit fixes `top`, while `left` must keep shrinking
// through all later rows. Ink at (105, 9) and (102, 12) gives left 102, top 9. An empty rectangle
// leaves both at -1, which fails any lower bound a caller tests.
Ink ink(uint8_t colour, int32_t x, int32_t y, int32_t width, int32_t height) {
  Ink box;
  for (int32_t yy = y; yy < y + height; ++yy) {
    for (int32_t xx = x; xx < x + width; ++xx) {
      if (frame_buffer[yy * 640 + xx] != colour) continue;
      if (box.left < 0 || xx < box.left) box.left = xx;
      if (box.top < 0) box.top = yy;
    }
  }
  return box;
}

// ---- Statistics page ----

// A city in the middle of its career: shrinking, connected on every side, its goods in supply.
void set_statistics_fixture() {
  // The figures include negative ones and a missing accident index, so the page has to draw both
  // of its number colours. The golden picture and the rows in PAGE_ROWS depend on these values:
  // changing the sign of rolling_profit or population_growth also changes the colour its row must
  // have.
  fountain_count = 12, fountains_supplied = 9, bath_count = 4, baths_supplied = 3;
  hospital_count = 2, hospital_access = 1, hospital_cover = 45, diseased_houses = 7;
  library_count = 3, library_access = 2, library_cover = 130;
  shrine_count = 5, temple_count = 2, basilica_count = 1;
  shrines_with_access = 4, temples_with_access = 2, basilicas_with_access = 0;
  theatre_count = 3, odeum_count = 1, arena_count = 1, coliseum_count = 1, circus_count = 2, circus_maximus_count = 1;
  theatres_with_access = 2, odea_with_access = 1, arenas_with_access = 0, coliseums_with_access = 1;
  circuses_with_access = 1, circus_maximus_with_access = 0;
  entertainment_score = 41, religion_score = 57, utility_score = 23, gdp_score = 18, rolling_profit = -1250;
  fire_neglect = 12, road_neglect = 30, wall_neglect = 99, water_service_level = 16;
  road_accident_index = 2345, wall_accident_index = NO_ACCIDENT, fire_accident_index = 777, wall_staffing = 80;
  population_growth = -5, population_growth_points = -40, industry_growth = 3, industry_growth_points = 24;
  insurrection = -1, insurrection_points = 6;
  conscription_rate = 10, employment = 93, employees = 410, population = 3456;
  // Each good gets its own pair of figures, so goods swapped on the page would show: good 0 has 5
  // percent and 120 people per business, good 3 has 23 and 231.
  for (int32_t good = 0; good < GOOD_COUNT; ++good) {
    store_i32(commodities[good].supply_percent, 5 + 6 * good);
    store_i32(commodities[good].people_per_business, 120 + 37 * good);
  }
  work_camp_count = 6;
  walker_count = 143, army_count = 4, soldier_count = 0, connected_sides = 15;
}

// Where one label and its figure start, and the colour the figure is drawn in: 63 for an ordinary
// one, 3 for a negative one.
struct PageRow {
  const char* what;
  int32_t label_x, number_x, y;
  uint8_t number_colour;
};
// One row of each kind and each column's first and last, where the page's layout puts them.
constexpr PageRow PAGE_ROWS[] = {
    {"Fountains", 8, 100, 8, 63},
    {"-cover (suffix %)", 8, 100, 98, 63},
    {"rolling (negative)", 8, 100, 293, 3},
    {"Fire rate", 8, 100, 323, 63},
    {"Wall cov", 8, 100, 428, 63},
    {"pop growth (negative)", 200, 300, 8, 3},
    {"ind growth", 200, 300, 38, 63},
    {"population", 200, 300, 143, 63},
    {"grain sup/sat", 200, 300, 158, 63},
    {"fish sup/sat", 200, 300, 383, 63},
    {"Workcamps", 200, 300, 398, 63},
    {"No of citizens", 400, 500, 8, 63},
    {"No of figures", 400, 500, 68, 63},
    {"Connections", 400, 500, 83, 63},
};

TEST_F(PicturesTest, StatisticsPageLaysOutItsThreeColumns) {
  const GameRun run = run_game([] {
    start_graphics();
    set_statistics_fixture();
    const uint64_t before = now();
    draw_statistics_page();
    EXPECT_EQ(now(), before + 1);  // presented at once
    // The nine-patch box over the whole screen, seen where no figure is drawn over it.
    const struct {
      int32_t piece, x, y;
    } pieces[] = {{1, 608, 0}, {2, 624, 0}, {3, 0, 448}, {4, 592, 240}, {5, 624, 240}, {6, 0, 464}, {7, 320, 464}, {8, 624, 464}};
    for (const auto& p : pieces) EXPECT_TRUE(shows_sprite(system_sheet, p.piece, p.x, p.y)) << p.piece;
    for (const PageRow& row : PAGE_ROWS) {
      SCOPED_TRACE(row.what);
      // The window opens 4 pixels left of the label, so text drawn too far left is caught and not
      // cut off. For the first column it covers x 4 to 95, ending just where the number's window
      // begins. Its 15 rows match the closest row spacing in the table, such as 83 to 98, so a
      // neighbouring row's text stays out.
      const Ink label = ink(63, row.label_x - 4, row.y, row.number_x - row.label_x, 15);
      EXPECT_GE(label.left, row.label_x);
      // The glyph's own left margin may shift the first inked column by up to three pixels.
      EXPECT_LE(label.left, row.label_x + 3);
      EXPECT_GE(label.top, row.y);
      const Ink number = ink(row.number_colour, row.number_x - 4, row.y, 96, 15);
      EXPECT_GE(number.left, row.number_x);
      EXPECT_LE(number.left, row.number_x + 3);
      if (row.number_colour == 3) {  // a negative figure: no ordinary colour beside its "-"
        EXPECT_EQ(ink(63, row.number_x - 4, row.y, 96, 15).left, -1);
      }
    }
    // Compared before the page is drawn again below, because that second drawing replaces the
    // frame.
    EXPECT_TRUE(frame_matches_golden("statistics_page"));

    // The connections spell one letter per side the roads reach, and the goods' saturation
    // follows the supply: without either, less is drawn there.
    const auto inked = [](int32_t x, int32_t y, int32_t w) {
      // Counts pixels of colour 63 in a 15-row strip, so two drawings can be compared by how much
      // text they hold without reading the letters.
      int32_t n = 0;
      for (int32_t yy = y; yy < y + 15; ++yy)
        for (int32_t xx = x; xx < x + w; ++xx) n += frame_buffer[yy * 640 + xx] == 63;
      return n;
    };
    // Both counts are taken from the first drawing, before the inputs change; the later counts
    // read the same strips of the second.
    const int32_t all_sides = inked(500, 83, 100), grain = inked(300, 158, 96);
    // Four set bits (15) become one (4), so the strip must hold less ink than before but still
    // some.
    connected_sides = 4;
    store_i32(commodities[0].people_per_business, 0);
    draw_statistics_page();
    EXPECT_GT(all_sides, inked(500, 83, 100));
    EXPECT_GT(inked(500, 83, 100), 0);
    EXPECT_GT(grain, inked(300, 158, 96));
    EXPECT_TRUE(skip_cursor_restore);
  });
  EXPECT_EQ(run.result, NORMAL_END);
}

TEST_F(PicturesTest, StatisticsPageWaitsForAKeyThenRedrawsTheViewsScreen) {
  const struct {
    uint8_t view;
    void (*screen)(int32_t);
    const uint8_t* palette;  // the view's own palette, set again with its screen; none in battle
  } cases[] = {{0, show_city_interface, city_palette},
               {1, show_province_interface, province_palette},
               {2, show_battle_interface, nullptr}};
  for (const auto& c : cases) {
    std::vector<uint8_t> waiting, after, redrawn;
    bool own_palette = false;
    const GameRun run = run_game([&] {
      start_graphics();
      view_kind = c.view;
      // The key comes at the wait after the page's present, once the wait has flushed the keys.
      harness().at_present(now() + 1, [&] {
        harness().at_present(now(), [&] {
          waiting.assign(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
          harness().push_key(HOST_KEY_LEFT);
        });
      });
      show_statistics_page();
      after.assign(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
      // Read before the screen is drawn afresh below, since that call sets the palette too and
      // would hide one the page had left wrong. The 765 bytes are the 768 of a palette less colour
      // 0.
      own_palette = c.palette == nullptr || std::memcmp(current_palette + 3, c.palette + 3, 765) == 0;
      c.screen(1);  // the view's screen drawn afresh: what the page must have left
      redrawn.assign(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
    });
    EXPECT_EQ(run.result, NORMAL_END) << int(c.view);
    // A full-sized copy proves that the inner callback ran. An empty one would differ from
    // `redrawn` and let the next expectation pass for nothing.
    ASSERT_EQ(waiting.size(), FRAME_BUFFER_BYTES) << int(c.view);
    EXPECT_NE(waiting, redrawn) << "the page waits over the view: " << int(c.view);
    EXPECT_EQ(after, redrawn) << "the view's screen is back: " << int(c.view);
    EXPECT_TRUE(own_palette) << int(c.view);
  }
}

// ---- Pictures ----

TEST_F(PicturesTest, PictureWithPaletteShowsOnlyWhatWasReadWhole) {
  const std::string picture = data_file("logo1.pl8"), palette = data_file("logo1.256");
  // The file is 24 bytes of header followed by one byte for each screen pixel, which is why the
  // comparison below skips 24.
  ASSERT_EQ(picture.size(), 24u + FRAME_BUFFER_BYTES);
  ASSERT_EQ(palette.size(), 768u);
  const struct {
    const char* name;
    const char* file;      // the file damaged
    size_t keep;           // bytes of it kept; 0: taken out
    int32_t result;
  } cases[] = {
      {"whole", nullptr, 0, 1},
      {"no palette", "logo1.256", 0, 0},
      {"short palette", "logo1.256", 767, 0},
      {"short picture", "logo1.pl8", 24 + FRAME_BUFFER_BYTES - 1, 0},
      {"no picture", "logo1.pl8", 0, 0},
  };
  for (const auto& c : cases) {
    // Undoes the previous case's damage, so each case has at most one file hidden or cut short.
    restore_data();
    if (c.file != nullptr) {
      if (c.keep == 0) hide(c.file);
      else replace(c.file, data_file(c.file).substr(0, c.keep));
    }
    const GameRun run = run_game([&] {
      start_graphics();
      // The screen and the picture palette start with known values, 40 and 9, so a failed load can
      // be shown to have left every byte of both alone.
      fill_rect(0, 0, 640, 480, 40);
      std::memset(picture_palette, 9, sizeof picture_palette);
      const uint64_t before = now();
      EXPECT_EQ(show_picture_with_palette("logo1.pl8", "logo1.256"), c.result);
      if (c.result == 1) {
        EXPECT_EQ(std::memcmp(frame_buffer, picture.data() + 24, FRAME_BUFFER_BYTES), 0);
        EXPECT_EQ(std::memcmp(picture_palette, palette.data(), 768), 0);
        // Faded in: the host ends on the picture's palette (colour 0 black).
        EXPECT_EQ(std::memcmp(current_palette + 3, palette.data() + 3, 765), 0);
        // A fade takes several presents, so a picture put up in a single one would fail here.
        EXPECT_GT(now(), before + 1);
      } else {
        EXPECT_EQ(now(), before);  // nothing presented
        EXPECT_TRUE(std::all_of(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES, [](uint8_t p) { return p == 40; }));
        EXPECT_TRUE(std::all_of(picture_palette, picture_palette + 768, [](uint8_t p) { return p == 9; }));
      }
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
  }
}

// ---- The opening film ----

TEST_F(PicturesTest, OpeningFilmPlaysWithAnimationsOffAndLeavesTheSwitchOff) {
  // Both settings must give the same full film, and the switch must hold its starting value
  // afterwards.
  for (uint8_t animations : {0, 1}) {
    reset_game_state();
    FilmWatch films;
    bool black = false, games_palette = false, sheets_forgotten = false;
    const GameRun run = run_game([&] {
      start_graphics();
      // The view's graphics are loaded first so that the null sheets checked after the film show
      // them being dropped, not merely never loaded.
      load_view_graphics(0, 0);
      settings.animations_enabled = animations;
      watch_films(harness(), films);
      // The film is watched through presents, so the watcher has to be in place before this call,
      // which returns only when the film is over.
      play_intro_video("intro.smk");
      black = frame_is_black();
      games_palette = palette_is_the_games();
      sheets_forgotten = figure_sheet.data == nullptr && house_sheet.data == nullptr;
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_EQ(films.films, std::vector<int32_t>{INTRO_FILM}) << int{animations};
    EXPECT_EQ(films.frames, INTRO_FRAMES) << int{animations};
    EXPECT_EQ(settings.animations_enabled, animations);
    EXPECT_FALSE(video_is_open());
    EXPECT_TRUE(black);
    EXPECT_TRUE(games_palette);
    EXPECT_TRUE(sheets_forgotten);
  }
}

TEST_F(PicturesTest, AWindowClosedDuringTheOpeningFilmLeavesTheSwitchAsItWas) {
  // Neither 0 nor 1, so a destructor that never ran cannot pass for a switch that was put back.
  uint8_t at_unwind = 99;
  FilmWatch films;
  const GameRun run = run_game([&] {
    start_graphics();
    settings.animations_enabled = 0;
    // What the game's way out saves, seen as the window close unwinds past it.
    struct SettingsAtUnwind {
      uint8_t& seen;
      // Being declared before the film starts, this object is destroyed after everything inside
      // play_intro_video has unwound, so it sees the switch as that call finally leaves it.
      ~SettingsAtUnwind() { seen = settings.animations_enabled; }
    } keeper{at_unwind};
    watch_films(harness(), films);
    harness().at_present(now() + 3, [] { ShellTest::close_window(); });
    play_intro_video("intro.smk");
    // Reached only if the film returns normally; the window close is expected to unwind past this
    // line.
    ADD_FAILURE() << "the film ended without the window close";
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_EQ(at_unwind, 0);
  // Some frames but not all ten: the film had started, and the close cut it short.
  EXPECT_GT(films.frames, 0);
  EXPECT_LT(films.frames, INTRO_FRAMES);
  EXPECT_FALSE(video_is_open());  // closed on the way out as well
}

TEST_F(PicturesTest, ADamagedOpeningFilmEndsItsLoopWhenItCloses) {
  const std::string film = data_file("intro.smk");
  // Three kinds of damage: the file missing, only its first 64 bytes, and its first half. The loop
  // must end in each case, with fewer than the full ten frames; none at all is allowed.
  for (size_t keep : {size_t{0}, size_t{64}, film.size() / 2}) {
    restore_data();
    if (keep == 0) hide("intro.smk");
    else replace("intro.smk", film.substr(0, keep));
    reset_game_state();
    FilmWatch films;
    bool black = false;
    const GameRun run = run_game([&] {
      start_graphics();
      watch_films(harness(), films);
      play_intro_video("intro.smk");
      black = frame_is_black();
    });
    EXPECT_EQ(run.result, NORMAL_END) << keep;
    EXPECT_LT(films.frames, INTRO_FRAMES) << keep;
    EXPECT_FALSE(video_is_open()) << keep;
    EXPECT_EQ(settings.animations_enabled, 0) << keep;
    EXPECT_TRUE(black) << keep;
  }
}

TEST_F(PicturesTest, APressEndsTheOpeningFilm) {
  for (int32_t button : {LEFT, RIGHT}) {
    reset_game_state();
    FilmWatch films;
    const GameRun run = run_game([&] {
      start_graphics();
      watch_films(harness(), films);
      // The button goes down at the third present and is never released, so the film can end only
      // at the press or by running out. The limit of four frames below rules out the second.
      harness().at_present(now() + 3, [button] { harness().set_pointer(320, 240, button); });
      play_intro_video("intro.smk");
    });
    EXPECT_EQ(run.result, NORMAL_END);
    // Both the outer and the inner modal flag must be set by the press.
    EXPECT_EQ(modal_done, 1) << button;
    EXPECT_EQ(inner_modal_done, 1) << button;
    EXPECT_LE(films.frames, 4) << button;  // ended at the press, before the button went up
    EXPECT_FALSE(video_is_open());
  }
}

// ---- Films over a view ----

TEST_F(PicturesTest, ViewFilmPlaysOnlyWithAnimationsOn) {
  for (uint8_t animations : {0, 1}) {
    reset_game_state();
    FilmWatch films;
    // Tells the watcher which row this film starts on, as it does not begin where the opening film
    // does.
    films.y = VIEW_FILM_TOP;
    bool black = false, games_palette = false;
    const GameRun run = run_game([&] {
      start_graphics();
      settings.animations_enabled = animations;
      // The screen is filled with a colour first, so that black afterwards proves it was cleared,
      // even with animations off when no film frame is drawn.
      fill_rect(0, 0, 640, 480, 40);
      watch_films(harness(), films);
      play_view_video("battwon.smk");
      black = frame_is_black();
      games_palette = palette_is_the_games();
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_EQ(films.frames, animations ? VIEW_FILM_FRAMES : 0);
    // With animations off no film is shown, so there is no number to compare and the zero frame
    // count stands alone.
    if (animations) {
      EXPECT_EQ(films.films, std::vector<int32_t>{BATTWON_FILM});
    }
    EXPECT_TRUE(black);
    EXPECT_TRUE(games_palette);
    EXPECT_FALSE(video_is_open());
  }
}

TEST_F(PicturesTest, AClickEndsAViewFilmAtTheReleaseNotThePress) {
  for (int32_t button : {LEFT, RIGHT}) {
    reset_game_state();
    FilmWatch films;
    films.y = VIEW_FILM_TOP;
    bool open_while_held = false;
    // Stays -1 if the release callback never runs, which then fails the check that more than three
    // frames had played.
    int32_t frames_at_release = -1;
    const GameRun run = run_game([&] {
      start_graphics();
      settings.animations_enabled = 1;
      watch_films(harness(), films);
      harness().at_present(now() + 3, [button] { harness().set_pointer(320, 240, button); });
      // The button is held for four presents. The film must still be open and advancing just
      // before the release, which separates this loop from the opening film's, where the press
      // itself ends it.
      harness().at_present(now() + 7, [&] {
        open_while_held = video_is_open();
        frames_at_release = films.frames;
        harness().set_pointer(320, 240, 0);
      });
      play_view_video("battwon.smk");
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_TRUE(open_while_held) << button;
    EXPECT_GT(frames_at_release, 3) << button;
    // One more frame is allowed, since the release is seen only after the present at which it
    // happens.
    EXPECT_LE(films.frames, frames_at_release + 1) << button;
    // Below the full 15, so the click ended the film and not its last frame.
    EXPECT_LT(films.frames, VIEW_FILM_FRAMES) << button;
    EXPECT_EQ(modal_done, 1) << button;
  }
}

}  // namespace
