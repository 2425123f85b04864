// SPDX-License-Identifier: MIT
// Deployment: the size classes, the cutting of each class into formations and figures, the
// band layout, morale and AI timing at creation, the slot shapes and the form-up manoeuvres.
#include "game/battle/deployment.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/battle/battle_driver.h"
#include "game/battle/battle_loop.h"
#include "game/battle/battle_records.h"
#include "game/data_loader.h"
#include "game/game_state.h"
#include "game/sim/battle_tables.h"
#include "game/sim/empire.h"
#include "game/sim/object_tables.h"
#include "game/sim/record_bytes.h"
#include "tools/battlerun/sample_battles.h"

namespace {

namespace F = FormationField;
namespace S = SoldierField;

class Deployment : public ::testing::Test {
 protected:
  void SetUp() override { reset_game_state(); }

  // An army in slot 1 (player) or 2 (enemy) with the counts in record order.
  static void army(int32_t slot, std::vector<int32_t> counts, uint8_t experience = 0, uint8_t nation = 0) {
    sample_battles::Side side{counts[0], counts[1], counts[2], counts[3], counts[4], experience, nation,
                              slot == 1 ? ArmyKind::LEGION : ArmyKind::ENEMY_ARMY};
    sample_battles::put_army(slot, side);
    (slot == 1 ? battle_player_army : battle_enemy_army) = slot;
  }

  struct Deployed {
    int32_t men, men_start, figures, x, y, rows, width;
  };
  static std::vector<Deployed> formations() {
    update_formation_stats();
    std::vector<Deployed> out;
    for (int32_t i = 1; i < FORMATION_SLOTS; ++i) {
      const uint8_t* f = formation_bytes(i);
      if (f[F::IN_USE] == 0) continue;
      out.push_back({load_i32_at(f, F::MEN), load_i32_at(f, F::MEN_START), f[F::FIGURE_COUNT], f[F::ANCHOR_X],
                     f[F::ANCHOR_Y], f[F::ROWS], f[F::WIDTH]});
    }
    return out;
  }
};

TEST_F(Deployment, SizeClassesByBothArmiesMen) {
  const struct {
    int64_t men;
    int32_t size_class;
  } cases[] = {{899, 0}, {900, 1}, {1799, 1}, {1800, 2}, {3599, 2}, {3600, 3}, {7199, 3}, {7200, 4}, {0, 0},
               {int64_t{3} << 31, 4}};
  for (const auto& c : cases) EXPECT_EQ(battle_size_class_for(c.men), c.size_class) << c.men;
}

// 134 heavy infantry at class 0: formations of 60, 60 and 14 men; the last one's 2 figures
// carry 10 of its 14 men, and its start is those 10 (no loss to count at the first tick).
TEST_F(Deployment, PlayerHeavyInfantryCutIntoFormations) {
  army(1, {0, 0, 0, 134, 0});
  deploy_player_army();
  const std::vector<Deployed> f = formations();
  ASSERT_EQ(f.size(), 3u);
  const int32_t expected[3][6] = {{60, 60, 12, 26, 14, 2}, {60, 60, 12, 33, 14, 2}, {10, 10, 2, 26, 10, 1}};
  for (size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[i].men, expected[i][0]);
    EXPECT_EQ(f[i].men_start, expected[i][1]);
    EXPECT_EQ(f[i].figures, expected[i][2]);
    EXPECT_EQ(f[i].x, expected[i][3]);
    EXPECT_EQ(f[i].y, expected[i][4]);
    EXPECT_EQ(f[i].rows, expected[i][5]);
  }
  EXPECT_EQ(f[0].width, 6);
  EXPECT_EQ(f[2].width, 2);
  // The player's rows grow toward row 0 and every figure carries 5 men, facing south.
  const uint8_t* s = soldier_bytes(2);
  EXPECT_EQ(s[S::X], 26);
  EXPECT_EQ(s[S::Y], 13);
  EXPECT_EQ(s[S::MEN], 5);
  EXPECT_EQ(s[S::FACING], 4);
  EXPECT_EQ(s[S::STATE], SoldierState::STAND);
  EXPECT_EQ(s[S::WALK_DELAY], 3);
  EXPECT_EQ(sheet_ref_slot(s, S::SHEET), &battle_roman_sheet_a);
  EXPECT_EQ(s[S::SPRITE_SET], SpriteSet::ROMAN_A);
  EXPECT_EQ(s[S::RELOAD_COUNTER] < 32, true);

