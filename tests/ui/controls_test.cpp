// SPDX-License-Identifier: MIT
// The controls without a host: the buttons' hold counting and firing, where a pop-up opens and
// which rows it offers, the price tables, and the remembered panel click.
#include "game/ui/controls.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "game/game_frame.h"
#include "game/game_state.h"
#include "game/gfx/font.h"
#include "game/gfx/input_poll.h"
#include "game/gfx/text_file.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/record_bytes.h"
#include "game/ui/build_tools.h"
#include "game/view/view_core.h"
#include "host/text/game_text.h"
#include "tests/support/golden.h"

namespace {

int32_t fired = 0;
void count_fire() { ++fired; }

DialogButton button(uint8_t kind, int16_t x = 0, int16_t y = 0, int16_t size = 24) {
  return DialogButton{x, y, 33, size, count_fire, 0, 0, 0, kind, 7, 9};
}

class ButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    fired = 0;
    frame_ms = 16;
  }
  // One pass of a loop with the pointer at (x, y) and the left button held or not; true when
  // a handler ran in it.
  bool pass(DialogButton* list, int32_t count, bool held = true, int32_t x = 10, int32_t y = 10) {
    cursor_x = x;
    cursor_y = y;
    left_held = held ? 1 : 0;
    const int32_t before = fired;
    handle_buttons(0, 0, list, count);
    return fired != before;
  }
};

TEST_F(ButtonTest, HeldRepeatButtonFiresThePassAfterThePressThenAccelerates) {
  DialogButton list[] = {button(BUTTON_REPEAT)};
  // The pass after the press, then one pass after each of these hold counts, then every pass.
  std::set<int32_t> expected = {1};
  for (int32_t h : {12, 16, 19, 22, 25, 27, 29, 31, 33, 34, 36, 37, 39, 40, 42, 43, 44, 46, 47}) expected.insert(h + 1);
  for (int32_t p = 49; p < 70; ++p) expected.insert(p);
  std::set<int32_t> seen;
  for (int32_t p = 0; p < 70; ++p) {
    if (pass(list, 1)) seen.insert(p);
  }
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(list[0].hold_frames, REPEAT_FULL_SPEED);  // held on at its cap
  EXPECT_EQ(button_param1, 7);
  EXPECT_EQ(button_param2, 9);
}

TEST_F(ButtonTest, UntimedPassNeitherAdvancesNorFiresTheNext) {
  DialogButton list[] = {button(BUTTON_REPEAT)};
  for (int32_t p = 0; p < 60; ++p) pass(list, 1);  // at full speed: every pass fires
  frame_ms = 0;
  const uint8_t hold = list[0].hold_frames;
  EXPECT_TRUE(pass(list, 1));  // the firing the last timed pass decided
  EXPECT_EQ(list[0].hold_frames, hold);
  frame_ms = 16;
  EXPECT_FALSE(pass(list, 1));
  EXPECT_TRUE(pass(list, 1));
}

TEST_F(ButtonTest, MovingOffOrReleasingStopsARepeatButton) {
  for (bool release : {false, true}) {
    DialogButton list[] = {button(BUTTON_REPEAT)};
    for (int32_t p = 0; p < 60; ++p) pass(list, 1);
    pass(list, 1, !release, release ? 10 : 200);  // the firing already due
    for (int32_t p = 0; p < 5; ++p) EXPECT_FALSE(pass(list, 1, !release, release ? 10 : 200)) << release;
    EXPECT_EQ(list[0].hold_frames, 0);
    EXPECT_EQ(list[0].held, 0);
  }
}

TEST_F(ButtonTest, ToggleHeldThreeHundredTimedPassesFiresOnce) {
  DialogButton list[] = {button(BUTTON_TOGGLE)};
  int32_t runs = 0;
  for (int32_t p = 0; p < 300; ++p) runs += pass(list, 1) ? 1 : 0;
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list[0].state, 1);
  EXPECT_EQ(list[0].hold_frames, 255);  // stops there instead of wrapping to a new press
  pass(list, 1, false);
  EXPECT_TRUE(pass(list, 1));  // a new press flips it back
  EXPECT_EQ(list[0].state, 0);
}

