// SPDX-License-Identifier: MIT
// Following a city river cell by cell.
#include "tests/support/city_river.h"

#include <set>

#include "game/sim/city_map.h"

namespace {

// Cells off the map count as dry here, so the walk cannot step over the edge.
bool river_at(int x, int y) { return city_on_map(x, y) && (city_cell(x, y).flags & CityFlag::RIVER); }

bool edge(int x, int y) { return x == 0 || y == 0 || x == CITY_SIZE - 1 || y == CITY_SIZE - 1; }

std::string at(const std::string& what, int x, int y) {
  return what + " at (" + std::to_string(x) + ", " + std::to_string(y) + ")";
}

}  // namespace

// Finds the start on row 0, then follows the river one side-neighbour at a time until it meets an
// edge. The fault keeps the first problem found, except that a missing start replaces it; an empty
// fault means a sound river.
CityRiver read_city_river() {
  CityRiver river;
  int flagged = 0, sx = -1;
  for (int y = 0; y < CITY_SIZE; ++y) {
    for (int x = 0; x < CITY_SIZE; ++x) {
      if (!river_at(x, y)) continue;
      ++flagged;
      const uint8_t code = city_cell(x, y).code;
      if (river.fault.empty() && (code < 30 || code > 77))
        river.fault = at("a river cell with code " + std::to_string(code), x, y);
      if (y == 0) {
        if (sx >= 0 && river.fault.empty()) river.fault = "two river cells on row 0";
        sx = x;
      }
    }
  }
  if (sx < 0) {
    river.fault = "no river cell on row 0";
    return river;
  }
  if (river.fault.empty() && (sx < 24 || sx > 55)) river.fault = at("the river starts outside columns 24..55", sx, 0);

  std::set<std::pair<int, int>> seen;
  int x = sx, y = 0;
  constexpr int DX[4] = {0, 1, 0, -1}, DY[4] = {-1, 0, 1, 0};
  for (;;) {
    river.cells.push_back({x, y});
    seen.insert({x, y});
    int entered_beside = 0;  // river cells the walk had laid around this one before entering it
    // The walk's latest cell is left out. A straight step has one laid cell around it and the step
    // after a bend two: from (5, 4) and (5, 5) to (6, 5), both touch.
    for (size_t k = 0; k + 1 < river.cells.size(); ++k) {
      const int ex = river.cells[k].first - x, ey = river.cells[k].second - y;
      entered_beside += ex >= -1 && ex <= 1 && ey >= -1 && ey <= 1;
    }
    if (river.fault.empty() && entered_beside > 2) river.fault = at("the river entered a cell beside three", x, y);
    // The start lies on row 0, itself an edge, so the first cell must not end the walk.
    if (river.cells.size() > 1 && edge(x, y)) break;
    int next = -1, choices = 0;
    for (int d = 0; d < 4; ++d) {
      if (river_at(x + DX[d], y + DY[d]) && !seen.count({x + DX[d], y + DY[d]})) next = d, ++choices;
    }
    // Cells already walked are not choices, so next is valid only when exactly one remains.
    if (choices != 1) {
      if (river.fault.empty())
        river.fault = at(choices == 0 ? "the river ends inside the map" : "the river branches", x, y);
      break;
    }
    x += DX[next];
    y += DY[next];
  }
  // Flagged cells the walk never reached, such as a separate pool, show up as the difference.
  if (river.fault.empty() && int(river.cells.size()) != flagged) {
    river.fault = std::to_string(flagged - int(river.cells.size())) + " flagged cells off the river's course";
  }
  return river;
}

// River cells are skipped. Ground codes run from 8 to 23, so full variety gives 16; all_ground
// must not be null.
int distinct_ground_codes(bool* all_ground) {
  std::set<int> codes;
  *all_ground = true;
  for (const CityCell& c : city_map) {
    if (c.flags & CityFlag::RIVER) continue;
    if (c.code < 8 || c.code > 23) *all_ground = false;
    codes.insert(c.code);
  }
  return int(codes.size());
}
