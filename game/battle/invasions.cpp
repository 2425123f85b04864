// SPDX-License-Identifier: MIT
// Invasions of the province: the monthly gates of uprisings, raiders, barbarians and rival armies,
// the cells they enter at, the attack of an enemy army on the city, and the four exits' trade.
#include "game/battle/invasions.h"

#include <algorithm>

#include "game/battle/battle_records.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/land_value.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_cursor.h"
#include "game/sim/map_layers.h"
#include "game/sim/monthly_plan.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/record_bytes.h"
#include "game/sim/table_rows.h"
#include "game/sim/walkers.h"
#include "game/sound/sound_control.h"

// Indexed by province. set_troops copies the value into the army's nation, which in turn picks the
// row of NationTroopCounts.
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

int32_t invasion_counters[InvasionKind::COUNT] = {};
// Twice the side 0..3 that invasion_due last settled on, so 0, 2, 4 or 6; 8 means none.
int32_t invasion_side = 8;
int32_t invasion_by_sea = 0;
int32_t invasion_home_province = 0;
int32_t rebel_strength = 0;
int32_t edge_cell_x = 0, edge_cell_y = 0, edge_cell_offset = 0;
// Advanced on each pick, so that repeated picks with the same random7 land on different cells.
int32_t edge_pick_seed = 0;

namespace {

// ---- Gates by skill level (rows) and kind: uprising, raiders, barbarians, rival army ----
constexpr int32_t MIN_YEARS[5][4] = {
    {10, 16, 24, 35}, {8, 14, 20, 30}, {6, 12, 18, 25}, {5, 10, 14, 20}, {4, 8, 12, 18}};
// The counter has to exceed these, while MIN_YEARS need only be reached: raiders at skill row 0
// need 16 years and a count of 61.
constexpr int32_t MIN_MONTHS[5][4] = {
    {50, 60, 80, 90}, {50, 60, 80, 85}, {45, 55, 75, 80}, {40, 50, 70, 75}, {30, 45, 60, 70}};
constexpr int32_t CHANCE[5][4] = {  // of 128
    {5, 8, 3, 3}, {15, 10, 5, 5}, {20, 15, 10, 10}, {20, 15, 10, 10}, {25, 20, 15, 15}};
// Raiders at skill row 0 have chance 8, so draws 20 to 27 succeed.
constexpr int32_t CHANCE_FROM = 20;  // the draw succeeds for random7 in 20 .. 19 + chance

constexpr uint8_t RIVAL_PROVINCES[] = {6, 15, 18, 34};

// ---- The kinds that march in from an edge (raiders, barbarians, rival army) ----
struct InvaderKind {
  uint8_t army_kind;
  int32_t troops_times;  // multiplier of the nation's base counts
  int32_t message;
  int32_t peace_loss;
  uint8_t queued_state;
  uint8_t experience;
};
// Rows follow InvasionKind, because march_in indexes by kind. troops_times is 0 for the uprising
// since schedule_invasions passes rebel_strength to set_troops instead.
constexpr InvaderKind INVADERS[4] = {
    {ArmyKind::REBELS, 0, 92, 6, ArmyState::MARCH_ON_CITY, 2},  // the uprising's own row
    {ArmyKind::RAIDERS, 3, 91, 12, ArmyState::SEEK_TOWN, 3},
    {ArmyKind::BARBARIANS, 6, 93, 18, ArmyState::MARCH_ON_CITY, 4},
    {ArmyKind::ENEMY_ARMY, 8, 94, 24, ArmyState::MARCH_ON_CITY, 4},
};
constexpr int32_t INVASION_MOOD = 17;
constexpr int32_t ENTRY_WAIT = 20;
constexpr int32_t TERRAIN_WATER = 1, TERRAIN_OPEN_LAND = 2;

// ---- The attack on the city ----
constexpr int32_t CITY_ATTACKED = 83;
constexpr int32_t CITY_ATTACKED_MOOD = 23;
constexpr int32_t CITY_ATTACK_PEACE = 64;
constexpr uint8_t CLEARED_FOR_ATTACKERS = CityFlag::BUILDING | CityFlag::WALL | CityFlag::TOWER | CityFlag::ROAD |
                                          CityFlag::AQUEDUCT | CityFlag::RESERVOIR;

// ---- Exits ----
constexpr int32_t SHIP_AWAY = 999999;  // the ship resets its timer when it leaves the map
constexpr int32_t SHIP_RETRY = 2;
constexpr int32_t LAND_TRADE_EVERY = 4;
constexpr int32_t TOWN_REACH = 16;
constexpr uint8_t ROAD_LINKED = 0x20;  // province byte 3: reached by the road tracer this month

void lose_peace(int32_t points) { peace_points = std::max(0, peace_points - points); }

// The nation's base counts times m into the army's five counts, and their sum as the total.
void set_troops(ArmyRecord& a, int32_t province, int64_t m) {
  const int32_t row = province >= 0 && province < PEOPLE_COUNT ? province : 0;
  a.name = static_cast<uint8_t>(row);
  a.nation = people_nations[row];
  const int32_t* base = NationTroopCounts[a.nation < ENEMY_NATIONS ? a.nation : 0];
  // Base order: war elephants, cavalry, heavy, light, missile troops; record order differs.
  constexpr int32_t RECORD_SLOT[5] = {4, 0, 3, 2, 1};
  int64_t total = 0;
  for (int32_t i = 0; i < 5; ++i) {
    // Computed in 64 bits and cut to the 32-bit field. The total is summed from the cut counts,
    // and attack_city sizes its force by it. With m 3, a base of 100 cavalry is stored as 300 in
    // troops[0].
    const int64_t men = std::clamp<int64_t>(base[i] * m, 0, INT32_MAX);
    store_i32(a.troops[RECORD_SLOT[i]], static_cast<int32_t>(men));
    total += men;
  }
  store_i32(a.total_troops, static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)));
}

