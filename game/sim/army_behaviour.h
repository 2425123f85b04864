// SPDX-License-Identifier: MIT
// Province army behaviour: the per-step run of every legion, raider band, invader and ship, its
// kind and state handlers, movement from cell to cell with pace and stored routes, the rules for
// entering a cell (battles, villages, sieges, towns taken or laid waste, the city attacked) and
// ships sailing round the coasts, docking at ports and leaving by the exits.
#pragma once

#include <cstdint>

namespace ArmyState {
constexpr uint8_t WAIT = 1, REMOVE = 2, FOLLOW_ROUTE = 3, FOLLOW_ARMY = 4, MARCH = 5, SEEK_TOWN = 6,
                  MARCH_ON_CITY = 7, STEP_ROUND = 8, BESIEGE = 9, TO_FORT = 10, SAIL_TO_CITY = 11,
                  SAIL_TO_TARGET = 12, SAIL_ROUND = 13, SAIL_HOME = 14, LEAVE = 15, SAIL_COAST = 16;
constexpr uint8_t COUNT = 17;  // slot 0 is the shared no-op
}  // namespace ArmyState

// Byte 37 of an army.
constexpr uint8_t ARMY_AT_CENTRE = 0x01;
constexpr uint8_t ARMY_ARRIVED = 0x02;
constexpr uint8_t ARMY_BLOCKED = 0x08;  // walls hit (land) or coast reached (sea) in this step's test

// Cell-entry results: land armies 999 occupied, 1 road, 2 open, 0 blocked; ships 1 sea lane,
// 3 port reached, 0 coast or land, 2 off the map.
constexpr int32_t ARMY_ENTRY_BLOCKED = 0, ARMY_ENTRY_ROAD = 1, ARMY_ENTRY_OPEN = 2, ARMY_ENTRY_FULL = 999;
constexpr int32_t SHIP_ENTRY_COAST = 0, SHIP_ENTRY_LANE = 1, SHIP_ENTRY_OFF_MAP = 2, SHIP_ENTRY_PORT = 3;

constexpr int32_t ARMY_ROUTE_STEPS = 8;     // directions an army keeps of a route search
constexpr int32_t ARMY_SEARCH_MARGIN = 60;  // the whole province
constexpr int32_t SIEGE_PERIOD_STEPS = 50;
constexpr uint8_t SIEGE_SPRITE = 102;       // layer 2 of a besieging army

// ---- Army pass globals (engine thread, not saved but followed_army; peace_points is the ratings') ----
extern int32_t current_army;     // the army slot being run; read by the route finder and the battle set-up
extern int32_t army_count;       // armies in use this step
extern int16_t followed_army;    // the army a legion last took up to follow (two bytes in the saved game)
extern int32_t probe_army_slot;  // byte 7 of the last cell an army tested (the army met, for the battle)
// step_direction and found_occupant are the scratch shared with the walkers (game/sim/walkers.h).

// The sprite of each nation's banner or band, by nation 0..23.
extern const uint8_t nation_sprites[24];

// "Attack Village?": 1 when the player sends the legion against the village. The default asks
// with ask_yes_no(9, 160, 160); headless drivers put their own answer here.
extern int32_t (*ask_attack_village)();
int32_t ask_attack_village_dialog();

// The handler tables: by kind (1..8; slot 0 unused, any other kind is deleted) and by state
// (slot 0 and a state above 16 run the shared no-op).
using ArmyHandler = void (*)();
extern const ArmyHandler army_kind_handlers[9];
extern const ArmyHandler army_state_handlers[ArmyState::COUNT];

// ---- The pass ----
void run_armies();  // run_game_frame and the headless driver, once a simulation step after run_walkers

// ---- Pieces of the behaviour, each acting on current_army ----
int32_t army_advance();   // land armies: 1 when the army may act this step
int32_t ship_advance();   // anything in a sailing state: the same, also 1 when no sea route exists
int32_t army_try_direction(int32_t direction);  // army_enter_cell of the neighbour, 0 off the map
int32_t ship_try_direction(int32_t direction);  // ship_enter_cell of the neighbour, 2 off the map
int32_t army_enter_cell(int32_t offset);        // 999, 1, 2 or 0, with the entry's effects
int32_t ship_enter_cell(int32_t offset);        // 1, 3 or 0
void army_move_cell();         // one cell in the facing; marks only a free cell
int32_t army_next_route_step();  // the next stored direction; the route ends after its last
void army_store_route();       // the route finder's first eight directions
int32_t army_next_waypoint();  // 1 when a new destination was set or the army now follows another
int32_t army_pick_target();    // legions: 1 when the legion now follows an army
int32_t ship_dock_at_port(int32_t direction);  // the port's old busy bit
void return_army_to_fort();    // also after a lost battle
void army_pick_sprite();         // raiders, barbarians and plain rebels
void army_pick_banner_sprite();  // enemy armies and rebels under a banner

void reset_army_behaviour();  // called by reset_sim_state
