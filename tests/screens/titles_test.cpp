// SPDX-License-Identifier: MIT
// The title sequences on the real host, headless, on mkdata's data: the start logos, the game
// over with its film, and the promotion with its film, panel and three answers.
#include "game/screens/titles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/palette.h"
#include "game/gfx/sprite_sheet.h"
#include "game/gfx/text_draw.h"
#include "game/screens/shell_pages.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/ratings.h"
#include "game/ui/modal_frames.h"
#include "tests/support/film_script.h"
#include "tests/support/golden.h"
#include "tests/support/scripted_input.h"
#include "tests/support/shell_fixture.h"

namespace {

using TitlesTest = ShellTest;

constexpr int32_t NORMAL_END = 1;  // engine_run's result when the body returns
constexpr int32_t PROMOTE_FILM = 8, WINGAME_FILM = 9, LOSEGAME_FILM = 10;  // mkdata's film numbers
constexpr int32_t VIEW_FILM_TOP = 57;  // the full-width films at y 24 start on this row


bool frame_is_black() {
  for (int32_t i = 0; i < FRAME_BUFFER_BYTES; ++i)
    if (frame_buffer[i] != 0) return false;
  return true;
}

// The palette the game returns to, as the host was last sent it (colour 0 is always black).
bool palette_is_the_games() {
  return current_palette[0] == 0 && current_palette[1] == 0 && current_palette[2] == 0 &&
         std::memcmp(current_palette + 3, game_palette + 3, PALETTE_BYTES - 3) == 0;
}


// The box around the pixels of one colour inside a rectangle; empty when there are none.
struct Ink {
  int32_t left = 640, top = 480, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};
Ink ink(uint8_t colour, int32_t x, int32_t y, int32_t width, int32_t height) {
  Ink box;
  for (int32_t yy = y; yy < y + height; ++yy) {
    for (int32_t xx = x; xx < x + width; ++xx) {
      if (frame_buffer[yy * 640 + xx] != colour) continue;
      box.left = std::min(box.left, xx), box.right = std::max(box.right, xx);
      box.top = std::min(box.top, yy), box.bottom = std::max(box.bottom, yy);
    }
  }
  return box;
}

// Outside the panel of cols x rows cells at (x, y) the frame shows what was behind it: the
// picture given, or black.
bool unchanged_outside(int32_t x, int32_t y, int32_t cols, int32_t rows, const std::vector<uint8_t>& behind) {
  for (int32_t yy = 0; yy < 480; ++yy) {
    for (int32_t xx = 0; xx < 640; ++xx) {
      const bool inside = xx >= x && xx < x + 16 * cols && yy >= y && yy < y + 16 * rows;
      const uint8_t was = behind.empty() ? 0 : behind[static_cast<size_t>(yy * 640 + xx)];
      if (!inside && frame_buffer[yy * 640 + xx] != was) return false;
    }
  }
  return true;
}

// A textured panel's four corner tiles.
void expect_panel(int32_t x, int32_t y, int32_t cols, int32_t rows, const std::vector<uint8_t>& behind = {}) {
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 0, x, y));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 1, x + 16 * (cols - 1), y));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 3, x, y + 16 * (rows - 1)));
  EXPECT_TRUE(shows_sprite(panel_tiles_sheet, 2, x + 16 * (cols - 1), y + 16 * (rows - 1)));
  EXPECT_TRUE(unchanged_outside(x, y, cols, rows, behind));
}

// Text drawn in colour 16 whose first line starts at (x, y): its ink begins within a few pixels.
void expect_text_at(int32_t x, int32_t y) {
  const Ink box = ink(16, x - 4, y - 4, 240, 20);
  ASSERT_FALSE(box.empty()) << "no text near (" << x << ", " << y << ")";
  EXPECT_GE(box.left, x);
  EXPECT_LE(box.left, x + 3);
  EXPECT_GE(box.top, y);
  EXPECT_LE(box.top, y + 6);
}

