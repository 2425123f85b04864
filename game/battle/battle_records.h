// SPDX-License-Identifier: MIT
// The battlefield grid, the soldier, formation and missile records with their field positions,
// the enumerations their fields take, the global battle state and the per-nation tables.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/gfx/sprite_sheet.h"

// The soldier and missile records hold sprite-sheet references in memory, which fixes their sizes.
static_assert(sizeof(void*) == 8, "battle records are laid out for 64-bit pointers");

// One battlefield cell.
struct BattleCell {
  uint8_t ground;         // 0: ground tile 0..31, 36..43 marks where figures died
  uint8_t soldier;        // 1: soldier slot standing here, 0 empty
  uint8_t view_flags;     // 2: low four bits, read and cleared by the battle renderer
  uint8_t first_missile;  // 3: first missile in the cell, rebuilt every tick
};
static_assert(sizeof(BattleCell) == 4);

constexpr int32_t BATTLE_SIZE = 52;
constexpr int32_t BATTLE_CELL_BYTES = 4;
constexpr int32_t BATTLE_ROW_BYTES = BATTLE_SIZE * BATTLE_CELL_BYTES;  // 208
constexpr int32_t BATTLE_CELLS = BATTLE_SIZE * BATTLE_SIZE;
constexpr int32_t BATTLE_GRID_BYTES = BATTLE_CELLS * BATTLE_CELL_BYTES;  // 10,816

// View flags of BattleCell byte 2 (the low four bits).
namespace CellView {
constexpr uint8_t REDRAW = 1;    // the renderer's own: draw the ground again this frame
constexpr uint8_t CHANGED = 2;   // something moved here: redraw (the redraw marks OR it in)
constexpr uint8_t SELECTED = 4;  // a selected figure, or inside a preview (with 8)
constexpr uint8_t PREVIEW = 8;   // a move-preview mark; alone it marks an enemy under the preview
constexpr uint8_t LOW_BITS = 15;
}  // namespace CellView

// The records are byte blocks, saved as they lie (the references packed); fields are reached
// by position through record_bytes.h, byte fields directly (int8_t casts for signed ones).
struct BattleSoldier {
  uint8_t bytes[96];
};
struct Formation {
  uint8_t bytes[78];
};
struct Missile {
  uint8_t bytes[49];
};
static_assert(sizeof(BattleSoldier) == 96 && sizeof(Formation) == 78 && sizeof(Missile) == 49);

