// SPDX-License-Identifier: MIT
// Army movement: sub-steps between cell centres at the pace of the kind and the road, stored
// routes and route searches, the cell-entry rules of land armies and ships, docking at ports
// and the return to the fort.
#include <algorithm>

#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/game_main.h"
#include "game/screens/message_ring.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/army_reach.h"
#include "game/sim/demolition.h"
#include "game/sim/map_layers.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/ratings.h"
#include "game/sim/route_finder.h"
#include "game/sim/walkers.h"

namespace {

// Carries an army from cell to cell. Both advances share advance_toward_destination, which paces
// the army between centres and then gives the direction to try; the neighbouring cell's entry test
// decides whether start_move begins a move, a route is searched or the state changes. The entry
// tests are not mere queries: they can start battles, burn buildings, attack the city or mark the
// mover for removal, so the record is checked again after them. The army belongs to the new cell
// from the start of a move, and sub_step only measures its way there.
constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t BATTLE_PENDING = 4;  // game_mode
constexpr uint8_t LANDING_FLAGS = ProvinceFlag::SITE | ProvinceFlag::WALL | ProvinceFlag::TOWER | ProvinceFlag::CLOSED;

ArmyRecord& me() { return armies[current_army]; }

bool is_tribe(uint8_t code) { return code >= ProvinceCode::TRIBE_FIRST && code <= ProvinceCode::TRIBE_LAST; }

// The army a cell's byte 7 names: sites keep their own bits there, and a slot beyond the table,
// a free slot or the moving army itself is no one.
int32_t occupant_of(const ProvinceCell& cell) {
  if (cell.flags & ProvinceFlag::SITE) return 0;
  const int32_t o = cell.army;
  if (o <= 0 || o >= ARMY_SLOTS || o == current_army) return 0;
  return armies[o].slot_state != ArmySlot::FREE ? o : 0;
}

bool on_map(const ArmyRecord& a) { return province_on_map(a.x, a.y); }

// What destroy_province_cell leaves standing: water, the city, tribes, the town site and the
// exits, and roads and water crossings that are not buildings.
bool spared_by_destruction(const ProvinceCell& cell) {
  const uint8_t code = cell.code;
  if ((code >= ProvinceCode::SEA_FIRST && code < ProvinceCode::SEA_LAST) ||
      (code >= ProvinceCode::CITY && code <= ProvinceCode::LAND_EXIT_LAST))
    return true;
  // A building is not spared for standing on water or road: the flags protect only cells outside
  // this range of codes.
  const bool building = code >= ProvinceCode::SHIPYARD_FIRST && code <= ProvinceCode::BORDER_TOWN_LAST;
  return !building && (cell.flags & (ProvinceFlag::WATER | ProvinceFlag::ROAD)) != 0;
}

void lose_peace(int32_t points) { peace_points = std::max(0, peace_points - points); }

// The battle set-up works from current_army and the army just met, so this may only follow the
// bookkeeping at the top of army_enter_cell.
void start_battle() {
  set_battle_sides();
  game_mode = BATTLE_PENDING;
  battle_kind = 1;
}

// An enemy army that attacks the city or takes the town is marked REMOVE but its slot is not yet
// free, so both tests are needed.
bool still_running(const ArmyRecord& a) { return a.slot_state != ArmySlot::FREE && a.state != ArmyState::REMOVE; }

// Moves the army on through the move between two centres; true once it stands at the next one.
bool pace_move(ArmyRecord& a, int32_t delay) {
  // A move starts at sub_step 1 and needs 15 increases, each taking delay + 1 calls: 15 steps a
  // cell on a road, 45 for a legion off it and 60 for other land armies.
  if (++a.pace <= delay) return false;
  a.pace = 0;
  if (++a.sub_step <= 15) return false;
  a.sub_step = 0;
  a.move_flags |= ARMY_AT_CENTRE;
  return true;
}

// The facing must be set before army_move_cell, which steps the way the army faces.
void start_move(ArmyRecord& a, int32_t direction) {
  a.move_flags &= uint8_t(~ARMY_AT_CENTRE);
  a.facing = uint8_t(direction & 7);
  a.sub_step = 1;
  army_move_cell();
}

// The common first half of both advances: the pace between centres, then the direction toward
// the destination (-1 when the army may act without moving, 8 and more never returned).
int32_t advance_toward_destination(ArmyRecord& a, int32_t delay, int32_t& result) {
  // Cleared at every step so that the flag speaks only of this step's entry test.
  a.move_flags &= uint8_t(~ARMY_BLOCKED);
  result = 0;
  if (!on_map(a)) return -1;  // a damaged cell: the army stands
  if (a.move_flags & ARMY_AT_CENTRE) {
    a.sub_step = 0;
    a.pace = 0;
  } else if (!pace_move(a, delay)) {
    return -1;
  }
  // From here on the army stands at a centre, so callers get 1 even when it has nowhere to go;
  // between centres they get 0.
  result = 1;
  if (!a.travelling) return -1;
  if (!province_on_map(a.dest_x, a.dest_y)) {
    a.travelling = 0;  // a destination off the map ends the march
    return -1;
  }
  const int32_t d = direction_between(a.x, a.y, a.dest_x, a.dest_y, a.facing);
  // Kept as the fallback for army_next_route_step when the stored route has run out.
  step_direction = d;
  // A direction of 8 or more means the army is already there. This is tested before the stored
  // route, so leftover steps cannot carry it past its destination.
  if (d >= 8) {
    a.travelling = 0;
    a.move_flags |= ARMY_ARRIVED;
    return -1;
  }
  return a.route_in_use ? army_next_route_step() : d;
}

// With walls_open at 1 the search may lead through walls; army_advance asks for that only after
// the search with 0 has failed.
bool search_land_route(const ArmyRecord& a, int32_t walls_open) {
  prepare_army_route(walls_open, ARMY_SEARCH_MARGIN, province_map, PROVINCE_SIZE, PROVINCE_SIZE,
                     PROVINCE_CELL_BYTES, a.x, a.y, a.dest_x, a.dest_y);
  return find_route(ARMY_SEARCH_MARGIN, reinterpret_cast<uint8_t*>(province_map), PROVINCE_SIZE, PROVINCE_SIZE,
                    PROVINCE_CELL_BYTES, a.x, a.y, a.dest_x, a.dest_y) != 0;
}

bool search_sea_route(const ArmyRecord& a) {
  prepare_sea_route(0, ARMY_SEARCH_MARGIN, province_map, PROVINCE_SIZE, PROVINCE_SIZE, PROVINCE_CELL_BYTES, a.x,
                    a.y, a.dest_x, a.dest_y);
  return find_route(ARMY_SEARCH_MARGIN, reinterpret_cast<uint8_t*>(province_map), PROVINCE_SIZE, PROVINCE_SIZE,
                    PROVINCE_CELL_BYTES, a.x, a.y, a.dest_x, a.dest_y) != 0;
}

// The legion's answer to a tribe's cell: the attack, or the route given up where it stands.
void meet_village(ArmyRecord& a, int32_t offset, uint8_t code) {
  if (ask_attack_village() == 1) {
    battle_kind = 2;
    battle_site = offset;
    prepare_village_defenders(code - 146);
    game_mode = BATTLE_PENDING;
  } else {
    if (RouteSlot* slot = legion_route_slot(current_army)) clear_route_counts(*slot);
    a.waypoint = a.waypoint_step = 0;
    a.holds_position = 0;
  }
  // On either answer the destination becomes the army's own cell, so its next direction no longer
  // points into the village.
  a.dest_x = a.x;
  a.dest_y = a.y;
}

// The order of tests is the rule: a tower is open even when another army stands on it, and a road
// wins over a wall, so a legion passes where an enemy finds the wall shut.
int32_t legion_enters(ArmyRecord& a, int32_t offset, ProvinceCell& cell, int32_t occupant) {
  const uint8_t f = cell.flags;
  // deliberate: the province's own merchant ships are nobody's enemy; a legion meeting one waits
  const bool friend_there = occupant != 0 && (armies[occupant].kind == ArmyKind::LEGION ||
                                             armies[occupant].kind == ArmyKind::MERCHANT_SHIP);
  if (f & ProvinceFlag::CLOSED) {
    // A closed cell is never entered. Its occupant only decides between blocked, a battle, and
    // waiting for a friend to move on.
    if (occupant == 0 || armies[occupant].state == ArmyState::REMOVE) return ARMY_ENTRY_BLOCKED;
    if (!friend_there) start_battle();
    return ARMY_ENTRY_FULL;
  }
  if (f & ProvinceFlag::SITE) {
    if (is_tribe(cell.code)) meet_village(a, offset, cell.code);
    return ARMY_ENTRY_BLOCKED;
  }
  if (f & ProvinceFlag::TOWER) return ARMY_ENTRY_OPEN;
  if (occupant != 0) {
    if (friend_there) return ARMY_ENTRY_FULL;
    if (armies[occupant].state == ArmyState::REMOVE) return ARMY_ENTRY_BLOCKED;
    start_battle();
    return ARMY_ENTRY_FULL;
  }
  if (f & ProvinceFlag::ROAD) return ARMY_ENTRY_ROAD;
  return (f & ProvinceFlag::WALL) ? ARMY_ENTRY_BLOCKED : ARMY_ENTRY_OPEN;
}

// Walls come before roads here, so a road through a wall does not let enemies in. Tribes and
// towers simply block them.
int32_t enemy_enters(ArmyRecord& a, int32_t offset, ProvinceCell& cell, int32_t occupant) {
  const uint8_t f = cell.flags;
  if (f & ProvinceFlag::CLOSED) return ARMY_ENTRY_BLOCKED;
  if (f & ProvinceFlag::WALL) {
    // Tells army_advance that a wall, not some other obstacle, stopped the army, which makes a
    // siege possible.
    a.move_flags |= ARMY_BLOCKED;
    return ARMY_ENTRY_BLOCKED;
  }
  if (f & ProvinceFlag::SITE) {
    const uint8_t code = cell.code;
    if (is_tribe(code)) return ARMY_ENTRY_BLOCKED;
    if (code == ProvinceCode::CITY) {
      // The attack uses the army up: it is marked for removal and the advance returns before any
      // further change of state.
      attack_city(current_army);
      a.state = ArmyState::REMOVE;
    } else if (code == ProvinceCode::TOWN_SITE) {
      a.state = ArmyState::REMOVE;
      // The town becomes a tribe's site, so later enemies are turned away from it and a legion
      // entering it is asked about an attack.
      cell.code = ProvinceCode::TRIBE_FIRST;
      cell.sprite = 46;
      cell.draw |= DRAW_REDRAW;
      push_message(113, offset, 19);
      lose_peace(12);
    } else if (!spared_by_destruction(cell)) {
      // An exit and the like stand whatever enters: nothing is destroyed and nothing reported.
      destroy_province_cell(offset);
      lose_peace(6);
      // With its own cell as destination the army's next direction test counts as arrival, which
      // makes army_seek_nearest_town scan again.
      a.dest_x = a.x;
      a.dest_y = a.y;
      push_message(114, offset, 19);
    }
    return ARMY_ENTRY_BLOCKED;
  }
  if (f & ProvinceFlag::TOWER) return ARMY_ENTRY_BLOCKED;
  if (occupant != 0) {
    // Only a legion is fought; behind any other army this one waits.
    if (armies[occupant].kind != ArmyKind::LEGION) return ARMY_ENTRY_FULL;
    if (armies[occupant].state == ArmyState::REMOVE) return ARMY_ENTRY_BLOCKED;
    start_battle();
    return ARMY_ENTRY_FULL;
  }
  const bool road = (f & ProvinceFlag::ROAD) != 0;
  destroy_province_cell(offset);
  // The flags were copied before the destruction, so the pace follows the cell as the army found
  // it.
  return road ? ARMY_ENTRY_ROAD : ARMY_ENTRY_OPEN;
}

int32_t neighbour_offset(const ArmyRecord& a, int32_t direction) {
  const int32_t d = direction & 7;
  const int32_t x = a.x + DX[d], y = a.y + DY[d];
  // Returns -1 instead of computing an offset off the map, since column -1 would fall into the row
  // above.
  return province_on_map(x, y) ? province_offset(x, y) : -1;
}

}  // namespace