  reset_game_state();
  army(1, {0, 0, 0, 123, 0});
  deploy_player_army();
  ASSERT_EQ(formations().size(), 2u);  // the 3 left over are not deployed
}

// Rows shrink with the figure count: 12 figures in 2 rows are 6 wide, 4 figures asked for 2
// rows stand in 1, 12 asked for 4 stand in 3.
TEST_F(Deployment, RowsShrinkForSmallFormations) {
  deploy_side = 1;
  deploy_direction = -1;
  deploy_gap = 1;
  init_deploy_bands();
  const struct {
    int32_t men, rows, spacing, want_rows, want_width;
  } cases[] = {{60, 2, 1, 2, 6}, {20, 2, 1, 1, 4}, {60, 4, 1, 3, 4}, {45, 3, 1, 2, 4}, {10, 1, 2, 1, 4}};
  int32_t index = 0;
  for (const auto& c : cases) {
    create_formation_with_soldiers(index++, 1, 3, 0, 0, 0, 0, c.men, c.rows, c.spacing, &battle_roman_sheet_a,
                                   nullptr, 1);
    const uint8_t* f = formation_bytes(new_formation);
    EXPECT_EQ(f[F::ROWS], c.want_rows) << c.men << " men in " << c.rows;
    EXPECT_EQ(f[F::WIDTH], c.want_width) << c.men << " men in " << c.rows;
  }
}

// Morale 50 + 10 x experience, moved 5 a step of the strength balance toward the stronger side.
TEST_F(Deployment, MoraleAtCreation) {
  const struct {
    int32_t side, experience, balance, morale;
  } cases[] = {{1, 2, 3, 85}, {0, 2, 3, 55}, {1, 4, 5, 100}, {0, 0, 5, 25}, {1, 0, -2, 40}};
  for (const auto& c : cases) {
    deploy_side = c.side;
    deploy_direction = c.side == 1 ? -1 : 1;
    init_deploy_bands();
    battle_strength_balance = c.balance;
    create_formation_with_soldiers(0, 1, 3, 0, 0, 0, c.experience, 10, 2, 1, nullptr, nullptr, 1);
    const uint8_t* f = formation_bytes(new_formation);
    EXPECT_EQ(signed_byte(f, F::MORALE), c.morale);
    EXPECT_EQ(signed_byte(f, F::MORALE_CEILING), c.morale);
    clear_all_formations();
    clear_all_soldiers();
    for (BattleCell& cell : battle_grid) cell.soldier = 0;
  }
}

// 25 war elephants at class 1: a formation of 20 men (2 figures) and one of 10 (1 figure);
// 3 elephants deploy nothing.
TEST_F(Deployment, WarElephants) {
  army(2, {0, 0, 0, 0, 25}, 0, 1);
  battle_size_class = 1;
  deploy_enemy_army();
  std::vector<Deployed> f = formations();
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].men, 20);
  EXPECT_EQ(f[0].figures, 2);
  EXPECT_EQ(f[0].width, 4);  // spacing 2
  EXPECT_EQ(f[1].men, 10);
  EXPECT_EQ(f[1].figures, 1);
  const uint8_t* s = soldier_bytes(1);
  EXPECT_EQ(s[S::TYPE], SoldierType::WAR_ELEPHANTS);
  EXPECT_EQ(s[S::BODY], 2);
  EXPECT_EQ(s[S::FACING], 0);
  EXPECT_EQ(soldier_bytes(2)[S::X] - s[S::X], 2);
  EXPECT_EQ(sheet_ref_slot(s, S::SHEET), &battle_enemy_sheet_a);

  reset_game_state();
  army(2, {0, 0, 0, 0, 3}, 0, 1);
  battle_size_class = 1;
  deploy_enemy_army();
  EXPECT_TRUE(formations().empty());
}