bool is_rival(int32_t province) {
  return std::find(std::begin(RIVAL_PROVINCES), std::end(RIVAL_PROVINCES), province) != std::end(RIVAL_PROVINCES);
}
bool is_roman(int32_t province) {
  return province >= 0 && province < PROVINCE_STATE_SLOTS && province_states[province] == EmpireProvinceState::ROMAN;
}

int32_t army_message_value(const ArmyRecord& a) {
  const int32_t offset = load_i32(a.cell_offset);
  return offset != 0 ? offset : 8;
}

// The exits by side 0 N .. 3 W.
struct ExitRefs {
  // References, so assigning through an ExitRefs changes the globals of that side.
  int32_t &kind, &x, &y, &timer, &second_timer, &good;
};
ExitRefs exit_refs(int32_t side) {
  switch (side) {
    case 0:
      return {exit_kind_north, exit_x_north, exit_y_north, exit_trade_timer_north, exit_second_ship_timer_north,
              exit_goods_north};
    case 1:
      return {exit_kind_east, exit_x_east, exit_y_east, exit_trade_timer_east, exit_second_ship_timer_east,
              exit_goods_east};
    case 2:
      return {exit_kind_south, exit_x_south, exit_y_south, exit_trade_timer_south, exit_second_ship_timer_south,
              exit_goods_south};
    default:
      return {exit_kind_west, exit_x_west, exit_y_west, exit_trade_timer_west, exit_second_ship_timer_west,
              exit_goods_west};
  }
}

