// SPDX-License-Identifier: MIT
// The game's own promotion screen on the real host: the sequence for the new rank, its frames
// until an answer, and after a deferral the view's graphics and panel back as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "game/call_log.h"
#include "game/game_main.h"
#include "game/data_loader.h"
#include "game/services.h"
#include "game/sim/ratings.h"
#include "game/view/view_core.h"
#include "tests/support/shell_fixture.h"

namespace {

using PromotionScreen = ShellTest;

int32_t logged_argument(const char* name) {
  for (int32_t i = 0; i < call_log_count && i < CALL_LOG_SIZE; ++i)
    if (std::strcmp(call_log[i].name, name) == 0) return call_log[i].a;
  return -1;
}

TEST_F(PromotionScreen, AnUnansweredScreenRestoresTheViewItCovered) {
  for (uint8_t view : {0, 1}) {
    reset_call_log();
    bool reloaded = false, own_palette = false, other_palette = true;
    run_game([view, &reloaded, &own_palette, &other_palette] {
      start_graphics();
      view_kind = view;
      governor_rank = 3;
      promotion_override = 1;  // a review that promotes whatever the ratings
      free_view_sheets();      // as the promotion's film would leave them
      update_ratings();
      reloaded = figure_sheet.data != nullptr;
      // The view's own screen is drawn again: its palette is the one set last.
      const uint8_t* own = view == 1 ? province_palette : city_palette;
      const uint8_t* other = view == 1 ? city_palette : province_palette;
      own_palette = std::memcmp(current_palette + 3, own + 3, 765) == 0;
      other_palette = std::memcmp(current_palette + 3, other + 3, 765) == 0;
    });
    EXPECT_EQ(logged_argument("show_promotion"), 5);  // rank 3 and skill 0's first step of 2
    EXPECT_EQ(count_logged_calls("run_promotion_frame"), 1);
    EXPECT_TRUE(own_palette);
    EXPECT_FALSE(other_palette);
    EXPECT_TRUE(reloaded) << "the view's sheets are loaded again";
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(promotions, 0);
  }
}

}  // namespace
