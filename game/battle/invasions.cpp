// SPDX-License-Identifier: MIT
// The peoples' nations and the province map's exits.
#include "game/battle/invasions.h"

const uint8_t people_nations[PEOPLE_COUNT] = {
    0,  11, 14, 15, 14, 16, 1,  15, 15, 15, 16, 9,  13, 16, 11, 2,  11, 16, 3,  9,  10, 18, 9,  10,
    11, 12, 12, 4,  11, 13, 17, 17, 17, 10, 4,  4,  19, 19, 20, 21, 22, 23, 23, 5,  6,  5,  7,  8,
};

int32_t exit_kind_north = 0, exit_kind_east = 0, exit_kind_south = 0, exit_kind_west = 0;
int32_t exit_x_north = 0, exit_x_east = 0, exit_x_south = 0, exit_x_west = 0;
int32_t exit_y_north = 0, exit_y_east = 0, exit_y_south = 0, exit_y_west = 0;
int32_t exit_trade_timer_north = 0, exit_trade_timer_east = 0;
int32_t exit_trade_timer_south = 0, exit_trade_timer_west = 0;
int32_t exit_second_ship_timer_north = 0, exit_second_ship_timer_east = 0;
int32_t exit_second_ship_timer_south = 0, exit_second_ship_timer_west = 0;
int32_t exit_goods_north = 0, exit_goods_east = 0, exit_goods_south = 0, exit_goods_west = 0;

void reset_invasions() {
  exit_kind_north = exit_kind_east = exit_kind_south = exit_kind_west = 0;
  exit_x_north = exit_x_east = exit_x_south = exit_x_west = 0;
  exit_y_north = exit_y_east = exit_y_south = exit_y_west = 0;
  exit_trade_timer_north = exit_trade_timer_east = exit_trade_timer_south = exit_trade_timer_west = 0;
  exit_second_ship_timer_north = exit_second_ship_timer_east = 0;
  exit_second_ship_timer_south = exit_second_ship_timer_west = 0;
  exit_goods_north = exit_goods_east = exit_goods_south = exit_goods_west = 0;
}
