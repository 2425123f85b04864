// SPDX-License-Identifier: MIT
// The walker pass: kind handlers, state handlers, coverage spreading, demand sensing, chases,
// fire fighting by sectors, rioters and ageing.
#include "game/sim/walkers.h"

#include <algorithm>

#include "game/maths.h"
#include "game/random.h"
#include "game/sim/city_map.h"
#include "game/sim/land_value.h"
#include "game/sim/map_codes.h"
#include "game/sim/map_layers.h"
#include "game/sim/object_tables.h"
#include "game/view/city_figures.h"
#include "game/view/view_core.h"

// Runs the walkers in use once per simulation step and holds the globals that the movement code
// shares with it. run_walkers sets current_walker, run_kind raises the alerts and calls the
// handler for the walker's state, and the handler moves the walker and decides what it does next.
// Walkers start and pause in WAIT, which hands them on to queued_state. On the road they spread
// coverage and report what they sensed to their home building, while soldiers and praefects may
// break off to chase hostiles. A move can delete the walker, so handlers test in_use before going
// on.
int32_t current_walker = 0;
int32_t walker_count = 0;
int32_t walker_age_tick = 0;
int32_t attack_alert = 0;
int32_t riot_alert = 0;
int32_t step_direction = 0;
int32_t probe_walker = 0;
int32_t probe_walker_second = 0;
int32_t found_occupant = 0;
int32_t fire_sector_x = 0, fire_sector_y = 0;
int32_t fire_target_x = 0, fire_target_y = 0, fire_target_offset = 0;

