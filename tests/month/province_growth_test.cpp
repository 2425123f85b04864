// SPDX-License-Identifier: MIT
// Province site growth: each site moves one level a month toward its target, and the farms,
// mines, quarries and towns fill the warehouses around them.
#include "game/sim/province_growth.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "game/battle/invasions.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/empire.h"
#include "game/sim/growth.h"
#include "game/sim/map_codes.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/province_map.h"
#include "game/sim/record_bytes.h"
#include "tests/month/month_fixture.h"

namespace {

// LINKED is a bit of draw and THROUGH_WALL a bit of route_mark, the two marks the road trace
// leaves. The tests set them by hand, so no roads need laying.
constexpr uint8_t LINKED = 0x20, THROUGH_WALL = 0x40;

class ProvinceGrowth : public MonthTest {
 protected:
  void SetUp() override {
    MonthTest::SetUp();
    province_difficulty = 1;
    random3 = 0;  // no loss of produce
  }
};

// One month: the three bands of 20 rows.
void grow_month() {
  // These are the first rows that plan steps 206 to 208 set; evolve_province_rows reads its start
  // from plan_row, not from an argument.
  for (int32_t row : {0, 20, 40}) {
    plan_row = row;
    evolve_province_rows(20);
  }
}

// The whole cell is cleared first, so a site put over another inherits no route mark or stock. The
// army field is byte 7, whose meaning depends on the code: a warehouse keeps its good in the high
// four bits and its units in the low four.
ProvinceCell& put(int32_t x, int32_t y, uint8_t code, uint8_t sprite, uint8_t byte7 = 0, uint8_t draw = 0) {
  ProvinceCell& c = province_cell(x, y);
  c = {};
  c.code = code;
  c.flags = ProvinceFlag::SITE;
  c.sprite = sprite;
  c.army = byte7;
  c.draw = draw;
  return c;
}

// A 2x2 site: byte 7 carries the part number under the given high bits.
void put_block(int32_t x, int32_t y, uint8_t code, uint8_t sprite, uint8_t high = 0, uint8_t draw = 0) {
  // Bit 0 of the part is the column and bit 1 the row, so part 3 is the lower right cell and part
  // 0 the anchor. The high bits must leave the two lowest bits free.
  for (int32_t part = 0; part < 4; ++part) put(x + (part & 1), y + (part >> 1), code, sprite, uint8_t(high | part), draw);
}

// The block straddles two bands, with its lower parts in row 20. Since only the anchor grows, the
// city still climbs one level a month, not two. The sprite is 4 * level + part, and 1001 people
// make size class 3.
TEST_F(ProvinceGrowth, TheCityClimbsToItsClassALevelAMonth) {
  put_block(10, 19, ProvinceCode::CITY, 0);  // the anchor's band is rows 0..19
  population = 1001;
  std::vector<int> levels;
  for (int m = 0; m < 4; ++m) {
    grow_month();
    levels.push_back(province_cell(10, 19).sprite / 4);
  }
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 3}));
  EXPECT_EQ(province_cell(11, 20).sprite, 12 + 3);  // every part of the picture follows
  // 300 people are size class 1, but one month takes the city down only from 3 to 2.
  population = 300;
  grow_month();
  EXPECT_EQ(province_cell(10, 19).sprite / 4, 2);
}

// The target is b + 2 when linked, b when linked through a wall and b - 2 when cut off, where b
// comes from the population. It is not the size class: 5000 people are class 5 but give b = 4.
// That row's target is 6, so five months end one level short of it.
TEST_F(ProvinceGrowth, TownSitesAndExitsGrowAroundTheBaseWhileLinked) {
  struct Case {
    int32_t people;
    uint8_t draw, route_mark;
    int32_t start;
    std::vector<int> levels;
  } cases[] = {
      {900, 0, 0, 4, {3, 2, 1, 0, 0}},                   // the road is lost: toward b - 2 = 0
      {900, LINKED, 0, 0, {1, 2, 3, 4, 4}},              // b + 2
      {900, LINKED, THROUGH_WALL, 4, {3, 2, 2, 2, 2}},   // b behind a wall
      {5000, LINKED, 0, 0, {1, 2, 3, 4, 5}},             // b = 4 above 4,000 people
      {20000, 0, 0, 0, {1, 2, 3, 3, 3}},                 // b = 5
  };
  for (const Case& k : cases) {
    population = k.people;
    // Both kinds of site follow the same levels and differ only in their first sprite, 50 or 80.
    // The level lives in the sprite alone; the code stays as it was.
    for (auto [code, base] : {std::pair<uint8_t, int>{ProvinceCode::TOWN_SITE, 50}, {uint8_t(ProvinceCode::LAND_EXIT_FIRST + 2), 80}}) {
      reset_province_map();
      ProvinceCell& site = put(7, 45, code, uint8_t(base + k.start), 0, k.draw);
      site.route_mark = k.route_mark;
      std::vector<int> levels;
      for (size_t m = 0; m < k.levels.size(); ++m) {
        grow_month();
        levels.push_back(province_cell(7, 45).sprite - base);
      }
      EXPECT_EQ(levels, k.levels) << int(code) << " people " << k.people;
      EXPECT_EQ(province_cell(7, 45).code, code);
    }
  }
}