// BattleSoldier: byte fields unless marked; (s) signed.
namespace SoldierField {
constexpr int IN_USE = 0;
constexpr int SIDE = 1;              // 1 player, 0 enemy
constexpr int FRAME = 2;             // sprite frame to draw
constexpr int USE_RIDER_SHEET = 3;   // 1: draw the frame from the second sheet
constexpr int BODY = 4;              // 0 on foot, 1 mounted, 2 war elephant
constexpr int TYPE = 5;              // SoldierType
constexpr int FACING = 6;            // Direction
constexpr int MELEE_DIRECTION = 7;   // toward the opponent
constexpr int X = 8, Y = 9;          // (s) cell column and row
constexpr int SHEET = 10;            // reference to a battle sheet slot (saved as a 32-bit flag)
constexpr int RIDER_SHEET = 18;      // the second sheet of a mounted figure (same saved form)
constexpr int CELL_OFFSET = 26;      // (s) i32: battle-grid offset of (x, y)
constexpr int RIDER_A_COUNTER = 30, RIDER_B_COUNTER = 31;  // war elephant riders: aim-and-shoot counters
constexpr int TARGET_X = 32, TARGET_Y = 33;  // (s) target cell of the current walk
constexpr int RESUME_STATE = 34;     // state to return to when WAIT ends
constexpr int WAIT_COUNT = 35;       // WAIT countdown (counted every 4th tick)
constexpr int STATE = 36;            // SoldierState
constexpr int DETOUR = 37, DETOUR_SENSE = 38, DETOUR_DIRECTION = 39, DETOUR_STEPS = 40;
constexpr int STEP_PHASE = 42;       // 1..7 while moving into the cell, 0 at its centre
constexpr int PHASE_DELAY = 43;
constexpr int MOVE_FLAGS = 44;       // MoveFlag bits
constexpr int WALKING = 45;
constexpr int SPRITE_SET = 46;       // 1..7: which loaded sheet
constexpr int MAY_SHOOT = 47;
constexpr int DEATH_COUNTER = 48;    // (s)
constexpr int TARGET = 49;           // figure charged at or aimed at, 0 none
constexpr int FORMATION = 51;
constexpr int INDEX = 52;            // index within the formation, recounted every tick
constexpr int SLOT_DX = 53, SLOT_DY = 54;  // (s) slot offset from the formation anchor
constexpr int IN_FORMATION = 55;
constexpr int SIDE_DIRECTION = 56;   // (s) -1 player, +1 enemy
constexpr int HITS = 57;             // (s) hits since the last man was lost
constexpr int GUARD = 58;            // (s) melee strikes it can still absorb
constexpr int MEN = 59;              // (s) men the figure stands for
constexpr int OPPONENT = 61;         // melee opponent slot
constexpr int ATTACK_COUNTER = 62;   // (s)
constexpr int MELEE_ROLE = 63;       // 1 attacker, 2 defender
constexpr int RELOAD_PERIOD = 64;
constexpr int SELECTED = 65;
constexpr int ANIM_COUNTER = 66;
constexpr int SPACING = 67;
constexpr int ROWS = 68;
constexpr int SHAPE = 69;            // OrderShape of its slot
constexpr int SLOT_FACING = 70;      // facing taken when it stands in its slot
constexpr int ENTERED_CELL = 71;     // entered a new cell in this tick
constexpr int RELOAD_COUNTER = 72;
constexpr int PREVIOUS_FACING = 73;
constexpr int WALK_DELAY = 76;       // each step phase lasts walk delay + 1 ticks
constexpr int ATTACK = 77, DEFENCE = 78;
constexpr int ARMY_CLASS = 79;       // ArmyClass
constexpr int RIDER_A_AIM = 80, RIDER_B_AIM = 81;
constexpr int RIDER_A_FRAME = 82, RIDER_B_FRAME = 83;
constexpr int RIDER_A_TARGET = 84, RIDER_B_TARGET = 85;
constexpr int CHASERS = 86;          // enemies charging at it; down by one every tick
constexpr int FIRST_STRIKE = 87;     // (s) men killed outright at its first strike as attacker
}  // namespace SoldierField

namespace MoveFlag {
constexpr uint8_t AT_CENTRE = 1;  // the last step is complete
constexpr uint8_t ARRIVED = 2;    // the walk reached its target cell
}  // namespace MoveFlag

// Formation: byte fields unless marked.
namespace FormationField {
constexpr int ANCHOR_X = 0, ANCHOR_Y = 1;  // cell of its first figure (recomputed every tick)
constexpr int MEN = 2;               // (s) i32: men now, recomputed every tick
constexpr int MEN_START = 6;         // (s) i32
constexpr int FLANKED = 13;          // the enemy's flank manoeuvre is done
constexpr int IN_MELEE = 14;         // (s) i32: figures in melee, recomputed every tick
constexpr int VOLLEY_TARGET = 18;    // (s) i32: cell offset of the last volley target
constexpr int SIDE = 22;             // 1 player, 0 enemy
constexpr int LOSS_STEPS = 23;       // morale-loss steps already taken
constexpr int BYTE_24 = 24;          // cleared at creation
constexpr int ARMY_CLASS = 26;
constexpr int IN_USE = 27;
constexpr int TYPE = 28;             // SoldierType
constexpr int MORALE = 29;           // (s) 0..100
constexpr int MORALE_CEILING = 30;   // (s) recovery stops here
constexpr int MISSILE_HITS = 31;
constexpr int ORDER = 32;            // FormationOrder
constexpr int NEW_ANCHOR_X = 34, NEW_ANCHOR_Y = 35;
constexpr int UNDER_FIRE = 37;
constexpr int HAS_SELECTED = 38;     // recomputed every tick
constexpr int QUIET_TICKS = 42;
constexpr int FIRST = 44, LAST = 45; // first and last figure slot, recomputed every tick
constexpr int FIGURE_COUNT = 46;     // recomputed every tick
constexpr int WIDTH = 48, ROWS = 49; // the deployed block in cells
constexpr int BYTE_50 = 50;          // set to 1 at creation; read by nothing
constexpr int SIDE_DIRECTION = 52;   // (s) -1 player, +1 enemy
constexpr int OUTNUMBERED = 53;      // its side was outnumbered at deployment
constexpr int SHAPE = 54;            // OrderShape
constexpr int MAY_SHOOT = 57;
constexpr int VOLLEY_X = 58, VOLLEY_Y = 59;  // volley target area: left column, top row
constexpr int OPENING_ROLE = 61;     // 1..4, enemy light infantry only
constexpr int AI_PERIOD = 62;        // (s) i16: ticks between the enemy's decisions
constexpr int AI_TIMER = 64;         // (s) i16
constexpr int ADVANCED = 66;         // set by an advance or form-up order
}  // namespace FormationField