// The wrapped text drawn again where it stands changes nothing when that very text is there.
bool shows_wrapped_text(int32_t group, int32_t index, int32_t x, int32_t y, int32_t width) {
  const std::vector<uint8_t> before(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
  draw_text_key_wrapped(group, index, x, y, width, 1, x, width, main_font, 16);
  const bool same = std::memcmp(before.data(), frame_buffer, before.size()) == 0;
  std::memcpy(frame_buffer, before.data(), before.size());
  return same;
}

// ---- Start logos ----

TEST_F(TitlesTest, StartLogosShowInTurnUnlessAClickOrAMissingFileEndsThem) {
  const struct {
    const char* name;
    const char* missing;  // a file taken out
    bool click;           // a click during the first logo
    std::vector<int32_t> shown;
  } cases[] = {
      {"both", nullptr, false, {1, 2}},
      {"a click during logo 1", nullptr, true, {1}},
      {"logo1.256 missing", "logo1.256", false, {}},
      {"logo2.pl8 missing", "logo2.pl8", false, {1}},
  };
  const std::string logo1 = data_file("logo1.pl8").substr(24, FRAME_BUFFER_BYTES);
  const std::string logo2 = data_file("logo2.pl8").substr(24, FRAME_BUFFER_BYTES);
  ASSERT_EQ(logo1.size(), static_cast<size_t>(FRAME_BUFFER_BYTES));
  ASSERT_NE(logo1, logo2);
  for (const auto& c : cases) {
    restore_data();
    if (c.missing) hide(c.missing);
    std::vector<int32_t> shown;
    int32_t presents_on_logo1 = 0;  // the fades wait a tick a step; a click takes the waits away
    bool ended_black = false, ended_on_the_games_palette = false;
    // Which logo each present shows.
    std::function<void()> look = [&] {
      int32_t logo = 0;
      if (std::memcmp(frame_buffer, logo1.data(), logo1.size()) == 0) logo = 1, ++presents_on_logo1;
      if (std::memcmp(frame_buffer, logo2.data(), logo2.size()) == 0) logo = 2;
      if (logo != 0 && (shown.empty() || shown.back() != logo)) shown.push_back(logo);
      harness().at_present(now() + 1, look);
    };
    const GameRun run = run_game([&] {
      start_graphics();
      if (c.click) click_after(3, 320, 240, LEFT);
      harness().at_present(now() + 1, look);
      show_start_logos();
      ended_black = frame_is_black();
      ended_on_the_games_palette = palette_is_the_games();
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.name;
    EXPECT_EQ(shown, c.shown) << c.name;
    // Faded in and out a step a tick; after the click the fade in ends at once and none follows.
    if (c.click) {
      EXPECT_LE(presents_on_logo1, 4) << c.name;
    } else if (!c.shown.empty()) {
      EXPECT_GT(presents_on_logo1, 40) << c.name;
    }
    EXPECT_TRUE(ended_black) << c.name;
    EXPECT_TRUE(ended_on_the_games_palette) << c.name;
    // The cleared frame was presented last.
    ASSERT_EQ(run.frame.size(), static_cast<size_t>(FRAME_BUFFER_BYTES)) << c.name;
    EXPECT_EQ(std::count(run.frame.begin(), run.frame.end(), 0), FRAME_BUFFER_BYTES) << c.name;
  }
}

// ---- Game over ----

TEST_F(TitlesTest, GameOverPanelStandsWhereItsLayoutSays) {
  bool checked = false;
  const GameRun run = run_game([&checked] {
    start_graphics();
    // At the game over's own present, before its frames draw the pointer.
    harness().at_present(now() + 2, [&checked] {
      checked = true;
      expect_panel(128, 160, 20, 12);
      const Ink title = ink(16, 200, 184, 240, 40);
      ASSERT_FALSE(title.empty());
      EXPECT_GE(title.left, 208);
      EXPECT_LE(title.left, 211);
      EXPECT_GE(title.top, 192);
      expect_text_at(160, 232);
      EXPECT_TRUE(shows_wrapped_text(0x2e, 1, 160, 232, 256));
      EXPECT_TRUE(frame_matches_golden("game_over"));
      click_after(1, 320, 400, RIGHT);
    });
    show_game_over();
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_TRUE(checked);
}

TEST_F(TitlesTest, GameOverIgnoresALeftClickAndPlaysTheDismissalFilmAfterTheRightOne) {
  FilmWatch films;
  films.y = VIEW_FILM_TOP;
  bool waiting_after_left_click = false;
  bool ended_black = false;
  const GameRun run = run_game([&] {
    start_graphics();
    settings.animations_enabled = 1;
    watch_films(harness(), films);
    click_after(3, 320, 400, LEFT);
    harness().at_present(now() + 8, [&] {
      waiting_after_left_click = films.frames == 0;
      click_after(1, 320, 400, RIGHT);
    });
    show_game_over();
    ended_black = frame_is_black();
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_TRUE(waiting_after_left_click);
  EXPECT_EQ(films.films, std::vector<int32_t>{LOSEGAME_FILM});
  EXPECT_EQ(films.frames, 15);  // played to its end
  EXPECT_TRUE(ended_black);
}

// ---- Promotion ----

constexpr int32_t ANSWERS_X = 128 + 256, FIRST_ANSWER_Y = 112 + 144, ANSWER_PITCH = 32;

TEST_F(TitlesTest, PromotionPlaysItsFilmThenShowsThePanelForTheRank) {
  const struct {
    int32_t rank;
    int32_t film;
    int32_t text;  // the wrapped text under the title
    const char* golden;
  } cases[] = {
      {3, PROMOTE_FILM, 4, "promotion_rank_3"},
      {9, PROMOTE_FILM, 4, nullptr},
      {10, WINGAME_FILM, 6, "promotion_rank_10"},
  };
  for (const auto& c : cases) {
    reset_game_state();
    FilmWatch films;
    films.y = VIEW_FILM_TOP;
    const GameRun run = run_game([&] {
      start_graphics();
      settings.animations_enabled = 1;
      watch_films(harness(), films);
      show_promotion(c.rank);
      // The panel stands over the title background: drawn again alone to compare.
      const std::vector<uint8_t> shown(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
      show_title_background();
      const std::vector<uint8_t> background(frame_buffer, frame_buffer + FRAME_BUFFER_BYTES);
      std::copy(shown.begin(), shown.end(), frame_buffer);
      ASSERT_NE(std::count(background.begin(), background.end(), 0), FRAME_BUFFER_BYTES);
      expect_panel(128, 112, 20, 16, background);
      for (int32_t i = 0; i < PROMOTION_BUTTON_COUNT; ++i) {
        EXPECT_TRUE(shows_sprite(system_sheet, 33, ANSWERS_X, FIRST_ANSWER_Y + ANSWER_PITCH * i)) << i;
        expect_text_at(192, 262 + ANSWER_PITCH * i);
      }
      const Ink title = ink(16, 200, 136, 240, 40);
      ASSERT_FALSE(title.empty());
      EXPECT_GE(title.left, 208);
      EXPECT_LE(title.left, 211);
      EXPECT_GE(title.top, 144);
      expect_text_at(160, 180);
      EXPECT_TRUE(shows_wrapped_text(0x46, c.text, 160, 180, 256)) << c.rank;
      EXPECT_FALSE(shows_wrapped_text(0x46, c.text == 4 ? 6 : 4, 160, 180, 256)) << c.rank;  // not the other one
      if (c.golden) {
        EXPECT_TRUE(frame_matches_golden(c.golden));
      }
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.rank;
    EXPECT_EQ(films.films, std::vector<int32_t>{c.film}) << c.rank;
  }
}

TEST_F(TitlesTest, EachAnswerRunsItsHandler) {
  const struct {
    int32_t button;
    int32_t answer;
    int32_t countdown;
  } cases[] = {{0, 1, 0}, {1, 0, 120}, {2, 0, 300}};
  for (const auto& c : cases) {
    reset_game_state();
    int32_t frames_run = 0;
    const GameRun run = run_game([&] {
      start_graphics();
      settings.animations_enabled = 1;
      click_after_film(harness(), ANSWERS_X + 12, FIRST_ANSWER_Y + ANSWER_PITCH * c.button + 12);
      show_promotion(3);
      modal_done = 0;
      dialog_answer = 5;
      while (modal_done == 0 && frames_run < 100) {
        run_promotion_frame();
        ++frames_run;
      }
    });
    EXPECT_EQ(run.result, NORMAL_END) << c.button;
    EXPECT_EQ(modal_done, 1) << c.button;
    EXPECT_EQ(dialog_answer, c.answer) << c.button;
    EXPECT_EQ(promotion_review_countdown, c.countdown) << c.button;
    EXPECT_LT(frames_run, 10) << c.button;
  }
}

TEST_F(TitlesTest, PromotionFrameIgnoresARightClickAndClicksBesideTheButtons) {
  int32_t frames_run = 0;
  const GameRun run = run_game([&] {
    start_graphics();
    show_promotion(3);  // animations off: no film
    click_after(1, 320, 400, RIGHT);
    click_after(3, ANSWERS_X - 20, FIRST_ANSWER_Y + 12, LEFT);
    modal_done = 0;
    while (modal_done == 0 && frames_run < 12) {
      run_promotion_frame();
      ++frames_run;
    }
  });
  EXPECT_EQ(run.result, NORMAL_END);
  EXPECT_EQ(modal_done, 0);
  EXPECT_EQ(frames_run, 12);
}

}  // namespace