// The rows fit one level for every ten plebs per camp, rounded down and held at 3: 19 plebs over 2
// camps give 9 each, so 0. No camps give 0 rather than a division by zero.
TEST_F(ProvinceGrowth, WorkCampsFollowTheirStaffing) {
  struct Case {
    int32_t plebs, camps, staffing;
  } cases[] = {{40, 2, 2}, {60, 2, 3}, {900, 1, 3}, {19, 2, 0}, {40, 0, 0}};
  for (const Case& k : cases) {
    job_slots.slot[Job::PROVINCE] = k.plebs;
    work_camp_count = k.camps;
    EXPECT_EQ(work_camp_staffing(), k.staffing) << k.plebs << "/" << k.camps;
  }
  reset_province_map();
  // The camp starts at level 3 with a staffing of 1, and one month lowers it a single level, to 2.
  put(3, 3, ProvinceCode::WORK_CAMP, 60 + 3);
  job_slots.slot[Job::PROVINCE] = 10;
  work_camp_count = 1;
  grow_month();
  EXPECT_EQ(province_cell(3, 3).sprite, 60 + 2);
}

// The loss goes by difficulty plus random3, and the rows stand at its edges: 1 + 7 = 8 loses
// nothing, 2 + 7 = 9 and 5 + 7 = 12 lose one unit, 7 + 6 = 13 loses two.
TEST_F(ProvinceGrowth, TheLossOfProduceRisesWithDifficultyAndChance) {
  struct Case {
    int32_t difficulty, r3, loss;
  } cases[] = {{1, 0, 0}, {1, 7, 0}, {2, 7, 1}, {5, 7, 1}, {7, 6, 2}, {7, 7, 2}, {0, 0, 0}, {99, 7, 2}};
  for (const Case& k : cases) {
    province_difficulty = k.difficulty;  // a damaged difficulty is read within 1..7
    random3 = k.r3;
    EXPECT_EQ(province_produce_loss(), k.loss) << k.difficulty << "+" << k.r3;
  }
}

// A linked farm of Wheat at (20, 30) with two work camps beside it and a warehouse in reach.
void lay_farm(uint8_t draw = LINKED) {
  // The draw bits go to the farm alone. Both camps start at sprite 62, level 2, which a staffing
  // of 2 keeps steady, so the farm's target of 2 + 2 does not drift over the months. The warehouse
  // touches the farm only at a corner.
  put_block(20, 30, ProvinceCode::FARM_FIRST, 0, 0 << 4, draw);
  put(19, 31, ProvinceCode::WORK_CAMP, 62);
  put(22, 30, ProvinceCode::WORK_CAMP, 62);
  put(22, 32, ProvinceCode::WAREHOUSE, 11);
  work_camp_count = 2;
  job_slots.slot[Job::PROVINCE] = 40;  // staffing 2
}

