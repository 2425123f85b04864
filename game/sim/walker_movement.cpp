// SPDX-License-Identifier: MIT
// Walker movement: sub-steps between cell centres, road and path following with route searches,
// the cell-entry rule with its encounters and wrecking, and destination corrections.
#include <algorithm>

#include "game/maths.h"
#include "game/random.h"
#include "game/sim/building_placement.h"
#include "game/sim/city_map.h"
#include "game/sim/demolition.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/sim/route_finder.h"
#include "game/sim/walkers.h"
#include "game/sound/tones.h"

// Moves the current walker through the city and settles what happens when it tries to enter a
// cell. A walker either stands at a cell centre or crosses to the next one in sub-steps, and only
// at a centre do walker_advance (roads) and walker_follow_path (stored routes) choose a direction.
// Both ask walker_try_direction, which may start fights or wreck buildings, and then call
// walker_start_move to change cell. All this works on walkers[current_walker], so that index must
// be set first. Callers must test in_use and state afterwards, since the walker may be gone.
const uint8_t walker_step_delay_road[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
const uint8_t walker_step_delay_offroad[16] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 0, 0, 0};

namespace {

constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t WALL_HITS_TO_BREAK = 13;

WalkerRecord& me() { return walkers[current_walker]; }

// Each sub-step takes delay + 1 calls. A move begins at sub-step 1 and ends at 16, so with a delay
// of 1 a cell takes 15 x 2 = 30 calls, and with the off-road delay of 2 it takes 45.
void advance_sub_step(WalkerRecord& w) {
  const uint8_t delay = (w.road_pace == 1 ? walker_step_delay_road : walker_step_delay_offroad)[w.kind & 15];
  if (++w.pace > delay) {
    w.pace = 0;
    if (++w.sub_step > 15) w.move_flags |= WALKER_AT_CENTRE;
  }
}

bool is_fighter(uint8_t kind) { return kind == WalkerKind::SOLDIER || kind == WalkerKind::PRAEFECT; }
bool is_civilian(uint8_t kind) {
  return kind == WalkerKind::FORUM || kind == WalkerKind::MARKET || kind == WalkerKind::DELIVERY;
}

void remove_walker(int32_t slot) { walkers[slot].state = WalkerState::REMOVE; }

// Set by the cell-entry rule when the walker wrecked a building and now waits before going on.
bool wrecked_building = false;

}  // namespace

// The WAIT handler goes back to queued_state when the countdown ends, so that field must already
// hold the state to resume. The countdown is kept in a signed byte and must not exceed 127.
void walker_set_wait(int32_t countdown) {
  me().state = WalkerState::WAIT;
  me().wait = int8_t(countdown);
}

void walker_start_move(int32_t direction) {
  WalkerRecord& w = me();
  w.facing = uint8_t(direction & 7);
  w.sub_step = 1;
  w.move_flags &= uint8_t(~WALKER_AT_CENTRE);
  // Must come last: it reads facing, and it may delete the walker, after which nothing may be
  // written to the freed slot.
  walker_move_cell();
}

// The cell changes at the start of the crossing, so the walker is listed in the new cell while
// still on its way. A cell has two places for slot numbers, and 0 means a free place.
void walker_move_cell() {
  WalkerRecord& w = me();
  const int32_t slot = current_walker;
  const int32_t old = load_i32(w.cell_offset);
  if (city_offset_valid(old)) {
    CityCell& c = city_cell_at(old);
    if (c.walker1 == slot) {
      c.walker1 = 0;
    } else if (c.walker2 == slot) {
      c.walker2 = 0;
    }
  }
  const int32_t d = w.facing & 7;
  const int32_t x = w.x + DX[d], y = w.y + DY[d];
  if (!city_on_map(x, y)) {
    delete_walker(slot);
    return;
  }
  w.x = int8_t(x);
  w.y = int8_t(y);
  store_i32(w.cell_offset, city_offset(x, y));
  CityCell& c = city_cell(x, y);
  if (c.walker1 == 0) {
    c.walker1 = uint8_t(slot);
  } else if (c.walker2 == 0) {
    c.walker2 = uint8_t(slot);
  } else {
    delete_walker(slot);
    beep_high();
  }
}