// The enemy's classes: sheets by the nation's sheet columns, cavalry mounted on the second
// sheet, horse archers shooting, first-strike bonus halved for light infantry and none for
// missile troops.
TEST_F(Deployment, EnemyClassesOfANation) {
  army(2, {0, 20, 20, 16, 0}, 0, 3);  // nation 3: heavy 6, light 5, bowmen 16; bonus 2
  deploy_enemy_army();
  EXPECT_EQ(battle_enemy_nation, 3);
  ASSERT_EQ(formations().size(), 3u);
  const struct {
    int32_t formation, type, set, bonus, may_shoot, army_class, delay;
  } cases[] = {{1, 6, 4, 2, 0, 0, 3}, {2, 5, 5, 1, 0, 1, 2}, {3, 16, 6, 0, 1, 2, 2}};
  for (const auto& c : cases) {
    const uint8_t* s = soldier_bytes(formation_bytes(c.formation)[F::FIRST]);
    EXPECT_EQ(s[S::TYPE], c.type) << c.formation;
    EXPECT_EQ(s[S::SPRITE_SET], c.set) << c.formation;
    EXPECT_EQ(sheet_ref_slot(s, S::SHEET), sprite_set_sheet(c.set, 0)) << c.formation;
    EXPECT_EQ(signed_byte(s, S::FIRST_STRIKE), c.bonus) << c.formation;
    EXPECT_EQ(s[S::MAY_SHOOT], c.may_shoot) << c.formation;
    EXPECT_EQ(s[S::ARMY_CLASS], c.army_class) << c.formation;
    EXPECT_EQ(s[S::WALK_DELAY], c.delay) << c.formation;
    EXPECT_EQ(signed_byte(s, S::SIDE_DIRECTION), 1);
  }

  reset_game_state();
  army(2, {40, 0, 0, 0, 0}, 0, 4);  // nation 4: horse archers
  deploy_enemy_army();
  const uint8_t* s = soldier_bytes(1);
  EXPECT_EQ(s[S::TYPE], SoldierType::HORSE_ARCHERS);
  EXPECT_EQ(s[S::BODY], 1);
  EXPECT_EQ(s[S::MAY_SHOOT], 1);
  EXPECT_EQ(s[S::WALK_DELAY], 0);
  EXPECT_EQ(sheet_ref_slot(s, S::RIDER_SHEET), &battle_enemy_sheet_b);
  EXPECT_EQ(formation_bytes(1)[F::ROWS], 1);
}

// The AI period of the enemy's formations: 12 for the first, then 6..13 more each.
TEST_F(Deployment, EnemyDecisionPeriods) {
  army(2, {0, 0, 0, 400, 0}, 0, 2);
  enemy_ai_period_total = 12;
  deploy_enemy_army();
  int32_t previous = 0;
  for (int32_t i = 1; i <= 5; ++i) {
    const int32_t period = load_i16_at(formation_bytes(i), F::AI_PERIOD);
    if (i == 1) {
      EXPECT_EQ(period, 12);
    } else {
      EXPECT_GE(period - previous, 6);
      EXPECT_LE(period - previous, 13);
    }
    previous = period;
  }
  army(1, {0, 0, 0, 60, 0});
  deploy_player_army();
  EXPECT_EQ(load_i16_at(formation_bytes(6), F::AI_PERIOD), 0);
}

// Opening roles of the enemy's light infantry: 1 left of the middle, 2 right of it, then 4 and
// 3; a nation without the first pair gets only 4 and 3.
TEST_F(Deployment, OpeningRoles) {
  army(2, {0, 0, 500, 0, 0}, 0, 3);  // tactics [8] 1, [9] 0: roles 1 and 2 only
  deploy_enemy_army();
  std::vector<int32_t> roles;
  for (int32_t i = 1; i <= 5; ++i) roles.push_back(formation_bytes(i)[F::OPENING_ROLE]);
  EXPECT_EQ(roles, (std::vector<int32_t>{1, 2, 0, 0, 0}));

  reset_game_state();
  army(2, {0, 0, 500, 0, 0}, 0, 8);  // [8] 0, [9] 1: roles 3 and 4 only
  deploy_enemy_army();
  roles.clear();
  for (int32_t i = 1; i <= 5; ++i) roles.push_back(formation_bytes(i)[F::OPENING_ROLE]);
  EXPECT_EQ(roles, (std::vector<int32_t>{4, 3, 0, 0, 0}));
}

