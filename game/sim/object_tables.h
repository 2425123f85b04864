// SPDX-License-Identifier: MIT
// The city walker and province army tables: their records, creation, deletion, occupancy and queries.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/sim/record_bytes.h"

// ---- Walker record, 58 bytes; multi-byte fields are byte arrays read through record_bytes.h ----
struct WalkerRecord {
  uint8_t in_use;            // 0: 1 while the slot is used
  int8_t fights;             // 1: fights fought (attackers)
  uint8_t kind;              // 2: WalkerKind
  uint8_t facing;            // 3: Direction 0..7
  int8_t x, y;               // 4, 5: cell column and row
  uint8_t cell_offset[4];    // 6: i32 x*20 + y*1600
  uint8_t sub_x, sub_y;      // 10, 11: position in sixteenths of a cell (low 8 bits)
  int8_t dest_x, dest_y;     // 12, 13: destination cell
  uint8_t queued_state;      // 14: state taken when WAIT ends
  int8_t wait;               // 15: wait countdown
  uint8_t state;             // 16: WalkerState
  uint8_t route_in_use;      // 17: stored route in use
  uint8_t route_next;        // 18: next stored-route step
  uint8_t route_length;      // 19: at most 20
  uint8_t route[10];         // 20: 20 directions as nibbles, step 2k low nibble of byte k
  uint8_t route_margin;      // 30: search margin handed to the route finder
  uint8_t sub_step;          // 31: sub-step within the current cell move
  uint8_t pace;              // 32: pace counter
  uint8_t move_flags;        // 33: bit 0 at a cell centre, bit 1 arrived
  uint8_t travelling;        // 34: heading for the destination
  uint8_t road_pace;         // 35: 1 for a road-only walker
  uint8_t age;               // 36: periods of 64 steps
  uint8_t unused_37;         // 37
  int8_t houses_meter;       // 38: 0..100 houses sensed
  int8_t business_meter;     // 39: 0..100 markets or businesses sensed
  uint8_t target_offset[4];  // 40: i32 home building or fire
  uint8_t target_walker;     // 44: target walker slot
  uint8_t chase_counter;     // 45: chase re-route counter
  uint8_t serial[2];         // 46: i16
  uint8_t target_serial[2];  // 48: i16 serial of the target when it was chosen
  uint8_t sprite_variant;    // 50
  uint8_t wander;            // 51: wander countdown
  uint8_t draw_sprite[2];    // 52: i16 sprite to draw
  uint8_t lift;              // 54: raised over an aqueduct while counting down
  uint8_t unused_55[3];      // 55..57
};
static_assert(sizeof(WalkerRecord) == 58);
static_assert(offsetof(WalkerRecord, cell_offset) == 6 && offsetof(WalkerRecord, dest_x) == 12);
static_assert(offsetof(WalkerRecord, state) == 16 && offsetof(WalkerRecord, route) == 20);
static_assert(offsetof(WalkerRecord, route_margin) == 30 && offsetof(WalkerRecord, age) == 36);
static_assert(offsetof(WalkerRecord, houses_meter) == 38 && offsetof(WalkerRecord, target_offset) == 40);
static_assert(offsetof(WalkerRecord, serial) == 46 && offsetof(WalkerRecord, target_serial) == 48);
static_assert(offsetof(WalkerRecord, sprite_variant) == 50 && offsetof(WalkerRecord, draw_sprite) == 52);
static_assert(offsetof(WalkerRecord, lift) == 54);

namespace WalkerKind {
constexpr uint8_t FORUM = 1, MARKET = 2, ATTACKER = 3, SOLDIER = 4, PRAEFECT = 5, DELIVERY = 6, RIOTER = 7;
}

// Step k (0..19) of a walker's stored route.
inline uint8_t walker_route_step(const WalkerRecord& w, int32_t k) {
  const uint8_t b = w.route[(k >> 1) % 10];
  return (k & 1) ? uint8_t(b >> 4) : uint8_t(b & 15);
}
inline void set_walker_route_step(WalkerRecord& w, int32_t k, uint8_t direction) {
  uint8_t& b = w.route[(k >> 1) % 10];
  b = (k & 1) ? uint8_t((b & 0x0f) | (direction << 4)) : uint8_t((b & 0xf0) | (direction & 15));
}

