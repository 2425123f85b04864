// SPDX-License-Identifier: MIT
// Reading a new city map's river back for tests: its cells in the order it runs, and what is
// wrong with it.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct CityRiver {
  std::vector<std::pair<int, int>> cells;  // (x, y) from the start on row 0 to the end
  std::string fault;                       // empty when the river is whole
};

// Follows the river from its one cell on row 0. Whole means: the start lies in columns 24..55,
// every step leads to exactly one new river cell until a cell on a map edge ends it, every
// flagged cell is on that path and has a river tile code (30..77), and no cell had more than
// two river cells among its eight neighbours when the river entered it.
CityRiver read_city_river();

// The number of different ground codes (8..23) among the cells without the river flag, and
// whether every such cell has one.
int distinct_ground_codes(bool* all_ground);