// Raiders, barbarians and rival armies: one pattern.
int32_t march_in(int32_t kind) {
  // Each call raises the counter and a success sets it back to 0, so after a failed gate, cell or
  // army the next call tries again with a higher count. The steps depend on one another:
  // invasion_due sets side, sea and home province, pick_invasion_cell turns the side into
  // edge_cell_x and edge_cell_y, and create_army places the army there.
  const InvaderKind& k = INVADERS[kind];
  int32_t& counter = invasion_counters[kind];
  ++counter;
  if (invasion_due(kind, counter, kind == InvasionKind::RIVAL_ARMY ? 1 : 0) == 0) return 0;
  if (pick_invasion_cell(invasion_side, invasion_by_sea) == 0) return 0;
  if (create_army(k.army_kind, edge_cell_x, edge_cell_y, invasion_by_sea != 0 ? TERRAIN_WATER : TERRAIN_OPEN_LAND) == 0)
    return 0;
  ArmyRecord& a = armies[new_army];
  if (invasion_by_sea != 0) {
    a.state = ArmyState::SAIL_HOME;
    a.followed = static_cast<uint8_t>(random7 & 1);  // which way round obstacles at sea
  } else {
    a.state = ArmyState::WAIT;
    a.wait = ENTRY_WAIT;
  }
  a.queued_state = k.queued_state;
  a.morale = k.experience;
  if (kind == InvasionKind::RAIDERS) a.dest_x = a.dest_y = 0;  // they choose their own town
  push_message(k.message, army_message_value(a), INVASION_MOOD);
  set_troops(a, invasion_home_province, k.troops_times);
  play_sound("marchb2.wav", 1);
  lose_peace(k.peace_loss);
  counter = 0;
  return 1;
}

}  // namespace

void schedule_invasions() {
  if (city_only_game()) return;
  int32_t& counter = invasion_counters[InvasionKind::UPRISING];
  // At most one invasion comes of a call. A success returns before the later kinds run, so their
  // counters, which march_in raises, stand still for that call.
  ++counter;
  if (invasion_due(InvasionKind::UPRISING, counter, 0) != 0 && local_uprising() != 0) {
    // Relies on new_army and rebel_strength as local_uprising left them, so no other army may be
    // created in between.
    set_troops(armies[new_army], current_province, rebel_strength);
    play_sound("uprise.wav", 1);
    lose_peace(INVADERS[InvasionKind::UPRISING].peace_loss);
    counter = 0;
    return;
  }
  if (raiders_sighted() != 0) return;
  if (barbarian_invasion() != 0) return;
  rival_invasion();
}

void reset_invasion_counters() {
  for (int32_t& c : invasion_counters) c = 0;
}

int32_t invasion_due(int32_t kind, int32_t counter, int32_t rival) {
  const int32_t skill = skill_row();
  const int32_t k = std::clamp(kind, 0, InvasionKind::COUNT - 1);
  // Checked before random_step, so a kind that is not yet due uses up no random number here.
  if (years_in_province < MIN_YEARS[skill][k] || counter <= MIN_MONTHS[skill][k]) return 0;
  random_step();
  const int32_t r = random7;
  if (r < CHANCE_FROM || r >= CHANCE_FROM + CHANCE[skill][k]) return 0;

  const uint8_t* neighbours = province_neighbours[province_row(current_province)];
  int32_t side = -1;
  if (rival != 0) {
    // A rival takes the first suitable side in the order N, E, S, W, without a draw: if east and
    // south both qualify, it is east.
    for (int32_t s = 0; s < 4 && side < 0; ++s) {
      if (is_rival(neighbours[s]) && !is_roman(neighbours[s])) side = s;
    }
  } else {
    // A fresh draw that owes nothing to the r that passed the gate: r lies in 20..19 + chance,
    // and the low bits of the next value follow from r's own (bit i from bits i and i + 4), so
    // at a small chance neither r nor the next random7 could name every side. Bits 7 and 8 of
    // the next value come from bits r does not hold.
    random_step();
    const int32_t s = (random15 >> 7) & 3;
    // One side is drawn and not redrawn, so an unsuitable neighbour ends the attempt: with two
    // suitable sides out of four, about half the draws that passed the chance gate fail here.
    if (!is_rival(neighbours[s]) && !is_roman(neighbours[s])) side = s;
  }
  if (side < 0) {
    invasion_side = 8;
    return 0;
  }
  invasion_home_province = neighbours[side];
  invasion_side = 2 * side;
  invasion_by_sea = exit_refs(side).kind == 1 ? 1 : 0;
  return 1;
}