// Returns 0 while the walker is between centres, including the call that completes the last
// sub-step, so the caller acts on the new centre one call later. A return of 1 covers standing
// still, a move just begun and a removal.
int32_t walker_advance(int32_t allow_open) {
  WalkerRecord& w = me();
  if (!(w.move_flags & WALKER_AT_CENTRE)) {
    advance_sub_step(w);
    return 0;
  }
  w.sub_step = 0;
  w.pace = 0;
  if (!w.travelling) return 1;
  const int32_t d = direction_between(w.x, w.y, w.dest_x, w.dest_y, w.facing);
  step_direction = d;
  if (d >= 8) {
    w.travelling = 0;
    w.move_flags |= WALKER_ARRIVED;
    return 1;
  }
  const int32_t r = walker_try_direction(d, 0);
  if (!w.in_use || w.state == WalkerState::REMOVE) return 1;
  if (r == ENTRY_ROAD || (r == ENTRY_OPEN && allow_open == 1)) {
    w.road_pace = 1;
    walker_start_move(d);
    return 1;
  }
  walker_set_wait(20);
  w.facing = uint8_t((w.facing + 4) & 7);
  return 1;
}

// Returns 0 only when a route search fails. A walker still between centres gives 1, so callers
// must read move_flags to learn where it is. The mode is passed to walker_enter_cell, where 1 lets
// the walker break through obstacles.
int32_t walker_follow_path(int32_t mode) {
  WalkerRecord& w = me();
  if (!(w.move_flags & WALKER_AT_CENTRE)) {
    advance_sub_step(w);
    return 1;
  }
  w.sub_step = 0;
  w.pace = 0;
  if (!w.travelling) return 1;
  int32_t d = direction_between(w.x, w.y, w.dest_x, w.dest_y, w.facing);
  step_direction = d;
  if (d >= 8) {
    walker_set_wait(120);
    w.move_flags |= WALKER_ARRIVED;
    return 1;
  }
  if (w.route_in_use) {
    if (w.route_next < w.route_length) {
      d = walker_route_step(w, w.route_next) & 7;
      ++w.route_next;
      step_direction = d;
    } else {
      w.route_in_use = 0;
    }
  }
  wrecked_building = false;
  const int32_t r = walker_try_direction(d, mode);
  if (!w.in_use || w.state == WalkerState::REMOVE) return 1;
  // The wreck's wait keeps the stored route, which resumes when the wait ends.
  if (wrecked_building) return 1;
  // A full cell, or a route that is now blocked, drops the stored route, so the next call tries
  // the straight heading. With no route to drop, the walker waits 16 steps.
  if (r == ENTRY_FULL || (r == ENTRY_BLOCKED && w.route_in_use)) {
    w.facing = uint8_t((w.facing + 1) & 7);
    if (w.route_in_use) {
      w.route_in_use = 0;
    } else {
      walker_set_wait(16);
    }
    return 1;
  }
  // Blocked on the straight heading: search for a route and store it in the record. No cell is
  // entered in this call; the next one reads the first step from the record.
  if (r == ENTRY_BLOCKED) {
    w.route_in_use = 0;
    w.route_margin = 20;
    prepare_walker_route(20, city_map, CITY_SIZE, CITY_SIZE, CITY_CELL_BYTES, w.x, w.y, w.dest_x, w.dest_y);
    if (find_route(w.route_margin, reinterpret_cast<uint8_t*>(city_map), CITY_SIZE, CITY_SIZE, CITY_CELL_BYTES, w.x,
                   w.y, w.dest_x, w.dest_y)) {
      w.route_in_use = 1;
      w.route_next = 0;
      w.route_length = uint8_t(route_direction_count);
      for (int32_t k = 0; k < ROUTE_MAX_DIRECTIONS; ++k) set_walker_route_step(w, k, route_directions[k]);
      step_direction = route_directions[0];
      return 1;
    }
    clamp_walker_target(18);
    walker_set_wait(20);
    w.facing = uint8_t((w.facing + 1) & 7);
    return 0;
  }
  w.road_pace = r == ENTRY_ROAD ? 1 : 0;
  walker_start_move(step_direction);
  return 1;
}

int32_t walker_try_direction(int32_t direction, int32_t mode) {
  found_occupant = 0;
  const WalkerRecord& w = me();
  const int32_t d = direction & 7;
  const int32_t x = w.x + DX[d], y = w.y + DY[d];
  if (!city_on_map(x, y)) return ENTRY_BLOCKED;
  return walker_enter_cell(city_offset(x, y), mode);
}