// Missile: positions in sevenths of a cell (cell = position / 7).
namespace MissileField {
constexpr int X = 0, Y = 2, TARGET_X = 4, TARGET_Y = 6;  // (s) i16
constexpr int SHEET = 8;             // reference to a battle sheet slot (saved as a 32-bit flag)
constexpr int CELL_X = 16, CELL_Y = 17;  // (s)
constexpr int STEPS_X = 18, STEPS_Y = 22;  // (s) i32: remaining steps along x and y
constexpr int ERROR = 26;            // (s) i32: line error term
constexpr int FRAME = 30;
constexpr int SPRITE_SET = 31;       // the shooter's
constexpr int FIRST_FRAME = 32;      // first frame of the missile's picture group
constexpr int HEIGHT = 33;           // (s) height above ground
constexpr int FALL = 34;             // fall per tick
constexpr int POWER = 36;
constexpr int NEXT = 37;             // next missile in the same cell, rebuilt every tick
constexpr int MAJOR_AXIS = 38;       // 1 x, 2 y
constexpr int IN_USE = 39;
constexpr int FLOWN = 40, RANGE = 41;  // ticks flown, range in ticks
constexpr int SHOOTER_TYPE = 42;
constexpr int DIRECTION = 43;        // direction of flight
constexpr int SIDE = 44;             // the shooter's side
constexpr int CELL_OFFSET = 45;      // (s) i32
}  // namespace MissileField

// ---- Enumerations (the byte values the fields take) ----
namespace SoldierType {
constexpr uint8_t HEAVY_INFANTRY = 1, LIGHT_INFANTRY = 2, ROMAN_SLINGERS = 3, INERT = 4;
constexpr uint8_t SWORDSMEN = 5, SPEARSMEN = 6, AXEMEN = 7, PIKEMEN = 8, JAVELINS = 9, SLINGERS = 10;
constexpr uint8_t HEAVY_CAVALRY = 11, LIGHT_CAVALRY = 12, HORSE_ARCHERS = 13, CAMELS = 14;
constexpr uint8_t WAR_ELEPHANTS = 15, BOWMEN = 16, KNIFEMEN = 17;
constexpr int32_t COUNT = 18;  // table entries by type 0..17
}  // namespace SoldierType

namespace SoldierState {
constexpr uint8_t WAIT = 1, DYING = 2, MARCH = 3, MELEE = 4, STAND = 6, TAKE_POST = 7, REDEPLOY = 8;
constexpr uint8_t HOLD = 9, CHARGE = 10, VOLLEY = 11, ROUT = 12, FIRE_ADVANCE = 14, REFORM = 15;
constexpr int32_t COUNT = 17;  // table entries by state 0..16
}  // namespace SoldierState

namespace FormationOrder {
constexpr uint8_t NONE = 0, ADVANCE = 3, STAND = 6, FORM_COLUMN = 7, REDEPLOY = 8, CHARGE = 10, ROUT = 12;
}  // namespace FormationOrder

namespace OrderShape {
constexpr uint8_t LINE = 0, COLUMN = 1, SQUARE = 2, CHARGE = 3;
}  // namespace OrderShape

namespace BattleState {
constexpr int32_t DEPLOYING = 0, FIGHTING = 1, SIDE_BEATEN = 2, FINISHED = 4, AUTO_RESOLVE = 5;
constexpr int32_t RETREAT = 6, SURRENDER = 7, ABANDONED = 10;
}  // namespace BattleState

// Figure byte 79 and formation byte 26.
namespace ArmyClass {
constexpr uint8_t HEAVY_INFANTRY = 0, LIGHT_INFANTRY = 1, MISSILE_TROOPS = 2, CAVALRY = 3, ELEPHANTS_OR_AUXILIARIES = 4;
}  // namespace ArmyClass