namespace {

using Handler = void (*)();

WalkerRecord& me() { return walkers[current_walker]; }

bool burning(const CityCell& c) { return c.code <= CityCode::RUBBLE_LAST && (c.draw & DRAW_BURNING); }

// Keeps the serial beside the slot number so that a reused slot can be told apart later, and drops
// the stored route, which led elsewhere.
void set_hostile_target(WalkerRecord& w, int32_t slot) {
  w.target_walker = uint8_t(slot);
  store_i16(w.target_serial, load_i16(walkers[slot].serial));
  w.dest_x = walkers[slot].x;
  w.dest_y = walkers[slot].y;
  w.chase_counter = 0;
  w.route_in_use = 0;
}

// ---- Road walkers ----

struct Coverage {
  int32_t radius;
  uint8_t bits;
};

Coverage coverage_of(uint8_t kind) {
  switch (kind) {
    case WalkerKind::FORUM: return {3, 0x0c};
    case WalkerKind::MARKET: return {3, 0xc0};
    case WalkerKind::SOLDIER: return {4, 0x30};
    case WalkerKind::PRAEFECT: return {3, 0x30};
    default: return {0, 0};
  }
}

void report_home(WalkerRecord& w) {
  const int32_t home = load_i32(w.target_offset);
  if (!city_offset_valid(home)) return;
  CityCell& c = city_cell_at(home);
  const bool ours = w.kind == WalkerKind::MARKET ? c.code >= CityCode::MARKET_FIRST : c.code == CityCode::BUSINESS;
  if (!ours) return;
  // A meter of 1 to 7 reports level 2, and 8 or more reports 3; a meter of 0 leaves the stored
  // level alone. The spawner passes read these bits as customers and supply for a market, and as
  // workforce and market for a business.
  if (w.houses_meter > 0) c.state = uint8_t((c.state & ~0x03) | (w.houses_meter >= 8 ? 3 : 2));
  if (w.business_meter > 0) c.state = uint8_t((c.state & ~0x0c) | ((w.business_meter >= 8 ? 3 : 2) << 2));
}

void road_walker_step() {
  if (walker_advance(0) == 0) return;
  WalkerRecord& w = me();
  if (!w.in_use || w.state == WalkerState::REMOVE) return;
  // A move just begun by walker_advance has cleared the flag, so what follows runs only for a
  // walker standing at a centre. On an unhindered walk that is once per cell.
  if (!(w.move_flags & WALKER_AT_CENTRE)) return;
  const Coverage cover = coverage_of(w.kind);
  if (cover.bits) spread_city_bits(0, w.x, w.y, cover.radius, 10, cover.bits);
  if (w.kind == WalkerKind::MARKET || w.kind == WalkerKind::DELIVERY) {
    walker_sense_area(1, w.kind == WalkerKind::MARKET ? 1 : 0);
    report_home(w);
  }
  if (w.kind == WalkerKind::PRAEFECT && walker_next_sector()) {
    w.state = WalkerState::FIGHT_FIRE;
    return;
  }
  if ((w.kind == WalkerKind::SOLDIER || w.kind == WalkerKind::PRAEFECT) && (riot_alert || attack_alert)) {
    const int32_t hostile = find_nearest_hostile_walker(w.x, w.y, 10);
    if (hostile) {
      set_hostile_target(w, hostile);
      w.state = WalkerState::CHASE;
      return;
    }
  }
  const int32_t d = walker_pick_road_direction(w.x, w.y, load_i32(w.cell_offset), w.facing);
  if (d == 8) {
    w.state = WalkerState::REMOVE;
    return;
  }
  walker_target_from_direction(d);
  w.travelling = 1;
}

// ---- State handlers ----

void state_none() {}

void walker_wait_to_appear() {
  WalkerRecord& w = me();
  w.wait = int8_t(w.wait - 1);
  if (w.wait > 0) return;
  w.sub_step = 0;
  w.pace = 0;
  // Clearing travelling makes a road walker choose its direction again. route_in_use is left
  // alone, so a path follower can resume its stored route.
  w.travelling = 0;
  w.state = w.queued_state;
  w.move_flags |= WALKER_AT_CENTRE;
  w.route_margin = 5;
}

void walker_remove() { delete_walker(current_walker); }

void walker_seek_desirable_cell() {
  WalkerRecord& w = me();
  w.travelling = 1;
  w.queued_state = WalkerState::SEEK_DESIRABLE;
  if (walker_follow_path(1) == 0) {
    // The failed search has set a 20-step wait. Clearing it lets the walker resume at the next
    // step with the jittered target, which it keeps until the wander count runs out.
    walker_jitter_target();
    w.wait = 0;
    w.wander = 3;
    return;
  }
  if (!w.in_use || !(w.move_flags & WALKER_AT_CENTRE) || w.state == WalkerState::REMOVE) return;
  if (w.wander > 0) --w.wander;
  if (w.wander == 0) {
    w.wander = 3;
    w.dest_x = int8_t(std::clamp(desirable_cell_x, 0, CITY_SIZE - 1));
    w.dest_y = int8_t(std::clamp(desirable_cell_y, 0, CITY_SIZE - 1));
  }
}

// Follows in mode 2, so a chase breaks nothing. queued_state is not set here, so after a wait the
// walker returns to the state queued earlier: CHASE for a tower guard, the patrol for a walker
// that left its round.
void walker_chase_target() {
  WalkerRecord& w = me();
  w.travelling = 1;
  if (walker_follow_path(2) != 1) return;
  if (!w.in_use || !(w.move_flags & WALKER_AT_CENTRE) || w.state == WalkerState::REMOVE) return;
  const int32_t t = w.target_walker;
  if (t > 0 && t < WALKER_SLOTS && walkers[t].in_use && load_i16(walkers[t].serial) == load_i16(w.target_serial)) {
    w.dest_x = walkers[t].x;
    w.dest_y = walkers[t].y;
    // The target keeps moving, so at every fifth centre the stored route is dropped and the walker
    // heads straight for the latest position.
    if (++w.chase_counter > 4) {
      w.chase_counter = 0;
      w.route_in_use = 0;
    }
    return;
  }
  const int32_t hostile = find_nearest_hostile_walker(w.x, w.y, 10);
  if (!hostile) {
    w.state = WalkerState::REMOVE;
    return;
  }
  set_hostile_target(w, hostile);
}

void walker_fight_fire() {
  WalkerRecord& w = me();
  w.queued_state = WalkerState::FIGHT_FIRE;
  if (walker_follow_path(2) == 0) return;
  if (!w.in_use || w.state == WalkerState::REMOVE) return;
  // Arrival has put the walker into a 120-step wait, which is undone here so that it starts on the
  // fire at once.
  if (w.move_flags & WALKER_ARRIVED) {
    w.state = WalkerState::FIGHT_FIRE;
    w.target_walker = 0;
    w.move_flags &= uint8_t(~WALKER_ARRIVED);
  }
  if (!(w.move_flags & WALKER_AT_CENTRE)) return;
  CityCell& own = city_cell(w.x, w.y);
  if (burning(own)) {
    // The timer falls by one per call: from 3 it takes two calls to reach 1, and the third puts
    // the fire out. target_offset is kept meanwhile, so other fire fighters still see the claim.
    if (own.timer > 1) {
      --own.timer;
    } else {
      own.draw &= uint8_t(~DRAW_BURNING);  // the timer is left at 1
    }
    w.travelling = 0;
    w.target_walker = 0;
    return;
  }
  const int32_t target = load_i32(w.target_offset);
  if (w.target_walker && city_offset_valid(target) && burning(city_cell_at(target))) {
    w.travelling = 1;
    return;
  }
  w.target_walker = 0;
  w.travelling = 0;
  store_i32(w.target_offset, 0);
  w.move_flags &= uint8_t(~WALKER_HOLDS_FIRE);
  if (!walker_next_sector()) {
    w.state = WalkerState::REMOVE;
    return;
  }
  // If nothing is chosen, the walker stays where it is and searches again at the next call. By
  // then a sector without fires has been unmarked, so the search moves on to another.
  if (walker_find_free_target()) {
    w.dest_x = int8_t(fire_target_x);
    w.dest_y = int8_t(fire_target_y);
    store_i32(w.target_offset, fire_target_offset);
    w.move_flags |= WALKER_HOLDS_FIRE;
    w.route_in_use = 0;
    w.target_walker = 1;
    w.travelling = 1;
  }
}

void walker_idle_riot() {
  WalkerRecord& w = me();
  w.travelling = 0;
  w.wait = int8_t(w.wait - 1);
  if (w.wait > 0) return;
  w.state = WalkerState::RIOT_ROAM;
  w.dest_x = int8_t(std::clamp(desirable_cell_x, 0, CITY_SIZE - 1));
  w.dest_y = int8_t(std::clamp(desirable_cell_y, 0, CITY_SIZE - 1));
  w.sub_step = 0;
  w.pace = 0;
  w.route_margin = 5;
}

void walker_roam_riot() {
  WalkerRecord& w = me();
  // Only a crossing that ends in this call counts, so the rioter walks one cell and then stands
  // for 30 steps.
  const bool was_moving = !(w.move_flags & WALKER_AT_CENTRE);
  w.travelling = 1;
  walker_follow_path(1);
  if (!w.in_use || w.state != WalkerState::RIOT_ROAM) return;
  if (was_moving && (w.move_flags & WALKER_AT_CENTRE)) {
    w.dest_x = int8_t(std::clamp(desirable_cell_x, 0, CITY_SIZE - 1));
    w.dest_y = int8_t(std::clamp(desirable_cell_y, 0, CITY_SIZE - 1));
    w.wait = 30;
    w.state = WalkerState::RIOT_IDLE;
  }
}

// Indexed by the state number, so the order must match WalkerState; entry 0 also serves states out
// of range.
const Handler walker_state_handlers[WalkerState::COUNT] = {
    state_none,       walker_wait_to_appear, walker_remove,       road_walker_step,
    road_walker_step, walker_seek_desirable_cell, walker_chase_target, road_walker_step,
    road_walker_step, walker_fight_fire,     road_walker_step,    walker_idle_riot,
    walker_roam_riot,
};

// ---- Kinds ----

struct KindInfo {
  int32_t sprite_base;
  int32_t age_limit;
};
// Indexed by kind. Ages rise once in 64 passes, so an age limit of 18 removes a walker within 18 x
// 64 = 1152 passes.
constexpr KindInfo KINDS[8] = {{0, 0}, {54, 18}, {27, 30}, {166, 72}, {110, 35}, {81, 20}, {0, 30}, {0, 20}};

void run_kind() {
  WalkerRecord& w = me();
  const uint8_t kind = w.kind;
  if (kind == WalkerKind::ATTACKER) {
    city_alert = 2;
    attack_alert = 2;
  } else if (kind == WalkerKind::RIOTER) {
    city_alert = 2;
    riot_alert = 2;
  }
  const uint8_t state = w.state;
  walker_state_handlers[state < WalkerState::COUNT ? state : 0]();
  // A walker deleted by its own handler has a free, all-zero slot that must stay so.
  if (!w.in_use) return;
  if (kind == WalkerKind::RIOTER && w.state != WalkerState::RIOT_ROAM) {
    const int32_t c = w.wait;
    const bool first = (c >= 0 && c <= 4) || (c >= 10 && c <= 14) || (c >= 20 && c <= 24);
    store_i16(w.draw_sprite, int16_t(first ? 164 : 165));
  } else {
    walker_pick_sprite(KINDS[kind].sprite_base);
  }
  if (walker_age_tick == 0) {
    ++w.age;
    if (w.age >= KINDS[kind].age_limit) w.state = WalkerState::REMOVE;
  }
}

}  // namespace