// The units come from the target less the loss, not from the level reached: the first row stores 3
// in its first month, at level 1. Four months give at most 12, which fits the four bits of the
// unit count.
TEST_F(ProvinceGrowth, AFarmGrowsWithItsWorkCampsAndFillsTheWarehouse) {
  struct Case {
    int32_t difficulty, r3;  // the loss g
    uint8_t draw, route_mark;
    std::vector<int> levels, units;
  } cases[] = {
      {1, 0, LINKED, 0, {1, 2, 3, 3}, {3, 6, 9, 12}},            // target 3 (4 clamped), loss 0
      {7, 2, LINKED, 0, {1, 2, 3, 3}, {2, 4, 6, 8}},             // loss 1
      {7, 7, LINKED, THROUGH_WALL, {1, 2, 3, 3}, {1, 2, 3, 4}},  // 4 - 1 = 3 behind a wall, loss 2
      {1, 0, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}},                  // not linked: target 0
  };
  for (const Case& k : cases) {
    reset_province_map();
    // province_output adds up over the months, so it must start at zero in each case to equal the
    // warehouse's final stock.
    std::memset(commodities, 0, sizeof commodities);
    lay_farm(k.draw);
    // put_block leaves route_mark at zero, so the wall mark is set on the four parts afterwards.
    for (int part = 0; part < 4; ++part) province_cell(20 + (part & 1), 30 + (part >> 1)).route_mark = k.route_mark;
    province_difficulty = k.difficulty;
    random3 = k.r3;
    std::vector<int> levels, units;
    for (size_t m = 0; m < k.levels.size(); ++m) {
      grow_month();
      levels.push_back(province_cell(20, 30).code - ProvinceCode::FARM_FIRST);
      units.push_back(province_cell(22, 32).army & 15);
    }
    EXPECT_EQ(levels, k.levels) << k.difficulty << "+" << k.r3;
    EXPECT_EQ(units, k.units) << k.difficulty << "+" << k.r3;
    EXPECT_EQ(province_cell(22, 32).army >> 4, 0);  // Wheat
    EXPECT_EQ(load_i32(commodities[0].province_output), k.units.back());
    EXPECT_EQ(province_cell(21, 31).code, province_cell(20, 30).code);  // the whole block
    EXPECT_EQ(province_cell(20, 30).sprite, 4 * k.levels.back());
  }
}

TEST_F(ProvinceGrowth, AMineTakesTheProvincesMineGood) {
  // The two provinces are looked up in the goods tables, so the test does not depend on which
  // province has mines.
  int32_t with = 0, without = 0;
  while (!is_good(province_goods_lists[size_t(with)][MINE_GOOD])) ++with;
  while (without < PROVINCE_COUNT && is_good(province_goods_lists[size_t(without)][MINE_GOOD])) ++without;
  ASSERT_LT(without, PROVINCE_COUNT) << "the tables hold a province without mines";
  for (int32_t p : {with, without}) {
    reset_province_map();
    std::memset(commodities, 0, sizeof commodities);
    current_province = p;
    lay_farm();
    // The mine replaces the farm but keeps its camps and warehouse. It climbs to level 1 in both
    // provinces, as growth needs staffing and a link, not a good.
    put_block(20, 30, ProvinceCode::MINE_FIRST, 0, 0, LINKED);
    grow_month();
    const int32_t good = province_goods_lists[size_t(p)][MINE_GOOD];
    EXPECT_EQ(province_cell(20, 30).code, ProvinceCode::MINE_FIRST + 1) << p;
    if (is_good(good)) {
      EXPECT_EQ(province_cell(20, 30).army, good << 4);
      EXPECT_EQ(province_cell(22, 32).army, good << 4 | 3);
      EXPECT_EQ(load_i32(commodities[good].province_output), 3);
    } else {
      // The mend: no mine good stores nothing and counts nothing, not three units of Wheat.
      EXPECT_EQ(province_cell(20, 30).army, 0);
      EXPECT_EQ(province_cell(22, 32).army, 0);
      for (const CommodityRecord& line : commodities) EXPECT_EQ(load_i32(line.province_output), 0);
    }
  }
  // A quarry keeps the good it already has.
  reset_province_map();
  lay_farm();
  // The current province is still the one without a mine good, and the quarry's good 9 comes from
  // its own byte 7.
  put_block(20, 30, ProvinceCode::QUARRY_FIRST, 0, 9 << 4, LINKED);
  grow_month();
  EXPECT_EQ(province_cell(20, 30).army >> 4, 9);
  EXPECT_EQ(province_cell(22, 32).army, 9 << 4 | 3);
}

