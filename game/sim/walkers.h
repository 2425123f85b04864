// SPDX-License-Identifier: MIT
// City walker behaviour: the per-step run of every walker, its kind and state handlers, movement
// from cell to cell, the cell-entry rule, encounters, coverage, demand meters and fire fighting.
#pragma once

#include <cstdint>

namespace WalkerState {
constexpr uint8_t WAIT = 1, REMOVE = 2, PATROL_FORUM = 3, PATROL_MARKET = 4, SEEK_DESIRABLE = 5, CHASE = 6,
                  PATROL_SOLDIER = 7, PATROL_PRAEFECT = 8, FIGHT_FIRE = 9, DELIVER = 10, RIOT_IDLE = 11,
                  RIOT_ROAM = 12;
constexpr uint8_t COUNT = 13;
}  // namespace WalkerState

// Byte 33 of a walker.
constexpr uint8_t WALKER_AT_CENTRE = 0x01;
constexpr uint8_t WALKER_ARRIVED = 0x02;
// A fire fighter's byte 40 names the fire it goes to or fights. Byte 40 alone cannot tell a
// fire at cell (0, 0), offset 0, from no fire at all.
constexpr uint8_t WALKER_HOLDS_FIRE = 0x04;

// Cell-entry results.
constexpr int32_t ENTRY_BLOCKED = 0, ENTRY_ROAD = 1, ENTRY_OPEN = 2, ENTRY_FULL = 999;

// ---- Walker pass globals (engine thread, not saved but walker_age_tick) ----
extern int32_t current_walker;       // the slot being run
extern int32_t walker_count;         // live walkers this step
extern int32_t walker_age_tick;      // 0..63, once a step; ages move when it is 0
extern int32_t attack_alert;         // 2 while attackers run, 1 the step after
extern int32_t riot_alert;           // the same for rioters
// city_alert (game/view/city_figures.h) is raised to 2 by attackers and rioters as they run.
extern int32_t step_direction;       // the direction of the current move
extern int32_t probe_walker;         // occupants of the cell being entered, or a search's find
extern int32_t probe_walker_second;
extern int32_t found_occupant;       // reset by every cell test
extern int32_t fire_sector_x, fire_sector_y;  // the sector walker_next_sector chose
extern int32_t fire_target_x, fire_target_y, fire_target_offset;  // the burning cell of walker_find_free_target

extern const uint8_t walker_step_delay_road[16];
extern const uint8_t walker_step_delay_offroad[16];

// ---- The pass ----
void run_walkers();  // run_game_frame and the headless driver, once a simulation step after city_tick

// ---- Pieces of the behaviour, each acting on current_walker ----
int32_t walker_advance(int32_t allow_open);  // road walkers: 1 when the walker may act this step
int32_t walker_follow_path(int32_t mode);    // path walkers: 0 only when a route search failed
int32_t walker_try_direction(int32_t direction, int32_t mode);  // the entry result, 0 off the map
int32_t walker_enter_cell(int32_t offset, int32_t mode);        // 999, 1, 2 or 0
void walker_move_cell();                                        // one cell in the facing
void walker_start_move(int32_t direction);                      // both movement calls
// 0, 2, 4 or 6 along the roads, 8 without a road neighbour.
int32_t walker_pick_road_direction(int32_t x, int32_t y, int32_t offset, int32_t facing);
void walker_target_from_direction(int32_t direction);
void clamp_walker_target(int32_t reach);
void walker_jitter_target();
void walker_sense_area(int32_t radius, int32_t mode);
void walker_pick_sprite(int32_t base);
void walker_encounter(int32_t other);
void walker_encounter_roll(int32_t other);
int32_t walker_next_sector();       // 1 when a fire sector was chosen
int32_t walker_find_free_target();  // 1 when a burning cell was chosen
void walker_set_wait(int32_t countdown);  // state WAIT with this countdown, the queued state kept

// Spawners and walkers: the nearest live ATTACKER or RIOTER within the square, 0 if none.
int32_t find_nearest_hostile_walker(int32_t x, int32_t y, int32_t radius);

void reset_walkers();  // called by reset_sim_state
