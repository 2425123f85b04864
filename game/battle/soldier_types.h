// SPDX-License-Identifier: MIT
// The handlers of the soldier type and state tables, run on current_soldier every tick: each
// type handler stores its type's attack and defence and runs the handler of the figure's state.
#pragma once

// ---- Type handlers (SoldierTypeTable) ----
void soldier_type_heavy_infantry();  // type 1
void soldier_type_light_infantry();  // type 2
void soldier_type_missile_troops();  // types 3, 9, 10, 17
void soldier_type_swordsmen();       // type 5
void soldier_type_spearsmen();       // type 6
void soldier_type_axemen();          // type 7
void soldier_type_pikemen();         // type 8
void soldier_type_heavy_cavalry();   // type 11
void soldier_type_light_horse();     // types 12, 13, 14
void soldier_type_war_elephants();   // type 15, then its riders
void soldier_type_bowmen();          // type 16

// ---- State handlers (SoldierStateTable) ----
void soldier_state_wait();          // 1: stand, count down, resume the kept state
void soldier_state_dying();         // 2: death frames, ground mark, removal; an elephant stampedes first
void soldier_state_march();         // 3: walk to the target cell, then STAND
// 4 MELEE: soldier_state_melee (game/battle/melee.h)
void soldier_state_stand();         // 6: stand; shoot at an enemy within 5 if the formation may shoot
void soldier_state_take_post();     // 7: walk to the slot, then stand in formation
void soldier_state_redeploy();      // 8: walk out of formation, then stand in formation
void soldier_state_hold();          // 9: in formation engage an adjacent enemy, else charge
void soldier_state_charge();        // 10: chase a target figure
// 11 VOLLEY and 14 FIRE_ADVANCE: soldier_state_volley, soldier_state_fire_advance (game/battle/shooting.h)
void soldier_state_rout();          // 12: flee to the field edge and leave it
void soldier_state_reform();        // 15: walk to the target, then the formation takes its slots
