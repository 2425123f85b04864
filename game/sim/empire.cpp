// SPDX-License-Identifier: MIT
// The empire of provinces, the rival general, the chosen province's trade and auxiliaries, and
// the monthly tally of the province's warehouses against the city's demand.
#include "game/sim/empire.h"

#include <algorithm>
#include <cstring>

#include "game/battle/battle_records.h"
#include "game/battle/invasions.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"

// Keeps a small state per province and derives the rest of the empire from it: a province borders
// the empire when one of its four neighbours is Roman. Between postings the bordering provinces
// are marked selectable; once one is chosen, its setup makes it Roman, withdraws the other offers
// and fills the trade slots and the auxiliaries' terms. During a posting, the monthly expansion
// turns bordering provinces Roman for the rival, and the tally moves stock from warehouse cells
// into the goods ledger. A city-only game skips the rival and the warehouses and gets fixed
// supplies.
uint8_t province_states[PROVINCE_STATE_SLOTS];
int32_t province_conquest_dates[PROVINCE_DATE_SLOTS];
CommodityRecord commodities[GOOD_COUNT];
TradeAndRoutes trade_and_routes;
const int32_t rival_campaigns_by_difficulty[5] = {0, 0, 2, 1, 1};

int32_t city_province_x = 0;
int32_t city_province_y = 0;
int32_t current_province = 0;
int32_t expansion_timer = 0;
int32_t rival_campaigns_left = 0;
int32_t selectable_province_count = 0;
int32_t auxiliary_people = 0;
int32_t auxiliaries_offered = 0;
int32_t auxiliary_nation = 0;
int32_t auxiliary_class = 0;
int32_t auxiliary_troop_kind = 0;
int32_t auxiliary_frame_delay = 0;
int32_t auxiliaries_may_shoot = 0;
int32_t auxiliaries_hired = 0;
int32_t auxiliary_cost = 0;

namespace {

constexpr int32_t EMPIRE_EXPANDS = 0x64;
constexpr int32_t EXPANSION_MONTHS = 30;
constexpr int32_t TOP_RANK = 10;
constexpr int32_t FRONTIER_FIRST = 36;  // provinces offered only at the top rank
constexpr int32_t PARTNER_SLOTS = 4;
constexpr int32_t PARTNER_ENTRIES = 9;  // entries 0..8 of a goods list name the partners' goods
constexpr int32_t STATUS_SUPPLIED = 1, STATUS_IN_WAREHOUSES = 2;

// A province's frame delay and whether it shoots, by auxiliary class.
constexpr int32_t FRAME_DELAY_BY_CLASS[4] = {0, 3, 2, 2};
constexpr int32_t SHOOTS_BY_CLASS[4] = {1, 0, 0, 1};

// The range check makes the off-map neighbours 44..47 count as not Roman, so callers can pass
// entries of province_neighbours unchecked.
bool is_roman(int32_t province) {
  return province >= 0 && province < PROVINCE_COUNT && province_states[province] == EmpireProvinceState::ROMAN;
}

// Good g reached the province: its line says it is supplied. A good of 16 reaches nothing.
void mark_supplied(int32_t good) {
  if (is_good(good)) store_i32(commodities[good].status, STATUS_SUPPLIED);
}

// Without a good, the slot stays as setup_chosen_province cleared it, NO_GOOD with route 0.
void fill_trade_slot(int32_t slot, int32_t good, int32_t route) {
  if (!is_good(good)) return;
  trade_slots[slot].good = good;
  trade_slots[slot].route = route;
  mark_supplied(good);
}

// The caller must have checked that a campaign is left, since the count drops here without a test.
void annex(int32_t province) {
  push_message(EMPIRE_EXPANDS, 0, 11);
  --rival_campaigns_left;
  province_states[province] = EmpireProvinceState::ROMAN;
  province_conquest_dates[province] = TAKEN_BY_RIVAL;
  expansion_timer = random3;  // the next annexation comes 23..30 months later
}

void offer_auxiliaries(const ProvinceStartRecord& record) {
  auxiliary_people = record.people;
  // With no people on offer, the nation, class and cost keep their former values, so
  // auxiliaries_offered has to be read before them.
  if (auxiliary_people == 0) {
    auxiliaries_offered = 0;
    return;
  }
  auxiliary_class = table_row(record.troop_class, 0, 3);
  auxiliary_nation = people_nations[table_row(auxiliary_people, 0, PEOPLE_COUNT - 1)];
  auxiliaries_offered = record.offered;
  auxiliary_cost = record.cost;
  auxiliary_troop_kind = NationTroopTypes[auxiliary_nation][auxiliary_class];
  auxiliary_frame_delay = FRAME_DELAY_BY_CLASS[auxiliary_class];
  auxiliaries_may_shoot = SHOOTS_BY_CLASS[auxiliary_class];
}

// One warehouse serves what the city still wants of its good, and shows what it keeps.
void serve_from_warehouse(ProvinceCell& cell, int32_t offset) {
  // The army byte packs the good in the high four bits and the units in the low four: 0x35 is 5
  // units of good 3. Either half is 0..15, so the good always fits the ledger.
  const int32_t good = cell.army >> 4, units = cell.army & 15;
  CommodityRecord& line = commodities[good];
  // Empty warehouses are counted too.
  store_i32(line.warehouse_cells, load_i32(line.warehouse_cells) + 1);
  if (units > 0) {
    store_i32(line.status, STATUS_IN_WAREHOUSES);
    // A negative want is taken as 0; otherwise given would be negative and the warehouse would
    // gain units.
    const int32_t wanted = std::max(0, load_i32(line.wanted));
    const int32_t given = std::min(wanted, units);
    store_i32(line.delivered, load_i32(line.delivered) + given);
    store_i32(line.wanted, wanted - given);
    store_i32(line.held, load_i32(line.held) + units - given);
    // What remains is 0..15 and fits the low bits. With 0x35 and 2 wanted, 2 are delivered, wanted
    // falls to 0, held grows by 3 and the cell becomes 0x33.
    cell.army = uint8_t(good << 4 | (units - given));
  }
  stamp_province_block(ProvinceCode::WAREHOUSE, warehouse_sprite(cell.army), 1, offset);
}

}  // namespace

