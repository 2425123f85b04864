// SPDX-License-Identifier: MIT
// The game's own promotion screen on the real host: the film and the panel for the new rank, its
// frames until an answer, and after a deferral the view's graphics and panel back as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/services.h"
#include "game/settings_files.h"
#include "game/sim/ratings.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"
#include "tests/support/film_script.h"
#include "tests/support/shell_fixture.h"

namespace {

using PromotionScreen = ShellTest;

constexpr int32_t NORMAL_END = 1;  // engine_run's result when the body returns

// "Review in 10 Years", the second answer, clicked once the promotion's film has played.
constexpr int32_t DEFER_10_X = 128 + 256 + 12, DEFER_10_Y = 112 + 176 + 12;

TEST_F(PromotionScreen, ADeferralRestoresTheViewItCovered) {
  for (uint8_t view : {0, 1}) {
    reset_game_state();
    reset_call_log();
    bool reloaded = false, own_palette = false, other_palette = true;
    const GameRun run = run_game([view, &reloaded, &own_palette, &other_palette] {
      start_graphics();
      view_kind = view;
      governor_rank = 3;
      promotion_override = 1;  // a review that promotes whatever the ratings
      settings.animations_enabled = 1;
      click_after_film(ShellTest::host(), DEFER_10_X, DEFER_10_Y);
      update_ratings();
      reloaded = figure_sheet.data != nullptr;  // freed for the film
      // The view's own screen is drawn again: its palette is the one set last.
      const uint8_t* own = view == 1 ? province_palette : city_palette;
      const uint8_t* other = view == 1 ? city_palette : province_palette;
      own_palette = std::memcmp(current_palette + 3, own + 3, 765) == 0;
      other_palette = std::memcmp(current_palette + 3, other + 3, 765) == 0;
    });
    EXPECT_EQ(run.result, NORMAL_END);
    EXPECT_EQ(promotion_review_countdown, 120);
    EXPECT_EQ(dialog_answer, 0);
    EXPECT_TRUE(own_palette);
    EXPECT_FALSE(other_palette);
    EXPECT_TRUE(reloaded) << "the view's sheets are loaded again";
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(promotions, 0);
    EXPECT_EQ(governor_rank, 3);
  }
}

}  // namespace
