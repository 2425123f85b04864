// SPDX-License-Identifier: MIT
// The empire of provinces: the choice of postings, the rival general's annexations, the chosen
// province's trade and auxiliaries, and the monthly tally of the warehouses. The tables of
// neighbours, goods and auxiliaries are the game's own, so the expectations are read from them.
#include "game/sim/empire.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/call_log.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/map_codes.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sound/music_moods.h"
#include "tests/month/month_fixture.h"
#include "tests/support/posted_messages.h"

namespace {

using Empire = MonthTest;
using State = uint8_t;
constexpr State FOREIGN = EmpireProvinceState::FOREIGN;
constexpr State SELECTABLE = EmpireProvinceState::SELECTABLE;
constexpr State ROMAN = EmpireProvinceState::ROMAN;

// Filling with memset works because a state is a single byte. The dates of conquest are left as
// they were.
void make_roman(std::initializer_list<int32_t> provinces) {
  std::memset(province_states, FOREIGN, sizeof province_states);
  for (int32_t p : provinces) province_states[p] = ROMAN;
}

// A neighbour number from PROVINCE_COUNT up is no province, though it still has a row in the goods
// lists, so it may be used to look up goods but not states.
bool real(int32_t neighbour) { return neighbour < PROVINCE_COUNT; }

// The neighbours keep the order of their sides, which the tests rely on when they take the first
// one or count pairs.
std::vector<int32_t> real_neighbours(int32_t p) {
  std::vector<int32_t> list;
  for (uint8_t n : province_neighbours[p])
    if (real(n)) list.push_back(n);
  return list;
}

int32_t status_of(int32_t good) { return load_i32(commodities[good].status); }

TEST_F(Empire, TheTablesDescribeAConnectedEmpire) {
  std::set<int32_t> reached = {0};
  std::vector<int32_t> open = {0};
  // Sides run round the compass, with 1 for east and 3 for west. If n lies on side 1 of p, then p
  // must lie on side 3 of n.
  constexpr int32_t OPPOSITE[4] = {2, 3, 0, 1};
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    for (int32_t side = 0; side < 4; ++side) {
      const int32_t n = province_neighbours[p][side];
      ASSERT_LT(n, PROVINCE_GOODS_ROWS) << p;
      if (real(n)) {
        EXPECT_EQ(province_neighbours[n][OPPOSITE[side]], p) << p << " side " << side;
      }
    }
    int32_t goods = 0;
    // is_good yields 0 or 1, so the sum is the number of usable goods among the nine entries.
    for (int32_t e = 0; e < 9; ++e) goods += is_good(province_goods_lists[size_t(p)][size_t(e)]);
    EXPECT_GE(goods, 4) << "province " << p << " fills its four trade partners";
    for (uint8_t g : province_goods_lists[size_t(p)]) EXPECT_LE(g, NO_GOOD) << p;
    const ProvinceStartRecord& r = province_start_records[p];
    // People 0 means that the province offers no auxiliaries, so its remaining fields are not
    // checked.
    if (r.people == 0) continue;
    ASSERT_GE(r.people, 0);
    ASSERT_LT(r.people, PEOPLE_COUNT);
    ASSERT_GE(r.troop_class, 0);
    ASSERT_LE(r.troop_class, 3);
    EXPECT_NE(NationTroopTypes[people_nations[r.people]][r.troop_class], 0) << "province " << p << " offers troops its people has";
  }
  // Walks the map from province 0. A province is queued only when insert reports it as new, which
  // ends the loop despite the borders running both ways. Reaching all of them proves that no
  // province is cut off.
  while (!open.empty()) {
    const int32_t p = open.back();
    open.pop_back();
    for (int32_t n : real_neighbours(p))
      if (reached.insert(n).second) open.push_back(n);
  }
  EXPECT_EQ(reached.size(), size_t(PROVINCE_COUNT));
}

TEST_F(Empire, ANewCareerOwnsTheHomeProvinceAlone) {
  make_roman({3, 17});
  // A date left from an earlier career; it has to be cleared along with the Roman state of
  // provinces 3 and 17.
  province_conquest_dates[3] = 4;
  mark_home_province();
  EXPECT_EQ(province_states[0], ROMAN);
  EXPECT_EQ(province_conquest_dates[0], HOME_PROVINCE_DATE);
  for (int32_t p = 1; p < PROVINCE_COUNT; ++p) EXPECT_EQ(province_states[p], FOREIGN) << p;
  EXPECT_EQ(province_conquest_dates[3], 0);
}

