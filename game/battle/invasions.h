// SPDX-License-Identifier: MIT
// Invasions, attacks on the city and the exit trade, and the peoples and exits they start from.
#pragma once

#include <cstdint>

// The enemy nation (0..23) of each people, by people number = province number; 44..47 stand
// for no neighbour and the sea.
constexpr int32_t PEOPLE_COUNT = 48;
extern const uint8_t people_nations[PEOPLE_COUNT];

// ---- The province map's four exits (saved): the region map sets them, the exit trade runs them ----
extern int32_t exit_kind_north, exit_kind_east, exit_kind_south, exit_kind_west;  // 0 land, 1 sea
extern int32_t exit_x_north, exit_x_east, exit_x_south, exit_x_west;              // the exit cell
extern int32_t exit_y_north, exit_y_east, exit_y_south, exit_y_west;
extern int32_t exit_trade_timer_north, exit_trade_timer_east;  // months to the next trade or first ship
extern int32_t exit_trade_timer_south, exit_trade_timer_west;
extern int32_t exit_second_ship_timer_north, exit_second_ship_timer_east;  // sea exits' second ship
extern int32_t exit_second_ship_timer_south, exit_second_ship_timer_west;
extern int32_t exit_goods_north, exit_goods_east, exit_goods_south, exit_goods_west;  // the Good that enters

// ---- Invasions (saved): months since each kind last struck, counted at each monthly call ----
namespace InvasionKind {
constexpr int32_t UPRISING = 0, RAIDERS = 1, BARBARIANS = 2, RIVAL_ARMY = 3, COUNT = 4;
}
extern int32_t invasion_counters[InvasionKind::COUNT];

// ---- The last gate and cell picked (scratch) ----
extern int32_t invasion_side;           // 0 N, 2 E, 4 S, 6 W; 8 none
extern int32_t invasion_by_sea;         // 1 when that side's exit is a sea exit
extern int32_t invasion_home_province;  // the neighbour the invaders come from
extern int32_t rebel_strength;          // 1..4 by the village that rose, 0 none
extern int32_t edge_cell_x, edge_cell_y, edge_cell_offset;  // the edge cell the pickers chose
extern int32_t edge_pick_seed;          // advanced by every pick of either edge picker

void schedule_invasions();  // called by the month-end chain
void tick_exit_trade();     // called by city_tick at plan step 203
void init_exit_trade();          // province start
void reset_invasion_counters();  // province start
// The army behaviour, when an enemy army reaches the city's cell: 1 when attackers were placed.
int32_t attack_city(int32_t army);

// ---- The steps of an invasion ----
// The gate of kind (InvasionKind) by skill level, years here, the kind's counter and the month's
// chance; with rival 1 only a rival province next door may send it. 1 with the side, sea flag
// and home province set.
int32_t invasion_due(int32_t kind, int32_t counter, int32_t rival);
// A cell on the province map's edge of side 0, 2, 4 or 6: water by sea, else cleared open land.
int32_t pick_invasion_cell(int32_t side, int32_t by_sea);
// Each raises its army and returns 1, or 0 when its gate or its cell refused.
int32_t local_uprising();
int32_t raiders_sighted();
int32_t barbarian_invasion();
int32_t rival_invasion();
// An enemy army at the city's province cell spills attackers into the city: 1 when any was placed.
// The army behaviour.
int32_t attack_city(int32_t army);
// A cell on the city map's edge of side 0..7 (odd sides near the corners) into the edge-cell
// globals; n the map's size, m the spread.
void random_edge_cell(int32_t side, int32_t n, int32_t m);

// ---- The exits' trade ----
// A town near the exit of side 0..3 at (x, y) gains a trade level from it: 1 when one did.
int32_t raise_town_trade_level(int32_t side, int32_t x, int32_t y);
// A merchant ship at the sea exit (x, y) for trade side 0, 2, 4, 6; which 1 the exit's second ship.
int32_t launch_merchant_ship(int32_t side, int32_t good, int32_t x, int32_t y, int32_t which);

void reset_invasions();  // called by reset_sim_state: the exits' data, the counters and scratch 0

// The exit data by side, 0 north .. 3 west (any other side reads the west exit's).
inline int32_t exit_kind_on(int32_t side) {
  return side == 0 ? exit_kind_north : side == 1 ? exit_kind_east : side == 2 ? exit_kind_south : exit_kind_west;
}
inline int32_t exit_goods_on(int32_t side) {
  return side == 0 ? exit_goods_north : side == 1 ? exit_goods_east : side == 2 ? exit_goods_south : exit_goods_west;
}
