// SPDX-License-Identifier: MIT
// The battle loop's pieces: set-up, the ending checks, the per-tick figure pass, the per-frame
// recount, the redraw marks, the sheet references of saved records, and the headless runner.
#include "game/battle/battle_loop.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_records.h"
#include "game/battle/deployment.h"
#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/sim/battle_tables.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"
#include "game/ui/map_input.h"
#include "game/view/view_core.h"
#include "tools/battlerun/sample_battles.h"

namespace {

namespace S = SoldierField;
namespace F = FormationField;
namespace M = MissileField;

class BattleLoop : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }

  static uint8_t* figure(int32_t slot, int32_t x, int32_t y, int32_t formation, uint8_t side, uint8_t type = 1) {
    uint8_t* s = soldier_bytes(slot);
    std::memset(s, 0, sizeof(BattleSoldier));
    s[S::IN_USE] = 1;
    s[S::SIDE] = side;
    s[S::TYPE] = type;
    s[S::X] = static_cast<uint8_t>(x);
    s[S::Y] = static_cast<uint8_t>(y);
    s[S::FORMATION] = static_cast<uint8_t>(formation);
    s[S::MEN] = 5;
    store_i32_at(s, S::CELL_OFFSET, battle_offset(x, y));
    battle_cell(x, y).soldier = static_cast<uint8_t>(slot);
    return s;
  }
  static uint8_t* formation(int32_t slot, uint8_t side, uint8_t type, int32_t morale) {
    uint8_t* f = formation_bytes(slot);
    std::memset(f, 0, sizeof(Formation));
    f[F::IN_USE] = 1;
    f[F::SIDE] = side;
    f[F::TYPE] = type;
    f[F::MORALE] = static_cast<uint8_t>(morale);
    return f;
  }

  // Frames of the loop until it ends (or 200); the clips the checks played, in order.
  static int32_t frames_to_end(std::string* clips = nullptr) {
    int32_t frames = 0;
    while (battle_state < BattleState::FINISHED && frames < 200) {
      battle_frame_bookkeeping();
      const int32_t clip = battle_ending_checks();
      if (clip != 0 && clips) *clips += std::to_string(clip);
      ++frames;
    }
    return frames;
  }
};

// Armies totalling 899 men fight at class 0 (5 men a figure) and 7200 at class 4; the sides
// are outnumbered past a third; the rider's target of the last battle is forgotten.
TEST_F(BattleLoop, SetUpOfANewBattle) {
  rider_target_formation = 3;
  battle_strength_balance = 2;
  sample_battles::put_army(1, {0, 0, 0, 600, 0, 0, 0, 1});
  sample_battles::put_army(2, {0, 0, 0, 299, 0, 0, 2, 2});
  battle_player_army = 1;
  battle_enemy_army = 2;
  reset_battle_controls();
  EXPECT_EQ(battle_state, BattleState::DEPLOYING);
  EXPECT_EQ(battle_deploy_limit, 4992);
  prepare_battle_view(0);
  set_up_battlefield();
  EXPECT_EQ(battle_size_class, 0);
  EXPECT_EQ(rider_target_formation, 0);
  EXPECT_EQ(enemy_outnumbered, 1);  // 600 > 299 + 99
  EXPECT_EQ(player_outnumbered, 0);
  EXPECT_EQ(enemy_ai_period_total > 12, true);
  EXPECT_EQ(battle_player_men_start, 600);
  EXPECT_EQ(battle_enemy_men_start, 295);  // 299: the 4 under a figure stay home
  EXPECT_EQ(map_width, 52);
  EXPECT_EQ(map_margin_a, 14);
  EXPECT_EQ(view_kind, 2);
  for (const BattleCell& c : battle_grid) ASSERT_LT(c.ground, 32);
  // The first pass gave every figure its type's values and a stand frame.
  const uint8_t* s = soldier_bytes(1);
  EXPECT_EQ(s[S::ATTACK], 15);
  EXPECT_EQ(s[S::DEFENCE], 3);
  EXPECT_EQ(s[S::FRAME], 80);  // facing south in orientation 0

  reset_game_state();
  sample_battles::put_army(1, {0, 0, 0, 3600, 0, 0, 0, 1});
  sample_battles::put_army(2, {0, 0, 0, 3600, 0, 0, 2, 2});
  battle_player_army = 1;
  battle_enemy_army = 2;
  prepare_battle_view(0);
  set_up_battlefield();
  EXPECT_EQ(battle_size_class, 4);
  EXPECT_EQ(enemy_outnumbered + player_outnumbered, 0);
  EXPECT_EQ(soldier_bytes(1)[S::MEN], 80);
}

