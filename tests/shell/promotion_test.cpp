// SPDX-License-Identifier: MIT
// The game's own promotion screen on the real host: the sequence for the new rank, its frames
// until an answer, and after a deferral the view's graphics and panel back as they were.
#include <gtest/gtest.h>

#include <cstring>

#include "game/call_log.h"
#include "game/game_main.h"
#include "game/data_loader.h"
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
    bool reloaded = false;
    run_game([view, &reloaded] {
      start_graphics();
      view_kind = view;
      governor_rank = 3;
      promotion_override = 1;  // a review that promotes whatever the ratings
      free_view_sheets();      // as the promotion's film would leave them
      update_ratings();
      reloaded = figure_sheet.data != nullptr;
    });
    EXPECT_EQ(logged_argument("show_promotion"), 5);  // rank 3 and skill 0's first step of 2
    EXPECT_EQ(count_logged_calls("run_promotion_frame"), 1);
    EXPECT_EQ(logged_argument(view == 1 ? "show_province_interface" : "show_city_interface"), 1);
    EXPECT_EQ(count_logged_calls(view == 1 ? "show_city_interface" : "show_province_interface"), 0);
    EXPECT_TRUE(reloaded) << "the view's sheets are loaded again";
    EXPECT_EQ(game_mode, 0);
    EXPECT_EQ(promotions, 0);
  }
}

}  // namespace