// ---- Army record, 175 bytes ----
struct ArmyRecord {
  uint8_t slot_state;          // 0: ArmySlot: 0 free, 1 active, 2 pending, 3 marked for removal
  uint8_t layers[3];           // 1..3: sprite layers
  uint8_t kind;                // 4: ArmyKind
  uint8_t facing;              // 5
  uint8_t x, y;                // 6, 7: cell column and row
  uint8_t cell_offset[4];      // 8: i32 x*8 + y*480
  uint8_t sub_x, sub_y;        // 12, 13: position in sixteenths
  uint8_t dest_x, dest_y;      // 14, 15
  uint8_t queued_state;        // 16
  uint8_t wait;                // 17: wait countdown
  uint8_t state;               // 18: ArmyState
  uint8_t counter_a;           // 19: counters of the state handlers
  uint8_t counter_b;           // 20
  uint8_t route_in_use;        // 21
  uint8_t route_next;          // 22
  uint8_t route_length;        // 23: at most 8
  uint8_t route[4];            // 24: 8 directions as nibbles
  uint8_t unused_28[6];        // 28..33
  uint8_t wait_reset;          // 34: 5 at creation and whenever WAIT ends
  uint8_t sub_step;            // 35
  uint8_t pace;                // 36
  uint8_t move_flags;          // 37: bit 0 centre, 1 arrived, 3 walls hit / coast reached
  uint8_t travelling;          // 38
  uint8_t road_pace;           // 39
  int8_t legion;               // 40: legion number, index of its route slot
  uint8_t waypoint;            // 41: legions: waypoint; ships: side target row
  uint8_t waypoint_step;       // 42: legions: step in the route slot; ships: side target column
  uint8_t unused_43;           // 43
  uint8_t home_offset[4];      // 44: i32 fort cell, the creation cell until a fort is assigned
  uint8_t followed;            // 48: followed army (ships: 1 for the second ship of an exit)
  uint8_t unused_49;           // 49
  uint8_t serial[2];           // 50: i16
  uint8_t followed_serial[2];  // 52: i16
  uint8_t screen_x[2];         // 54: i16 where last drawn; both 0 = not drawn
  uint8_t screen_y[2];         // 56: i16
  uint8_t year_formed[4];      // 58: i32
  uint8_t cohorts[14][4];      // 62..117: cohort slots
  uint8_t troops[5][4];        // 118..137: i32 enemy troops, slingers, light, heavy, auxiliaries
  uint8_t total_troops[4];     // 138: i32
  uint8_t monthly_change[4];   // 142: i32
  uint8_t cohorts_used;        // 146
  uint8_t supply;              // 147: 48 in a fort
  uint8_t morale;              // 148: morale and experience 0..4
  uint8_t readiness;           // 149: 0..4
  uint8_t ship_target_x;       // 150
  uint8_t ship_target_y;       // 151
  uint8_t trade_side;          // 152
  uint8_t good;                // 153
  uint8_t unused_154;          // 154
  uint8_t name;                // 155: index into the army names
  uint8_t landing;             // 156: landing flags
  uint8_t nation;              // 157
  uint8_t docked;              // 158
  uint8_t holds_position;      // 159
  uint8_t legion_mode;         // 160: 0..3
  uint8_t fort_timer[2];       // 161: i16
  uint8_t previous_offset[4];  // 163: i32, the creation cell at first
  uint8_t unused_167[8];       // 167..174
};
static_assert(sizeof(ArmyRecord) == 175);
static_assert(offsetof(ArmyRecord, cell_offset) == 8 && offsetof(ArmyRecord, state) == 18);
static_assert(offsetof(ArmyRecord, route) == 24 && offsetof(ArmyRecord, wait_reset) == 34);
static_assert(offsetof(ArmyRecord, legion) == 40 && offsetof(ArmyRecord, home_offset) == 44);
static_assert(offsetof(ArmyRecord, serial) == 50 && offsetof(ArmyRecord, screen_x) == 54);
static_assert(offsetof(ArmyRecord, year_formed) == 58 && offsetof(ArmyRecord, cohorts) == 62);
static_assert(offsetof(ArmyRecord, troops) == 118 && offsetof(ArmyRecord, total_troops) == 138);
static_assert(offsetof(ArmyRecord, cohorts_used) == 146 && offsetof(ArmyRecord, ship_target_x) == 150);
static_assert(offsetof(ArmyRecord, name) == 155 && offsetof(ArmyRecord, legion_mode) == 160);
static_assert(offsetof(ArmyRecord, fort_timer) == 161 && offsetof(ArmyRecord, previous_offset) == 163);