// The ending count: a side that loses its men and its last formation in one frame counts 2 a
// frame from the start (26 frames, no clip); men or morale alone count 1 (51 frames, one clip).
TEST_F(BattleLoop, EndingCounts) {
  struct Case {
    int32_t player_figures, enemy_figures;
    int32_t enemy_men;  // men of the enemy's figure
    int32_t enemy_morale;
    int32_t frames;
    const char* clips;
    int32_t mood;
  };
  const Case cases[] = {
      {1, 0, 0, 0, 26, "", 17},    // no enemy figure: no men, no formation
      {1, 1, 0, 40, 51, "3", 17},  // a dying figure keeps its formation: men 0, morale 40
      {1, 1, 5, 0, 51, "3", 17},   // morale 0 with men left
      {0, 1, 5, 40, 26, "", 18},   // the player's side is gone
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.player_figures << " " << c.enemy_figures << " " << c.enemy_men << " "
                                    << c.enemy_morale);
    reset_game_state();
    battle_state = BattleState::FIGHTING;
    if (c.player_figures) {
      formation(1, 1, 1, 70);
      figure(1, 10, 10, 1, 1);
    }
    if (c.enemy_figures) {
      formation(2, 0, 5, c.enemy_morale);
      figure(2, 10, 40, 2, 0)[S::MEN] = static_cast<uint8_t>(c.enemy_men);
    }
    std::string clips;
    EXPECT_EQ(frames_to_end(&clips), c.frames);
    EXPECT_EQ(clips, c.clips);
    EXPECT_EQ(battle_state, BattleState::FINISHED);
    EXPECT_EQ(music_mood, c.mood);
  }
}

// Several checks in one frame: the count rises by each, the last one sets the mood.
TEST_F(BattleLoop, ChecksOfOneFrame) {
  battle_player_men = 0;
  battle_enemy_men = 0;
  battle_player_morale = 50;
  battle_enemy_morale = 50;
  EXPECT_EQ(battle_ending_checks(), 0);
  EXPECT_EQ(battle_end_frames, 2);
  EXPECT_EQ(music_mood, 17);
  EXPECT_EQ(battle_state, BattleState::SIDE_BEATEN);

  reset_game_state();
  battle_player_men = 10;
  battle_enemy_men = 10;
  battle_player_morale = 0;
  battle_enemy_morale = 30;
  EXPECT_EQ(battle_ending_checks(), 4);  // lost
  EXPECT_EQ(music_mood, 18);
  // A side whose morale climbs back holds the count at 1; the clip is not said again.
  battle_player_morale = 20;
  EXPECT_EQ(battle_ending_checks(), 0);
  EXPECT_EQ(battle_end_frames, 1);
  battle_state = BattleState::FIGHTING;  // nobody beaten: the checks leave the state
  battle_ending_checks();
  EXPECT_EQ(battle_state, BattleState::FIGHTING);
}

// A retreat, surrender or auto-resolve confirmed during the ending count is overwritten by the
// checks of the same frame; before anyone is beaten it stands and ends the loop.
TEST_F(BattleLoop, CommandsDuringTheEndingCount) {
  battle_player_men = battle_player_morale = 50;
  battle_enemy_men = 0;
  battle_enemy_morale = 30;
  battle_ending_checks();
  for (const int32_t command : {BattleState::RETREAT, BattleState::SURRENDER, BattleState::AUTO_RESOLVE}) {
    battle_state = command;
    battle_ending_checks();
    EXPECT_EQ(battle_state, BattleState::SIDE_BEATEN);
  }
  while (battle_state < BattleState::FINISHED) battle_ending_checks();
  EXPECT_EQ(battle_state, BattleState::FINISHED);

  reset_game_state();
  battle_player_men = battle_player_morale = battle_enemy_men = battle_enemy_morale = 50;
  battle_state = BattleState::RETREAT;
  battle_ending_checks();
  EXPECT_EQ(battle_state, BattleState::RETREAT);
}

