// SPDX-License-Identifier: MIT
// Stand-ins for the invasion and battle-driver functions whose real bodies are not written yet.
#include "game/battle/battle_driver.h"
#include "game/battle/invasions.h"
#include "game/battle/missile_flight.h"
#include "game/call_log.h"
#include "game/game_main.h"
#include "game/sim/army_behaviour.h"
#include "game/sim/object_tables.h"

// Logs the call and leaves the invasion counters as they are.
void schedule_invasions() { log_call("schedule_invasions"); }  // pending
void tick_exit_trade() { log_call("tick_exit_trade"); }  // pending
void init_exit_trade() {}  // pending
void reset_invasion_counters() {}  // pending
void run_battle_encounter(int32_t loaded) { log_call("run_battle_encounter", loaded); }  // pending
// The 0 tells the caller that no attackers were placed.
int32_t attack_city(int32_t army) {  // pending
  log_call("attack_city", army);
  return 0;
}
void set_battle_sides() {  // pending
  log_call("set_battle_sides", current_army, probe_army_slot);
  if (game_mode == 4) return;
  // The range test guards the read of armies, and slot 0 never counts as a legion. A legion in
  // current_army fights as the player against the probed army; otherwise the two change places.
  const bool legion = current_army > 0 && current_army < ARMY_SLOTS && armies[current_army].kind == ArmyKind::LEGION;
  battle_player_army = legion ? current_army : probe_army_slot;
  battle_enemy_army = legion ? probe_army_slot : current_army;
}
// The current army is taken as the player's and the defenders' slot as the enemy; the size is only
// logged.
void prepare_village_defenders(int32_t size) {  // pending
  log_call("prepare_village_defenders", size);
  if (game_mode == 4) return;
  battle_player_army = current_army;
  battle_enemy_army = ARMY_DEFENDERS_SLOT;
}