int32_t province_row(int32_t province) { return table_row(province, 0, PROVINCE_COUNT - 1); }

void mark_home_province() {
  // A new career owns nothing of the one before it.
  std::memset(province_states, 0, sizeof province_states);
  std::memset(province_conquest_dates, 0, sizeof province_conquest_dates);
  province_states[0] = EmpireProvinceState::ROMAN;
  province_conquest_dates[0] = HOME_PROVINCE_DATE;
}

// Roman provinces carry over from posting to posting; the first loop drops all other marks so that
// the second can offer provinces afresh from the present borders.
void reset_empire_provinces() {
  rival_campaigns_left = rival_campaigns_by_difficulty[skill_row()];
  expansion_timer = 0;
  selectable_province_count = 0;
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p)
    if (!is_roman(p)) province_states[p] = EmpireProvinceState::FOREIGN;
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    if (is_roman(p) || (p >= FRONTIER_FIRST && governor_rank != TOP_RANK)) continue;
    for (uint8_t neighbour : province_neighbours[p]) {
      if (!is_roman(neighbour)) continue;
      province_states[p] = EmpireProvinceState::SELECTABLE;
      ++selectable_province_count;
    }
  }
}

// Works from the Roman states alone, so it still answers after the selectable marks are withdrawn,
// and it ignores the rank limit on the frontier provinces.
int32_t province_is_reachable(int32_t province) {
  if (province < 0 || province >= PROVINCE_COUNT) return 0;
  if (is_roman(province)) return 1;
  for (uint8_t neighbour : province_neighbours[province])
    if (is_roman(neighbour)) return 1;
  return 0;
}

void expand_empire() {
  if (city_only_game() || governor_rank == TOP_RANK) return;
  // The timer runs on even when no campaign is left; the bound keeps it from overflowing.
  if (expansion_timer < INT32_MAX) ++expansion_timer;
  if (expansion_timer < EXPANSION_MONTHS || rival_campaigns_left <= 0) return;
  // Picks border number k, 0..7, among the pairs of a non-Roman province and a Roman neighbour, in
  // province order. If province 1 has two such borders and province 4 the next, k = 2 takes
  // province 4. More Roman neighbours mean more chances. With k or fewer pairs nothing is annexed,
  // and the timer stays due for another draw next month.
  const int32_t k = random7 & 7;
  int32_t pair = 0;
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p) {
    if (is_roman(p)) continue;
    for (uint8_t neighbour : province_neighbours[p]) {
      if (!is_roman(neighbour)) continue;
      if (pair++ == k) {
        annex(p);
        return;
      }
    }
  }
}