// The per-frame recount: each formation's figures, men, melee count, first and last, anchor;
// the sides' totals and averages; an empty formation freed with its loss mood.
TEST_F(BattleLoop, FormationStats) {
  formation(1, 1, 1, 70);
  formation(2, 1, 2, 50);
  formation(3, 0, 6, 40);
  formation(4, 0, 8, 30);  // no figures left
  figure(3, 20, 10, 1, 1);
  figure(5, 21, 10, 1, 1)[S::STATE] = SoldierState::MELEE;
  figure(8, 5, 12, 2, 1)[S::MEN] = 10;
  figure(9, 30, 40, 3, 0);
  figure(12, 40, 44, 3, 0)[S::STATE] = SoldierState::MELEE;
  figure(15, 1, 1, 0, 1);  // belongs to no formation: still widens the box
  update_formation_stats();
  const uint8_t* f = formation_bytes(1);
  EXPECT_EQ(f[F::FIGURE_COUNT], 2);
  EXPECT_EQ(f[F::FIRST], 3);
  EXPECT_EQ(f[F::LAST], 5);
  EXPECT_EQ(f[F::ANCHOR_X], 20);
  EXPECT_EQ(load_i32_at(f, F::MEN), 10);
  EXPECT_EQ(load_i32_at(f, F::IN_MELEE), 1);
  EXPECT_EQ(soldier_bytes(5)[S::INDEX], 1);
  EXPECT_EQ(formation_bytes(4)[F::IN_USE], 0);
  EXPECT_EQ(battle_mood_event, 13);  // the loss mood of enemy pikemen
  EXPECT_EQ(battle_player_men, 20);
  EXPECT_EQ(battle_player_formations, 2);
  EXPECT_EQ(battle_player_morale, 60);
  EXPECT_EQ(battle_enemy_men, 10);
  EXPECT_EQ(battle_enemy_formations, 1);
  EXPECT_EQ(battle_enemy_morale, 40);
  EXPECT_EQ(player_min_x, 1);
  EXPECT_EQ(player_max_x, 21);
  EXPECT_EQ(player_min_y, 1);
  EXPECT_EQ(player_max_y, 12);
}

// Selection totals: the player's selected formations add up (type capped at 5, mixed 4); an
// enemy's stands alone.
TEST_F(BattleLoop, SelectionTotals) {
  const struct {
    uint8_t types[2];
    uint8_t enemy_selected;
    int32_t count, men, morale, type, is_player;
  } cases[] = {
      {{1, 1}, 0, 2, 10, 45, 1, 1},
      {{1, 2}, 0, 2, 10, 45, 4, 1},
      {{12, 12}, 0, 2, 10, 45, 4, 1},  // the stored 5 differs from 12
      {{12, 0}, 0, 1, 5, 40, 5, 1},
      {{0, 0}, 1, 1, 5, 20, 11, 0},
  };
  for (const auto& c : cases) {
    reset_game_state();
    for (int32_t i = 0; i < 2; ++i) {
      formation(i + 1, 1, c.types[i] != 0 ? c.types[i] : 1, 40 + 10 * i);
      figure(i + 1, 10 + i, 10, i + 1, 1)[S::SELECTED] = c.types[i] != 0;
    }
    formation(3, 0, 11, 20);
    figure(3, 30, 40, 3, 0)[S::SELECTED] = c.enemy_selected;
    update_formation_stats();
    EXPECT_EQ(selected_formation_count, c.count);
    EXPECT_EQ(selected_men, c.men);
    EXPECT_EQ(selected_morale, c.morale);
    EXPECT_EQ(selected_troop_type, c.type);
    EXPECT_EQ(selection_is_player, c.is_player);
  }
}