// Returns 0 between centres and whenever the state or route has just changed; a route found here
// is first walked on the next step. It returns 1 when a move begins or the army stands at a centre
// free to act.
int32_t army_advance() {
  ArmyRecord& a = me();
  int32_t result;
  const int32_t d = advance_toward_destination(a, a.road_pace ? 0 : a.kind == ArmyKind::LEGION ? 2 : 3, result);
  if (d < 0) return result;
  const int32_t r = army_try_direction(d);
  // Must precede the cases below, which would overwrite a REMOVE set by the entry test.
  if (!still_running(a)) return 0;
  if (r == ARMY_ENTRY_FULL) {
    // The army keeps its purpose in queued_state and takes it up again after five counts.
    a.queued_state = a.state;
    a.wait = 5;
    a.state = ArmyState::WAIT;
    a.facing = uint8_t((a.facing + 1) & 7);
    return 0;
  }
  if (r == ARMY_ENTRY_BLOCKED) {
    a.route_in_use = 0;
    // The step-round handler chooses its own way, so no search is made for it and its state is not
    // queued over itself.
    if (a.state == ArmyState::STEP_ROUND) return 1;
    if (search_land_route(a, 0)) {
      army_store_route();
      return 0;
    }
    // Tried only when no open route exists: a legion steps round, an army at a wall besieges it,
    // and others look for a route through walls. An enemy with none of these is removed.
    if (a.kind == ArmyKind::LEGION) {
      a.queued_state = a.state;
      a.state = ArmyState::STEP_ROUND;
      a.counter_a = 0;
    } else if (a.move_flags & ARMY_BLOCKED) {
      a.state = ArmyState::BESIEGE;
      a.counter_a = a.counter_b = 0;
      push_message(95, load_i32(a.cell_offset), 18);
    } else if (search_land_route(a, 1)) {
      army_store_route();
    } else {
      a.state = ArmyState::REMOVE;
    }
    return 0;
  }
  // Holds for the whole move, because the delay is chosen from it again at every call until the
  // next centre.
  a.road_pace = r == ARMY_ENTRY_ROAD ? 1 : 0;
  start_move(a, d);
  return 1;
}

