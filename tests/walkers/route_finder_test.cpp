// SPDX-License-Identifier: MIT
// The route finder on fixture mazes, on the province map, and over many random maps.
#include "game/sim/route_finder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/sim/army_behaviour.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/walkers.h"
#include "tests/support/map_fixture.h"

namespace {

using RouteFinder = MapTest;

// Runs the route finder over small painted mazes, a hand-built corridor, the province map and
// random city maps. A search has two stages: a prepare call sets the map up for the current walker
// or army, or for ships, and find_route then searches it and leaves the way in route_directions
// and route_direction_count. Both stages must get the same margin, map size, start and target. The
// tests walk the directions from the start cell to see where they lead, or read the map's cells
// after the search.
const CityLegend maze = {
    {'-', {.code = CityCode::GROUND_FIRST}},
    {'=', {.code = 90, .flags = CityFlag::ROAD}},
    {'#', {.code = CityCode::HOUSE_FIRST, .flags = CityFlag::BUILDING, .part = 0, .countdown = 1}},
    {'W', {.code = CityCode::WALL_FIRST, .flags = CityFlag::WALL}},
    {'G', {.code = CityCode::GATEWAY, .flags = CityFlag::TOWER | CityFlag::ROAD}},
};

// Prepares and searches in one go, so a test can change the map or the current walker and simply
// call it again. The result is 1 when a way was found and 0 when not; the directions stay in the
// globals until the next search.
int32_t city_search(int32_t sx, int32_t sy, int32_t tx, int32_t ty, int32_t margin = 20) {
  prepare_walker_route(margin, city_map, CITY_SIZE, CITY_SIZE, CITY_CELL_BYTES, sx, sy, tx, ty);
  return find_route(margin, reinterpret_cast<uint8_t*>(city_map), CITY_SIZE, CITY_SIZE, CITY_CELL_BYTES, sx, sy, tx,
                    ty);
}

// One digit per step is enough because the directions run from 0 to 7, so a route can be compared
// with a string such as "13".
std::string directions() {
  std::string s;
  for (int32_t i = 0; i < route_direction_count; ++i) s += char('0' + route_directions[i]);
  return s;
}

// Follows the directions from (x, y) and says where they end.
std::pair<int, int> follow(int x, int y) {
  // Direction 0 is north (y falls by one) and the numbers go clockwise, odd ones being diagonals.
  // From (0, 1), "13" goes north-east to (1, 0) and then south-east to (2, 1).
  static constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  for (int32_t i = 0; i < route_direction_count; ++i) x += DX[route_directions[i]], y += DY[route_directions[i]];
  return {x, y};
}

// Whether the directions from (x, y) pass through (px, py).
bool passes(int x, int y, int px, int py) {
  static constexpr int DX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  for (int32_t i = 0; i < route_direction_count; ++i) {
    x += DX[route_directions[i]], y += DY[route_directions[i]];
    // Tested after each move, so the start cell itself does not count as passed, while the last
    // cell does.
    if (x == px && y == py) return true;
  }
  return false;
}

TEST_F(RouteFinder, CityMazes) {
  struct Case {
    const char* what;
    std::initializer_list<std::string_view> rows;
    int sx, sy, tx, ty;  // relative to the picture at (20, 20)
    int found;
    const char* route;   // the directions, or nullptr to check only where they lead
  } cases[] = {
      {"adjacent target", {"---", "---", "---"}, 0, 1, 1, 1, 1, "2"},
      {"diagonal neighbour", {"---", "---", "---"}, 0, 0, 1, 1, 1, "3"},
      {"straight across open ground", {"-------"}, 0, 0, 6, 0, 1, nullptr},
      {"a target inside a closed ring",
       {"-------", "-#####-", "-#---#-", "-#---#-", "-#####-", "-------"}, 0, 0, 3, 2, 0, nullptr},
      {"around a wall", {"---W---", "---W---", "---W---", "-------"}, 1, 0, 5, 0, 1, nullptr},
      {"through a gateway", {"WWWGWWW", "-------"}, 3, 1, 3, 0, 1, "0"},
      {"road taken on a tie", {"-=-", "-#-", "---"}, 0, 1, 2, 1, 1, "13"},
      {"road taken on a tie, below", {"---", "-#-", "-=-"}, 0, 1, 2, 1, 1, "31"},
  };
  for (const Case& k : cases) {
    reset_city_map();
    // The picture covers only a few cells, so the rest of the map is made open ground. A way may
    // therefore leave the picture, and the ring case can fail only because of the ring itself.
    for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
    paint_city(k.rows, maze, 20, 20);
    const int found = city_search(20 + k.sx, 20 + k.sy, 20 + k.tx, 20 + k.ty);
    EXPECT_EQ(found, k.found) << k.what;
    // A failed search has no route to follow, so the checks below are for found ones only.
    if (!found) continue;
    EXPECT_LE(route_direction_count, ROUTE_MAX_DIRECTIONS) << k.what;
    if (k.route) {
      EXPECT_EQ(directions(), k.route) << k.what;
    }
    // This also covers the cases without a fixed route: any way will do as long as it ends on the
    // target.
    EXPECT_EQ(follow(20 + k.sx, 20 + k.sy), std::make_pair(20 + k.tx, 20 + k.ty)) << k.what << " " << directions();
  }
}

TEST_F(RouteFinder, AttackersFindNoWayThroughAGateway) {
  paint_city({"WWWGWWW", "-------"}, maze, 20, 20);
  ASSERT_EQ(create_walker(WalkerKind::ATTACKER, 23, 21, 0), 1);
  current_walker = new_walker;
  EXPECT_EQ(city_search(23, 21, 23, 19, 1), 0);
  walkers[current_walker].kind = WalkerKind::SOLDIER;
  EXPECT_EQ(city_search(23, 21, 23, 19, 1), 1);
}

TEST_F(RouteFinder, ACellWithTwoWalkersBlocksUnlessItIsTheTarget) {
  for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
  city_cell(23, 21).walker1 = 5;
  city_cell(23, 21).walker2 = 6;
  ASSERT_EQ(city_search(21, 21, 25, 21), 1);
  EXPECT_FALSE(passes(21, 21, 23, 21)) << directions();  // the way bends round the crowded cell
  EXPECT_EQ(follow(21, 21), std::make_pair(25, 21));
  // The crowded cell is now the target itself, and the search must still reach it.
  EXPECT_EQ(city_search(21, 21, 23, 21), 1);
  EXPECT_EQ(follow(21, 21), std::make_pair(23, 21));
  // A wall of buildings with one gap, where the crowd stands: the crawlers must go far round.
  paint_city({"#", "#", "-", "#", "#"}, maze, 23, 19);
  city_cell(23, 21).walker2 = 0;  // one walker is no obstacle
  EXPECT_EQ(city_search(21, 21, 25, 21), 1);
  // Through the gap the way takes 4 steps. Passing the column's ends at y 18 or 24 would take at
  // least 6, so the route must use the cell with the single walker.
  EXPECT_TRUE(passes(21, 21, 23, 21)) << directions();
}

TEST_F(RouteFinder, DistancesSaturateBelowTheBlockedValue) {
  // A corridor of 240 bare cells on a map of our own, long enough that the running distance passes 253.
  constexpr int W = 242, H = 3;
  // The vector starts with all cells zero. No prepare call is made here; the scratch values set
  // below take its place, with blocked rows above and below the corridor and a border cell at each
  // end.
  std::vector<ProvinceCell> map(W * H);
  for (int x = 1; x < W - 1; ++x) map[W + x].step_cost = 2;
  for (int x = 0; x < W; ++x) map[x].scratch = map[2 * W + x].scratch = ROUTE_BLOCKED;
  map[0 + W].scratch = map[W - 1 + W].scratch = ROUTE_BORDER;
  find_route(0, reinterpret_cast<uint8_t*>(map.data()), W, H, 8, 1, 1, 190, 1);
  // The result of the search is not looked at, only the distances it left in scratch. Going away
  // from the start they may never fall: a value that wrapped round would show up as a drop.
  int last = 0;
  for (int x = 1; x <= 190; ++x) {
    const int d = map[W + x].scratch;
    ASSERT_GE(d, 1) << x;
    ASSERT_LE(d, ROUTE_FARTHEST) << x;
    ASSERT_GE(d, last) << x;
    last = d;
  }
  EXPECT_EQ(last, ROUTE_FARTHEST);
}

// Each picture leaves a single row of land, y 11, between two rows of water, so whatever stands in
// the middle must be crossed or the search fails. That is why a legion that avoids farms finds no
// way at all.
TEST_F(RouteFinder, ProvinceArmies) {
  const ProvinceLegend land = {
      {'-', {.code = ProvinceCode::GRASSLAND_FIRST}},
      {'t', {.code = ProvinceCode::TRIBE_FIRST, .flags = ProvinceFlag::SITE}},
      {'f', {.code = ProvinceCode::FARM_FIRST, .flags = ProvinceFlag::SITE}},
      {'~', {.code = ProvinceCode::SEA_FIRST, .flags = ProvinceFlag::WATER}},
      {'s', {.code = ProvinceCode::SEA_FIRST, .flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}},
      {'W', {.code = ProvinceCode::WALL_FIRST, .flags = ProvinceFlag::WALL}},
  };
  struct Case {
    const char* what;
    uint8_t kind;
    int walls_open;
    std::initializer_list<std::string_view> rows;
    int found;
  } cases[] = {
      {"a legion never crosses a tribe", ArmyKind::LEGION, 0, {"~~~~~", "-ttt-", "~~~~~"}, 0},
      {"an enemy never crosses a tribe", ArmyKind::ENEMY_ARMY, 0, {"~~~~~", "-ttt-", "~~~~~"}, 0},
      {"a legion goes round farms", ArmyKind::LEGION, 0, {"~~~~~", "-fff-", "~~~~~"}, 0},
      {"an enemy marches through farms", ArmyKind::ENEMY_ARMY, 0, {"~~~~~", "-fff-", "~~~~~"}, 1},
      {"an enemy is held by a wall", ArmyKind::ENEMY_ARMY, 0, {"~~~~~", "--W--", "~~~~~"}, 0},
      {"... unless the walls are open", ArmyKind::ENEMY_ARMY, 1, {"~~~~~", "--W--", "~~~~~"}, 1},
      {"a legion passes a wall only on a road", ArmyKind::LEGION, 1, {"~~~~~", "--W--", "~~~~~"}, 0},
  };
  for (const Case& k : cases) {
    reset_province_map();
    // Water everywhere outside the picture closes any way round it.
    for (ProvinceCell& c : province_map) c.flags = ProvinceFlag::WATER;
    paint_province(k.rows, land, 10, 10);
    ASSERT_EQ(create_army(k.kind, 10, 11, 0), 1) << k.what;
    // The army's kind reaches the route code only through current_army, so this must be set before
    // the route is prepared.
    current_army = new_army;
    prepare_army_route(k.walls_open, 60, province_map, PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 14, 11);
    EXPECT_EQ(find_route(60, reinterpret_cast<uint8_t*>(province_map), PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 14,
                         11),
              k.found)
        << k.what;
    // Frees the army so that the next case starts without it.
    delete_army(current_army);
  }
}

// A lane cell has both WATER and CLOSED. Five steps east lead along the lane from x 10 to 15.
// Taking CLOSED from (12, 11) leaves it plain water like the rows beside it, and the way is cut
// although water still joins both halves.
TEST_F(RouteFinder, ShipsSailOnlySeaLanes) {
  const ProvinceLegend sea = {{'s', {.flags = ProvinceFlag::WATER | ProvinceFlag::CLOSED}},
                              {'~', {.flags = ProvinceFlag::WATER}}};
  paint_province({"~~~~~~", "ssssss", "~~~~~~"}, sea, 10, 10);
  prepare_sea_route(0, 60, province_map, PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 15, 11);
  EXPECT_EQ(find_route(60, reinterpret_cast<uint8_t*>(province_map), PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 15, 11),
            1);
  EXPECT_EQ(directions(), "22222");
  province_cell(12, 11).flags = ProvinceFlag::WATER;
  prepare_sea_route(0, 60, province_map, PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 15, 11);
  EXPECT_EQ(find_route(60, reinterpret_cast<uint8_t*>(province_map), PROVINCE_SIZE, PROVINCE_SIZE, 8, 10, 11, 15, 11),
            0);
}

// Every search ends, touches only its box and leaves building bytes 5 and 6 alone.
TEST_F(RouteFinder, RandomMapsStayInTheirBox) {
  // The fixed seed makes every run draw the same maps, so a round number in a failure message can
  // be found again. The seed must not be 0, because the shifts and xors would then give 0 for
  // ever.
  uint32_t s = 12345;
  auto next = [&s](uint32_t n) {
    s ^= s << 13, s ^= s >> 17, s ^= s << 5;
    return int32_t(s % n);
  };
  // Repeated entries weight the draw: three in ten cells are open and two in ten are plain road.
  // The table holds single bytes, so its sizeof is also its number of entries.
  static constexpr uint8_t FLAGS[] = {0, 0, 0, CityFlag::ROAD, CityFlag::ROAD, CityFlag::BUILDING, CityFlag::WALL,
                                      CityFlag::TOWER, CityFlag::TOWER | CityFlag::ROAD, CityFlag::RIVER};
  std::vector<CityCell> before(CITY_CELLS);
  for (int round = 0; round < 400; ++round) {
    for (CityCell& c : city_map) {
      for (int b = 0; b < CITY_CELL_BYTES; ++b) city_byte(c, b) = uint8_t(next(256));
      c.flags = FLAGS[next(sizeof FLAGS)];
      // Three cells in four lose their random walkers; the others keep whatever bytes were drawn.
      if (next(4)) c.walker1 = c.walker2 = 0;
    }
    const int margin = next(22), sx = next(80), sy = next(80);
    // The target lies at most 20 cells from the start on each axis, and the clamp keeps it on the
    // map.
    const int tx = std::clamp(sx + next(41) - 20, 0, 79), ty = std::clamp(sy + next(41) - 20, 0, 79);
    city_cell(sx, sy).flags = 0;  // a walker never stands in a building
    // Copied after the start cell is cleared, so the flags compared below are the ones the search
    // saw.
    std::memcpy(before.data(), city_map, sizeof city_map);
    const int found = city_search(sx, sy, tx, ty, margin);
    ASSERT_LE(route_direction_count, ROUTE_MAX_DIRECTIONS);
    // When start and target are the same cell, a way may be found with no directions at all.
    if (found && (sx != tx || sy != ty)) {
      EXPECT_GT(route_direction_count, 0) << round;
    }
    // The box is the rectangle spanned by start and target, widened by the margin and cut at the
    // map's edge. With sx 5, tx 12 and margin 10 it runs from x 0 to 22.
    const int x0 = std::max(0, std::min(sx, tx) - margin), x1 = std::min(79, std::max(sx, tx) + margin);
    const int y0 = std::max(0, std::min(sy, ty) - margin), y1 = std::min(79, std::max(sy, ty) + margin);
    for (int y = 0; y < CITY_SIZE; ++y)
      for (int x = 0; x < CITY_SIZE; ++x) {
        const CityCell& now = city_cell(x, y);
        const CityCell& was = before[y * CITY_SIZE + x];
        const bool inside = x >= x0 && x <= x1 && y >= y0 && y <= y1;
        if (!inside) {
          ASSERT_EQ(std::memcmp(&now, &was, sizeof now), 0) << round << " outside the box at " << x << "," << y;
          continue;
        }
        // Buildings, and towers without a road, must keep these two bytes even inside the box. On
        // other cells the search may overwrite them, so they are not compared there.
        if (was.flags & CityFlag::BUILDING || (was.flags & CityFlag::TOWER && (was.flags & CityFlag::ROAD) == 0)) {
          ASSERT_EQ(now.part, was.part) << round << " at " << x << "," << y;
          ASSERT_EQ(now.countdown, was.countdown) << round << " at " << x << "," << y;
        }
        // Bytes 2, 5 and 6 are left out because the search may write them inside the box; the
        // listed ones must come through unchanged, whether or not a way was found.
        for (int b : {0, 1, 3, 4, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19})
          ASSERT_EQ(city_byte(const_cast<CityCell&>(now), b), city_byte(const_cast<CityCell&>(was), b)) << round;
      }
  }
}

}  // namespace