TEST_F(Empire, APostingIsOfferedBesideEachRomanProvince) {
  // A province with two Roman neighbours is selectable and counts twice.
  int32_t p = 0;
  while (real_neighbours(p).size() < 2) ++p;
  const int32_t a = real_neighbours(p)[0], b = real_neighbours(p)[1];
  make_roman({a, b});
  province_states[p] = SELECTABLE;  // an offer of the last posting is withdrawn first
  governor_rank = 3;
  settings.skill_level = 2;
  expansion_timer = 17;
  reset_empire_provinces();
  EXPECT_EQ(rival_campaigns_left, 2);
  EXPECT_EQ(expansion_timer, 0);
  int32_t pairs = 0;
  for (int32_t q = 0; q < PROVINCE_COUNT; ++q) {
    int32_t roman_neighbours = 0;
    // The comparison adds 1 for each Roman neighbour, so a province between a and b gets 2.
    for (int32_t n : real_neighbours(q)) roman_neighbours += n == a || n == b;
    // Provinces from 36 up are the frontier, which a governor of rank 3 is not offered.
    const bool offered = q != a && q != b && roman_neighbours > 0 && q < 36;
    if (offered) pairs += roman_neighbours;
    EXPECT_EQ(province_states[q], q == a || q == b ? ROMAN : offered ? SELECTABLE : FOREIGN) << q;
  }
  EXPECT_EQ(province_states[p], SELECTABLE);
  // The count is of pairs of a province and a Roman neighbour, not of provinces: p alone adds 2 to
  // it.
  EXPECT_EQ(selectable_province_count, pairs);
}

TEST_F(Empire, TheFrontierIsOfferedOnlyAtTheTopRank) {
  int32_t frontier = 36;
  while (real_neighbours(frontier).empty() || real_neighbours(frontier)[0] >= 36) ++frontier;
  ASSERT_LT(frontier, PROVINCE_COUNT);
  const int32_t neighbour = real_neighbours(frontier)[0];
  for (int32_t rank : {9, 10}) {
    // Laid again for each rank, so the offer seen at rank 10 cannot stem from an earlier round.
    make_roman({neighbour});
    governor_rank = rank;
    reset_empire_provinces();
    EXPECT_EQ(province_states[frontier], rank == 10 ? SELECTABLE : FOREIGN) << rank;
  }
}

TEST_F(Empire, AProvinceIsReachableWhenRomanOrBesideRome) {
  const int32_t p = 1, n = real_neighbours(1)[0];
  make_roman({n});
  EXPECT_EQ(province_is_reachable(n), 1);
  EXPECT_EQ(province_is_reachable(p), 1);
  make_roman({});
  EXPECT_EQ(province_is_reachable(p), 0);
  // 44 is the first number past the last province. Numbers out of range are answered with 0
  // instead of being looked up.
  for (int32_t bad : {-1, 44, 47, 1000}) EXPECT_EQ(province_is_reachable(bad), 0) << bad;
}

// Every province Roman but the given ones, so the candidate pairs are exactly their real neighbours.
void leave_foreign(std::initializer_list<int32_t> provinces) {
  std::memset(province_states, ROMAN, sizeof province_states);
  for (int32_t p : provinces) province_states[p] = FOREIGN;
}