int32_t ship_advance() {
  ArmyRecord& a = me();
  int32_t result;
  const int32_t d = advance_toward_destination(a, 2, result);
  if (d < 0) return result;
  const int32_t r = ship_try_direction(d);
  if (!still_running(a)) return 0;
  if (r == SHIP_ENTRY_LANE) {
    a.road_pace = 0;
    start_move(a, d);
    return 1;
  }
  a.route_in_use = 0;
  if (search_sea_route(a)) {
    army_store_route();
    return 0;
  }
  // Answering 1 without a move lets the sailing states see ARMY_BLOCKED and pick another course.
  return 1;
}

int32_t army_try_direction(int32_t direction) {
  found_occupant = 0;
  const int32_t offset = neighbour_offset(me(), direction);
  return offset < 0 ? ARMY_ENTRY_BLOCKED : army_enter_cell(offset);
}

int32_t ship_try_direction(int32_t direction) {
  found_occupant = 0;
  const int32_t offset = neighbour_offset(me(), direction);
  // Off the map is told apart from coast because sail_round makes the ship leave there.
  return offset < 0 ? SHIP_ENTRY_OFF_MAP : ship_enter_cell(offset);
}

int32_t army_enter_cell(int32_t offset) {
  found_occupant = 0;
  if (!province_offset_valid(offset)) return ARMY_ENTRY_BLOCKED;
  ArmyRecord& a = me();
  ProvinceCell& cell = province_cell_at(offset);
  // The raw mark is kept beside the filtered occupant, which is 0 for sites, free slots and the
  // army itself. Both are set before the entry rules run, as these may start a battle.
  probe_army_slot = cell.army;
  const int32_t occupant = occupant_of(cell);
  found_occupant = occupant;
  if (a.kind == ArmyKind::LEGION) return legion_enters(a, offset, cell, occupant);
  if (a.kind >= ArmyKind::ENEMY_ARMY && a.kind <= ArmyKind::REBELS) return enemy_enters(a, offset, cell, occupant);
  return ARMY_ENTRY_BLOCKED;
}