void setup_chosen_province() {
  const int32_t province = province_row(current_province);
  province_states[province] = EmpireProvinceState::ROMAN;
  for (int32_t p = 0; p < PROVINCE_COUNT; ++p)
    if (province_states[p] == EmpireProvinceState::SELECTABLE) province_states[p] = EmpireProvinceState::FOREIGN;
  // Clearing all eight slots first lets a repeated call end with the same slots.
  for (TradeSlot& slot : trade_slots) slot = {NO_GOOD, 0, {}};
  if (city_only_game()) {
    auxiliaries_hired = 0;
    auxiliary_people = 0;
    auxiliaries_offered = 0;
    return;
  }

  const ProvinceGoods& goods = province_goods_lists[size_t(province)];
  int32_t filled = 0;
  // Goods are packed without gaps: a list starting 3, 16, 16, 5 puts good 3 in slot 0 and good 5
  // in slot 1. The scan ends at four partners.
  for (int32_t e = 0; e < PARTNER_ENTRIES && filled < PARTNER_SLOTS; ++e) {
    if (!is_good(goods[size_t(e)])) continue;
    fill_trade_slot(filled++, goods[size_t(e)], 0);
  }
  // These slots are not packed: the slot number gives the direction, so a neighbour without a good
  // leaves its own slot empty. Lands 44..47 have rows in the goods lists as well.
  for (int32_t side = 0; side < 4; ++side) {
    const uint8_t neighbour = province_neighbours[province][side];
    const int32_t route = exit_kind_on(side) == 0 ? 1 : 2;
    fill_trade_slot(PARTNER_SLOTS + side, province_goods_lists[neighbour][MAIN_GOOD], route);
  }

  auxiliaries_hired = 0;
  offer_auxiliaries(province_start_records[province]);
}

void supply_city_only_goods() {
  constexpr int32_t SUPPLY_PERCENT[GOOD_COUNT] = {100, 100, 90, 90, 50, 50, 80, 80, 70, 70, 100, 100, 40, 40, 60, 60};
  for (int32_t g = 0; g < GOOD_COUNT; ++g) {
    store_i32(commodities[g].status, g % 2 == 1 ? STATUS_IN_WAREHOUSES : 0);
    store_i32(commodities[g].supply_percent, SUPPLY_PERCENT[g]);
  }
}

void tally_province_goods() {
  if (city_only_game()) {
    supply_city_only_goods();
    return;
  }
  // The warehouses add to these three sums, so they start from 0. The wanted units are not
  // cleared: they are the demand the warehouses draw down.
  for (CommodityRecord& line : commodities) {
    store_i32(line.warehouse_cells, 0);
    store_i32(line.held, 0);
    store_i32(line.delivered, 0);
  }
  // Warehouses serve in map order, so once a good's demand is met the later ones keep their stock.
  for (int32_t i = 0; i < PROVINCE_CELLS; ++i)
    if (province_map[i].code == ProvinceCode::WAREHOUSE) serve_from_warehouse(province_map[i], i * PROVINCE_CELL_BYTES);
  for (CommodityRecord& line : commodities)
    store_i32(line.supply_percent, percent_ratio(load_i32(line.delivered), load_i32(line.businesses)));
}

// Leaves no province Roman, not even province 0, which mark_home_province sets. The zeroed trade
// slots read as good 0, not NO_GOOD, until setup_chosen_province fills them.
void reset_empire() {
  std::memset(province_states, 0, sizeof province_states);
  std::memset(province_conquest_dates, 0, sizeof province_conquest_dates);
  std::memset(commodities, 0, sizeof commodities);
  std::memset(&trade_and_routes, 0, sizeof trade_and_routes);
  city_province_x = city_province_y = current_province = 0;
  expansion_timer = rival_campaigns_left = selectable_province_count = 0;
  auxiliary_people = auxiliaries_offered = auxiliary_nation = auxiliary_class = 0;
  auxiliary_troop_kind = auxiliary_frame_delay = auxiliaries_may_shoot = 0;
  auxiliaries_hired = auxiliary_cost = 0;
}