namespace ArmyKind {
constexpr uint8_t LEGION = 1, ENEMY_ARMY = 2, BARBARIANS = 3, RAIDERS = 4, REBELS = 5;
constexpr uint8_t MERCHANT_SHIP = 6, ENEMY_SHIP = 7, BARBARIAN_SHIP = 8;
}  // namespace ArmyKind
namespace ArmySlot {
constexpr uint8_t FREE = 0, ACTIVE = 1, PENDING = 2, REMOVING = 3;
}

// ---- The tables (saved) ----
constexpr int32_t WALKER_SLOTS = 201;  // 1..200 used
constexpr int32_t ARMY_SLOTS = 26;     // 1..24 created, 25 a village's defenders in a battle
constexpr int32_t ARMY_DEFENDERS_SLOT = 25;
constexpr int32_t ARMY_NONE = 26;      // mark_army_at's answer when nothing matched
extern WalkerRecord walkers[WALKER_SLOTS];
extern ArmyRecord armies[ARMY_SLOTS];

// ---- Creation results and counters (engine thread; the variant counters are saved) ----
extern int32_t new_walker;               // slot of the last walker created
extern int32_t new_army;                 // slot of the last army created
extern uint8_t attacker_variant_counter;  // 0..15: sprite variant of the next attacker
extern uint8_t walker_variant_counter;    // 0..31: sprite variant of the next other walker

// ---- Creation, deletion, clearing ----
// Walker spawners and behaviours; 1 and new_walker set, or 0.
int32_t create_walker(int32_t kind, int32_t x, int32_t y, int32_t road_only);
// Invasions, legions, ships; terrain rule 1 water, 2 open land, other any; 1 and new_army, or 0.
int32_t create_army(int32_t kind, int32_t x, int32_t y, int32_t terrain_rule);
void delete_walker(int32_t slot);  // walker behaviours, demolition
void delete_army(int32_t slot);    // army behaviours, battles
void clear_army_record(ArmyRecord& record);  // battle outcome
void clear_all_walkers();          // new city, loaded game
void clear_all_armies();           // new province

// ---- Pending army states of the province editor ----
int32_t settle_army_states();      // the province view after an edit: 1 when a slot is marked for removal
void remove_marked_armies();       // after a settled edit
void revert_army_states();         // the province undo
int32_t mark_army_at(int32_t offset);  // fort demolition: the slot marked, or ARMY_NONE

// ---- Occupancy rebuild (plan step 210) ----
void rebuild_walker_occupancy();
void rebuild_army_occupancy();

// ---- Queries ----
// Service and house passes: a road (with forum access unless any) along the sides of the
// size x size footprint anchored at cell_cursor, corners excluded.
int32_t has_road_access(int32_t x, int32_t y, int32_t size, int32_t any);
// Walkers, armies and missiles: the Direction from the first cell toward the second;
// current + 8 when they are the same cell.
int32_t direction_between(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t current);
int32_t army_distance(int32_t slot, int32_t x, int32_t y);  // map input: 999 when not drawn
int32_t legion_number_at(int32_t offset);                   // fort pages: 0 when no legion

void reset_object_tables();  // called by reset_sim_state: every slot free, counters 0