TEST_F(Empire, TheRivalAnnexesTheKthPairOnceTheTimerIsRun) {
  int32_t three = 0;
  while (real_neighbours(three).size() != 3) ++three;
  ASSERT_LT(three, PROVINCE_COUNT);
  // Any later province with a neighbour will do. Its pairs come after the three of the first, so
  // pair number 3, counted from 0, is its first one.
  int32_t later = three + 1;
  while (real_neighbours(later).empty()) ++later;
  const int32_t first_pairs = int32_t(real_neighbours(three).size());
  struct Case {
    std::initializer_list<int32_t> foreign;
    int32_t timer, campaigns, k, annexed;  // -1 none
  } cases[] = {
      {{three}, 30, 1, 5, -1},       // five pairs would be needed; the timer keeps counting
      {{three}, 30, 1, 2, three},    // the third pair
      {{three}, 28, 1, 0, -1},       // the timer reaches 29 only
      {{three}, 29, 1, 0, three},    // and 30 here
      {{three}, 40, 0, 0, -1},       // no campaigns left
      {{three, later}, 30, 2, first_pairs, later},  // pairs in province order
  };
  for (const Case& k : cases) {
    leave_foreign(k.foreign);
    expansion_timer = k.timer;
    rival_campaigns_left = k.campaigns;
    // For k 2 this is 42, whose low three bits are 2 again; the 40 shows that the higher bits are
    // ignored.
    random7 = 8 * 5 + k.k;  // only its low three bits count
    // The value from which the timer restarts after an annexation, checked as 6 below.
    random3 = 6;
    take_posted_kinds();
    music_mood = 0;
    expand_empire();
    for (int32_t p : k.foreign) EXPECT_EQ(province_states[p], p == k.annexed ? ROMAN : FOREIGN) << p;
    if (k.annexed < 0) {
      EXPECT_EQ(expansion_timer, k.timer + 1);
      EXPECT_EQ(rival_campaigns_left, k.campaigns);
      EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{});
      // Without an annexation there is no date, message or mood to check; the timer has merely
      // moved on by one and the campaigns are untouched.
      continue;
    }
    EXPECT_EQ(province_conquest_dates[k.annexed], TAKEN_BY_RIVAL);
    EXPECT_EQ(rival_campaigns_left, k.campaigns - 1);
    EXPECT_EQ(expansion_timer, 6);
    EXPECT_EQ(take_posted_kinds(), std::vector<int32_t>{0x64});  // "The Empire Expands!"
    EXPECT_EQ(music_mood, 11);
  }
}

TEST_F(Empire, TheRivalRestsInCityOnlyGamesAndAtTheTopRank) {
  for (int32_t city_only : {0, 1}) {
    leave_foreign({1});
    settings.city_only_mode = uint8_t(city_only);
    // Each round has one reason to rest: rank 10 in a full game, then the city-only game at rank
    // 0. Everything else is ready for an annexation, and the timer must not even count.
    governor_rank = city_only ? 0 : 10;
    expansion_timer = 30;
    rival_campaigns_left = 1;
    random7 = 0;
    expand_empire();
    EXPECT_EQ(expansion_timer, 30);
    EXPECT_EQ(province_states[1], FOREIGN);
  }
}

TEST_F(Empire, TheChosenProvinceTradesWithItsPartnersAndNeighbours) {
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    std::memset(commodities, 0, sizeof commodities);
    // All provinces start as offers, so the check below shows that choosing one withdraws the
    // others.
    std::memset(province_states, SELECTABLE, sizeof province_states);
    current_province = p;
    exit_kind_east = 1;  // the east exit is a sea lane
    setup_chosen_province();
    EXPECT_EQ(province_states[p], ROMAN);
    EXPECT_EQ(province_states[(p + 1) % PROVINCE_COUNT], FOREIGN);
    std::vector<int32_t> partners;
    // The partners are the first four usable entries in list order, with entries that are no good
    // skipped.
    for (int32_t e = 0; e < 9 && partners.size() < 4; ++e)
      if (is_good(province_goods_lists[size_t(p)][size_t(e)])) partners.push_back(province_goods_lists[size_t(p)][size_t(e)]);
    std::set<int32_t> supplied(partners.begin(), partners.end());
    for (int32_t s = 0; s < 4; ++s) {
      EXPECT_EQ(trade_slots[s].good, partners[size_t(s)]) << p;
      EXPECT_EQ(trade_slots[s].route, 0);
    }
    for (int32_t side = 0; side < 4; ++side) {
      const int32_t good = province_goods_lists[province_neighbours[p][side]][MAIN_GOOD];
      // Slots 0 to 3 belong to the partners and 4 to 7 to the neighbours by side, so the east is
      // slot 5. Its route is 2 for a sea lane, where the other sides have 1 for land.
      const TradeSlot& slot = trade_slots[4 + side];
      if (!is_good(good)) {
        EXPECT_EQ(slot.good, NO_GOOD) << p;  // the sea sells nothing: the slot stays empty
        continue;
      }
      supplied.insert(good);
      EXPECT_EQ(slot.good, good) << p << " side " << side;
      EXPECT_EQ(slot.route, side == 1 ? 2 : 1);
    }
    // A good has status 1 if a partner or a neighbour supplies it, however many do, which is why
    // the expected goods are gathered in a set.
    for (int32_t g = 0; g < GOOD_COUNT; ++g) EXPECT_EQ(status_of(g), supplied.count(g) ? 1 : 0) << p << " good " << g;
  }
}