int32_t pick_invasion_cell(int32_t side, int32_t by_sea) {
  const int32_t r = random7;
  for (int32_t tries = 0; tries < 20; ++tries) {
    ++edge_pick_seed;
    // r stays fixed and the seed rises by 1, so the tries step along the edge one position at a
    // time, wrapping after 63. A v past the last cell is halved, which would turn 60 into 30.
    const int32_t v = (edge_pick_seed + r) & 63;
    const int32_t p = v < PROVINCE_SIZE ? v : v / 2;
    int32_t x = p, y = 0;
    if (side == 2) {
      x = PROVINCE_SIZE - 1;
      y = p;
    } else if (side == 4) {
      y = PROVINCE_SIZE - 1;
    } else if (side == 6) {
      x = 0;
      y = p;
    }
    const uint8_t flags = province_cell(x, y).flags;
    if (by_sea != 0) {
      if ((flags & ProvinceFlag::WATER) == 0) continue;
    } else {
      if ((flags & (ProvinceFlag::TOWER | ProvinceFlag::WATER | ProvinceFlag::CLOSED)) != 0) continue;
      // Reached just for the cell that will be used, so rejected tries tear nothing down.
      demolish_province_area(x, y, x, y, 0);
    }
    edge_cell_x = x;
    edge_cell_y = y;
    edge_cell_offset = province_offset(x, y);
    return 1;
  }
  return 0;
}

int32_t local_uprising() {
  const SettlementSite& site = settlement_sites[random7 & 3];
  // Coordinates off the map are replaced by 0 merely to keep this lookup in range; the test below
  // then rejects the site.
  const int32_t code = province_cell(site.x < PROVINCE_SIZE ? site.x : 0, site.y < PROVINCE_SIZE ? site.y : 0).code;
  rebel_strength = 0;
  if (site.x >= PROVINCE_SIZE || site.y >= PROVINCE_SIZE || code < ProvinceCode::TRIBE_FIRST ||
      code > ProvinceCode::TRIBE_LAST)
    return 0;
  constexpr int32_t NEXT_TO[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};  // N, E, S, W
  int32_t x = -1, y = -1;
  // Takes the first neighbour that is on the map, not water and has a zero army byte; x stays -1
  // when none fits.
  for (const auto& d : NEXT_TO) {
    const int32_t nx = site.x + d[0], ny = site.y + d[1];
    if (!province_on_map(nx, ny)) continue;
    const ProvinceCell& c = province_cell(nx, ny);
    if ((c.flags & ProvinceFlag::WATER) != 0 || c.army != 0) continue;
    x = nx;
    y = ny;
    break;
  }
  if (x < 0) return 0;
  // The first tribe code gives 1 and each higher code one more, so TRIBE_FIRST + 2 gives 3.
  // schedule_invasions passes this on as the troop multiplier.
  rebel_strength = code - (ProvinceCode::TRIBE_FIRST - 1);
  if (create_army(ArmyKind::REBELS, x, y, TERRAIN_OPEN_LAND) == 0) return 0;
  ArmyRecord& a = armies[new_army];
  a.state = ArmyState::WAIT;
  a.wait = ENTRY_WAIT;
  a.queued_state = INVADERS[InvasionKind::UPRISING].queued_state;
  a.morale = INVADERS[InvasionKind::UPRISING].experience;
  push_message(INVADERS[InvasionKind::UPRISING].message, load_i32(a.cell_offset), INVASION_MOOD);
  return 1;
}

int32_t raiders_sighted() { return march_in(InvasionKind::RAIDERS); }
int32_t barbarian_invasion() { return march_in(InvasionKind::BARBARIANS); }
int32_t rival_invasion() { return march_in(InvasionKind::RIVAL_ARMY); }

