// SPDX-License-Identifier: MIT
// Creation, deletion and clearing of the battlefield's soldiers, formations and missiles.
#pragma once

#include <cstdint>

#include "game/battle/battle_records.h"

extern int32_t new_soldier;    // slot of the last soldier created
extern int32_t new_formation;  // slot of the last formation created
extern int32_t new_missile;    // slot of the last missile created

// Shooters: a missile drawn from a battle sheet slot, from cell (x0, y0) toward (x1, y1); 1, or 0
// with a high beep when full.
int32_t create_missile(const SpriteSheet* sheet, int32_t side, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Deployment: a figure at (x + dx, y + dy) in its formation's slot (dx, dy); 0 when the cell is taken.
int32_t create_soldier(int32_t type, int32_t x, int32_t dx, int32_t y, int32_t dy, int32_t side, int32_t formation);
int32_t create_formation(int32_t type, int32_t x, int32_t y, int32_t side);  // deployment
void delete_soldier(int32_t slot);           // soldier behaviours
void clear_missile_record(Missile& record);  // missiles that land
void clear_all_soldiers();                   // battle set-up and end
void clear_all_missiles();
void clear_all_formations();

void reset_battle_tables();  // called by reset_sim_state: the creation results 0