TEST_F(Empire, ANeighbourWithoutAGoodFillsNoSlot) {
  // The mend: a goods-list entry of 16 indexes no ledger line and is never taken as good 0.
  int32_t p = 0, side = 0;
  while (p < PROVINCE_COUNT && is_good(province_goods_lists[province_neighbours[p][side]][MAIN_GOOD])) {
    // Steps through the four sides and moves to the next province when the side wraps round to 0.
    // The bound on p is tested first, so the tables are not read past the last province.
    side = (side + 1) & 3;
    if (side == 0) ++p;
  }
  ASSERT_LT(p, PROVINCE_COUNT) << "the tables name a neighbour that sells nothing";
  current_province = p;
  setup_chosen_province();
  EXPECT_EQ(trade_slots[4 + side].good, NO_GOOD);
  EXPECT_EQ(trade_slots[4 + side].route, 0);
}

TEST_F(Empire, TheAuxiliariesOnOfferComeFromTheProvincesPeople) {
  // Both tables are indexed by troop class: classes 0 and 3 may shoot, and class 0 has no frame
  // delay.
  constexpr int32_t DELAY[4] = {0, 3, 2, 2}, SHOOTS[4] = {1, 0, 0, 1};
  std::set<int32_t> classes;
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    current_province = p;
    // A leftover from the last province; choosing a new one must set it back to 0.
    auxiliaries_hired = 150;
    setup_chosen_province();
    const ProvinceStartRecord& r = province_start_records[p];
    EXPECT_EQ(auxiliaries_hired, 0);
    EXPECT_EQ(auxiliary_people, r.people);
    if (r.people == 0) {
      EXPECT_EQ(auxiliaries_offered, 0) << p;
      continue;
    }
    classes.insert(r.troop_class);
    const int32_t nation = people_nations[r.people];
    EXPECT_EQ(auxiliary_nation, nation);
    EXPECT_EQ(auxiliary_class, r.troop_class);
    EXPECT_EQ(auxiliaries_offered, r.offered);
    EXPECT_EQ(auxiliary_cost, r.cost);
    EXPECT_EQ(auxiliary_troop_kind, NationTroopTypes[nation][r.troop_class]);
    EXPECT_EQ(auxiliary_frame_delay, DELAY[r.troop_class]) << p;
    EXPECT_EQ(auxiliaries_may_shoot, SHOOTS[r.troop_class]) << p;
  }
  // Without this, a class missing from the records would leave its entries in DELAY and SHOOTS
  // unchecked.
  EXPECT_EQ(classes.size(), 4u) << "every class is offered somewhere";
}

TEST_F(Empire, ACityOnlyGameHasNoPartnersAndNoAuxiliaries) {
  settings.city_only_mode = 1;
  current_province = 1;
  auxiliaries_hired = 100;
  // Set beforehand so that a city-only game has to clear the offer itself and not merely leave it
  // alone.
  auxiliaries_offered = 100;
  setup_chosen_province();
  EXPECT_EQ(province_states[1], ROMAN);
  EXPECT_EQ(auxiliaries_hired, 0);
  EXPECT_EQ(auxiliaries_offered, 0);
  for (const TradeSlot& slot : trade_slots) EXPECT_EQ(slot.good, NO_GOOD);
  for (int32_t g = 0; g < GOOD_COUNT; ++g) EXPECT_EQ(status_of(g), 0);
}

TEST_F(Empire, ADamagedProvinceNumberReadsTheTablesInRange) {
  for (int32_t bad : {-5, 44, 99999}) {
    current_province = bad;
    setup_chosen_province();
    // A negative number is read as province 0 and one past the end as the last, number 43, for
    // both the state and the people.
    const int32_t row = bad < 0 ? 0 : PROVINCE_COUNT - 1;
    EXPECT_EQ(province_states[row], ROMAN) << bad;
    EXPECT_EQ(auxiliary_people, province_start_records[row].people) << bad;
  }
}

// ---- The tally ----

void put_warehouse(int32_t x, int32_t y, int32_t good, int32_t units) {
  ProvinceCell& c = province_cell(x, y);
  c = {};
  c.code = ProvinceCode::WAREHOUSE;
  c.flags = ProvinceFlag::SITE;
  // The good takes the high half of the byte and the units the low half: good 6 with 2 units is
  // 0x62. Units must stay within 0 to 15, or they would change the good.
  c.army = uint8_t(good << 4 | units);
}