// Band layout: the first formation of band 0 at column 26, the second (mode 1) right of it,
// the fifth (mode 0) left of the first; outnumbered sides use their own rows; past the 21 table
// entries n takes entry n mod 21; a band with no room clamps the column to the field.
TEST_F(Deployment, BandLayout) {
  deploy_side = 1;
  deploy_gap = 1;
  init_deploy_bands();
  deploy_width = 6;
  const int32_t expected[6][2] = {{26, 14}, {33, 14}, {26, 10}, {33, 10}, {19, 14}, {40, 14}};
  for (int32_t n = 0; n < 6; ++n) {
    const DeployAnchor a = allocate_deploy_rows(n);
    EXPECT_EQ(a.x, expected[n][0]) << n;
    EXPECT_EQ(a.y, expected[n][1]) << n;
  }
  EXPECT_EQ(allocate_deploy_rows(8).y, 6);
  EXPECT_EQ(allocate_deploy_rows(21).y, 14);  // entry 0 again
  EXPECT_EQ(allocate_deploy_rows(29).y, 6);   // entry 8

  const struct {
    int32_t side;
    int32_t rows[3];
  } outnumbered[] = {{1, {18, 10, 14}}, {0, {34, 38, 42}}};
  for (const auto& c : outnumbered) {
    deploy_side = c.side;
    init_deploy_bands_outnumbered();
    for (int32_t b = 0; b < 3; ++b) EXPECT_EQ(deploy_bands[b].row, c.rows[b]) << c.side << " band " << b;
  }
  deploy_side = 0;
  init_deploy_bands();
  EXPECT_EQ(deploy_bands[2].row, 46);

  // A full band: mode 1 past the right edge falls back left; with no room left either, the
  // column stays on the field.
  deploy_side = 1;
  deploy_gap = 3;
  init_deploy_bands();
  deploy_width = 20;
  allocate_deploy_rows(0);                  // 26, right edge 49
  EXPECT_EQ(allocate_deploy_rows(1).x, 3);  // 49 + 20 is past the field: 26 - 3 - 20
  EXPECT_EQ(allocate_deploy_rows(4).x, 49 - 17);  // no room left of 3: right edge 49, clamped to 52 - 20
  EXPECT_EQ(allocate_deploy_rows(5).x, 0);  // right edge 72 is past the field: left 3 - 23, clamped to 0
}

// Slot geometry of the shapes for rows 1..5 and both sides.
TEST_F(Deployment, SlotOffsetsByShapeAndSide) {
  uint8_t* s = soldier_bytes(1);
  struct Case {
    int32_t shape, rows, spacing, dir, n, dx, dy;
  };
  const Case cases[] = {
      {OrderShape::LINE, 1, 1, -1, 5, 5, 0},    {OrderShape::LINE, 2, 1, -1, 5, 2, -1},
      {OrderShape::LINE, 2, 1, 1, 5, 2, 1},     {OrderShape::LINE, 3, 1, 1, 7, 2, 1},
      {OrderShape::LINE, 5, 1, -1, 7, 1, -3},   {OrderShape::LINE, 1, 2, 1, 3, 6, 0},
      {OrderShape::COLUMN, 1, 1, -1, 4, 0, 4},  {OrderShape::COLUMN, 2, 1, -1, 5, -1, 2},
      {OrderShape::COLUMN, 2, 1, 1, 5, 1, 2},   {OrderShape::COLUMN, 4, 2, 1, 6, 4, 2},
      {OrderShape::SQUARE, 1, 1, -1, 5, 2, -1}, {OrderShape::SQUARE, 2, 1, 1, 5, 1, 2},
      {OrderShape::SQUARE, 3, 1, -1, 9, 2, -1}, {OrderShape::CHARGE, 2, 1, 1, 9, 0, 0},
  };
  for (const Case& c : cases) {
    s[S::ROWS] = static_cast<uint8_t>(c.rows);
    s[S::SPACING] = static_cast<uint8_t>(c.spacing);
    s[S::SIDE_DIRECTION] = static_cast<uint8_t>(c.dir);
    const SlotOffset o = formation_slot_offset(c.shape, c.n, 1);
    EXPECT_EQ(o.dx, c.dx) << "shape " << c.shape << " rows " << c.rows << " n " << c.n << " dir " << c.dir;
    EXPECT_EQ(o.dy, c.dy) << "shape " << c.shape << " rows " << c.rows << " n " << c.n << " dir " << c.dir;
  }
}