void run_walkers() {
  walker_age_tick = (walker_age_tick + 1) & 63;
  // A hostile walker sets its alert to 2 during a pass. The next pass starts by lowering it to 1,
  // so walkers in lower slots, which ran before the hostile, see it too. With no hostile left, the
  // pass after that clears it.
  riot_alert = riot_alert >= 2 ? 1 : 0;
  attack_alert = attack_alert >= 2 ? 1 : 0;
  walker_count = 0;
  for (int32_t slot = 0; slot < WALKER_SLOTS; ++slot) {
    if (!walkers[slot].in_use) continue;
    ++walker_count;
    current_walker = slot;
    const uint8_t kind = walkers[slot].kind;
    if (kind >= WalkerKind::FORUM && kind <= WalkerKind::RIOTER) {
      run_kind();
    } else {
      delete_walker(slot);
    }
  }
}

void walker_sense_area(int32_t radius, int32_t mode) {
  WalkerRecord& w = me();
  int32_t houses = 0, markets = 0, businesses = 0;
  for (int32_t y = std::max(0, w.y - radius); y <= std::min(CITY_SIZE - 1, w.y + radius); ++y)
    for (int32_t x = std::max(0, w.x - radius); x <= std::min(CITY_SIZE - 1, w.x + radius); ++x) {
      const CityCell& c = city_cell(x, y);
      houses += is_house_code(c.code) ? 1 : 0;
      markets += c.amenities & AmenityBit::NEAR_MARKET ? 3 : 0;
      businesses += c.amenities & AmenityBit::NEXT_TO_BUSINESS ? 2 : 0;
    }
  // The meters fill where there is something to sense and drain a little at each cell: 5 with 3
  // houses makes 8 and is stored as 6. The cap of 100 keeps the stored value inside a signed byte.
  int32_t a = w.houses_meter + houses;
  if (a > 4) {
    a -= 2;
  } else if (a >= 1) {
    a -= 1;
  }
  w.houses_meter = int8_t(std::min(a, 100));
  int32_t b = w.business_meter + (mode == 0 ? markets : businesses);
  if (b > 0) --b;
  w.business_meter = int8_t(std::min(b, 100));
}