TEST_F(ButtonTest, MomentaryButtonRunsOncePerPressAndShowsPressedWhileHeld) {
  DialogButton list[] = {button(BUTTON_MOMENTARY)};
  EXPECT_TRUE(pass(list, 1));
  EXPECT_EQ(list[0].state, 1);
  for (int32_t p = 0; p < 300; ++p) EXPECT_FALSE(pass(list, 1));
  pass(list, 1, false);
  EXPECT_EQ(list[0].state, 0);
}

TEST_F(ButtonTest, OnlyKindsTwoToFourAreHit) {
  for (uint8_t kind : {0, 1, 5, 255}) {
    // The same square twice: the first of another kind is passed over for the second.
    DialogButton list[] = {button(kind), button(BUTTON_REPEAT)};
    cursor_x = cursor_y = 10;
    left_held = 1;
    EXPECT_EQ(handle_buttons(0, 0, list, 2), 2) << int{kind};
    EXPECT_EQ(list[0].held, 0);
    EXPECT_EQ(list[0].state, 0);
    DialogButton alone[] = {button(kind)};
    for (int32_t p = 0; p < 3; ++p) EXPECT_FALSE(pass(alone, 1));
  }
}

TEST_F(ButtonTest, HitBoxIsTheIconSquareAtTheOrigin) {
  DialogButton list[] = {button(BUTTON_REPEAT, 32, 48, 32)};
  const struct {
    int32_t x, y, hit;
  } cases[] = {{132, 248, 1}, {163, 279, 1}, {164, 260, 0}, {140, 280, 0}, {131, 250, 0}};
  for (const auto& c : cases) {
    cursor_x = c.x;
    cursor_y = c.y;
    left_held = 1;
    EXPECT_EQ(handle_buttons(100, 200, list, 1), c.hit) << c.x << "," << c.y;
  }
  left_held = 0;
  EXPECT_EQ(handle_buttons(100, 200, list, 1), 0);  // nothing is hit with the button up
}

// ---- Pop-ups: a synthetic font whose every glyph advances 10 pixels ----

constexpr int32_t GROUP = 100;
constexpr int32_t GLYPH_ADVANCE = 10;

int32_t read_built_text(const char* name, void* buffer, int32_t length, int32_t offset) {
  int32_t count = 0;
  return gametext_read_virtual_file(name, buffer, length, offset, &count) ? count : 0;
}

class PopupTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    // Labels by length: 0x64/n is n letters wide (n * 10 pixels), 0x64/0 says Cancel.
    catalogue_ = "msgid \"\"\nmsgstr \"X-Q7-Name: Test\\nX-Q7-Detect: File\\n\"\n\n";
    for (int32_t n = 0; n <= 60; ++n) {
      const std::string label = n == 0 ? "Cancel" : std::string(static_cast<size_t>(n), 'a');
      catalogue_ += "msgctxt \"0x64/" + std::to_string(n) + "\"\nmsgid \"" + label + "\"\nmsgstr \"\"\n\n";
    }
    table_[0] = {"xx", catalogue_.c_str(), static_cast<uint32_t>(catalogue_.size())};
    gametext_use_catalogues(table_, 1);
    ASSERT_GT(load_text_file_from(read_built_text, "q7.eng"), 0);
    SheetBuilder font;
    for (int32_t g = 1; g <= 106; ++g) font.add_solid(GLYPH_ADVANCE - 1, 8, 16);
    const std::vector<uint8_t> bytes = font.build();
    ASSERT_LE(static_cast<int32_t>(bytes.size()), main_font.capacity);
    std::memcpy(main_font.data, bytes.data(), bytes.size());
    main_font.size = static_cast<int32_t>(bytes.size());
    highest_population = 100000;
  }
  void TearDown() override {
    gametext_use_catalogues(nullptr, 0);
    reset_game_state();
  }
  // A row labelled `letters` wide with a price index, then the Cancel row.
  static PopupItem row(int16_t letters, int16_t price_index = 0, int16_t key = KEY_ALWAYS, int16_t threshold = 0) {
    return PopupItem{letters, letters, nullptr, threshold, key, 0, 0, price_index};
  }
  static PopupItem cancel() { return row(0); }

  std::string catalogue_;
  BuiltinCatalogue table_[1];
};

