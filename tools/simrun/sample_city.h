// SPDX-License-Identifier: MIT
// The cities simrun and the city-month benchmark run headless: a hand-drawn town and a dense
// 80x80 city generated from a seed, each a new city-only career, and the town again with a
// province painted round it, its armies on the march.
#pragma once

#include <cstdint>
#include <string_view>

#include "game/game_main.h"
#include "game/game_state.h"
#include "game/battle/invasions.h"
#include "game/random.h"
#include "game/settings_files.h"
#include "game/sim/census.h"
#include "game/sim/city_map.h"
#include "game/sim/empire.h"
#include "game/sim/finance.h"
#include "game/sim/growth.h"
#include "game/sim/legions.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/network_tracer.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/walkers.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/army_reach.h"

namespace sample_city {

inline void set_building(int32_t x, int32_t y, uint8_t code, int32_t side, int32_t part) {
  if (!city_on_map(x, y)) return;
  CityCell& c = city_cell(x, y);
  c = {};
  c.code = code;
  c.flags = CityFlag::BUILDING;
  c.part = uint8_t(part);
  c.sprite = uint8_t(part_sprite_offsets[side][part]);
}

inline void put_block(int32_t x, int32_t y, uint8_t code) {
  const int32_t side = building_size_by_code[code];
  for (int32_t r = 0; r < side; ++r)
    for (int32_t c = 0; c < side; ++c) set_building(x + c, y + r, code, side, r * side + c);
}

inline void put_flagged(int32_t x, int32_t y, uint8_t code, uint8_t flags, uint8_t state = 0) {
  if (!city_on_map(x, y)) return;
  CityCell& c = city_cell(x, y);
  c = {};
  c.code = code;
  c.flags = flags;
  c.state = state;
}

// The promotion, when one is offered, is taken, and a career at its top goes on: a headless run
// answers without a frame.
inline void take_promotion(int32_t) { accept_promotion(); }
inline int32_t go_on() { return 1; }

// Grass everywhere and a new city-only career at the lowest skill: the province-start figures the
// game itself uses, a new province's plebs and public jobs; the census publishes the rest.
inline void start_city(uint32_t seed) {
  reset_game_state();
  random_state = (seed & 0x7fffffff) ? (seed & 0x7fffffff) : RANDOM_SEED;
  for (CityCell& c : city_map) c.code = CityCode::GROUND_FIRST;
  year = 100;
  settings.skill_level = 0;
  settings.city_only_mode = 1;
  province_difficulty = 2 * settings.skill_level + 1;  // a city-only posting's difficulty
  reset_emperor_relations();
  governor_salary = start_salary;
  set_province_start_figures();
  reset_plebs_jobs();
  reset_statistics();
  promotion_screens = {take_promotion, go_on};
}

inline void trace_reservoirs() {
  for (int32_t y = 0; y < CITY_SIZE; ++y)
    for (int32_t x = 0; x < CITY_SIZE; ++x)
      if (city_cell(x, y).code == CityCode::RESERVOIR && !(city_cell(x, y).access & 3)) trace_city_aqueducts(x, y);
}

// The hand-drawn town: a river, an aqueduct with three reservoirs, streets of huts and the
// services a young town has. One character a cell; 2x2 buildings are drawn as 2x2 letters.
constexpr std::string_view TOWN[] = {
    "~~~~~~~~~~~~~~~~~~~~~~~~",
    "~~~~~~~~~~~~~~~~~~~~~~~~",
    ".Raaaaaaaaaaaaaaaaaaaaa.",
    ".=====================R.",
    ".=hhhh=hhhh=MM=FF=hhh=a.",
    ".=hhhh=hhhh=MM=FF=hhh=a.",
    ".=hhfh=hwhh=hh=hh=hfh=a.",
    ".=hhhh=hhhh=hh=hh=hhh=a.",
    ".=====================a.",
    ".=hhhh=hhhh=hS=hh=hhh=R.",
    ".=hPhh=hhhh=TT=BB=hhh=..",
    ".=hhhh=hhhh=TT=BB=hfh=..",
    ".=hhgh=hhhh=GG=hh=hhh=..",
    ".=hhhh=hhhh=GG=hh=hhh=..",
    ".=====================..",
};

inline void build_town(uint32_t seed) {
  start_city(seed);
  constexpr int32_t X0 = 20, Y0 = 20;
  constexpr int32_t ROWS = int32_t(sizeof(TOWN) / sizeof(TOWN[0]));
  for (int32_t r = 0; r < ROWS; ++r) {
    for (int32_t c = 0; c < int32_t(TOWN[r].size()); ++c) {
      const char g = TOWN[r][c];
      const int32_t x = X0 + c, y = Y0 + r;
      // Blocks in the picture stand apart, so a letter's part follows from its left and upper neighbours.
      const int32_t part = (c > 0 && TOWN[r][c - 1] == g ? 1 : 0) + (r > 0 && TOWN[r - 1][c] == g ? 2 : 0);
      switch (g) {
        case '~': put_flagged(x, y, CityCode::RIVER_FIRST, CityFlag::RIVER); break;
        case 'R': put_flagged(x, y, CityCode::RESERVOIR, CityFlag::RESERVOIR, 40); break;
        case 'a': put_flagged(x, y, CityCode::AQUEDUCT_FIRST, CityFlag::AQUEDUCT, 60); break;
        case '=': put_flagged(x, y, 90, CityFlag::ROAD); break;
        case 'h': set_building(x, y, CityCode::HOUSE_FIRST, 1, 0); break;
        case 'f': set_building(x, y, CityCode::FOUNTAIN_FIRST, 1, 0); break;
        case 'w': set_building(x, y, CityCode::WELL_FIRST, 1, 0); break;
        case 'P': set_building(x, y, CityCode::PRAEFECTURE, 1, 0); break;
        case 'S': set_building(x, y, CityCode::SHRINE_FIRST, 1, 0); break;
        case 'g': put_flagged(x, y, CityCode::GARDEN_FIRST, 0); break;
        case 'M': set_building(x, y, CityCode::MARKET_FIRST, 2, part); break;
        case 'F': set_building(x, y, CityCode::AVENTINE_FORUM_FIRST, 2, part); break;
        case 'T': set_building(x, y, CityCode::THEATER, 2, part); break;
        case 'B': set_building(x, y, CityCode::BATHS_FIRST, 2, part); break;
        case 'G': set_building(x, y, CityCode::GRAMMATICUS, 2, part); break;
        default: break;
      }
    }
  }
  trace_reservoirs();
}

// A small generator of its own, so that laying out the city leaves the game's generator alone.
struct Dice {
  uint32_t s;
  uint32_t next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  int32_t below(int32_t n) { return int32_t(next() % uint32_t(n)); }
};

// Every cell in use: a river down the west edge with reservoirs beside it, a street grid of
// 4x4 blocks, and in each block houses of mixed levels or a group of services. A city this size
// keeps plebs enough for its public jobs, and the welfare that holds them there.
inline void build_dense_city(uint32_t seed) {
  start_city(seed);
  plebs = 3000;
  pleb_welfare = 430;
  for (int32_t job : {Job::FIRE, Job::ROADS, Job::WATER}) job_slots.slot[job] = 900;
  Dice dice{seed * 2654435761u + 1};
  for (int32_t y = 0; y < CITY_SIZE; ++y) {
    put_flagged(0, y, CityCode::RIVER_FIRST, CityFlag::RIVER);
    if (y % 6 == 3) put_flagged(1, y, CityCode::RESERVOIR, CityFlag::RESERVOIR, 40);
  }
  for (int32_t y = 0; y < CITY_SIZE; ++y)
    for (int32_t x = 2; x < CITY_SIZE; ++x)
      if (x % 5 == 2 || y % 5 == 2) put_flagged(x, y, 90, CityFlag::ROAD);
  static constexpr uint8_t services[] = {CityCode::MARKET_FIRST, CityCode::AVENTINE_FORUM_FIRST, CityCode::THEATER,
                                         CityCode::BATHS_FIRST,  CityCode::TEMPLE_FIRST,         CityCode::GRAMMATICUS,
                                         CityCode::ODEUM};
  for (int32_t by = 3; by + 4 <= CITY_SIZE; by += 5) {
    for (int32_t bx = 3; bx + 4 <= CITY_SIZE; bx += 5) {
      const int32_t kind = dice.below(10);
      if (kind < 6) {
        for (int32_t r = 0; r < 4; ++r)
          for (int32_t c = 0; c < 4; ++c) set_building(bx + c, by + r, uint8_t(CityCode::HOUSE_FIRST + dice.below(12)), 1, 0);
        set_building(bx + dice.below(4), by + dice.below(4),
                     dice.below(2) ? CityCode::FOUNTAIN_FIRST : CityCode::WELL_FIRST, 1, 0);
      } else if (kind < 9) {
        for (int32_t q = 0; q < 4; ++q) put_block(bx + (q & 1) * 2, by + (q >> 1) * 2, services[dice.below(7)]);
      } else {
        put_block(bx, by, dice.below(2) ? CityCode::BUSINESS : CityCode::ARENA);
        set_building(bx + 3, by, CityCode::PRAEFECTURE, 1, 0);
        set_building(bx + 3, by + 1, CityCode::SHRINE_FIRST, 1, 0);
        for (int32_t c = 0; c < 4; ++c) set_building(bx + c, by + 3, CityCode::HOUSE_FIRST, 1, 0);
      }
    }
  }
  trace_reservoirs();
}

// ---- The province round the town ----

// Where the painted province's sites stand.
namespace province {
constexpr int32_t CITY_X = 30, CITY_Y = 30;    // 2x2, the road west to the town site, north to the exit
constexpr int32_t TOWN_SITE_X = 19;            // on the city's row
constexpr int32_t FARM_X = 33, FARM_Y = 31;    // a farm group under the road east
constexpr int32_t MINE_X = 26, MINE_Y = 31;    // 2x2 under the road west, no work camp near
constexpr int32_t FORT_X = 29, FORT_Y = 28;    // beside the road north
constexpr int32_t PROVINCIAL_PLEBS = 40;
constexpr int32_t WAGES = 10;
}  // namespace province

inline void put_province(int32_t x, int32_t y, uint8_t code, uint8_t flags, uint8_t sprite, uint8_t bits = 0) {
  ProvinceCell& c = province_cell(x, y);
  c = {};
  c.code = code;
  c.flags = flags;
  c.sprite = sprite;
  c.army = bits;
}

// A 2x2 site at level 0: byte 7 holds the part (bit 0 a column on, bit 1 a row on) under the given high bits.
inline void put_province_block(int32_t x, int32_t y, uint8_t code, uint8_t high_bits) {
  for (int32_t part = 0; part < 4; ++part)
    put_province(x + (part & 1), y + (part >> 1), code, ProvinceFlag::SITE, 0, uint8_t(high_bits | part));
  stamp_province_block(code, 0, 2, province_offset(x, y));
}

// A farm of Wheat at level 0 with a work camp on either side and a warehouse in reach, under
// a road along row y - 1.
inline void add_farm_group(int32_t x, int32_t y) {
  put_province_block(x, y, ProvinceCode::FARM_FIRST, 0);
  put_province(x - 1, y + 1, ProvinceCode::WORK_CAMP, ProvinceFlag::SITE, 60);
  put_province(x + 2, y, ProvinceCode::WORK_CAMP, ProvinceFlag::SITE, 60);
  put_province(x + 2, y + 2, ProvinceCode::WAREHOUSE, ProvinceFlag::SITE, warehouse_sprite(0));
}

// The city as the capital of a province of its own: not city-only, difficulty 1, the home
// province's trade; the city's cell joined by road to a town site, a land exit, a farm group and
// a mine; a legion in its fort with wages of 10, 40 plebs on provincial work.
inline void paint_province() {
  using namespace province;
  settings.city_only_mode = 0;
  province_difficulty = 1;
  current_province = 0;
  mark_home_province();
  for (ProvinceCell& c : province_map) c.code = ProvinceCode::GRASSLAND_FIRST;
  city_province_x = CITY_X;
  city_province_y = CITY_Y;
  put_province_block(CITY_X, CITY_Y, ProvinceCode::CITY, 0);
  for (int32_t x = TOWN_SITE_X + 1; x < CITY_X; ++x) put_province(x, CITY_Y, ProvinceCode::ROAD_FIRST, ProvinceFlag::ROAD, 0);
  for (int32_t x = CITY_X + 2; x <= FARM_X + 2; ++x) put_province(x, CITY_Y, ProvinceCode::ROAD_FIRST, ProvinceFlag::ROAD, 0);
  for (int32_t y = 1; y < CITY_Y; ++y) put_province(CITY_X, y, ProvinceCode::ROAD_FIRST, ProvinceFlag::ROAD, 0);
  put_province(TOWN_SITE_X, CITY_Y, ProvinceCode::TOWN_SITE, ProvinceFlag::SITE, 50);
  put_province(CITY_X, 0, ProvinceCode::LAND_EXIT_FIRST, ProvinceFlag::SITE, 80);
  add_farm_group(FARM_X, FARM_Y);
  put_province_block(MINE_X, MINE_Y, ProvinceCode::MINE_FIRST, 0);  // takes the province's mine good
  put_province(FORT_X, FORT_Y, ProvinceCode::FORT, ProvinceFlag::TOWER, 0);

  reset_statistics();
  setup_chosen_province();
  reset_legion_figures();
  legion_wages = WAGES;
  job_slots.slot[Job::PROVINCE] = PROVINCIAL_PLEBS;
  create_army(ArmyKind::LEGION, FORT_X, FORT_Y, 0);
  ArmyRecord& legion = armies[new_army];
  legion.state = legion.queued_state = 1;  // waiting in the fort
  store_i16(legion.fort_timer, 800);
}

// ---- The province's armies ----
namespace armies_at {
constexpr int32_t SEA_X = 48;                          // sea lanes from here east, a coast before it
constexpr int32_t PORT_X = 46, PORT_Y = 28;            // a port on the coast, 2x2
constexpr int32_t EXIT_X = 59, EXIT_Y = 40;            // the east exit, by sea
constexpr int32_t PEN_X = 8, PEN_Y = 8;                // an enemy army walled in, far from the fort
constexpr int32_t RAIDERS_X = 5, RAIDERS_Y = 55;
constexpr int32_t FARM_X = 8, FARM_Y = 51;             // the farm the raiders make for
constexpr int32_t TOWN_SITE_X = 12, TOWN_SITE_Y = 47;  // and the town site beyond it
constexpr int32_t PATROL_X = 40, PATROL_Y = 10;        // a square patrol of three legs
constexpr int32_t PATROL_SIDE = 4;
}  // namespace armies_at

// The headless driver's answer to "Attack Village?": the legion gives up its route.
inline int32_t refuse_village_attack() { return 0; }

// An army as the invasion code raises one: waiting 20 counts before it takes its state.
inline int32_t raise_army(uint8_t kind, int32_t x, int32_t y, uint8_t state, int32_t troops) {
  if (!create_army(kind, x, y, 0)) return 0;
  ArmyRecord& a = armies[new_army];
  a.state = ArmyState::WAIT;
  a.wait = 20;
  a.queued_state = state;
  store_i32(a.total_troops, troops);
  return new_army;
}

// The sea along the east edge with a port and the exit, a merchant ship bound for the city (it
// docks at the port and leaves), raiders making for a farm and then a town site, an enemy army
// walled in until it breaks out and marches on the city, and a legion of no men yet walking a
// patrol of three legs, all far enough from the fort's legion that none meets it.
inline void add_province_armies() {
  using namespace armies_at;
  for (int32_t y = 0; y < PROVINCE_SIZE; ++y) {
    put_province(SEA_X - 1, y, 60, ProvinceFlag::WATER, 0);
    for (int32_t x = SEA_X; x < PROVINCE_SIZE; ++x) put_province(x, y, 40, ProvinceFlag::WATER | ProvinceFlag::CLOSED, 0);
  }
  for (int32_t part = 0; part < 4; ++part)
    put_province(PORT_X + (part & 1), PORT_Y + (part >> 1), ProvinceCode::BORDER_TOWN_FIRST,
                 ProvinceFlag::SITE | ProvinceFlag::WATER, uint8_t(part), uint8_t(part));
  put_province(EXIT_X, EXIT_Y, ProvinceCode::SEA_EXIT_FIRST + 1,
               ProvinceFlag::SITE | ProvinceFlag::WATER | ProvinceFlag::CLOSED, 0);
  exit_kind_east = 1;
  exit_x_east = EXIT_X;
  exit_y_east = EXIT_Y;
  if (create_army(ArmyKind::MERCHANT_SHIP, EXIT_X, EXIT_Y, 1)) {
    ArmyRecord& ship = armies[new_army];
    ship.ship_target_x = uint8_t(EXIT_X);
    ship.ship_target_y = uint8_t(EXIT_Y);
    ship.trade_side = 2;
    ship.good = 5;
    ship.state = ship.queued_state = ArmyState::SAIL_TO_CITY;
    store_i32(ship.year_formed, year);
    ship.travelling = 0;
  }

  put_province_block(FARM_X, FARM_Y, ProvinceCode::FARM_FIRST, 0);
  put_province(TOWN_SITE_X, TOWN_SITE_Y, ProvinceCode::TOWN_SITE, ProvinceFlag::SITE, 50);
  if (const int32_t raiders = raise_army(ArmyKind::RAIDERS, RAIDERS_X, RAIDERS_Y, ArmyState::SEEK_TOWN, 60)) {
    armies[raiders].dest_x = armies[raiders].dest_y = 0;
    armies[raiders].nation = 4;
  }

  for (int32_t y = PEN_Y - 1; y <= PEN_Y + 1; ++y)
    for (int32_t x = PEN_X - 1; x <= PEN_X + 1; ++x)
      if (x != PEN_X || y != PEN_Y) put_province(x, y, ProvinceCode::WALL_FIRST, ProvinceFlag::WALL, 0);
  if (const int32_t enemy = raise_army(ArmyKind::ENEMY_ARMY, PEN_X, PEN_Y, ArmyState::MARCH_ON_CITY, 10))
    armies[enemy].nation = 11;

  if (create_army(ArmyKind::LEGION, PATROL_X, PATROL_Y, 0)) {
    ArmyRecord& legion = armies[new_army];
    legion.legion = 1;
    legion.state = ArmyState::FOLLOW_ROUTE;
    legion.travelling = 1;
    RouteSlot& route = legion_routes[1];
    store_i32(route.leg_count, 3);
    // East, south, then west along the square's sides, each leg from where the last ended.
    static constexpr int32_t STEP[3][2] = {{1, 0}, {0, 1}, {-1, 0}};
    int32_t x = PATROL_X, y = PATROL_Y;
    for (int32_t leg = 0; leg < 3; ++leg) {
      route.point_count[leg] = uint8_t(PATROL_SIDE + 1);
      for (int32_t k = 0; k <= PATROL_SIDE; ++k) {
        route.points[leg][k][0] = uint8_t(x + STEP[leg][0] * k);
        route.points[leg][k][1] = uint8_t(y + STEP[leg][1] * k);
      }
      x += STEP[leg][0] * PATROL_SIDE;
      y += STEP[leg][1] * PATROL_SIDE;
    }
  }
  ask_attack_village = refuse_village_attack;
  peace_points = 60;  // enough for the raids' losses to show
}

inline void build_province_town(uint32_t seed) {
  build_town(seed);
  paint_province();
  add_province_armies();
  plebs = 210;  // with this welfare about as many stay from month to month
  pleb_welfare = 30;
}

// The dense city in a busy province: besides the painted province, rows of farm groups along
// two more roads that join the road north.
inline void build_dense_province_city(uint32_t seed) {
  build_dense_city(seed);
  paint_province();
  for (int32_t road_y : {9, 19}) {
    for (int32_t x = 2; x < PROVINCE_SIZE - 2; ++x) put_province(x, road_y, ProvinceCode::ROAD_FIRST, ProvinceFlag::ROAD, 0);
    for (int32_t x = 3; x + 3 < PROVINCE_SIZE; x += 5)
      if (x + 2 < province::CITY_X - 1 || x - 1 > province::CITY_X) add_farm_group(x, road_y + 1);
  }
}

// One simulation step without the frame loop.
inline void step() {
  advance_anim_counters();
  random_step();
  city_tick();
  if (game_mode >= 1 && game_mode <= 3) return;  // the province ended: as the frame, nothing more
  run_walkers();
  run_armies();
}

}  // namespace sample_city
