// SPDX-License-Identifier: MIT
// The empire of provinces: which are Roman, which may be offered for the next posting and when
// each was won, the rival general's annexations, the chosen province's trade partners and
// auxiliaries, and the goods ledger that ties the city's businesses to the province's warehouses.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "game/sim/army_reach.h"

// ---- Provinces ----
constexpr int32_t PROVINCE_COUNT = 44;      // 0 is the home province
constexpr int32_t OFF_MAP_NEIGHBOUR = 44;   // 44..47: sea or foreign lands, never Roman
constexpr int32_t PROVINCE_STATE_SLOTS = 50;
namespace EmpireProvinceState {
constexpr uint8_t FOREIGN = 0, SELECTABLE = 2, ROMAN = 6;
}
extern uint8_t province_states[PROVINCE_STATE_SLOTS];  // EmpireProvinceState per province (saved; 44 used)

// When each province became Roman: 99999 taken by the rival general, 99998 the home province,
// else the years the governor spent there + 1, written at his promotion (saved; 50 words).
constexpr int32_t PROVINCE_DATE_SLOTS = 50;
constexpr int32_t TAKEN_BY_RIVAL = 99999, HOME_PROVINCE_DATE = 99998;
extern int32_t province_conquest_dates[PROVINCE_DATE_SLOTS];

// The four neighbours of each province, north, east, south, west; 44..47 lie off the map.
extern const uint8_t province_neighbours[PROVINCE_COUNT][4];

// ---- Goods ----
constexpr int32_t GOOD_COUNT = 16;
constexpr int32_t NO_GOOD = 16;  // a goods-list entry or trade slot without a good
constexpr bool is_good(int32_t good) { return good >= 0 && good < GOOD_COUNT; }

// Per province (rows 0..43) and land beyond the map (44..47) the goods it offers (Good 0..15,
// 16 none): 0 the good it sells, 1..3 its farm goods, 4..6 mine goods, 7..9 quarry goods.
constexpr int32_t PROVINCE_GOODS_ROWS = 48;
constexpr int32_t PROVINCE_GOODS_ENTRIES = 10;
constexpr int32_t MAIN_GOOD = 0, MINE_GOOD = 4, QUARRY_GOOD = 7;
using ProvinceGoods = std::array<uint8_t, PROVINCE_GOODS_ENTRIES>;
extern const std::array<ProvinceGoods, PROVINCE_GOODS_ROWS> province_goods_lists;

// One good's line of the goods ledger, 48 bytes (saved).
struct CommodityRecord {
  uint8_t status[4];               // 0: 0 not available, 1 supplied by a partner, 2 held in warehouses
  uint8_t held[4];                 // 4: units in the warehouses after this month's deliveries
  uint8_t delivered[4];            // 8: units delivered to the city this month
  uint8_t wanted[4];               // 12: units still wanted this month
  uint8_t warehouse_cells[4];      // 16
  uint8_t businesses[4];           // 20: businesses of the good in the city
  uint8_t supply_percent[4];       // 24
  uint8_t people_per_business[4];  // 28
  uint8_t province_output[4];      // 32
  uint8_t last_output[4];          // 36
  uint8_t reserved[8];             // 40
};
static_assert(sizeof(CommodityRecord) == 48);
extern CommodityRecord commodities[GOOD_COUNT];  // one per Good (saved)

// One trade slot, 16 bytes (saved): 0..3 the province's trade partners, 4..7 its neighbours'
// main goods to the north, east, south and west.
struct TradeSlot {
  int32_t good;         // 0: Good 0..15, 16 none
  int32_t route;        // 4: 0 a trade partner's good, 1 a neighbour's over land, 2 by sea
  uint8_t reserved[8];  // 8
};
static_assert(sizeof(TradeSlot) == 16);
constexpr int32_t TRADE_SLOT_COUNT = 8;

// The trade slots open one record that the legions' routes close: the saved game's trade entry
// reads 256 bytes from the first slot, the slots and the first routes behind them.
struct TradeAndRoutes {
  TradeSlot trade_slots[TRADE_SLOT_COUNT];
  RouteSlot legion_routes[ROUTE_SLOTS];  // directly behind the slots, as the trade entry reads them
};
static_assert(offsetof(TradeAndRoutes, legion_routes) == sizeof(TradeSlot) * TRADE_SLOT_COUNT);
extern TradeAndRoutes trade_and_routes;  // saved
inline TradeSlot (&trade_slots)[TRADE_SLOT_COUNT] = trade_and_routes.trade_slots;
inline RouteSlot (&legion_routes)[ROUTE_SLOTS] = trade_and_routes.legion_routes;

// ---- Auxiliaries on offer, by province: 16 bytes ----
struct ProvinceStartRecord {
  int16_t people;       // 0: the people (a province number) whose men are offered, 0 none
  int16_t troop_class;  // 2: 0 cavalry, 1 heavy infantry, 2 light infantry, 3 missile troops
  int16_t offered;      // 4: men on offer
  int16_t cost;         // 6: denarii per 50 men a month
  uint8_t reserved[8];  // 8
};
static_assert(sizeof(ProvinceStartRecord) == 16);
extern const ProvinceStartRecord province_start_records[PROVINCE_COUNT];

// Rival campaigns a posting starts with, by skill level 0..4.
extern const int32_t rival_campaigns_by_difficulty[5];

// ---- The posting (saved unless noted) ----
extern int32_t city_province_x;  // the city's cell on the province map
extern int32_t city_province_y;
extern int32_t current_province;           // 0..43
extern int32_t expansion_timer;            // months toward the rival general's next annexation
extern int32_t rival_campaigns_left;
extern int32_t selectable_province_count;  // provinces on offer for the next posting (not saved)
extern int32_t auxiliary_people;      // the people the auxiliaries come from, 0 none
extern int32_t auxiliaries_offered;   // auxiliaries the province offers, 0 none
extern int32_t auxiliary_nation;      // their nation 0..23
extern int32_t auxiliary_class;       // 0 cavalry, 1 heavy, 2 light, 3 missile troops
extern int32_t auxiliary_troop_kind;  // the soldier type the auxiliaries fight as
extern int32_t auxiliary_frame_delay; // their figures' animation delay
extern int32_t auxiliaries_may_shoot; // 1 when their type shoots
extern int32_t auxiliaries_hired;     // men hired this province
extern int32_t auxiliary_cost;        // denarii per 50 men

// A damaged saved game's province number, brought into the tables.
int32_t province_row(int32_t province);

void mark_home_province();      // a new career: province 0 alone is Roman
void reset_empire_provinces();  // each new posting offered: who is selectable, the rival's campaigns
int32_t province_is_reachable(int32_t province);  // the empire map: 1 when Roman or beside Rome
void setup_chosen_province();   // province start, twice: trade partners, neighbours, auxiliaries
void expand_empire();           // month-end chain: the rival general's annexations
void tally_province_goods();    // plan step 209 and reset_city_plan: warehouses serve the city
// A city-only game's fixed supplies: the odd goods held in warehouses. The tally and reset_statistics.
void supply_city_only_goods();

void reset_empire();  // called by reset_sim_state