void walker_pick_sprite(int32_t base) {
  WalkerRecord& w = me();
  const int32_t r = (w.facing - view_orientation) & 7;
  const int32_t phase = (w.sub_step & 3) == 0 ? 0 : (w.sub_step & 3) == 2 ? 2 : 1;
  // Each direction has three sprites, shown in the order 0, 1, 2, 1 as the sub-steps advance. Base
  // 54, facing 2, view 0 and sub-step 6 give 54 + 6 + 2 = 62.
  store_i16(w.draw_sprite, int16_t(base + 3 * r + phase));
}

int32_t walker_next_sector() {
  const WalkerRecord& w = me();
  const int32_t sx = w.x / 8, sy = w.y / 8;
  struct Step {
    int32_t dx, dy;
  };
  static constexpr Step ORDER[9] = {{0, 0}, {0, -1}, {-1, -1}, {1, -1}, {0, 1}, {-1, 1}, {1, 1}, {-1, 0}, {1, 0}};
  // Sectors are 8 x 8 cells in a 10 x 10 grid, so cell (37, 12) lies in sector (4, 1), index 14.
  // The walker's own sector is tried first, and the one found is passed to walker_find_free_target
  // through fire_sector_x and fire_sector_y.
  for (const Step& s : ORDER) {
    const int32_t x = sx + s.dx, y = sy + s.dy;
    if (x < 0 || x > 9 || y < 0 || y > 9) continue;
    if (fire_sectors[y * 10 + x]) {
      fire_sector_x = x;
      fire_sector_y = y;
      return 1;
    }
  }
  return 0;
}

