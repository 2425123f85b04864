// SPDX-License-Identifier: MIT
// The army pass: kind handlers with their sprites, the sixteen state handlers, legion routes and
// targets, sieges, the legions' supplies and the ships' sailing round the coasts.
#include "game/sim/army_behaviour.h"

#include <algorithm>

#include "game/battle/invasions.h"
#include "game/maths.h"
#include "game/random.h"
#include "game/screens/message_ring.h"
#include "game/sim/army_reach.h"
#include "game/sim/demolition.h"
#include "game/sim/empire.h"
#include "game/sim/map_codes.h"
#include "game/sim/object_tables.h"
#include "game/sim/province_map.h"
#include "game/sim/table_rows.h"
#include "game/sound/music_moods.h"
#include "game/ui/dialogs.h"
#include "game/ui/modal_frames.h"
#include "game/view/view_core.h"

// Runs each army in the table by two dispatches: run_armies puts the slot in current_army and
// calls the handler of its kind, which mostly picks sprites and then calls the handler of its
// state through run_state. The handlers take no arguments, so current_army must name the army
// before any of them runs. A state handler sets a destination, calls army_advance or ship_advance,
// and reads the result together with move_flags to choose the next state. An advance can change
// the state or free the slot, so handlers look at both again before acting on what it returned.
int32_t current_army = 0;
int32_t army_count = 0;
int16_t followed_army = 0;
int32_t probe_army_slot = 0;
int32_t (*ask_attack_village)() = ask_attack_village_dialog;

const uint8_t nation_sprites[24] = {41, 10, 13, 12, 11, 36, 37, 40, 40, 40, 37, 34,
                                    39, 39, 38, 41, 38, 38, 35, 35, 35, 36, 36, 36};

int32_t ask_attack_village_dialog() {
  ask_yes_no(9, 160, 160);
  return dialog_answer == 1 ? 1 : 0;
}