// Water alone is not enough: only water that is also closed is a lane, and water with a site is a
// port. All else is treated as coast.
int32_t ship_enter_cell(int32_t offset) {
  found_occupant = 0;
  if (!province_offset_valid(offset)) return SHIP_ENTRY_COAST;
  ArmyRecord& a = me();
  const ProvinceCell& cell = province_cell_at(offset);
  const uint8_t f = cell.flags;
  if (f & ProvinceFlag::WATER) {
    if (f & ProvinceFlag::CLOSED) return SHIP_ENTRY_LANE;
    if (f & ProvinceFlag::SITE) {
      if (a.kind < ArmyKind::MERCHANT_SHIP) {
        destroy_province_cell(offset);  // troops at sea burn the port they run into
        return SHIP_ENTRY_COAST;
      }
      a.move_flags |= ARMY_BLOCKED;
      return SHIP_ENTRY_PORT;
    }
  }
  // Keeps just the flags that forbid going ashore; 0 tells the sailing states that troops may land
  // here.
  a.landing = f & LANDING_FLAGS;
  a.move_flags |= ARMY_BLOCKED;
  return SHIP_ENTRY_COAST;
}

void army_move_cell() {
  ArmyRecord& a = me();
  const int32_t slot = current_army;
  const int32_t old = load_i32(a.cell_offset);
  if (province_offset_valid(old)) {
    ProvinceCell& c = province_cell_at(old);
    // Cleared only when it is this army's own mark. On a tower shared by slots 3 and 5 the mark
    // may be 3, and slot 5 must not wipe it when it leaves.
    if (!(c.flags & ProvinceFlag::SITE) && c.army == slot) c.army = 0;
  }
  store_i32(a.previous_offset, old);
  const int32_t offset = neighbour_offset(a, a.facing);
  if (offset < 0) return;
  const int32_t d = a.facing & 7;
  a.x = uint8_t(a.x + DX[d]);
  a.y = uint8_t(a.y + DY[d]);
  store_i32(a.cell_offset, offset);
  // An occupied cell keeps its first occupant.
  ProvinceCell& c = province_cell_at(offset);
  if (!(c.flags & ProvinceFlag::SITE) && c.army == 0) c.army = uint8_t(slot);
}