// Encounters come before the cell's own rules, so a walker can be condemned, or condemn others, at
// a cell it then fails to enter. After that two occupants mean full, a road is passable in every
// mode, and other ground depends on the mode.
int32_t walker_enter_cell(int32_t offset, int32_t mode) {
  if (!city_offset_valid(offset)) return ENTRY_BLOCKED;
  CityCell& cell = city_cell_at(offset);
  probe_walker = cell.walker1;
  probe_walker_second = cell.walker2;
  const int32_t a = probe_walker, b = probe_walker_second;
  if (a) walker_encounter(a);
  if (b) walker_encounter(b);
  if (a && b) return ENTRY_FULL;
  if (cell.flags & CityFlag::ROAD) return ENTRY_ROAD;
  if (mode != 1) return cell.flags == 0 ? ENTRY_OPEN : ENTRY_BLOCKED;
  if (cell.flags & (CityFlag::TOWER | CityFlag::DEEP_WATER | CityFlag::RIVER)) return ENTRY_BLOCKED;
  if (cell.flags & CityFlag::WALL) {
    // The hits are counted in the wall, whichever walker makes them.
    const int32_t hits = cell.last_walker + 1;
    // Hits 1 to 12 leave the wall standing and block the walker; the 13th destroys it and opens
    // the cell. The count is kept in last_walker, which in businesses and markets holds a walker
    // slot instead.
    if (hits < WALL_HITS_TO_BREAK) {
      cell.last_walker = uint8_t(hits);
      return ENTRY_BLOCKED;
    }
    destroy_city_cell(offset, 0);
    return ENTRY_OPEN;
  }
  if (cell.flags == 0) {
    destroy_city_cell(offset, 0);
    return ENTRY_OPEN;
  }
  if (cell.flags & (CityFlag::AQUEDUCT | CityFlag::RESERVOIR)) mask_city_layer(3, 0xdf);
  const int32_t x = (offset % CITY_ROW_BYTES) / CITY_CELL_BYTES, y = offset / CITY_ROW_BYTES;
  demolish_city_area(x, y, x, y);
  cleared_ground_count = 0;
  WalkerRecord& w = me();
  // The walker does not enter yet. It waits 32 steps, and wrecked_building keeps
  // walker_follow_path from treating this block as a reason to drop the route.
  walker_set_wait(32);
  w.route_in_use = 1;
  wrecked_building = true;
  return ENTRY_BLOCKED;
}

// The outcome depends on the two kinds, not on who moved: fighters beat rioters, attackers beat
// rioters and civilians, rioters beat civilians, and fighters and attackers roll. A walker
// condemned by the first occupant skips the second.
void walker_encounter(int32_t other) {
  if (other <= 0 || other >= WALKER_SLOTS || other == current_walker) return;
  WalkerRecord& w = me();
  WalkerRecord& o = walkers[other];
  if (w.state == WalkerState::REMOVE || !o.in_use) return;
  const uint8_t k = w.kind, ok = o.kind;
  if (is_fighter(k)) {
    if (ok == WalkerKind::ATTACKER) {
      // The attacker's own roll, seen from the fighter's side.
      if (o.fights + 2 < random3) {
        remove_walker(current_walker);
      } else {
        remove_walker(other);
      }
      o.fights = int8_t(o.fights + 1);
    } else if (ok == WalkerKind::RIOTER) {
      remove_walker(other);
    }
  } else if (k == WalkerKind::RIOTER) {
    if (ok == WalkerKind::ATTACKER || is_fighter(ok)) {
      remove_walker(current_walker);
    } else if (is_civilian(ok)) {
      remove_walker(other);
    }
  } else if (k == WalkerKind::ATTACKER) {
    if (is_fighter(ok)) {
      walker_encounter_roll(other);
    } else if (is_civilian(ok) || ok == WalkerKind::RIOTER) {
      remove_walker(other);
    }
  } else if (is_civilian(k)) {
    if (ok == WalkerKind::ATTACKER || ok == WalkerKind::RIOTER) remove_walker(current_walker);
  }
}

void walker_encounter_roll(int32_t other) {
  WalkerRecord& w = me();
  if (w.fights + 2 < random3) {
    remove_walker(other);
  } else {
    remove_walker(current_walker);
  }
  w.fights = int8_t(w.fights + 1);
}