TEST_F(PopupTest, WidthIsLabelPlus48PlusThePriceColumn) {
  PopupItem list[] = {row(10, 27), cancel()};  // 100 pixels; city price 27 is 1500
  const PopupPlace at = place_popup_menu(list, 2, 300, 100, GROUP);
  EXPECT_EQ(popup_text_width, 148);
  EXPECT_EQ(popup_price_width, 80);
  EXPECT_EQ(popup_text_width + popup_price_width, 228);
  EXPECT_EQ(at.x, 220);  // shifted left by the price column
  EXPECT_EQ(at.y, 100);
  EXPECT_EQ(popup_row_count, 2);
  EXPECT_EQ(popup_height, 72);
}

TEST_F(PopupTest, PriceColumnGrowsWithTheLargestPrice) {
  const struct {
    uint8_t view;
    int16_t price_index;
    int32_t width;
  } cases[] = {
      {0, 0, 0}, {0, 2, 48}, {0, 31, 48}, {0, 14, 64}, {0, 13, 64}, {0, 19, 80}, {0, 28, 80},
      {1, 3, 48}, {1, 9, 64}, {1, 7, 80}, {0, 99, 0},  // an index beyond the table has no price
  };
  for (const auto& c : cases) {
    view_kind = c.view;
    PopupItem list[] = {row(3, c.price_index), cancel()};
    place_popup_menu(list, 2, 300, 100, GROUP);
    EXPECT_EQ(popup_price_width, c.width) << int{c.view} << "/" << c.price_index;
  }
}

TEST_F(PopupTest, PlacementKeepsTheBoxOnTheScreen) {
  const struct {
    int32_t x, y, rows, letters;
    int16_t price_index;
    int32_t at_x, at_y;
  } cases[] = {
      {300, 440, 5, 3, 0, 300, 328},   // five rows asked for at y 440
      {300, 10, 1, 3, 0, 300, 24},     // below the menu bar
      {40, 100, 1, 3, 27, 0, 100},     // the price column does not push it off the left
      {600, 100, 1, 10, 27, 392, 100}, // near the right edge the price column stays on screen
      {600, 100, 1, 10, 0, 472, 100},
      {600, 100, 1, 60, 27, 0, 100},   // wider than the screen: from its left edge
  };
  for (const auto& c : cases) {
    std::vector<PopupItem> list;
    for (int32_t r = 0; r + 1 < c.rows; ++r) list.push_back(row(static_cast<int16_t>(c.letters), c.price_index));
    list.push_back(c.rows == 1 ? row(static_cast<int16_t>(c.letters), c.price_index) : cancel());
    const PopupPlace at = place_popup_menu(list.data(), c.rows, c.x, c.y, GROUP);
    EXPECT_EQ(at.x, c.at_x) << c.x << "," << c.y;
    EXPECT_EQ(at.y, c.at_y) << c.x << "," << c.y;
    if (popup_text_width + popup_price_width < 620) {
      EXPECT_LE(at.x + popup_text_width + popup_price_width, 620);
    }
  }
}

TEST_F(PopupTest, PopulationThresholdHidesARow) {
  PopupItem list[] = {row(11), row(6), row(7, 0, KEY_ALWAYS, 1200), cancel()};
  for (int32_t population : {1199, 1200}) {
    highest_population = population;
    place_popup_menu(list, 4, 300, 100, GROUP);
    EXPECT_EQ(list[2].visible, population >= 1200 ? 1 : 0);
    EXPECT_EQ(popup_row_count, population >= 1200 ? 4 : 3);
    EXPECT_EQ(list[3].visible, 1);
  }
}