int32_t attack_city(int32_t army) {
  if (army <= 0 || army >= ARMY_SLOTS) return 0;
  const ArmyRecord& a = armies[army];
  const int32_t total = load_i32(a.total_troops);
  // 650 troops give up to 7 attackers, and even an army under 200 sends 2.
  const int32_t attackers = total >= 800 ? 9 : total >= 600 ? 7 : total >= 400 ? 5 : total >= 200 ? 3 : 2;
  // The attackers appear on the edge opposite to the army's facing, the one it comes from: facing
  // 2, east, gives side 6, west.
  const int32_t side = (a.facing + 4) & 7;
  int32_t placed = 0, last_offset = 0;
  for (int32_t i = 0; i < attackers; ++i) {
    random_edge_cell(side, CITY_SIZE, 63);
    if ((city_cell(edge_cell_x, edge_cell_y).flags & CLEARED_FOR_ATTACKERS) != 0) {
      demolish_city_area(edge_cell_x, edge_cell_y, edge_cell_x, edge_cell_y);
    }
    // When no further walker can be made the loop ends, and those already placed still attack. The
    // message and the loss of peace follow if at least one was placed.
    if (create_walker(WalkerKind::ATTACKER, edge_cell_x, edge_cell_y, 0) == 0) break;
    WalkerRecord& w = walkers[new_walker];
    w.state = WalkerState::WAIT;
    w.wait = ENTRY_WAIT;
    w.queued_state = WalkerState::SEEK_DESIRABLE;
    w.dest_x = static_cast<int8_t>(desirable_cell_x);
    w.dest_y = static_cast<int8_t>(desirable_cell_y);
    last_offset = load_i32(w.cell_offset);
    ++placed;
  }
  if (placed == 0) return 0;
  push_message(CITY_ATTACKED, last_offset, CITY_ATTACKED_MOOD);
  lose_peace(CITY_ATTACK_PEACE);
  return 1;
}

void random_edge_cell(int32_t side, int32_t n, int32_t m) {
  ++edge_pick_seed;
  // m is a bit mask, one less than a power of two, so that r takes the values 0..m. With n 100 and
  // m 63, p runs over 18..81, the middle of an edge, and q over 85..116, which straddles a corner.
  const int32_t r = (random7 + edge_pick_seed) & m;
  const int32_t p = std::max(0, (n - m) / 2) + r;
  const int32_t q = std::max(0, n - m / 4) + r / 2;
  const int32_t straight = p < n ? p : p / 2;
  const bool past = q >= n;
  // For the corner sides q runs along one edge until it reaches n, then w restarts from 0 on the
  // adjoining edge. With n 100, m 63 and side 1, r 10 gives cell (90, 0) and r 40 gives (99, 5).
  const int32_t w = past ? q - n : q;
  int32_t x = 0, y = 0;
  switch (side & 7) {
    case 0: x = straight; y = 0; break;
    case 2: x = n - 1; y = straight; break;
    case 4: x = straight; y = n - 1; break;
    case 6: x = 0; y = straight; break;
    case 1: x = past ? n - 1 : w; y = past ? w : 0; break;
    case 3: x = past ? n - 1 - w : n - 1; y = past ? n - 1 : w; break;
    case 5: x = past ? 0 : n - 1 - w; y = past ? n - 1 - w : n - 1; break;
    default: x = past ? w : 0; y = past ? 0 : n - 1 - w; break;
  }
  // A spread wider than the map could reach past its last cell.
  edge_cell_x = std::clamp(x, 0, n - 1);
  edge_cell_y = std::clamp(y, 0, n - 1);
  // The edge_cell globals are shared with pick_invasion_cell, which stores a province offset here,
  // so a caller has to use them before the next pick.
  edge_cell_offset = city_offset(edge_cell_x, edge_cell_y);
}

void init_exit_trade() {
  // Each side and ship starts from a different count, so the first launches fall on different
  // ticks.
  constexpr int32_t FIRST_SHIP[4] = {2, 4, 6, 8};
  constexpr int32_t SECOND_SHIP[4] = {10, 12, 14, 16};
  const uint8_t* neighbours = province_neighbours[province_row(current_province)];
  for (int32_t side = 0; side < 4; ++side) {
    ExitRefs e = exit_refs(side);
    e.timer = FIRST_SHIP[side];
    e.second_timer = SECOND_SHIP[side];
    e.good = province_goods_lists[neighbours[side] < PROVINCE_GOODS_ROWS ? neighbours[side] : 0][MAIN_GOOD];
  }
}

