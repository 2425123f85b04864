// SPDX-License-Identifier: MIT
// Deployment: the armies cut into formations and figures and laid out in bands at both ends of
// the field, and the slot geometry by which a formation's figures keep their places.
#pragma once

#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// ---- Deployment state (scratch) ----
struct DeployBand {
  uint8_t unused;  // 1 until its first formation is placed
  int32_t left;    // left edge, 26 at the start
  int32_t right;   // right edge, 26 at the start
  int32_t row;     // anchor row of its formations
};
extern int32_t deploy_side;       // 1 player, 0 enemy
extern int32_t deploy_direction;  // -1 player, +1 enemy
extern int32_t deploy_gap;        // columns between neighbouring formations: 1 player, 3 enemy
extern int32_t deploy_width;      // width of the formation being placed
extern DeployBand deploy_bands[3];
extern uint8_t opening_role_taken[4];  // roles 1..4 of the enemy's light infantry
extern int32_t enemy_ai_period_total;  // AI period of the next enemy formation

// Battle set-up: the battle's two army records cut into formations, the player's first.
void deploy_player_army();
void deploy_enemy_army();
// One formation of men and its figures (men / men per figure of them) on the side being deployed.
void create_formation_with_soldiers(int32_t index, int32_t type, int32_t walk_delay, int32_t may_shoot,
                                    int32_t army_class, int32_t outnumbered, int32_t experience, int32_t men,
                                    int32_t rows, int32_t spacing, const SpriteSheet* sheet,
                                    const SpriteSheet* second_sheet, int32_t sprite_set);

struct DeployAnchor {
  int32_t x, y;
};
// The anchor of the side's index-th formation (deploy_width wide); moves its band's edges.
DeployAnchor allocate_deploy_rows(int32_t index);
void init_deploy_bands();              // the bands of deploy_side, normal layout
void init_deploy_bands_outnumbered();  // the bands of deploy_side when it is outnumbered

struct SlotOffset {
  int32_t dx, dy;
};
// The n-th figure's slot from the anchor by the figure's spacing, rows and side direction.
SlotOffset formation_slot_offset(int32_t shape, int32_t n, int32_t figure);
// The figures of a formation: put on their slots at once (the player's deployment moves).
void place_formation(int32_t formation, int32_t shape);
int32_t formation_fits_at(int32_t formation, int32_t shape);  // 1 when every slot is free to it
// New slot targets for the figures (orders, reforming); take_post sends them to TAKE_POST.
void order_formation_move(int32_t formation, int32_t shape, int32_t take_post);
// The enemy light infantry's opening form-up (role 1..4) for current_formation. The enemy AI.
void form_up_formation(int32_t mode);

void reset_deployment();  // called by reset_battle_records