namespace {

// Direction 0 is one row up and the numbers go clockwise, so even directions are straight, odd
// ones diagonal, and d + 4 is the opposite of d.
constexpr int32_t DX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int32_t DY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t JOIN_REACH = 6;    // a legion takes up the army it is to join this close
constexpr int32_t ENEMY_REACH = 8;   // a ready legion takes up an enemy this close
constexpr uint8_t FORT_SUPPLY = 48;
constexpr int16_t FORT_TIMER = 800;

// The reference stays bound to the table slot after delete_army, which is why callers can still
// test slot_state for FREE.
ArmyRecord& me() { return armies[current_army]; }

// Relies on the state numbers 14 to 16 staying together; states 11 to 13 are not covered.
bool at_sea(const ArmyRecord& a) { return a.state >= ArmyState::SAIL_HOME && a.state <= ArmyState::SAIL_COAST; }

// The facing as the view shows it, one more than a walker's.
int32_t relative_facing(const ArmyRecord& a) { return (a.facing - view_orientation + 1) & 7; }

// Relative facings 0 and 4 have three frames of their own, 1 to 3 share one set and 5 to 7
// another. The phase runs 0, 1, 2, 1 as sub_step grows: facing 2 at sub_step 6 gives first 9,
// phase 2, frame 11.
int32_t walk_frame(const ArmyRecord& a) {
  const int32_t r = relative_facing(a);
  const int32_t p = a.sub_step & 3;
  const int32_t phase = p == 0 ? 0 : p == 2 ? 2 : 1;
  const int32_t first = r == 0 ? 6 : r == 4 ? 0 : r < 4 ? 9 : 3;
  return first + phase;
}

uint8_t nation_sprite(const ArmyRecord& a) { return nation_sprites[a.nation < 24 ? a.nation : 0]; }

int32_t city_x() { return std::clamp(city_province_x, 0, PROVINCE_SIZE - 1); }
int32_t city_y() { return std::clamp(city_province_y, 0, PROVINCE_SIZE - 1); }

// Clamps before narrowing to a byte; a column of -1 would otherwise be stored as 255.
void set_destination(ArmyRecord& a, int32_t x, int32_t y) {
  a.dest_x = uint8_t(std::clamp(x, 0, PROVINCE_SIZE - 1));
  a.dest_y = uint8_t(std::clamp(y, 0, PROVINCE_SIZE - 1));
}

// A ship's side target: byte 41 the row, byte 42 the column.
void set_side_target(ArmyRecord& a, int32_t x, int32_t y) {
  // These are the fields in which a legion keeps its route progress. The row goes into waypoint
  // and the column into waypoint_step, and sail_round must read them back in that order.
  a.waypoint = uint8_t(y);
  a.waypoint_step = uint8_t(x);
}

// Leaves queued_state alone: when the countdown ends the army enters whatever state is queued
// there, so the caller must have set it or want the one already queued.
void wait_for(ArmyRecord& a, int32_t countdown) {
  a.state = ArmyState::WAIT;
  a.wait = uint8_t(countdown);
}

// True when the advance left the army standing at a cell centre in the same state.
bool advanced_to_centre(ArmyRecord& a, int32_t (*advance)()) {
  // The state is copied first because the advance may switch the army to waiting, stepping round
  // or removal. An advance that begins a move also returns 1, but start_move clears
  // ARMY_AT_CENTRE, so only an army that stays at its centre passes.
  const uint8_t state = a.state;
  return advance() == 1 && a.slot_state != ArmySlot::FREE && a.state == state && (a.move_flags & ARMY_AT_CENTRE);
}

// The serial is kept beside the slot number so that army_follow_army can tell when the slot has
// since passed to an army with another serial. Callers that want the old state back must queue it
// before this overwrites it.
void follow(ArmyRecord& a, int32_t slot) {
  a.followed = uint8_t(slot);
  store_i16(a.followed_serial, load_i16(armies[slot].serial));
  a.state = ArmyState::FOLLOW_ARMY;
  followed_army = slot;
}

// Slot 0 is refused because 0 means no army in join_army and in a cell's mark.
bool army_in_use(int32_t slot) { return slot > 0 && slot < ARMY_SLOTS && armies[slot].slot_state != ArmySlot::FREE; }

// ---- State handlers ----

void state_none() {}

// Counts down only on steps where anim_tick4 is 0. A wait of 5 is stored as 4, 3, 2, 1 and ends on
// the fifth count. The byte is read as signed, so 128 or more would end at once.
void army_wait_to_appear() {
  if (anim_tick4 != 0) return;
  ArmyRecord& a = me();
  const int32_t left = int8_t(a.wait) - 1;
  if (left > 0) {
    a.wait = uint8_t(left);
    return;
  }
  // Refilled so that an army whose queued state is again WAIT comes back here after another five
  // counts, and a legion looks for a target each time.
  a.wait = 5;
  a.wait_reset = 5;
  a.sub_step = a.pace = a.travelling = 0;
  a.state = a.queued_state;
  // A stale ARMY_ARRIVED would make army_march_to_target take its first step for the end of the
  // march.
  a.move_flags = uint8_t((a.move_flags & ~ARMY_ARRIVED) | ARMY_AT_CENTRE);
  // Must come after the state is restored, because it saves the current state in queued_state
  // before it starts a chase.
  army_pick_target();
}

// An army marked REMOVE stays in the table until its own next turn; the entry rules therefore test
// for REMOVE before starting a battle.
void army_remove() { delete_army(current_army); }

// Acts only at a centre with no move begun: first a nearby army to follow, then the next point of
// the leg, then the next leg. With three legs a patrol walks 0, 1, 2, 1, 2 and so on.
void army_follow_route() {
  ArmyRecord& a = me();
  if (!advanced_to_centre(a, army_advance)) return;
  // Arrival cleared this flag; without it the advance would stand still even with a new
  // destination.
  a.travelling = 1;
  if (army_pick_target()) return;
  RouteSlot* slot = legion_route_slot(current_army);
  if (!slot) return;
  const int32_t w = a.waypoint, count = route_leg_count(*slot);
  if (a.waypoint_step < route_point_count(*slot, w)) {
    army_next_waypoint();
  } else if (w < count - 1) {
    // The first call takes point 0 of the new leg and the second replaces it with point 1. If
    // point 1 is refused, the destination from the first call stands.
    a.waypoint = uint8_t(w + 1);
    a.waypoint_step = 0;
    army_next_waypoint();
    army_next_waypoint();
  } else if (count <= 1) {
    // A route of one leg ends in a wait that queues itself. Clearing the join order lets
    // army_pick_target look for enemies from then on.
    wait_for(a, 5);
    a.queued_state = ArmyState::WAIT;
    store_i32(slot->join_leg, 0);
    store_i32(slot->join_army, 0);
  } else {
    a.waypoint = 1;  // deliberate: a patrol goes round again from its second waypoint
    a.waypoint_step = 0;
    army_next_waypoint();
  }
}

void army_follow_army() {
  ArmyRecord& a = me();
  if (a.route_next >= 2) a.route_in_use = 0;  // the chase plans again as its quarry moves
  const int32_t f = a.followed;
  // A quarry that is gone or replaced ends the chase in a short wait, after which the army takes
  // up its queued state.
  if (army_in_use(f) && load_i16(armies[f].serial) == load_i16(a.followed_serial)) {
    set_destination(a, armies[f].x, armies[f].y);
    if (advanced_to_centre(a, army_advance)) a.travelling = 1;
  } else {
    wait_for(a, 5);
  }
}

// The state is compared again after the advance, since a blocked army may already have been sent
// elsewhere. Dropping holds_position on arrival lets army_pick_target work again.
void army_march_to_target() {
  ArmyRecord& a = me();
  a.travelling = 1;
  army_advance();
  if (a.slot_state != ArmySlot::FREE && a.state == ArmyState::MARCH && (a.move_flags & ARMY_ARRIVED)) {
    a.state = ArmyState::WAIT;
    a.holds_position = 0;
  }
}

// A destination of 0, 0 means none has been chosen yet. The scan is repeated on arrival, and the
// city is the goal when no site qualifies.
void army_seek_nearest_town() {
  ArmyRecord& a = me();
  if ((a.dest_x == 0 && a.dest_y == 0) || (a.move_flags & ARMY_ARRIVED)) {
    int32_t best = -1, best_x = city_x(), best_y = city_y();
    for (int32_t y = 0; y < PROVINCE_SIZE; ++y) {
      for (int32_t x = 0; x < PROVINCE_SIZE; ++x) {
        const ProvinceCell& c = province_cell(x, y);
        // On a site the low two bits of the mark give the cell's place within it, so only the cell
        // where both are 0 is considered.
        if (!(c.flags & ProvinceFlag::SITE) || (c.army & 3) != 0) continue;
        if (c.code != ProvinceCode::TOWN_SITE && c.code < ProvinceCode::WORK_CAMP) continue;
        const int32_t d = chebyshev_distance(a.x, a.y, x, y);
        // Strictly nearer wins, so among equal distances the first in row order is kept.
        if (best < 0 || d < best) best = d, best_x = x, best_y = y;
      }
    }
    set_destination(a, best_x, best_y);
  }
  a.travelling = 1;
  army_advance();
}

void army_march_on_city() {
  ArmyRecord& a = me();
  set_destination(a, city_x(), city_y());
  a.travelling = 1;
  army_advance();
}

// Moves the destination, not the army. Masking lets callers pass d - 1 or d + 3 without wrapping
// them.
void shift_destination(ArmyRecord& a, int32_t direction) {
  const int32_t d = direction & 7;
  set_destination(a, a.dest_x + DX[d], a.dest_y + DY[d]);
}

// Tries the directions one, two and three turns to either side of the way to the destination,
// nearest first, and shifts the destination one cell toward the first that is not blocked.
void army_step_round_obstacles() {
  ArmyRecord& a = me();
  // Off the road a legion's pace counts 0, 1, 2, so pace 2 at sub_step 15 is the step whose
  // advance reaches the next centre; the shifted destination must be ready before it.
  const bool near_centre =
      (a.move_flags & ARMY_AT_CENTRE) || (a.pace >= (a.road_pace ? 1 : 2) && a.sub_step >= 15);
  if (near_centre) {
    const int32_t d = direction_between(a.x, a.y, a.dest_x, a.dest_y, a.facing) & 7;
    bool shifted = false;
    for (int32_t i = 1; i <= 3 && !shifted; ++i) {
      for (const int32_t side : {d + i, d - i}) {
        // This is a real entry test with its effects: it can start a battle or ask about a
        // village. A cell held by another army also counts as a way.
        if (army_try_direction(side) != ARMY_ENTRY_BLOCKED) {
          shift_destination(a, side);
          shifted = true;
          break;
        }
      }
    }
    if (a.slot_state == ArmySlot::FREE) return;
    if (!shifted) {
      a.queued_state = ArmyState::WAIT;  // no way round: the legion stops and holds
      a.wait = 5;
      a.holds_position = 1;
    }
    // army_advance zeroes the counter on entering this state, so the fifth attempt gives up and
    // waits ten counts before the queued state is tried again.
    if (++a.counter_a > 4) {
      wait_for(a, 10);
      a.holds_position = 0;
      a.route_in_use = 0;
      return;
    }
  }
  if (advanced_to_centre(a, army_advance)) a.state = a.queued_state;
}

// Upper bounds are inclusive: 400 troops need 15 periods, 750 steps at 50 each, while 401 need 12,
// or 600 steps.
int32_t siege_periods(int32_t troops) {
  if (troops <= 10) return 40;
  if (troops <= 50) return 30;
  if (troops <= 100) return 25;
  if (troops <= 200) return 20;
  if (troops <= 400) return 15;
  if (troops <= 800) return 12;
  return 8;
}

// Overwrites layer 1 after the kind handler has set it, so the sprite must be picked before
// run_state. Both counters were zeroed by army_advance when the siege began.
void army_besiege_walls() {
  ArmyRecord& a = me();
  a.layers[1] = SIEGE_SPRITE;
  if (++a.counter_a >= SIEGE_PERIOD_STEPS) {
    a.counter_a = 0;
    ++a.counter_b;
  }
  if (a.counter_b < siege_periods(load_i32(a.total_troops))) return;
  // The 3x3 round the army, cut to the map at its edges.
  demolish_province_area(std::max(a.x - 1, 0), std::max(a.y - 1, 0), std::min(a.x + 1, PROVINCE_SIZE - 1),
                         std::min(a.y + 1, PROVINCE_SIZE - 1), 1);
  a.state = ArmyState::MARCH_ON_CITY;
  push_message(96, load_i32(a.cell_offset), 19);
}

void army_return_to_fort() { return_army_to_fort(); }

// ---- Ships ----

void ship_sail_to_city() {
  ArmyRecord& a = me();
  set_destination(a, city_x(), city_y());
  a.travelling = 1;
  // Blocked with no sea route: the ship feels its way round. The side target has to be set here
  // because sail_round takes its destination from it, and counter_b limits the stops.
  if (ship_advance() == 1 && a.state == ArmyState::SAIL_TO_CITY && (a.move_flags & ARMY_BLOCKED)) {
    a.counter_b = 0;
    a.state = ArmyState::SAIL_ROUND;
    set_side_target(a, city_x(), city_y());
  }
}

void ship_sail_to_target() {
  ArmyRecord& a = me();
  int32_t x = a.ship_target_x, y = a.ship_target_y;
  if (!province_on_map(x, y)) {
    a.state = ArmyState::LEAVE;  // a damaged target: the ship leaves where it is
    return;
  }
  // For a target of 0, 20 the ship heads for 1, 20 and only from there, one cell away, steps onto
  // the edge.
  if (chebyshev_distance(a.x, a.y, x, y) > 1) {
    // An exit on the map's edge is approached from the cell inside it.
    x = x == 0 ? 1 : x >= PROVINCE_SIZE - 1 ? x - 1 : x;
    y = y == 0 ? 1 : y >= PROVINCE_SIZE - 1 ? y - 1 : y;
  }
  set_destination(a, x, y);
  a.travelling = 1;
  // Being blocked counts like arriving, so a ship that cannot reach its exit still leaves.
  if (ship_advance() == 1 && (a.move_flags & (ARMY_BLOCKED | ARMY_ARRIVED))) a.state = ArmyState::LEAVE;
}

// Round an obstacle toward the side target, up to eight turns: docking at ports on the way
// (SAIL_ROUND) or landing where land armies may go ashore (SAIL_COAST).
void sail_round(ArmyRecord& a, bool docking) {
  // Each call picks one neighbouring lane cell and leaves the side target on the last cell
  // refused. From 10, 10 with directions 2 and 3 refused and 4 open, the side target is 11, 11;
  // from 10, 11 the next call begins with direction 2, facing the same obstacle.
  set_destination(a, a.waypoint_step, a.waypoint);
  int32_t d = direction_between(a.x, a.y, a.dest_x, a.dest_y, a.facing) & 7;
  for (int32_t tries = 0; tries < 8; ++tries) {
    const int32_t r = ship_try_direction(d);
    if (a.slot_state == ArmySlot::FREE) return;
    const int32_t x = a.x + DX[d], y = a.y + DY[d];
    if (r == SHIP_ENTRY_LANE) {
      set_destination(a, x, y);
      return;
    }
    if (r == SHIP_ENTRY_OFF_MAP) {
      a.state = ArmyState::LEAVE;
      return;
    }
    // Only straight directions dock. The wait is 100 at a port that was free and 10 at one already
    // busy. The turning goes on afterwards, and the WAIT stands only if a later turn finds a lane.
    if (docking && r == SHIP_ENTRY_PORT && (d & 1) == 0) {
      a.state = ArmyState::WAIT;
      a.queued_state = ArmyState::SAIL_TO_TARGET;
      a.wait = ship_dock_at_port(d) == 1 ? 10 : 100;
      a.docked = 1;
    } else if (!docking && r == SHIP_ENTRY_COAST && a.landing == 0) {
      a.state = a.queued_state;  // the troops go ashore
      return;
    } else {
      set_side_target(a, x, y);
    }
    // Adding 7 is one turn back, so ships with followed set go round the other way.
    d = (d + (a.followed ? 7 : 1)) & 7;
  }
  a.state = ArmyState::LEAVE;
}

// The sailing states act when the advance stops them at a centre or against the coast.
bool ship_stopped(ArmyRecord& a) {
  // ARMY_ARRIVED is cleared once read so that one stop is acted on once; ARMY_BLOCKED is cleared
  // by the next advance itself.
  a.travelling = 1;
  const uint8_t state = a.state;
  if (ship_advance() != 1 || a.state != state || !(a.move_flags & (ARMY_ARRIVED | ARMY_BLOCKED))) return false;
  a.move_flags &= uint8_t(~ARMY_ARRIVED);
  return true;
}

void ship_sail_round_obstacles() {
  ArmyRecord& a = me();
  if (!ship_stopped(a)) return;
  // On the 21st stop the ship gives up the city and makes for its exit target.
  if (++a.counter_b > 20) {
    a.state = ArmyState::SAIL_TO_TARGET;
    return;
  }
  sail_round(a, true);
}

void ship_sail_home() {
  ArmyRecord& a = me();
  set_destination(a, city_x(), city_y());
  a.travelling = 1;
  ship_advance();
  if (a.slot_state == ArmySlot::FREE || a.state != ArmyState::SAIL_HOME) return;
  // A nonzero landing means the last coast tested has a site, wall, tower or closed cell, so the
  // ship searches along the shore with the city as side target. Otherwise a stop puts the army
  // into its queued state.
  if (a.landing != 0) {
    a.state = ArmyState::SAIL_COAST;
    a.move_flags &= uint8_t(~ARMY_ARRIVED);
    set_side_target(a, city_x(), city_y());
  } else if (a.move_flags & (ARMY_ARRIVED | ARMY_BLOCKED)) {
    a.state = a.queued_state;
  }
}

// No count of stops here: the search ends when sail_round finds a landing place or sends the ship
// away.
void ship_sail_along_coast() {
  ArmyRecord& a = me();
  if (ship_stopped(a)) sail_round(a, false);
}

void ship_leave_map() {
  const ArmyRecord& a = me();
  // Only merchant ships keep the exits' trade going; troops at sea simply leave.
  if (a.kind == ArmyKind::MERCHANT_SHIP) {
    // A ship that docked sets its exit's timer to 2, one that did not to 15. The record chooses
    // the timer, so this must precede delete_army.
    const int32_t value = a.docked ? 2 : 15;
    const bool second = a.followed != 0;
    switch (a.trade_side) {
      case 0: (second ? exit_second_ship_timer_north : exit_trade_timer_north) = value; break;
      case 2: (second ? exit_second_ship_timer_east : exit_trade_timer_east) = value; break;
      case 4: (second ? exit_second_ship_timer_south : exit_trade_timer_south) = value; break;
      case 6: (second ? exit_second_ship_timer_west : exit_trade_timer_west) = value; break;
      default: break;
    }
  }
  delete_army(current_army);
}

// A state beyond the table runs the no-op, so a damaged record stands still instead of indexing
// past the end.
void run_state() {
  const uint8_t state = me().state;
  army_state_handlers[state < ArmyState::COUNT ? state : 0]();
}

// ---- Kinds ----

void run_legion() {
  ArmyRecord& a = me();
  a.layers[0] = uint8_t(a.legion);
  a.layers[1] = uint8_t(a.state == ArmyState::TO_FORT ? 18 : 18 + anim_tick8);
  a.layers[2] = uint8_t(54 + walk_frame(a));
  run_state();
  // The state handler may have deleted the army, and supplies must not be written into a freed
  // slot.
  if (a.slot_state == ArmySlot::FREE) return;
  const int32_t offset = load_i32(a.cell_offset);
  if (province_offset_valid(offset) && (province_cell_at(offset).flags & ProvinceFlag::TOWER)) {
    a.supply = FORT_SUPPLY;
    store_i16(a.fort_timer, FORT_TIMER);
    return;
  }
  // Away from a tower 48 supplies last 48 steps, or 24 at road pace. The floor matters at 1 on a
  // road, where 1 - 2 would wrap to 255.
  if (a.supply > 0) a.supply = uint8_t(std::max(0, a.supply - (a.road_pace ? 2 : 1)));
  const int16_t timer = load_i16(a.fort_timer);
  if (timer > 0) store_i16(a.fort_timer, int16_t(timer - 1));
}

void run_enemy_army() {
  province_alert = 2;
  army_pick_banner_sprite();
  run_state();
}

void run_barbarian_army() {
  province_alert = 2;
  army_pick_sprite();
  run_state();
}

void run_rebel_army() {
  province_alert = 2;
  const int32_t p = current_province;
  if (p == 6 || p == 15 || p == 18 || p == 34) {
    army_pick_banner_sprite();
  } else {
    army_pick_sprite();
  }
  run_state();
}

void run_merchant_ship() {
  ArmyRecord& a = me();
  a.layers[0] = uint8_t(78 + relative_facing(a));
  run_state();
}

// Runs no state, so such a ship neither moves nor leaves through this pass.
void run_idle_ship() { province_alert = 2; }

}  // namespace