void tick_exit_trade() {
  if (city_only_game()) return;
  for (int32_t side = 0; side < 4; ++side) {
    ExitRefs e = exit_refs(side);
    const bool sea = e.kind == 1;
    // t is the value before the decrement, so a timer of 2 acts on the second tick.
    const int32_t t = e.timer--;
    if (t <= 1) {
      if (sea) {
        e.timer = launch_merchant_ship(2 * side, e.good, e.x, e.y, 0) != 0 ? SHIP_AWAY : SHIP_RETRY;
      } else {
        raise_town_trade_level(side, e.x, e.y);
        // Set whether or not a town was raised, so a land exit tries again four ticks later.
        e.timer = LAND_TRADE_EVERY;
      }
    }
    const int32_t t2 = e.second_timer--;
    if (t2 <= 1 && sea) {
      e.second_timer = launch_merchant_ship(2 * side, e.good, e.x, e.y, 1) != 0 ? SHIP_AWAY : SHIP_RETRY;
    }
  }
}

int32_t raise_town_trade_level(int32_t side, int32_t x, int32_t y) {
  if (!province_on_map(x, y) || (province_cell(x, y).draw & ROAD_LINKED) == 0) return 0;
  const int32_t c = nearest_free_site(x, y, TOWN_REACH);
  // The site is read from map_cursor_offset, so nothing that moves the cursor may come between the
  // search and its use below.
  if (c > TOWN_REACH || !province_offset_valid(map_cursor_offset)) return 0;
  // The nearer the site, the higher the level: distance 5 gives level 5, distances 13 to 16 give
  // 1.
  const int32_t level = c <= 2 ? 7 : c <= 4 ? 6 : c <= 6 ? 5 : c <= 8 ? 4 : c <= 10 ? 3 : c <= 12 ? 2 : 1;
  uint8_t& bits = province_cell_at(map_cursor_offset).army;
  const int32_t old_level = (bits >> 2) & 7;
  // Bits 2 to 4 hold the level, bits 5 and 6 the side, and 0x83 keeps the other three. The level
  // does not fall, but the side is overwritten each time. From 0x0C, which is level 3, a new level
  // 5 from side 2 gives 0x54.
  bits = static_cast<uint8_t>((bits & 0x83) | (std::max(old_level, level) << 2) | ((side & 3) << 5));
  return 1;
}

int32_t launch_merchant_ship(int32_t side, int32_t good, int32_t x, int32_t y, int32_t which) {
  if (create_army(ArmyKind::MERCHANT_SHIP, x, y, TERRAIN_WATER) == 0) return 0;
  ArmyRecord& a = armies[new_army];
  // The exit cell is both where the ship starts and what is stored as its target. The side arrives
  // doubled from tick_exit_trade, 0 to 6, unlike in raise_town_trade_level.
  a.ship_target_x = static_cast<uint8_t>(x);
  a.ship_target_y = static_cast<uint8_t>(y);
  a.trade_side = static_cast<uint8_t>(side);
  a.good = static_cast<uint8_t>(good);
  a.state = a.queued_state = ArmyState::SAIL_TO_CITY;
  a.slot_state = ArmySlot::ACTIVE;
  store_i32(a.year_formed, year);
  a.sub_step = a.pace = 0;
  a.travelling = 0;
  a.followed = static_cast<uint8_t>(which);
  a.move_flags |= 1;
  return 1;
}

void reset_invasions() {
  exit_kind_north = exit_kind_east = exit_kind_south = exit_kind_west = 0;
  exit_x_north = exit_x_east = exit_x_south = exit_x_west = 0;
  exit_y_north = exit_y_east = exit_y_south = exit_y_west = 0;
  exit_trade_timer_north = exit_trade_timer_east = exit_trade_timer_south = exit_trade_timer_west = 0;
  exit_second_ship_timer_north = exit_second_ship_timer_east = 0;
  exit_second_ship_timer_south = exit_second_ship_timer_west = 0;
  exit_goods_north = exit_goods_east = exit_goods_south = exit_goods_west = 0;
  reset_invasion_counters();
  // 8 rather than 0, because 0 would mean the north side.
  invasion_side = 8;
  invasion_by_sea = invasion_home_province = rebel_strength = 0;
  edge_cell_x = edge_cell_y = edge_cell_offset = edge_pick_seed = 0;
}
