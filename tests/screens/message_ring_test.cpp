// SPDX-License-Identifier: MIT
// The message ring, the Emperor's side of a province's start, gifts and their replies, and the
// handlers of the message window's and the amount dialogs' buttons.
#include "game/screens/message_ring.h"

#include <gtest/gtest.h>

#include "game/game_frame.h"
#include "game/game_main.h"
#include "game/game_state.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/record_bytes.h"
#include "game/screens/messages.h"
#include "game/sound/music_moods.h"
#include "game/ui/forum_commands.h"
#include "game/ui/modal_frames.h"

namespace {

class MessageRing : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }
};

TEST_F(MessageRing, SeventeenPushesKeepTheLastSixteen) {
  for (int32_t i = 0; i < 17; ++i) push_message(81 + i, 1000 + i, 0);
  EXPECT_EQ(message_ring[0].kind, 81 + 16);  // the seventeenth over the first
  EXPECT_EQ(message_ring[0].value, 1016);
  for (int32_t slot = 1; slot < MESSAGE_SLOTS; ++slot) {
    EXPECT_EQ(message_ring[slot].kind, 81 + slot) << slot;
    EXPECT_EQ(message_ring[slot].value, 1000 + slot) << slot;
  }
  EXPECT_EQ(message_write_index, 1);
  EXPECT_EQ(message_read_index, 0);
  EXPECT_EQ(message_pending, 1);
  // A damaged write index stays inside the ring.
  message_write_index = 40;
  push_message(99, 0, 0);
  EXPECT_EQ(message_ring[40 & 15].kind, 99);
  EXPECT_EQ(message_write_index, (40 & 15) + 1);
}

TEST_F(MessageRing, AMessagesMoodReachesTheMusic) {
  music_mood = 3;
  push_message(82, 0, 20);
  EXPECT_EQ(music_mood, 20);
  push_message(104, 0, 0);  // no mood of its own: the last one stands
  EXPECT_EQ(music_mood, 20);
}

TEST_F(MessageRing, AProvinceStartsWithTheHailAndTheRequestCountdownOfItsSkill) {
  const int32_t years[5] = {20, 15, 10, 5, 2};
  for (uint8_t skill = 0; skill < 5; ++skill) {
    push_message(82, 7, 20);
    message_read_index = 9;
    robbery_warned = welcome_letter_sent = gift_reply_month = gift_reply_letter = 1;
    milestones_reached = structures_unlocked = final_appeal_state = requested_amount = requested_goods = 3;
    tribute_review_countdown = 9;
    music_mood = 0;
    settings.skill_level = skill;
    init_emperor_relations();
    EXPECT_EQ(goods_request_countdown, years[skill]);
    EXPECT_EQ(message_ring[0].kind, 80);  // "Hail" in the first slot, with nothing else
    EXPECT_EQ(message_ring[0].value, 0);
    for (int32_t slot = 1; slot < MESSAGE_SLOTS; ++slot) EXPECT_EQ(message_ring[slot].kind, 0);
    EXPECT_EQ(message_write_index, 1);
    EXPECT_EQ(message_read_index, 0);
    EXPECT_EQ(message_pending, 0);  // so the riots may post at once
    EXPECT_EQ(music_mood, 0);
    EXPECT_EQ(robbery_warned + welcome_letter_sent + gift_reply_month + gift_reply_letter, 0);
    EXPECT_EQ(milestones_reached + structures_unlocked + final_appeal_state + requested_amount + requested_goods, 0);
    EXPECT_EQ(tribute_review_countdown, 3);
  }
  settings.skill_level = 9;  // a damaged skill reads the hardest row
  init_emperor_relations();
  EXPECT_EQ(goods_request_countdown, 2);
}

TEST_F(MessageRing, ALoadEmptiesTheRingButKeepsTheWelcomeLetterSent) {
  push_message(82, 7, 20);
  message_read_index = 4;
  robbery_warned = 1;
  welcome_letter_sent = 1;
  reset_message_ring();
  EXPECT_EQ(message_ring[0].kind, 0);
  EXPECT_EQ(message_write_index + message_read_index + message_pending + robbery_warned, 0);
  EXPECT_EQ(welcome_letter_sent, 1);
  units_to_send = 5;
  reset_messages();  // the game-state reset clears the flag and the window too
  EXPECT_EQ(welcome_letter_sent, 0);
  EXPECT_EQ(units_to_send, 0);
}

// ---- Gifts ----