// Indexed by the ArmyState numbers, so the order must match them; ship_leave_map is 15 and comes
// before ship_sail_along_coast at 16.
const ArmyHandler army_state_handlers[ArmyState::COUNT] = {
    state_none,
    army_wait_to_appear,
    army_remove,
    army_follow_route,
    army_follow_army,
    army_march_to_target,
    army_seek_nearest_town,
    army_march_on_city,
    army_step_round_obstacles,
    army_besiege_walls,
    army_return_to_fort,
    ship_sail_to_city,
    ship_sail_to_target,
    ship_sail_round_obstacles,
    ship_sail_home,
    ship_leave_map,
    ship_sail_along_coast,
};

const ArmyHandler army_kind_handlers[9] = {
    state_none,         run_legion,      run_enemy_army,    run_barbarian_army, run_barbarian_army,
    run_rebel_army,     run_merchant_ship, run_idle_ship,   run_idle_ship,
};

// Goes through the slots in order, so an army sees the moves of lower slots from this step and
// those of higher slots from the last. In a city-only game the count is still reset to 0.
void run_armies() {
  army_count = 0;
  if (city_only_game()) return;
  for (int32_t slot = 0; slot < ARMY_SLOTS; ++slot) {
    ArmyRecord& a = armies[slot];
    if (a.slot_state == ArmySlot::FREE) continue;
    ++army_count;
    current_army = slot;
    store_i16(a.screen_x, 0);
    store_i16(a.screen_y, 0);
    if (a.kind >= ArmyKind::LEGION && a.kind <= ArmyKind::BARBARIAN_SHIP) {
      army_kind_handlers[a.kind]();
    } else {
      delete_army(slot);
    }
  }
}