// A formation fits where every slot is on the field, above the deploy limit and free or its own.
TEST_F(Deployment, FitsAndPlacement) {
  army(1, {0, 0, 0, 40, 0});
  deploy_player_army();
  army(2, {0, 0, 0, 16, 0}, 0, 2);
  deploy_enemy_army();
  update_formation_stats();
  battle_deploy_limit = 4992;
  uint8_t* f = formation_bytes(1);
  EXPECT_EQ(formation_fits_at(1, OrderShape::LINE), 1);  // its own figures stand in its slots
  EXPECT_EQ(formation_fits_at(1, OrderShape::COLUMN), 1);
  f[F::ANCHOR_Y] = 23;
  EXPECT_EQ(formation_fits_at(1, OrderShape::COLUMN), 0);  // rows 23..26: past the limit
  EXPECT_EQ(formation_fits_at(1, OrderShape::CHARGE), 1);
  f[F::ANCHOR_X] = 50;
  f[F::ANCHOR_Y] = 14;
  EXPECT_EQ(formation_fits_at(1, OrderShape::LINE), 0);  // off the field
  f[F::ANCHOR_X] = formation_bytes(2)[F::ANCHOR_X];
  f[F::ANCHOR_Y] = formation_bytes(2)[F::ANCHOR_Y];
  battle_deploy_limit = 416000;
  EXPECT_EQ(formation_fits_at(1, OrderShape::LINE), 0);  // on the enemy's figures

  f[F::ANCHOR_X] = 10;
  f[F::ANCHOR_Y] = 12;
  place_formation(1, OrderShape::COLUMN);
  for (int32_t n = 0, slot = f[F::FIRST]; slot <= f[F::LAST]; ++slot, ++n) {
    const uint8_t* s = soldier_bytes(slot);
    EXPECT_EQ(s[S::X], 10 - n % 2);  // column: across by the side direction, down the rows
    EXPECT_EQ(s[S::Y], 12 + n / 2);
    EXPECT_EQ(battle_cell(s[S::X], s[S::Y]).soldier, slot);
    EXPECT_EQ(s[S::SHAPE], OrderShape::COLUMN);
    EXPECT_EQ(s[S::MOVE_FLAGS] & 3, MoveFlag::AT_CENTRE);
  }
  int32_t on_grid = 0;
  for (const BattleCell& c : battle_grid) on_grid += c.soldier != 0;
  EXPECT_EQ(on_grid, 8 + 3);  // nothing left behind in the old cells
}

// A shape order brings routing figures back to their slots; a charge order sends all.
TEST_F(Deployment, ShapeOrders) {
  army(1, {0, 0, 0, 20, 0});
  deploy_player_army();
  update_formation_stats();
  soldier_bytes(1)[S::STATE] = SoldierState::ROUT;
  soldier_bytes(2)[S::STATE] = SoldierState::MELEE;
  order_formation_move(1, OrderShape::LINE, 0);
  EXPECT_EQ(soldier_bytes(1)[S::STATE], SoldierState::TAKE_POST);
  EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::MELEE);
  EXPECT_EQ(soldier_bytes(1)[S::IN_FORMATION], 0);
  EXPECT_EQ(soldier_bytes(3)[S::TARGET_X], 28);
  EXPECT_EQ(soldier_bytes(3)[S::TARGET_Y], 14);
  order_formation_move(1, OrderShape::SQUARE, 1);
  EXPECT_EQ(soldier_bytes(2)[S::STATE], SoldierState::TAKE_POST);
  EXPECT_EQ(signed_byte(soldier_bytes(4), S::SLOT_DY), -1);  // square of 2 rows: 3 deep
  order_formation_move(1, OrderShape::CHARGE, 0);
  for (int32_t slot = 1; slot <= 4; ++slot) EXPECT_EQ(soldier_bytes(slot)[S::STATE], SoldierState::CHARGE);
  EXPECT_EQ(formation_bytes(1)[F::SHAPE], OrderShape::CHARGE);
}