// Byte 7 of a town holds the part in bits 0 and 1, the trade counter in bits 2 to 4 and the side
// in bits 5 and 6. The counter falls first and then sets the target, so 3 aims at 2. At 0 it stays
// there and does not wrap to 7.
TEST_F(ProvinceGrowth, TownsFollowTheirTradeCounters) {
  struct Case {
    uint8_t counter, side;
    uint8_t draw, route_mark;
    int32_t good;
    int32_t level, units, counter_after;
  } cases[] = {
      {5, 1, LINKED, 0, 12, 1, 3, 4},              // target min(4, 3)
      {3, 2, LINKED, THROUGH_WALL, 13, 1, 1, 2},   // 2 - 1 behind a wall
      {3, 0, 0, 0, 12, 0, 0, 2},                   // not linked: target 0, the counter still falls
      {0, 3, LINKED, 0, 12, 0, 0, 0},
      {4, 1, LINKED, 0, NO_GOOD, 1, 0, 3},         // nothing enters over that side: nothing stored
  };
  for (const Case& k : cases) {
    reset_province_map();
    // All four sides bring the same good, so the expected stock does not depend on which side a
    // number stands for.
    exit_goods_north = exit_goods_east = exit_goods_south = exit_goods_west = k.good;
    put_block(30, 50, ProvinceCode::TOWN_FIRST, 0, uint8_t(k.side << 5 | k.counter << 2), k.draw);
    province_cell(30, 50).route_mark = k.route_mark;
    put(32, 52, ProvinceCode::WAREHOUSE, 11);
    grow_month();
    const ProvinceCell& town = province_cell(30, 50);
    EXPECT_EQ(town.code - ProvinceCode::TOWN_FIRST, k.level) << int(k.counter);
    EXPECT_EQ((town.army >> 2) & 7, k.counter_after);
    EXPECT_EQ((town.army >> 5) & 3, k.side);
    EXPECT_EQ(province_cell(32, 52).army & 15, k.units);
    if (k.units) {
      EXPECT_EQ(province_cell(32, 52).army >> 4, k.good);
    }
  }
}

TEST_F(ProvinceGrowth, BorderTownsNoteTheirShipyardAndTradeEveryOtherMonth) {
  for (int32_t cycle : {0, 1}) {
    for (bool shipyard : {false, true}) {
      reset_province_map();
      // The shipyard bit 0x80 starts out opposite to the truth, so the growth has to set it in one
      // case and clear it in the other. The counter starts at 3 and falls only with month_cycle4
      // at 1, while the town gains its level in both months.
      put_block(30, 50, ProvinceCode::BORDER_TOWN_FIRST, 0, uint8_t(0x80 * !shipyard | 3 << 2), LINKED);
      if (shipyard) put(29, 52, ProvinceCode::SHIPYARD_FIRST, 0);
      month_cycle4 = cycle;
      grow_month();
      const ProvinceCell& town = province_cell(30, 50);
      EXPECT_EQ((town.army & 0x80) != 0, shipyard);
      EXPECT_EQ((town.army >> 2) & 7, cycle ? 2 : 3);
      EXPECT_EQ(town.code - ProvinceCode::BORDER_TOWN_FIRST, 1);
    }
  }
}

TEST_F(ProvinceGrowth, OnlyAnchorsGrowAndOnlyInTheirBand) {
  put(5, 25, ProvinceCode::TOWN_SITE, 50, 1, LINKED);  // byte 7 is not an anchor's
  put(6, 25, ProvinceCode::TOWN_SITE, 50, 0, LINKED);
  put(7, 5, ProvinceCode::TOWN_SITE, 50, 0, LINKED);   // another band
  population = 100;
  plan_row = 20;
  // Only rows 20 to 39 are visited, so the linked anchor in row 5 keeps its sprite.
  evolve_province_rows(20);
  EXPECT_EQ(province_cell(5, 25).sprite, 50);
  EXPECT_EQ(province_cell(6, 25).sprite, 51);
  EXPECT_EQ(province_cell(7, 5).sprite, 50);
}

// The farm, the city and the town site would each grow in a normal province. Comparing the whole
// map byte by byte also catches a change to camps, stock or marks.
TEST_F(ProvinceGrowth, ACityOnlyProvinceNeverChanges) {
  settings.city_only_mode = 1;
  lay_farm();
  put_block(10, 10, ProvinceCode::CITY, 0);
  put(7, 45, ProvinceCode::TOWN_SITE, 50, 0, LINKED);
  population = 5000;
  std::vector<uint8_t> before(reinterpret_cast<uint8_t*>(province_map),
                              reinterpret_cast<uint8_t*>(province_map) + sizeof province_map);
  for (int m = 0; m < 3; ++m) grow_month();
  EXPECT_EQ(std::memcmp(before.data(), province_map, sizeof province_map), 0);
  for (const CommodityRecord& line : commodities) EXPECT_EQ(load_i32(line.province_output), 0);
}

}  // namespace
