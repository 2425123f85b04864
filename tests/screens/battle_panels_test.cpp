// SPDX-License-Identifier: MIT
// The battle panels and pages on the real data: where each page's panel and each line of text
// stands on the index frame, the group panel's mode table row by row, the strength bars, and
// the army panels of the province.
#include "game/screens/battle_panels.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/call_log.h"
#include "game/data_loader.h"
#include "game/gfx/font.h"
#include "game/gfx/graphics.h"
#include "game/gfx/lines.h"
#include "game/gfx/panels.h"
#include "game/random.h"
#include "game/gfx/text_draw.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/empire.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "game/ui/army_selection.h"
#include "game/ui/controls.h"
#include "game/ui/hot_regions.h"
#include "game/ui/map_input.h"
#include "game/ui/side_panel_commands.h"
#include "tests/support/shell_fixture.h"

namespace {

using BattlePanels = ShellTest;

constexpr uint8_t DARK = 16, LIGHT = 26, BACKDROP = 200;

uint8_t at(int32_t x, int32_t y) { return frame_buffer[y * screen_width + x]; }

void backdrop() { std::memset(frame_buffer, BACKDROP, static_cast<size_t>(screen_width) * screen_height); }

// The first column of text ink (colour 16) in the rows y .. y + 11 within columns x0 .. x1 - 1,
// -1 for none.
int32_t ink_from(int32_t x0, int32_t x1, int32_t y) {
  for (int32_t x = x0; x < x1; ++x) {
    for (int32_t r = y; r < y + 12; ++r) {
      if (at(x, r) == DARK) return x;
    }
  }
  return -1;
}
// A line of text starts at (x, y): its ink begins at x, and nothing is inked just left of it.
void expect_text_at(int32_t x, int32_t y) { EXPECT_EQ(ink_from(x - 8, x + 24, y), x) << "text at " << x << "," << y; }

// The rectangle is covered (no backdrop left) and the frame around it is untouched.
void expect_panel(int32_t x, int32_t y, int32_t w, int32_t h) {
  int32_t inside = 0, around = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) inside += at(c, r) == BACKDROP;
  }
  for (int32_t c = x - 1; c <= x + w; ++c) {
    if (y > 0) around += at(c, y - 1) != BACKDROP;
    if (y + h < screen_height) around += at(c, y + h) != BACKDROP;
  }
  for (int32_t r = y; r < y + h; ++r) {
    if (x > 0) around += at(x - 1, r) != BACKDROP;
    if (x + w < screen_width) around += at(x + w, r) != BACKDROP;
  }
  EXPECT_EQ(inside, 0) << "panel at " << x << "," << y;
  EXPECT_EQ(around, 0) << "panel at " << x << "," << y;
}

int32_t count_colour(int32_t x, int32_t y, int32_t w, int32_t h, uint8_t colour) {
  int32_t n = 0;
  for (int32_t r = y; r < y + h; ++r) {
    for (int32_t c = x; c < x + w; ++c) n += at(c, r) == colour;
  }
  return n;
}

// Bar sprites drawn from (x, y) at step pitch: how many of the 8 x 8 boxes hold a sprite
// (neither the panel's fill nor the backdrop around it).
int32_t bar_sprites(int32_t x, int32_t y, int32_t pitch) {
  int32_t n = 0;
  for (int32_t i = 0; i < 12; ++i) {
    const int32_t bx = x + pitch * i;
    n += count_colour(bx, y, 8, 8, LIGHT) + count_colour(bx, y, 8, 8, BACKDROP) < 64;
  }
  return n;
}

void put_army(int32_t slot, uint8_t kind, const int32_t (&counts)[5], uint8_t nation = 8, uint8_t name = 18) {
  ArmyRecord& a = armies[slot];
  a = {};
  a.slot_state = ArmySlot::ACTIVE;
  a.kind = kind;
  a.nation = nation;
  a.name = name;
  for (int32_t i = 0; i < 5; ++i) store_i32(a.troops[i], counts[i]);
}

