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

void schedule_invasions();  // called by the month-end chain
void tick_exit_trade();     // called by city_tick at plan step 203
void init_exit_trade();          // province start
void reset_invasion_counters();  // province start
// The army behaviour, when an enemy army reaches the city's cell: 1 when attackers were placed.
int32_t attack_city(int32_t army);

void reset_invasions();  // called by reset_sim_state: the exits' data 0

// The exit data by side, 0 north .. 3 west (any other side reads the west exit's).
inline int32_t exit_kind_on(int32_t side) {
  return side == 0 ? exit_kind_north : side == 1 ? exit_kind_east : side == 2 ? exit_kind_south : exit_kind_west;
}
inline int32_t exit_goods_on(int32_t side) {
  return side == 0 ? exit_goods_north : side == 1 ? exit_goods_east : side == 2 ? exit_goods_south : exit_goods_west;
}