// Figure byte 46: which loaded sheet a figure (and its missiles) is drawn from.
namespace SpriteSet {
constexpr uint8_t ROMAN_A = 1, ROMAN_B = 2, ROMAN_C = 3, ENEMY_A = 4, ENEMY_B = 5, ENEMY_C = 6, AUXILIARIES = 7;
}  // namespace SpriteSet

// ---- The tables (saved; soldiers and missiles packed on the way out) ----
constexpr int32_t SOLDIER_SLOTS = 201;    // 1..200 used
constexpr int32_t FORMATION_SLOTS = 51;   // 1..50 used
constexpr int32_t MISSILE_SLOTS = 201;    // 1..200 used
extern BattleCell battle_grid[BATTLE_CELLS];           // cell (x, y) at byte (y*52 + x)*4
extern BattleSoldier battle_soldiers[SOLDIER_SLOTS];
extern Formation battle_formations[FORMATION_SLOTS];
extern Missile missiles[MISSILE_SLOTS];

constexpr int32_t battle_offset(int32_t x, int32_t y) { return (y * BATTLE_SIZE + x) * BATTLE_CELL_BYTES; }
constexpr bool battle_on_map(int32_t x, int32_t y) { return x >= 0 && x < BATTLE_SIZE && y >= 0 && y < BATTLE_SIZE; }
constexpr bool battle_offset_valid(int32_t offset) {
  return offset >= 0 && offset < BATTLE_GRID_BYTES && offset % BATTLE_CELL_BYTES == 0;
}
inline BattleCell& battle_cell(int32_t x, int32_t y) { return battle_grid[y * BATTLE_SIZE + x]; }
inline BattleCell& battle_cell_at(int32_t offset) { return battle_grid[offset / BATTLE_CELL_BYTES]; }
inline uint8_t& battle_byte(BattleCell& cell, int32_t n) { return reinterpret_cast<uint8_t*>(&cell)[n]; }