TEST_F(PopupTest, CityContextOffersAndMarksByCommodityStatus) {
  for (int32_t k = 0; k < GOOD_COUNT; ++k) store_i32(commodities[k].status, k % 3);  // 0, 1, 2, 0, ...
  set_allowed_categories(0);
  std::vector<PopupItem> list = {row(6)};  // the market, always there
  for (int16_t k = 0; k < GOOD_COUNT; ++k) list.push_back(row(5, 16, k));
  list.push_back(cancel());
  place_popup_menu(list.data(), static_cast<int32_t>(list.size()), 200, 100, GROUP);
  for (int32_t k = 0; k < GOOD_COUNT; ++k) {
    EXPECT_EQ(popup_availability[k], k % 3 != 0 ? k : KEY_ALWAYS) << k;
    EXPECT_EQ(popup_marks[k], k % 3 == 1 ? 1 : 0) << k;
    EXPECT_EQ(list[static_cast<size_t>(k) + 1].visible, k % 3 != 0 ? 1 : 0) << k;
    EXPECT_EQ(list[static_cast<size_t>(k) + 1].marked, k % 3 == 1 ? 1 : 0) << k;
  }
  EXPECT_EQ(popup_availability[16], KEY_ALWAYS);
  EXPECT_EQ(popup_row_count, 2 + 10);
  clear_popup_marks();
  for (int16_t mark : popup_marks) EXPECT_EQ(mark, 0);
}

TEST_F(PopupTest, SiteContextsReadTheProvinceGoodsAndADamagedProvinceOffersNothing) {
  for (int32_t context = 1; context <= 3; ++context) {
    for (int32_t province : {0, 43, 47}) {
      current_province = province;
      set_allowed_categories(context);
      for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(popup_availability[i], province_goods_lists[static_cast<size_t>(province)][static_cast<size_t>(1 + 3 * (context - 1) + i)]);
      }
      for (int32_t i = 3; i < POPUP_KEYS; ++i) EXPECT_EQ(popup_availability[i], KEY_ALWAYS);
    }
    for (int32_t province : {-1, 48, 1000000}) {
      current_province = province;
      set_allowed_categories(context);
      PopupItem list[] = {row(5, 6, 0), row(5, 6, 1), row(5, 6, 2), row(5, 6, 3), cancel()};
      place_popup_menu(list, 5, 200, 100, GROUP);
      EXPECT_EQ(popup_row_count, 1) << province;  // only Cancel
      EXPECT_EQ(list[4].visible, 1);
    }
  }
}

TEST(BuildPrices, TheToolsPrices) {
  const struct {
    int32_t index, price;
  } city[] = {{0, 0},   {1, 1},    {2, 5},     {3, 20},   {4, 40},   {5, 75},   {6, 50},   {7, 3},    {8, 12},
              {9, 20},  {10, 30},  {11, 500},  {12, 15},  {16, 80},  {19, 1000}, {27, 1500}, {28, 2500}, {29, 0},
              {30, 5},  {31, 10},  {36, 35},   {40, 55},  {50, 105}, {56, 135}, {61, 160}, {62, 0},   {69, 0},
              {70, 100}, {74, 400}, {78, 1500}, {79, 2500}};
  for (const auto& c : city) EXPECT_EQ(city_prices[static_cast<size_t>(c.index)], c.price) << c.index;
  const int32_t province[] = {0, 3, 20, 50, 500, 100, 250, 1000, 150, 400, 500};
  for (int32_t i = 0; i < PROVINCE_PRICE_COUNT; ++i) EXPECT_EQ(province_prices[static_cast<size_t>(i)], province[i]) << i;
}

TEST(ClickOrigin, ReleaseNearThePressIsTakenOnce) {
  const struct {
    int32_t dx, dy;
    bool near;
  } cases[] = {{0, 0, true}, {4, 4, true}, {-4, -4, true}, {5, 0, false}, {0, 5, false}, {-5, 2, false}};
  for (const auto& c : cases) {
    set_click_origin(500, 200);
    EXPECT_EQ(take_click_near_origin(500 + c.dx, 200 + c.dy), c.near) << c.dx << "," << c.dy;
    EXPECT_FALSE(take_click_near_origin(500, 200));  // forgotten by the test, either way
  }
  set_click_origin(500, 200);
  clear_click_origin();
  EXPECT_FALSE(take_click_near_origin(500, 200));
}

}  // namespace