// Redraw marks: the boxes clip to the field; each figure marks its own box and one shifted
// toward the top of the screen; a selected figure marks its cell, unless target-area mode
// deselects a formation that cannot shoot.
TEST_F(BattleLoop, RedrawMarks) {
  auto changed = [](int32_t x, int32_t y) { return (battle_cell(x, y).view_flags & CellView::CHANGED) != 0; };
  auto count = []() {
    int32_t n = 0;
    for (const BattleCell& c : battle_grid) n += (c.view_flags & CellView::CHANGED) != 0;
    return n;
  };
  mark_visible_box(0, 0, -2, -2, 2, 1);
  EXPECT_EQ(count(), 2 * 2);  // columns and rows 0..1
  for (BattleCell& c : battle_grid) c.view_flags = 0;
  mark_visible_box(51, 51, 0, 0, 3, 1);
  EXPECT_EQ(count(), 4 * 4);

  const struct {
    int32_t orientation, corner_x, corner_y;  // the far corner of the shifted box
    int32_t cells;                            // 5 x 5 and 6 x 6, less their overlap
  } cases[] = {{0, 16, 16, 25 + 36 - 16}, {2, 25, 16, 25 + 36 - 12}, {4, 25, 25, 25 + 36 - 9},
               {6, 16, 25, 25 + 36 - 12}};
  for (const auto& c : cases) {
    for (BattleCell& cell : battle_grid) cell.view_flags = 0;
    view_orientation = c.orientation;
    formation(1, 1, 1, 50);
    figure(1, 20, 20, 1, 1);
    mark_soldier_views();
    EXPECT_EQ(soldier_count, 1);
    EXPECT_TRUE(changed(c.corner_x, c.corner_y)) << c.orientation;
    EXPECT_EQ(count(), c.cells) << c.orientation;
  }
  view_orientation = 0;
  figure(2, 30, 30, 1, 1, SoldierType::WAR_ELEPHANTS)[S::SELECTED] = 1;
  for (BattleCell& cell : battle_grid) cell.view_flags = 0;
  mark_soldier_views();
  EXPECT_TRUE(changed(24, 24));  // radius 3, shifted by 3
  EXPECT_NE(battle_cell(30, 30).view_flags & CellView::SELECTED, 0);
  ui_mode = 2;
  mark_soldier_views();
  EXPECT_EQ(soldier_bytes(2)[S::SELECTED], 0);
  formation_bytes(1)[F::MAY_SHOOT] = 1;
  soldier_bytes(2)[S::SELECTED] = 1;
  mark_soldier_views();
  EXPECT_EQ(soldier_bytes(2)[S::SELECTED], 1);

  ASSERT_EQ(create_missile(&battle_roman_sheet_c, 1, 10, 40, 10, 0), 1);
  battle_cell(10, 40).first_missile = static_cast<uint8_t>(new_missile);
  for (BattleCell& cell : battle_grid) cell.view_flags = 0;
  mark_missile_views();
  EXPECT_EQ(battle_cell(10, 40).first_missile, 0);
  EXPECT_TRUE(changed(6, 36));
  EXPECT_TRUE(changed(11, 41));
  EXPECT_FALSE(changed(12, 40));
}

// The per-tick pass: chasers wear off, types 1..17 run their handler, type 4 stands inert,
// any other type is removed.
TEST_F(BattleLoop, FigurePass) {
  const struct {
    uint8_t type;
    bool kept;
    uint8_t attack, defence;
  } cases[] = {{1, true, 15, 3},  {4, true, 0, 0},    {0, false, 0, 0}, {18, false, 0, 0},
               {15, true, 20, 6}, {17, true, 4, 1},   {11, true, 16, 5}, {14, true, 14, 4}};
  int32_t slot = 1;
  for (const auto& c : cases) {
    figure(slot, slot + 1, 20, 0, 1, c.type)[S::CHASERS] = 2;
    ++slot;
  }
  battle_tick_soldiers();
  slot = 1;
  for (const auto& c : cases) {
    const uint8_t* s = soldier_bytes(slot);
    EXPECT_EQ(s[S::IN_USE] != 0, c.kept) << int(c.type);
    if (c.kept) {
      EXPECT_EQ(s[S::ATTACK], c.attack) << int(c.type);
      EXPECT_EQ(s[S::DEFENCE], c.defence) << int(c.type);
      EXPECT_EQ(s[S::CHASERS], 1);
    } else {
      EXPECT_EQ(battle_cell(slot + 1, 20).soldier, 0);
    }
    ++slot;
  }
}