TEST_F(BattlePanels, ThePromptsLinesStandWhereThePagePutsThem) {
  const GameRun run = run_game([] {
    start_graphics();
    put_army(1, ArmyKind::LEGION, {0, 40, 60, 120, 5});
    put_army(2, ArmyKind::RAIDERS, {30, 10, 20, 40, 0});
    battle_player_army = 1;
    battle_enemy_army = 2;
    backdrop();
    show_battle_prompt();
    expect_panel(8, 176, 39 * 16, 19 * 16);
    expect_text_at(240, 220);  // "A BATTLE!"
    for (int32_t y : {260, 278, 318, 368}) expect_text_at(48, y);
    for (int32_t y : {386, 404, 422, 440}) expect_text_at(80, y);  // the legion's counts
    expect_text_at(256, 368);  // the enemy's name
    for (int32_t y : {386, 404, 422, 440}) expect_text_at(288, y);
    // Yes and No at (256, 260) + (32, 48) and (80, 48): two 32-pixel buttons.
    EXPECT_EQ(count_colour(288, 308, 32, 32, BACKDROP), 0);
    EXPECT_NE(at(288, 308), at(287, 308));
    EXPECT_NE(at(336, 308), at(335, 308));
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// The enemy's first row: war elephants with "(War Elephants)" when it has any, else its
// cavalry named by the nation's cavalry type, and only when it has cavalry.
TEST_F(BattlePanels, WarElephantsStandOnTheCavalryRow) {
  const GameRun run = run_game([] {
    start_graphics();
    battle_player_army = 1;
    battle_enemy_army = 2;
    const struct {
      int32_t counts[5];
      uint8_t nation;
    } cases[] = {{{0, 0, 0, 0, 20}, 1}, {{30, 0, 0, 0, 0}, 4}, {{0, 0, 0, 0, 0}, 4}};
    std::vector<std::vector<uint8_t>> rows;
    for (const auto& c : cases) {
      put_army(2, ArmyKind::ENEMY_ARMY, c.counts, c.nation);
      backdrop();
      show_battle_prompt();
      rows.emplace_back();
      for (int32_t r = 386; r < 400; ++r) rows.back().insert(rows.back().end(), frame_buffer + r * 640 + 288, frame_buffer + r * 640 + 632);
    }
    // The expected rows drawn from their parts.
    const auto expected = [](int32_t count, int32_t second) {
      backdrop();
      draw_textured_panel_from(8, 176, 39, 19, 50);
      text_advance = 0;
      draw_number(count, 0, nullptr, 288, 386, main_font, DARK);
      draw_text_key(0x47, 11, 288 + text_advance, 386, main_font, DARK);
      if (second != 0) draw_text_key(0x47, second, 288 + text_advance, 386, main_font, DARK);
      std::vector<uint8_t> row;
      for (int32_t r = 386; r < 400; ++r) row.insert(row.end(), frame_buffer + r * 640 + 288, frame_buffer + r * 640 + 632);
      return row;
    };
    EXPECT_EQ(rows[0], expected(20, 25));                                         // "(War Elephants)"
    EXPECT_EQ(rows[1], expected(30, NationTroopTypes[4][0] + 10));                // the horse archers
    EXPECT_EQ(rows[2], expected(0, 0));                                           // no cavalry, no type
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

TEST_F(BattlePanels, TheNoticeAndTheResultPageStandWhereTheirLayoutPutsThem) {
  const GameRun run = run_game([] {
    start_graphics();
    backdrop();
    show_battle_setup();
    expect_panel(144, 128, 22 * 16, 13 * 16);
    expect_text_at(192, 156);
    expect_text_at(256, 188);
    expect_text_at(176, 208);
    expect_text_at(256, 304);

    put_army(1, ArmyKind::LEGION, {0, 30, 50, 100, 20});
    put_army(2, ArmyKind::RAIDERS, {0, 0, 5, 10, 0});
    battle_player_army = 1;
    battle_enemy_army = 2;
    for (uint8_t lost : {0, 1}) {
      battle_lost = lost;
      backdrop();
      show_battle_result();
      expect_panel(8, 176, 39 * 16, 19 * 16);
      expect_text_at(192, 220);
      expect_text_at(128, 260);
      expect_text_at(224, 296);
      for (int32_t y : {368, 386, 404, 422, 440}) {
        expect_text_at(48, y);
        expect_text_at(336, y);
      }
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// The group panel's next mode by its mode, ui_mode (U), the hot region (H), the region last
// described (L) and a changed selection (D); 0: nothing drawn.
TEST_F(BattlePanels, TheGroupPanelsModeTable) {
  const GameRun run = run_game([] {
    start_graphics();
    const struct {
      int32_t mode, u, h, l;
      bool changed;
      int32_t next;
    } rows[] = {
        {1, 1, 0, 0, false, 3}, {1, 2, 7, 0, false, 4}, {1, 0, 7, 0, false, 2}, {1, 0, 0, 0, true, 1},
        {1, 0, 0, 0, false, 0},
        {2, 1, 7, 5, false, 2}, {2, 1, 7, 7, false, 3}, {2, 1, 0, 7, false, 3}, {2, 2, 7, 5, false, 2},
        {2, 2, 0, 5, false, 4}, {2, 0, 0, 5, false, 1}, {2, 0, 7, 5, false, 2}, {2, 0, 7, 7, true, 1},
        {2, 0, 7, 7, false, 0},
        {3, 1, 7, 0, true, 1},  {3, 1, 7, 0, false, 0}, {3, 2, 0, 0, false, 4}, {3, 0, 7, 0, false, 2},
        {3, 0, 0, 0, false, 1},
        {4, 2, 7, 0, true, 1},  {4, 2, 7, 0, false, 0}, {4, 1, 0, 0, false, 3}, {4, 0, 7, 0, false, 2},
        {4, 0, 0, 0, false, 1},
        {0, 1, 7, 0, true, 1},  {0, 1, 7, 0, false, 0},
    };
    for (const auto& r : rows) {
      SCOPED_TRACE(testing::Message() << "mode " << r.mode << " U " << r.u << " H " << r.h << " L " << r.l
                                      << " D " << r.changed);
      panel_redraw_count = 1;
      draw_battle_group_panel();  // what is shown is the selection as it stands
      panel_redraw_count = r.changed ? 1 : 0;
      group_panel_mode = r.mode;
      group_panel_region = r.l;
      ui_mode = static_cast<uint8_t>(r.u);
      hot_region = r.h;
      fill_rect(475, 368, 160, 104, BACKDROP);
      draw_battle_group_panel();
      const bool drawn = at(475, 368) != BACKDROP;
      EXPECT_EQ(drawn, r.next != 0);
      EXPECT_EQ(group_panel_mode, r.next != 0 ? r.next : r.mode);
      if (r.next == 2) {
        EXPECT_EQ(group_panel_region, r.h);
      }
    }
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// The group panel's contents: its fill, "1 group selected" without a number, the men's bar
// (95 % of the start shows 10 sprites, 0 none, 1 % one) and the morale's bar.
TEST_F(BattlePanels, GroupInformationAndItsBars) {
  const GameRun run = run_game([] {
    start_graphics();
    backdrop();
    group_panel_mode = 0;
    selected_formation_count = 0;
    panel_redraw_count = 1;
    draw_battle_group_panel();
    EXPECT_EQ(count_colour(475, 368, 160, 104, BACKDROP), 0);
    EXPECT_EQ(at(474, 368), BACKDROP);
    EXPECT_EQ(at(635, 368), BACKDROP);
    EXPECT_EQ(at(475, 472), BACKDROP);
    expect_text_at(486, 400);  // "Group Information"
    expect_text_at(494, 416);  // 0 groups selected

    const struct {
      int32_t men, start, morale, bar, morale_bar;
    } cases[] = {{95, 100, 100, 10, 10}, {0, 100, 0, 0, 0}, {1, 100, 5, 1, 1}, {40, 100, 31, 4, 4}};
    for (const auto& c : cases) {
      SCOPED_TRACE(c.men);
      selected_formation_count = 1;
      selection_is_player = 1;
      selected_troop_type = 1;
      selected_men = c.men;
      selected_men_start = c.start;
      selected_morale = c.morale;
      group_panel_mode = 1;
      ui_mode = 0;
      hot_region = 0;
      panel_redraw_count = 1;
      draw_battle_group_panel();
      EXPECT_EQ(bar_sprites(494, 421, 9), c.bar);
      EXPECT_EQ(bar_sprites(494, 456, 9), c.morale_bar);
      for (int32_t y : {372, 392, 408, 440}) expect_text_at(494, y);
    }
    // One group's line is its own text; two groups have the count before "groups selected".
    const auto count_line = []() {
      std::vector<uint8_t> line;
      for (int32_t r = 372; r < 386; ++r) line.insert(line.end(), frame_buffer + r * 640 + 475, frame_buffer + r * 640 + 635);
      return line;
    };
    const std::vector<uint8_t> one = count_line();
    fill_rect(475, 368, 160, 104, LIGHT);
    draw_text_key(0x2f, 2, 494, 372, main_font, DARK);
    EXPECT_EQ(count_line(), one);
    selected_formation_count = 2;
    draw_battle_group_panel();
    const std::vector<uint8_t> two = count_line();
    fill_rect(475, 368, 160, 104, LIGHT);
    text_advance = 0;
    draw_number(2, 0, nullptr, 494, 372, main_font, DARK);
    draw_text_key(0x2f, 1, 494 + text_advance, 372, main_font, DARK);
    EXPECT_EQ(count_line(), two);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Both sides' strength: redrawn when a value changed, the player's men bar growing left.
TEST_F(BattlePanels, TheStrengthPanel) {
  const GameRun run = run_game([] {
    start_graphics();
    backdrop();
    battle_enemy_men = 50;
    battle_enemy_men_start = 100;
    battle_enemy_morale = 80;
    battle_player_men = 100;
    battle_player_men_start = 100;
    battle_player_morale = 25;
    panel_redraw_count = 1;
    draw_battle_strengths();
    EXPECT_EQ(count_colour(4, 382, 144, 34, BACKDROP), 0);
    EXPECT_EQ(count_colour(29, 436, 144, 34, BACKDROP), 0);
    EXPECT_EQ(at(3, 382), BACKDROP);
    EXPECT_EQ(at(173, 436), BACKDROP);
    EXPECT_EQ(bar_sprites(46, 385, 9), 5);
    EXPECT_EQ(bar_sprites(48, 404, 8), 8);
    EXPECT_EQ(bar_sprites(115, 437, -9), 10);
    EXPECT_EQ(bar_sprites(115, 456, -8), 3);
    expect_text_at(12, 386);
    expect_text_at(12, 404);
    expect_text_at(130, 438);
    expect_text_at(130, 456);
    panel_redraw_count = 0;
    fill_rect(4, 382, 144, 34, BACKDROP);
    draw_battle_strengths();
    EXPECT_EQ(at(4, 382), BACKDROP);  // nothing changed: nothing drawn
    battle_enemy_men = 49;
    draw_battle_strengths();
    EXPECT_EQ(at(4, 382), LIGHT);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

// Another army's panel names what it is; a merchant ship what it carries and the neighbouring
// province its trade side leads to; a legion's panel reads the forum sprites and its report.
TEST_F(BattlePanels, ArmyPanelsOfTheProvince) {
  const GameRun run = run_game([] {
    start_graphics();
    current_province = 3;  // neighbours 0, 2, 18 and 9
    const auto panel_of = [](uint8_t kind, uint8_t side, uint8_t good) {
      put_army(4, kind, {0, 0, 0, 0, 0});
      armies[4].trade_side = side;
      armies[4].good = good;
      store_i32(armies[4].total_troops, 120);
      selected_army = 4;
      backdrop();
      draw_foreign_army_panel();
      std::vector<uint8_t> panel;
      for (int32_t r = 240; r < 368; ++r) panel.insert(panel.end(), frame_buffer + r * 640 + 80, frame_buffer + r * 640 + 432);
      return panel;
    };
    const auto expected_ship = [](int32_t province) {
      backdrop();
      draw_textured_panel_from(80, 240, 22, 8, 15);
      draw_close_icon(388, 324);
      draw_text_key(0x2d, 27, 120, 270, big_font, DARK);
      text_advance = 0;
      draw_text_key(0x2d, 30, 120, 312, main_font, DARK);
      draw_text_key(0x10, 3 + 1, 120 + text_advance, 312, main_font, DARK);
      draw_text_key(0x2d, 31, 120 + text_advance, 312, main_font, DARK);
      draw_text_key(6, province + 1, 120, 328, main_font, DARK);
      std::vector<uint8_t> panel;
      for (int32_t r = 240; r < 368; ++r) panel.insert(panel.end(), frame_buffer + r * 640 + 80, frame_buffer + r * 640 + 432);
      return panel;
    };
    EXPECT_EQ(panel_of(ArmyKind::MERCHANT_SHIP, 4, 3), expected_ship(18));  // south: the rival province
    EXPECT_EQ(panel_of(ArmyKind::MERCHANT_SHIP, 2, 3), expected_ship(2));   // east
    panel_of(ArmyKind::RAIDERS, 0, 0);
    expect_panel(80, 240, 22 * 16, 8 * 16);
    expect_text_at(120, 270);
    expect_text_at(120, 312);

    // The player's legion: banner and name, its report at (48, 134), the forum sprites read.
    put_army(5, ArmyKind::LEGION, {0, 0, 0, 0, 0});
    armies[5].legion = 2;
    store_i32(armies[5].year_formed, -120);
    selected_army = 5;
    backdrop();
    show_cohort_panel();
    for (int32_t y : {134, 216, 232, 248, 264}) expect_text_at(48, y);  // the report's five lines
    EXPECT_EQ(buffer_sheet.size, 60000);
    EXPECT_EQ(count_colour(16, 48, 28 * 16, 20 * 16, BACKDROP), 0);
    expect_text_at(56, 74);    // "Tertia Cohors", the legion's name
    expect_text_at(288, 138);  // "Normal"
    for (int32_t i = 0; i < 3; ++i) expect_text_at(80 + 144 * i, 298);
    // A foreign army selected in the cohort panel's place shows its own panel.
    selected_army = 4;
    backdrop();
    show_cohort_panel();
    expect_panel(80, 240, 22 * 16, 8 * 16);
  });
  EXPECT_EQ(run.result, 1) << run.out;
}

}  // namespace