void army_pick_sprite() {
  ArmyRecord& a = me();
  a.layers[2] = 0;
  if (at_sea(a)) {
    a.layers[0] = uint8_t(86 + relative_facing(a));
    a.layers[1] = 0;
  } else {
    a.layers[0] = nation_sprite(a);
    a.layers[1] = uint8_t(42 + walk_frame(a));
  }
}

// Walk frames 0 to 11 give sprites 66 to 77 on land, and the eight facings give 94 to 101 at sea.
void army_pick_banner_sprite() {
  ArmyRecord& a = me();
  if (at_sea(a)) {
    a.layers[0] = uint8_t(94 + relative_facing(a));
    a.layers[1] = a.layers[2] = 0;
  } else {
    a.layers[0] = nation_sprite(a);
    a.layers[1] = uint8_t(26 + anim_tick8);
    a.layers[2] = uint8_t(66 + walk_frame(a));
  }
}

int32_t army_next_waypoint() {
  ArmyRecord& a = me();
  RouteSlot* slot = legion_route_slot(current_army);
  if (!slot) return 0;
  const int32_t join = load_i32(slot->join_army);
  if (join > 0 && join < ARMY_SLOTS && a.waypoint >= load_i32(slot->join_leg)) {
    follow(a, join);
    return 1;
  }
  const int32_t w = a.waypoint, k = a.waypoint_step;
  // Advanced before the point is checked, so a refused point is passed over at the next call
  // instead of being tried again.
  a.waypoint_step = uint8_t(std::min(k + 1, 255));
  if (k >= route_point_count(*slot, w)) return 0;
  const int32_t x = slot->points[w][k][0], y = slot->points[w][k][1];
  if (!province_on_map(x, y)) return 0;
  const ProvinceCell& c = province_cell(x, y);
  // Tribe sites are allowed as points although other sites are not, because a legion attacks a
  // village by marching into it.
  const bool tribe = c.code >= ProvinceCode::TRIBE_FIRST && c.code <= ProvinceCode::TRIBE_LAST;
  if (((c.flags & ProvinceFlag::SITE) && !tribe) || (c.flags & (ProvinceFlag::WALL | ProvinceFlag::CLOSED))) return 0;
  a.dest_x = uint8_t(x);
  a.dest_y = uint8_t(y);
  return x != a.x || y != a.y ? 1 : 0;
}