TEST_F(MessageRing, AGiftMovesTheFavourAndChoosesTheReply) {
  struct Case {
    int32_t gift, average, tribute, favour;
    int32_t favour_after, reply_kind;
  };
  const Case cases[] = {
      {45, 45, 45, 110, 110, 126},    // equal to the average and to the tribute: step 0
      {450, 0, 45, 110, 180, 131},    // a first gift of ten tributes: step 7, the best reply
      {44, 45, 45, 110, 90, 125},     // below both: step -2, an insult
      {46, 45, 45, 110, 130, 128},    // just above both: 1 + 1
      {90, 100, 45, 110, 120, 127},   // below the average, twice the tribute: -1 + 2
      {135, 200, 45, 110, 130, 128},  // three tributes: -1 + 3
      {225, 300, 45, 110, 140, 129},  // five tributes: -1 + 4
      {315, 400, 45, 110, 150, 130},  // seven tributes: -1 + 5
      {450, 500, 45, 195, 200, 131},  // ten tributes: -1 + 6; the favour stops at 200
      {10, 20, 45, 10, 0, 125},       // and at 0
      {0, 0, 0, 100, 100, 126},       // nothing, with no tribute: equal to both
      {10, 0, 0, 100, 170, 131},      // no tribute: any gift is ten tributes
  };
  for (const Case& c : cases) {
    reset_game_state();
    gift_amount = c.gift;
    average_gift = c.average;
    gift_total = c.average * 2;
    gift_count = 2;
    annual_tribute = c.tribute;
    imperial_favor = c.favour;
    personal_savings = 1000;
    evaluate_gift();
    EXPECT_EQ(imperial_favor, c.favour_after) << c.gift << "/" << c.average << "/" << c.tribute;
    EXPECT_EQ(125 + gift_reply_letter, c.reply_kind) << c.gift << "/" << c.average;
    EXPECT_EQ(personal_savings, 1000 - c.gift);
    EXPECT_EQ(gift_count, 3);
    EXPECT_EQ(gift_total, c.average * 2 + c.gift);
    EXPECT_EQ(average_gift, (c.average * 2 + c.gift) / 3);
    EXPECT_EQ(final_appeal_state, 0);
  }
}

TEST_F(MessageRing, TheReplyComesThreeMonthsOn) {
  const uint8_t reply[12] = {3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 1, 2};
  for (int32_t m = 0; m < 12; ++m) {
    month = m;
    gift_amount = 10;
    evaluate_gift();
    EXPECT_EQ(gift_reply_month, reply[m]) << m;
  }
  month = 40;  // a damaged month replies as the last month does
  evaluate_gift();
  EXPECT_EQ(gift_reply_month, 2);
}

TEST_F(MessageRing, AnAppealIsGrantedByAGiftThatDoesNotOffend) {
  const struct {
    int32_t appeal, gift, appeal_after, favour_after;
  } cases[] = {{1, 45, 0, 100}, {1, 44, 2, 0}, {0, 44, 0, 80}, {2, 100, 0, 130}};
  for (const auto& c : cases) {
    final_appeal_state = c.appeal;
    gift_amount = c.gift;
    average_gift = 45;
    gift_total = 45;
    gift_count = 1;
    annual_tribute = 45;
    imperial_favor = 100;
    evaluate_gift();
    EXPECT_EQ(final_appeal_state, c.appeal_after) << c.appeal << "/" << c.gift;
    EXPECT_EQ(imperial_favor, c.favour_after) << c.appeal << "/" << c.gift;
  }
}

TEST_F(MessageRing, TheFavourVerdict) {
  const struct {
    int32_t favour, verdict;
  } cases[] = {{-20, 3}, {0, 3}, {1, 4}, {19, 4}, {20, 5}, {110, 9}, {199, 13}, {200, 14}, {500, 14}};
  for (const auto& c : cases) EXPECT_EQ(favor_verdict(c.favour), c.verdict) << c.favour;
}

// ---- Button handlers ----

TEST_F(MessageRing, TheSpinnerStaysBetweenNothingAndTheStock) {
  requested_goods = 5;
  store_i32(commodities[5].held, 2);
  for (int32_t i = 0; i < 4; ++i) increase_units_to_send();
  EXPECT_EQ(units_to_send, 2);
  EXPECT_EQ(advisor_values_dirty, 1);
  for (int32_t i = 0; i < 4; ++i) decrease_units_to_send();
  EXPECT_EQ(units_to_send, 0);
  requested_goods = 16;  // no such good: no stock to send
  increase_units_to_send();
  EXPECT_EQ(units_to_send, 0);
  EXPECT_EQ(requested_goods_stock(), 0);
}

TEST_F(MessageRing, TheAmountButtonsStayWithinTheSavings) {
  personal_savings = 2;
  gift_amount = 1;
  for (int32_t i = 0; i < 3; ++i) increase_amount();
  EXPECT_EQ(gift_amount, 2);
  accept_amount();
  EXPECT_EQ(modal_done, 1);
  EXPECT_EQ(dialog_answer, 1);
  for (int32_t i = 0; i < 3; ++i) decrease_amount();
  EXPECT_EQ(gift_amount, 0);
  accept_amount();  // accepting nothing answers no
  EXPECT_EQ(dialog_answer, 0);
  personal_savings = -5;
  increase_amount();
  EXPECT_EQ(gift_amount, 0);
  modal_done = 0;
  close_message_window();
  EXPECT_EQ(modal_done, 1);
}

}  // namespace