void want(int32_t good, int32_t businesses) {
  store_i32(commodities[good].businesses, businesses);
  // Before any delivery the demand equals the number of businesses, as the monthly census leaves
  // it.
  store_i32(commodities[good].wanted, businesses);
}

TEST_F(Empire, WarehousesServeTheCitysDemandInMapOrder) {
  struct Case {
    int32_t businesses, first_units, second_units;
    int32_t delivered, first_left, second_left, supply;
  } cases[] = {
      {3, 2, 2, 3, 0, 1, 100},   // the first empties, the second keeps one
      {5, 2, 2, 4, 0, 0, 80},
      {0, 2, 15, 0, 2, 15, 0},   // no businesses: nothing moves
      {1, 0, 3, 1, 0, 2, 100},   // an empty warehouse serves nothing
  };
  for (const Case& k : cases) {
    reset_province_map();
    std::memset(commodities, 0, sizeof commodities);
    // This one is placed first and lies further left, yet is served second, because its row 10
    // comes after row 3.
    put_warehouse(40, 10, 6, k.second_units);  // a later row, served second
    put_warehouse(50, 3, 6, k.first_units);
    want(6, k.businesses);
    // The tally has to replace this figure; adding to it would give 12 in the first case.
    store_i32(commodities[6].delivered, 9);  // last month's
    tally_province_goods();
    const CommodityRecord& line = commodities[6];
    EXPECT_EQ(load_i32(line.delivered), k.delivered) << k.businesses;
    EXPECT_EQ(load_i32(line.held), k.first_left + k.second_left);
    EXPECT_EQ(load_i32(line.wanted), k.businesses - k.delivered);
    // An empty warehouse is counted too, so the number stays 2 in every case.
    EXPECT_EQ(load_i32(line.warehouse_cells), 2);
    EXPECT_EQ(load_i32(line.supply_percent), k.supply);
    EXPECT_EQ(status_of(6), 2);
    EXPECT_EQ(province_cell(50, 3).army, 6 << 4 | k.first_left);
    EXPECT_EQ(province_cell(40, 10).army, 6 << 4 | k.second_left);
    EXPECT_EQ(province_cell(50, 3).sprite, 11 + k.first_left);
    // The sprite follows the units left, 11 for an empty warehouse and 13 for two units. A full
    // one with 15 breaks the row and has sprite 36, not 26.
    EXPECT_EQ(province_cell(40, 10).sprite, k.second_left == 15 ? 36 : 11 + k.second_left);
    EXPECT_TRUE(province_cell(40, 10).draw & 1);
  }
}

TEST_F(Empire, AGoodOnlyAPartnerSuppliesHasNoSupplyYet) {
  current_province = 0;
  setup_chosen_province();
  const int32_t good = trade_slots[0].good;
  want(good, 2);
  tally_province_goods();
  // Status 1 says that the good can be traded for. It takes a warehouse holding the good to raise
  // it to 2, as in the test above, and until then the supply is 0.
  EXPECT_EQ(status_of(good), 1);
  EXPECT_EQ(load_i32(commodities[good].supply_percent), 0);
  EXPECT_EQ(load_i32(commodities[good].warehouse_cells), 0);
}

TEST_F(Empire, ACityOnlyGameTradesAtFixedSupplies) {
  settings.city_only_mode = 1;
  put_warehouse(5, 5, 2, 7);
  want(2, 4);
  tally_province_goods();
  constexpr int32_t SUPPLY[GOOD_COUNT] = {100, 100, 90, 90, 50, 50, 80, 80, 70, 70, 100, 100, 40, 40, 60, 60};
  for (int32_t g = 0; g < GOOD_COUNT; ++g) {
    // The supplies are the ones a new city-only province starts with, and neither the warehouse of
    // good 2 nor its demand of 4 changes them.
    EXPECT_EQ(load_i32(commodities[g].supply_percent), SUPPLY[g]) << g;
    EXPECT_EQ(status_of(g), g % 2 ? 2 : 0) << g;
  }
  EXPECT_EQ(province_cell(5, 5).army, 2 << 4 | 7);  // the warehouses are not read
  EXPECT_EQ(load_i32(commodities[2].delivered), 0);
}

}  // namespace