// An order to join shuts out the search for enemies even while the army to join is too far off.
// Without one, a ready legion takes the nearest enemy on land.
int32_t army_pick_target() {
  ArmyRecord& a = me();
  if (a.kind != ArmyKind::LEGION || a.holds_position != 0 || load_i32(a.total_troops) <= 0) return 0;
  const RouteSlot* slot = legion_route_slot(current_army);
  if (!slot) return 0;
  int32_t target = 0;
  const int32_t join = load_i32(slot->join_army);
  if (join != 0) {
    if (army_in_use(join) && join != current_army &&
        chebyshev_distance(a.x, a.y, armies[join].x, armies[join].y) <= JOIN_REACH)
      target = join;
  } else if (a.readiness > 0) {
    // Starting one above the reach makes the strict comparison accept distances up to 8; on a tie
    // the lower slot wins.
    int32_t best = ENEMY_REACH + 1;
    for (int32_t s = 1; s < ARMY_SLOTS; ++s) {
      const ArmyRecord& e = armies[s];
      if (s == current_army || e.slot_state == ArmySlot::FREE) continue;
      if (e.kind < ArmyKind::ENEMY_ARMY || e.kind > ArmyKind::REBELS || e.state >= ArmyState::SAIL_HOME) continue;
      const int32_t d = chebyshev_distance(a.x, a.y, e.x, e.y);
      if (d < best) best = d, target = s;
    }
  }
  if (target == 0) return 0;
  // Saved before follow overwrites it, so the legion resumes its route or wait when the chase
  // ends.
  a.queued_state = a.state;
  follow(a, target);
  return 1;
}

void reset_army_behaviour() {
  current_army = army_count = followed_army = probe_army_slot = 0;
  ask_attack_village = ask_attack_village_dialog;
}