// The enemy light infantry's form-ups by role, each target on the field.
TEST_F(Deployment, FormUps) {
  struct Case {
    int32_t mode, nation, order, x0, y0, x1, y1;  // the first two figures' targets
  };
  const Case cases[] = {
      {1, 3, FormationOrder::FORM_COLUMN, 4, 18, 5, 18},  // column: player_min_x 10 - 6
      {2, 3, FormationOrder::FORM_COLUMN, 48, 18, 49, 18},
      {1, 2, FormationOrder::ADVANCE, 4, 22, 4, 23},  // line: 38 - 16
      {2, 2, FormationOrder::ADVANCE, 46, 22, 46, 23},  // player_max_x 40 + 8, less 4 / 2
      {3, 2, FormationOrder::ADVANCE, 44, 32, 42, 33},
      {4, 2, FormationOrder::ADVANCE, 44, 30, 42, 31},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " nation " << c.nation);
    reset_game_state();
    army(2, {0, 0, 20, 0, 0}, 0, static_cast<uint8_t>(c.nation));
    deploy_enemy_army();
    update_formation_stats();
    formation_bytes(1)[F::ANCHOR_Y] = 38;
    player_min_x = 10;
    player_max_x = 40;
    current_formation = 1;
    form_up_formation(c.mode);
    EXPECT_EQ(formation_bytes(1)[F::ORDER], c.order);
    EXPECT_EQ(formation_bytes(1)[F::ADVANCED], 1);
    const uint8_t* a = soldier_bytes(1);
    const uint8_t* b = soldier_bytes(2);
    EXPECT_EQ(a[S::STATE], SoldierState::TAKE_POST);
    EXPECT_EQ(a[S::TARGET_X], c.x0);
    EXPECT_EQ(a[S::TARGET_Y], c.y0);
    EXPECT_EQ(b[S::TARGET_X], c.x1);
    EXPECT_EQ(b[S::TARGET_Y], c.y1);
  }
  // Targets past the field's edges are kept on it.
  reset_game_state();
  army(2, {0, 0, 20, 0, 0}, 0, 2);
  deploy_enemy_army();
  update_formation_stats();
  formation_bytes(1)[F::ANCHOR_Y] = 10;
  player_max_x = 51;
  current_formation = 1;
  soldier_bytes(3)[S::STATE] = SoldierState::ROUT;  // left out; the next figure takes its index
  form_up_formation(2);
  for (int32_t slot = 1; slot <= 4; ++slot) {
    EXPECT_LE(soldier_bytes(slot)[S::TARGET_X], 51) << slot;
    EXPECT_GE(signed_byte(soldier_bytes(slot), S::TARGET_Y), 0) << slot;
  }
  EXPECT_EQ(soldier_bytes(3)[S::STATE], SoldierState::ROUT);
  EXPECT_EQ(soldier_bytes(4)[S::TARGET_X], 50);  // 51 (clamped) - 4 / 2, + 1 as the third figure
  EXPECT_EQ(soldier_bytes(4)[S::TARGET_Y], 0);
}

// Absurd counts stop once the formation table is full, and no figure is made past 200.
TEST_F(Deployment, HugeArmiesFillTheTablesAndStop) {
  army(1, {0, 2000000000, 2000000000, 2000000000, 0});
  battle_size_class = 0;
  deploy_player_army();
  army(2, {2000000000, 2000000000, 2000000000, 2000000000, 2000000000}, 0, 2);
  deploy_enemy_army();
  int32_t formations_used = 0, figures = 0;
  for (int32_t i = 1; i < FORMATION_SLOTS; ++i) formations_used += formation_bytes(i)[F::IN_USE];
  for (int32_t i = 1; i < SOLDIER_SLOTS; ++i) figures += soldier_bytes(i)[S::IN_USE];
  EXPECT_EQ(formations_used, 50);
  EXPECT_EQ(figures, 200);
}

}  // namespace