// The saved form narrows each reference to a flag; after loading, attach_battle_sprites points
// every figure and missile at its sprite set's slots again.
TEST_F(BattleLoop, SavedReferencesAreAttachedAgain) {
  sample_battles::deploy(sample_battles::FIXTURES[1], 3);  // horse archers: mounted figures
  ASSERT_EQ(create_missile(&battle_enemy_sheet_a, 0, 20, 30, 20, 10), 1);
  missile_bytes(new_missile)[M::SPRITE_SET] = SpriteSet::ENEMY_A;
  figure(199, 1, 50, 0, 1)[S::SPRITE_SET] = SpriteSet::AUXILIARIES;
  set_sheet_ref(soldier_bytes(199), S::SHEET, &battle_extra_sheet_a);
  set_sheet_ref(soldier_bytes(199), S::RIDER_SHEET, &battle_extra_sheet_b);
  BattleSoldier soldiers_before[SOLDIER_SLOTS];
  std::memcpy(soldiers_before, battle_soldiers, sizeof battle_soldiers);
  const Missile missile_before = missiles[new_missile];

  for (BattleSoldier& s : battle_soldiers) {
    uint8_t packed[PACKED_SOLDIER_BYTES];
    pack_soldier(s, packed);
    if (s.bytes[S::IN_USE] != 0) {
      uint32_t flag;
      std::memcpy(&flag, packed + S::SHEET, 4);
      EXPECT_EQ(flag, 1u);
      EXPECT_EQ(packed[S::CELL_OFFSET - 8], s.bytes[S::CELL_OFFSET]);  // the fields after both: 8 earlier
    }
    unpack_soldier(packed, s);
  }
  uint8_t packed_missile[PACKED_MISSILE_BYTES];
  pack_missile(missiles[new_missile], packed_missile);
  EXPECT_EQ(packed_missile[M::CELL_X - 4], 20);
  unpack_missile(packed_missile, missiles[new_missile]);
  EXPECT_EQ(sheet_ref_bits(soldier_bytes(1), S::SHEET), 1u);  // the saved flag, naming no slot
  EXPECT_EQ(sheet_ref_slot(soldier_bytes(1), S::SHEET), nullptr);

  attach_battle_sprites();
  EXPECT_EQ(std::memcmp(soldiers_before, battle_soldiers, sizeof battle_soldiers), 0);
  EXPECT_EQ(std::memcmp(&missile_before, &missiles[new_missile], sizeof(Missile)), 0);
  int32_t mounted = 0;
  for (const BattleSoldier& s : battle_soldiers) mounted += sheet_ref_slot(s.bytes, S::RIDER_SHEET) != nullptr;
  EXPECT_GT(mounted, 1);
}

// battlerun gives the same lines on a second run of every fixture, and the seed matters.
struct RunOutput {
  std::string out;
  int status;
};

RunOutput battlerun(const std::string& args) {
  const std::string command = std::string(PELLAX_BUILD_DIR) + "/tools/battlerun " + args + " 2>/dev/null";
  RunOutput run{"", -1};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.out.append(buffer, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

TEST(Battlerun, EveryFixtureRepeatsExactly) {
  for (const char* fixture : {"raiders", "horse-archers", "elephants", "large"}) {
    const std::string args = std::string("--fixture ") + fixture + " --seed 5 --ticks 400";
    const RunOutput a = battlerun(args);
    ASSERT_EQ(a.status, 0) << fixture;
    EXPECT_EQ(a.out, battlerun(args).out) << fixture;
    EXPECT_NE(a.out.find("\nplayer men "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\nenemy men "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\nwinner "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\nticks "), std::string::npos) << a.out;
    EXPECT_NE(a.out.find("\nhash "), std::string::npos) << a.out;
  }
  const RunOutput large = battlerun("--fixture large --ticks 10");
  EXPECT_NE(large.out.find("size class 4 figures 174"), std::string::npos) << large.out;
  EXPECT_NE(battlerun("--seed 5 --ticks 10").out, battlerun("--seed 6 --ticks 10").out);
}

// Left to run, battlerun fights every sample battle to its end, and the winner has men and heart.
TEST(Battlerun, EveryFixtureIsFoughtToTheEnd) {
  for (const char* fixture : {"raiders", "horse-archers", "elephants", "large"}) {
    const RunOutput r = battlerun(std::string("--fixture ") + fixture + " --seed 2");
    ASSERT_EQ(r.status, 0) << fixture;
    EXPECT_NE(r.out.find(" finished\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("winner none"), std::string::npos) << r.out;
  }
}

TEST(Battlerun, BadOptionsAreRefused) {
  for (const char* args : {"--ticks", "--ticks -3", "--seed 99999999999", "--fixture rome", "--speed 4"}) {
    const RunOutput r = battlerun(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
  }
  EXPECT_NE(battlerun("--bench --ticks 50").out.find("ticks per second"), std::string::npos);
}

}  // namespace