// Starts at a random straight direction and takes the first road without walkers, or failing that
// the first road, skipping the way back unless it is the only road. Facing 2 with random3 at 5,
// the order is 4, 6, 0, 2; if 0 and 6 are free roads, 6 is skipped as the way back and 0 is taken.
// With no road the result is 8.
int32_t walker_pick_road_direction(int32_t x, int32_t y, int32_t offset, int32_t facing) {
  (void)offset;
  bool road[8] = {}, free_road[8] = {};
  int32_t roads = 0, last = 8;
  bool any_free = false;
  const bool allowed[8] = {y > 0, false, x < CITY_SIZE - 1, false, y < CITY_SIZE - 1, false, x > 0, false};
  for (int32_t d = 0; d < 8; d += 2) {
    if (!allowed[d]) continue;
    const CityCell& c = city_cell(x + DX[d], y + DY[d]);
    road[d] = (c.flags & CityFlag::ROAD) != 0;
    free_road[d] = road[d] && c.walker1 == 0 && c.walker2 == 0;
    if (road[d]) {
      ++roads;
      last = d;
    }
    any_free = any_free || free_road[d];
  }
  if (roads == 0) return 8;
  if (roads == 1) return last;  // a dead end turns the walker back
  const int32_t s = random3 & 6;
  const int32_t back = (facing + 4) & 7;
  if (any_free)
    for (int32_t i = 0; i < 8; i += 2) {
      const int32_t d = (s + i) & 7;
      if (free_road[d] && d != back) return d;
    }
  for (int32_t i = 0; i < 8; i += 2) {
    const int32_t d = (s + i) & 7;
    if (road[d] && d != back) return d;
  }
  return 8;
}

void walker_target_from_direction(int32_t direction) {
  WalkerRecord& w = me();
  const int32_t d = direction & 7;
  w.dest_x = int8_t(std::clamp(w.x + DX[d], 0, CITY_SIZE - 1));
  w.dest_y = int8_t(std::clamp(w.y + DY[d], 0, CITY_SIZE - 1));
}

// Picks a cell close to the walker itself, leaning towards the old destination. At (40, 40) with
// destination (50, 30) and random3 at 4, the new one is (41, 38).
void walker_jitter_target() {
  WalkerRecord& w = me();
  const int32_t x = w.dest_x > w.x ? w.x + random3 - 3 : w.x + random3 - 5;
  const int32_t y = w.dest_y > w.y ? w.y + random3 - 2 : w.y + random3 - 6;
  // Clamped at once: the next search and step read the destination's cell.
  w.dest_x = int8_t(std::clamp(x, 0, CITY_SIZE - 1));
  w.dest_y = int8_t(std::clamp(y, 0, CITY_SIZE - 1));
}

// Gives the next route search a different target. At (10, 10) with reach 18, a destination of (50,
// 20) becomes (28, 20). One already in reach is pulled a cell nearer on each axis if its cell has
// flags other than 0x20, and is jittered if not.
void clamp_walker_target(int32_t reach) {
  WalkerRecord& w = me();
  int32_t x = w.dest_x, y = w.dest_y;
  bool clamped = false;
  if (x > w.x + reach) x = w.x + reach, clamped = true;
  if (x < w.x - reach) x = w.x - reach, clamped = true;
  if (y > w.y + reach) y = w.y + reach, clamped = true;
  if (y < w.y - reach) y = w.y - reach, clamped = true;
  w.dest_x = int8_t(std::clamp(x, 0, CITY_SIZE - 1));
  w.dest_y = int8_t(std::clamp(y, 0, CITY_SIZE - 1));
  if (!clamped) {
    if (city_cell(w.dest_x, w.dest_y).flags & 0xdf) {
      if (w.dest_x != w.x) w.dest_x = int8_t(w.dest_x + (w.dest_x > w.x ? -1 : 1));
      if (w.dest_y != w.y) w.dest_y = int8_t(w.dest_y + (w.dest_y > w.y ? -1 : 1));
    } else {
      walker_jitter_target();
    }
  }
  w.dest_x = int8_t(std::clamp(int32_t(w.dest_x), 0, CITY_SIZE - 1));
  w.dest_y = int8_t(std::clamp(int32_t(w.dest_y), 0, CITY_SIZE - 1));
}

// Searches a square and returns 0 when it finds none; on equal distances the lowest slot wins.
int32_t find_nearest_hostile_walker(int32_t x, int32_t y, int32_t radius) {
  int32_t best = 0, best_distance = 0;
  for (int32_t slot = 0; slot < WALKER_SLOTS; ++slot) {
    const WalkerRecord& w = walkers[slot];
    if (!w.in_use || (w.kind != WalkerKind::ATTACKER && w.kind != WalkerKind::RIOTER)) continue;
    if (w.x < x - radius || w.x > x + radius || w.y < y - radius || w.y > y + radius) continue;
    const int32_t d = chebyshev_distance(x, y, w.x, w.y);
    if (best == 0 || d < best_distance) {
      best = slot;
      best_distance = d;
    }
  }
  return best;
}