// Hands out one stored direction and closes the route after the last. The army then heads straight
// for its destination, and a new search follows only if that way is blocked.
int32_t army_next_route_step() {
  ArmyRecord& a = me();
  const int32_t length = std::min<int32_t>(a.route_length, ARMY_ROUTE_STEPS);
  if (a.route_next >= length) {
    a.route_in_use = 0;
    return step_direction & 7;
  }
  // Two directions share a byte, the earlier in the low half: step 5 is the high half of byte 2.
  const uint8_t b = a.route[(a.route_next >> 1) & 3];
  const int32_t d = (a.route_next & 1) ? b >> 4 : b & 15;
  if (++a.route_next >= length) a.route_in_use = 0;
  step_direction = d & 7;
  return d & 7;
}

// Must follow a successful search at once, as it copies the route finder's shared result. Longer
// routes are cut to eight steps and unused places are zeroed; directions 2 and 3 pack into 0x32.
void army_store_route() {
  ArmyRecord& a = me();
  a.route_in_use = 1;
  a.route_next = 0;
  a.route_length = uint8_t(std::clamp(route_direction_count, 0, ARMY_ROUTE_STEPS));
  for (int32_t k = 0; k < ARMY_ROUTE_STEPS; ++k) {
    const uint8_t d = k < a.route_length ? uint8_t(route_directions[k] & 7) : 0;
    uint8_t& b = a.route[k >> 1];
    b = (k & 1) ? uint8_t((b & 0x0f) | (d << 4)) : uint8_t((b & 0xf0) | d);
  }
}

int32_t ship_dock_at_port(int32_t direction) {
  const ArmyRecord& a = me();
  const int32_t offset = neighbour_offset(a, direction);
  if (offset < 0) return 0;
  const ProvinceCell& port = province_cell_at(offset);
  // The mark's low two bits lead from any cell of the port to its anchor: with both set, cell 21,
  // 11 belongs to the anchor at 20, 10.
  const int32_t x = (offset % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES - (port.army & 1);
  const int32_t y = offset / PROVINCE_ROW_BYTES - ((port.army >> 1) & 1);
  if (!province_on_map(x, y)) return 0;
  ProvinceCell& anchor = province_cell(x, y);
  const uint8_t old = anchor.army;
  // Keeps the place bits and the busy bit and writes the trade side into bits 5 and 6. An old
  // value of 0x80 with side 6 becomes 0xfc.
  anchor.army = uint8_t((old & 0x83) | 0x1c | (((a.trade_side >> 1) & 3) << 5));
  if (anchor.draw & 0x20) store_warehouse_goods(x, y, 15, a.good, 1);
  return (old >> 7) & 1;
}

void return_army_to_fort() {
  ArmyRecord& a = me();
  const int32_t slot = current_army;
  a.travelling = 0;
  const int32_t home = load_i32(a.home_offset);
  // Checked before the map is touched, so an army without a valid home keeps its place and its
  // mark.
  if (!province_offset_valid(home)) return;  // a damaged home: the army stays where it is
  const int32_t old = load_i32(a.cell_offset);
  // Like a move: only this army's own mark is cleared, and only a free cell is marked.
  if (province_offset_valid(old)) {
    ProvinceCell& c = province_cell_at(old);
    if (!(c.flags & ProvinceFlag::SITE) && c.army == slot) c.army = 0;
  }
  ProvinceCell& fort = province_cell_at(home);
  // Done after the old mark is cleared, so an army already at its fort ends with its mark in place
  // when this runs again.
  if (!(fort.flags & ProvinceFlag::SITE) && fort.army == 0) fort.army = uint8_t(slot);
  a.queued_state = ArmyState::WAIT;
  a.sub_step = a.pace = a.sub_x = a.sub_y = a.facing = 0;
  a.move_flags |= ARMY_AT_CENTRE;
  // Row and column are worked out from the same offset that goes into cell_offset; the three must
  // agree, as moves start from the position but clear the mark by offset.
  a.x = uint8_t((home % PROVINCE_ROW_BYTES) / PROVINCE_CELL_BYTES);
  a.y = uint8_t(home / PROVINCE_ROW_BYTES);
  store_i32(a.cell_offset, home);
}