namespace {

// A fire fighter claims the fire of its byte 40 while it walks there, while it stands on it and
// while it waits on the way; byte 44 is cleared on arrival, so it cannot tell.
bool claims_fire(const WalkerRecord& o, int32_t offset) {
  if (!o.in_use) return false;
  const bool fighting = o.state == WalkerState::FIGHT_FIRE ||
                        (o.state == WalkerState::WAIT && o.queued_state == WalkerState::FIGHT_FIRE);
  if (!fighting || load_i32(o.target_offset) != offset) return false;
  // Offset 0 is a real cell but also the cleared value, so for it the flag decides.
  return offset != 0 || (o.move_flags & WALKER_HOLDS_FIRE) != 0;
}

}  // namespace

int32_t walker_find_free_target() {
  const WalkerRecord& w = me();
  int32_t free_distance = 100, taken_distance = 100;
  int32_t free_x = -1, free_y = -1, taken_x = -1, taken_y = -1;
  for (int32_t y = fire_sector_y * 8; y < fire_sector_y * 8 + 8; ++y)
    for (int32_t x = fire_sector_x * 8; x < fire_sector_x * 8 + 8; ++x) {
      if (!burning(city_cell(x, y))) continue;
      const int32_t d = manhattan_distance(w.x, w.y, x, y);
      if (d >= free_distance) continue;
      const int32_t offset = city_offset(x, y);
      bool taken = false;
      for (int32_t slot = 1; slot < WALKER_SLOTS && !taken; ++slot) {
        if (slot != current_walker) taken = claims_fire(walkers[slot], offset);
      }
      if (taken) {
        taken_x = x, taken_y = y, taken_distance = d;
      } else {
        free_x = x, free_y = y, free_distance = d;
      }
    }
  const bool has_free = free_x >= 0, has_taken = taken_x >= 0;
  const int32_t f = free_distance, t = taken_distance;
  bool use_taken;
  // A free fire within 8 steps wins outright; farther off, a claimed one can win if it is much
  // nearer. With the free one at 10, a claimed one at 3 is chosen, but one at 5 is not.
  if (has_free && f <= 8) {
    use_taken = false;
  } else if (has_free && f <= 12) {
    use_taken = has_taken && t < 4;
  } else if (has_free && f <= 40) {
    use_taken = has_taken && t < 6;
  } else if (has_taken && t < 36) {
    use_taken = true;
  } else if (has_free) {
    use_taken = false;
  } else {
    // Unmarks the sector only when the scan found no fire at all; if there are claimed fires too
    // far away to join, it stays marked.
    if (!has_taken) fire_sectors[fire_sector_y * 10 + fire_sector_x] = 0;
    return 0;
  }
  fire_target_x = use_taken ? taken_x : free_x;
  fire_target_y = use_taken ? taken_y : free_y;
  fire_target_offset = city_offset(fire_target_x, fire_target_y);
  return 1;
}

void reset_walkers() {
  current_walker = walker_count = walker_age_tick = 0;
  attack_alert = riot_alert = 0;
  step_direction = probe_walker = probe_walker_second = found_occupant = 0;
  fire_sector_x = fire_sector_y = 0;
  fire_target_x = fire_target_y = fire_target_offset = 0;
}