// Direction 0..7 (clockwise from north): the column, row and grid-offset steps.
constexpr int8_t BATTLE_STEP_X[8] = {0, 1, 1, 1, 0, -1, -1, -1};
constexpr int8_t BATTLE_STEP_Y[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
constexpr int32_t BATTLE_STEP_OFFSET[8] = {-208, -204, 4, 212, 208, 204, -4, -212};

inline uint8_t* soldier_bytes(int32_t slot) { return battle_soldiers[slot].bytes; }
// The figure of a stored slot index when that slot is in use, else null (0, junk, a freed slot).
inline uint8_t* live_soldier(int32_t slot) {
  if (slot <= 0 || slot >= SOLDIER_SLOTS || battle_soldiers[slot].bytes[SoldierField::IN_USE] == 0) return nullptr;
  return battle_soldiers[slot].bytes;
}
// The formation of a stored slot index when that slot is in use, else null.
inline uint8_t* live_formation(int32_t slot) {
  if (slot <= 0 || slot >= FORMATION_SLOTS || battle_formations[slot].bytes[FormationField::IN_USE] == 0) return nullptr;
  return battle_formations[slot].bytes;
}
inline uint8_t* formation_bytes(int32_t slot) { return battle_formations[slot].bytes; }
inline uint8_t* missile_bytes(int32_t slot) { return missiles[slot].bytes; }
inline int32_t signed_byte(const uint8_t* record, int field) { return static_cast<int8_t>(record[field]); }

// ---- Sheet references (soldier bytes 10 and 18, missile byte 8) ----
// The 8 bytes hold the address of one battle slot of the data loader, 0 for none, or after a
// load the saved flag 1 until attach_battle_sprites points them again. A reference is only ever
// compared with the slots' addresses, never followed, so junk cannot be dereferenced.
void set_sheet_ref(uint8_t* record, int field, const SpriteSheet* sheet);  // deployment, shooters
uint64_t sheet_ref_bits(const uint8_t* record, int field);  // 0 none, else present (hashes, saves)
// The battle slot a reference names, or null for none, a saved flag or junk. The renderer.
const SpriteSheet* sheet_ref_slot(const uint8_t* record, int field);
// The sheet slot of sprite set 1..7 (second = 1: the rider sheet of sets 4 and 7); null otherwise.
const SpriteSheet* sprite_set_sheet(int32_t set, int32_t second);

// ---- Saved form: each reference narrowed to a 32-bit flag (0 none, 1 present) ----
constexpr int32_t PACKED_SOLDIER_BYTES = 88;
constexpr int32_t PACKED_MISSILE_BYTES = 45;
void pack_soldier(const BattleSoldier& soldier, uint8_t (&out)[PACKED_SOLDIER_BYTES]);  // saving, hashes
void unpack_soldier(const uint8_t (&in)[PACKED_SOLDIER_BYTES], BattleSoldier& soldier);  // loading
void pack_missile(const Missile& missile, uint8_t (&out)[PACKED_MISSILE_BYTES]);
void unpack_missile(const uint8_t (&in)[PACKED_MISSILE_BYTES], Missile& missile);

// ---- Global battle state (saved unless marked scratch) ----
extern int32_t battle_state;         // BattleState
extern int32_t battle_size_class;    // 0..4: men per figure 5, 10, 20, 40, 80
extern int32_t battle_periods;       // one every 32 ticks of fighting
extern int32_t battle_enemy_nation;  // 0..23
// Per side, recomputed every frame.
extern int32_t battle_player_men;
extern int32_t battle_enemy_men;
extern int32_t battle_player_morale;  // average of the live formations' morale, 0 with none
extern int32_t battle_enemy_morale;
extern int32_t battle_player_formations;
extern int32_t battle_enemy_formations;
// At the start.
extern int32_t battle_player_men_start;
extern int32_t battle_enemy_men_start;
extern int32_t battle_player_auxiliaries_start;
extern int32_t battle_player_cavalry_start;
extern int32_t battle_player_heavy_infantry_start;
extern int32_t battle_player_light_infantry_start;
extern int32_t battle_player_slingers_start;
extern int32_t battle_enemy_war_elephants_start;
extern int32_t battle_enemy_cavalry_start;
extern int32_t battle_enemy_heavy_infantry_start;
extern int32_t battle_enemy_light_infantry_start;
extern int32_t battle_enemy_missile_troops_start;
extern int32_t battle_strength_balance;  // -5..+5 (scratch)
extern int32_t battle_end_frames;        // the ending count
extern uint8_t player_outnumbered;       // set at set-up: the enemy has a third more men
extern uint8_t enemy_outnumbered;
extern int32_t battle_deploy_limit;      // cell offset below which the player may place figures
// The player's bounding box (scratch, every frame).
extern int32_t player_min_x;
extern int32_t player_max_x;
extern int32_t player_min_y;
extern int32_t player_max_y;
// Selection totals, recomputed every frame.
extern int32_t selected_formation_count;
extern int32_t selected_men;
extern int32_t selected_men_start;
extern int32_t selected_morale;
extern int32_t selected_troop_type;  // the first selected type (5 for any enemy type), 4 when mixed
extern uint8_t selection_is_player;
extern int32_t soldier_count;        // figures in use, counted by the redraw marks (scratch)
// Processing cursors and the shared results of searches (scratch).
extern int32_t current_soldier;
extern int32_t current_formation;
extern int32_t current_missile;
// found_occupant and step_direction are the scratch shared with the walkers (game/sim/walkers.h).
extern uint8_t step_blocked;     // a tried step would leave the field
extern int32_t rider_target_formation;  // ranged searches skip it; cleared at set-up

// ---- Static tables ----
// Attack and defence by SoldierType, stored into a figure every tick by its type handler.
extern const uint8_t soldier_type_values[SoldierType::COUNT][2];
// By enemy nation: the types of its cavalry, heavy, light and missile troops, then the sheet
// (1..3, sprite set = sheet + 3) of its heavy, light and missile troops; 0 = none.
extern const uint8_t NationTroopTypes[24][7];
// By enemy nation: [0] first-strike bonus, [1] periods before the all-out charge, [2] wait then
// charge, [3] one advance by anchor column, [4] creeping advance, [5] flank when engaged,
// [6] prefer the player's slingers, [7] form up in column, [8] roles 1, 2, [9] roles 3, 4.
extern const int8_t NationTactics[24][10];
// By enemy nation: base counts of war elephants, cavalry, heavy, light and missile troops.
extern const int32_t NationTroopCounts[24][5];
constexpr int32_t ENEMY_NATIONS = 24;

// Handler tables of parameterless procedures on current_soldier; empty slots hold battle_no_action.
using BattleHandler = void (*)();
extern const BattleHandler SoldierTypeTable[SoldierType::COUNT];
extern const BattleHandler SoldierStateTable[SoldierState::COUNT];
void battle_no_action();  // the shared empty procedure

void reset_battle_records();  // called by reset_sim_state: the field, the tables and the state empty
