// SPDX-License-Identifier: MIT
// The battlefield, the battle tables, the global battle state and the static per-nation tables.
#include "game/battle/battle_records.h"

#include <cstring>

#include "game/battle/battle_loop.h"
#include "game/battle/battle_orders.h"
#include "game/battle/deployment.h"
#include "game/battle/melee.h"
#include "game/battle/shooting.h"
#include "game/battle/soldier_types.h"
#include "game/data_loader.h"

// Holds the battlefield, its soldiers, formations and missiles, the shared battle counters, and
// fixed tables indexed by soldier type, state or enemy nation. The records are raw bytes, so much
// of the code deals with the one part that cannot be saved as it lies: the sheet addresses inside
// soldiers and missiles. set_sheet_ref stores an address, packing narrows it to a flag, and
// unpacking puts that flag back in its place. References must then be set again before
// sheet_ref_slot can name a sheet. reset_battle_records clears the mutable state here, then resets
// the loop, deployment and orders.
BattleCell battle_grid[BATTLE_CELLS];
// Slot 0 stays out of use so that a stored index of 0 can mean "none"; live_soldier returns null
// for it, and loops over the figures start at 1.
BattleSoldier battle_soldiers[SOLDIER_SLOTS];
Formation battle_formations[FORMATION_SLOTS];
Missile missiles[MISSILE_SLOTS];

int32_t battle_state = 0;
int32_t battle_size_class = 0;
int32_t battle_periods = 0;
int32_t battle_enemy_nation = 0;
int32_t battle_player_men = 0;
int32_t battle_enemy_men = 0;
int32_t battle_player_morale = 0;
int32_t battle_enemy_morale = 0;
int32_t battle_player_formations = 0;
int32_t battle_enemy_formations = 0;
int32_t battle_player_men_start = 0;
int32_t battle_enemy_men_start = 0;
int32_t battle_player_auxiliaries_start = 0;
int32_t battle_player_cavalry_start = 0;
int32_t battle_player_heavy_infantry_start = 0;
int32_t battle_player_light_infantry_start = 0;
int32_t battle_player_slingers_start = 0;
int32_t battle_enemy_war_elephants_start = 0;
int32_t battle_enemy_cavalry_start = 0;
int32_t battle_enemy_heavy_infantry_start = 0;
int32_t battle_enemy_light_infantry_start = 0;
int32_t battle_enemy_missile_troops_start = 0;
int32_t battle_strength_balance = 0;
int32_t battle_end_frames = 0;
uint8_t player_outnumbered = 0;
uint8_t enemy_outnumbered = 0;
// Compared with battle_offset, so it counts bytes, not cells or rows: a limit of 4992 (24 * 208)
// admits rows 0 to 23. At 0 the move preview rejects every cell.
int32_t battle_deploy_limit = 0;
int32_t player_min_x = 0;
int32_t player_max_x = 0;
int32_t player_min_y = 0;
int32_t player_max_y = 0;
int32_t selected_formation_count = 0;
int32_t selected_men = 0;
int32_t selected_men_start = 0;
int32_t selected_morale = 0;
int32_t selected_troop_type = 0;
uint8_t selection_is_player = 0;
int32_t soldier_count = 0;
int32_t current_soldier = 0;
int32_t current_formation = 0;
int32_t current_missile = 0;
uint8_t step_blocked = 0;
int32_t rider_target_formation = 0;

// Each pair is attack, then defence, and the row number is the SoldierType, so rows cannot be
// reordered. War elephants (15) read {20, 6}; the inert type 4 has zeros.
const uint8_t soldier_type_values[SoldierType::COUNT][2] = {
    {0, 0},  {15, 3}, {10, 2}, {4, 1},  {0, 0},  {14, 3}, {12, 2}, {16, 1}, {10, 5},
    {4, 1},  {4, 1},  {16, 5}, {14, 4}, {14, 4}, {14, 4}, {20, 6}, {5, 1},  {4, 1},
};

// Columns: cavalry, heavy, light, missile types; heavy, light, missile sheets.
const uint8_t NationTroopTypes[24][7] = {
    {0, 0, 0, 0, 0, 0, 0},    {0, 0, 6, 0, 0, 3, 0},    {0, 8, 8, 10, 1, 2, 3},   {0, 6, 5, 16, 1, 2, 3},
    {13, 0, 5, 0, 0, 3, 0},   {13, 5, 0, 0, 3, 0, 0},   {0, 6, 5, 16, 1, 2, 3},   {0, 6, 5, 16, 1, 2, 3},
    {0, 6, 5, 16, 1, 2, 3},   {0, 6, 5, 16, 1, 2, 3},   {0, 6, 5, 16, 1, 2, 3},   {0, 8, 8, 10, 1, 2, 3},
    {0, 6, 5, 16, 1, 2, 3},   {0, 5, 6, 16, 1, 2, 3},   {0, 5, 6, 16, 1, 2, 3},   {0, 5, 6, 16, 1, 2, 3},
    {0, 5, 6, 16, 1, 2, 3},   {0, 5, 6, 7, 1, 2, 3},    {0, 5, 6, 16, 1, 2, 3},   {0, 5, 6, 16, 1, 2, 3},
    {0, 5, 6, 16, 1, 2, 3},   {0, 5, 6, 16, 1, 2, 3},   {13, 0, 5, 0, 0, 3, 0},   {13, 0, 5, 0, 0, 3, 0},
};

// Row 3, for example, gives a first-strike bonus of 2, 20 periods before the all-out charge, a
// creeping advance, forming up in column, and roles 1 and 2.
const int8_t NationTactics[24][10] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},  {1, 25, 0, 0, 1, 0, 0, 0, 0, 0}, {1, 30, 0, 1, 0, 0, 0, 0, 0, 0},
    {2, 20, 0, 0, 1, 0, 0, 1, 1, 0}, {1, 15, 0, 0, 0, 0, 1, 0, 1, 0}, {5, 10, 0, 0, 1, 1, 0, 0, 0, 0},
    {3, 15, 0, 0, 0, 0, 1, 0, 1, 1}, {3, 10, 1, 0, 1, 1, 0, 0, 0, 0}, {3, 5, 0, 0, 0, 0, 0, 0, 0, 1},
    {2, 10, 0, 0, 1, 0, 0, 0, 1, 0}, {2, 15, 0, 1, 0, 0, 1, 1, 1, 0}, {2, 20, 0, 1, 0, 0, 0, 0, 0, 0},
    {2, 10, 0, 0, 1, 0, 0, 0, 0, 1}, {2, 7, 1, 0, 0, 0, 1, 0, 0, 0},  {1, 20, 0, 0, 1, 0, 0, 0, 0, 0},
    {2, 8, 0, 0, 1, 0, 1, 0, 1, 0},  {1, 2, 0, 0, 1, 0, 0, 0, 1, 0},  {4, 5, 1, 0, 0, 0, 0, 0, 1, 0},
    {5, 10, 1, 0, 0, 1, 1, 1, 1, 0}, {7, 8, 1, 0, 0, 1, 1, 1, 1, 0},  {6, 5, 1, 0, 0, 0, 0, 0, 1, 0},
    {4, 6, 1, 0, 1, 0, 1, 0, 0, 0},  {5, 1, 1, 1, 0, 1, 0, 1, 1, 0},  {4, 4, 1, 0, 1, 1, 1, 0, 0, 0},
};

// Columns: war elephants, cavalry, heavy, light, missile troops.
const int32_t NationTroopCounts[24][5] = {
    {0, 0, 0, 0, 0},   {5, 0, 0, 80, 0},  {0, 0, 50, 30, 20}, {0, 0, 50, 20, 30}, {0, 60, 0, 20, 0},
    {0, 30, 30, 0, 0}, {0, 0, 20, 50, 30}, {0, 0, 40, 10, 20}, {0, 0, 40, 20, 0},  {0, 0, 40, 20, 20},
    {0, 0, 0, 60, 30}, {0, 0, 30, 40, 20}, {0, 0, 30, 30, 20}, {0, 0, 20, 40, 20}, {0, 0, 10, 40, 20},
    {0, 0, 20, 40, 30}, {0, 0, 40, 40, 30}, {0, 0, 30, 40, 30}, {0, 0, 30, 30, 30}, {0, 0, 60, 0, 40},
    {0, 0, 30, 40, 20}, {0, 0, 40, 30, 30}, {0, 40, 0, 30, 0},  {0, 40, 0, 40, 0},
};

// Fills the empty table entries, so a call through either handler table needs no null test as long
// as the index is in range.
void battle_no_action() {}

// Types 1..17 but the inert type 4 have behaviour; several types share one handler.
const BattleHandler SoldierTypeTable[SoldierType::COUNT] = {
    battle_no_action,             soldier_type_heavy_infantry, soldier_type_light_infantry,
    soldier_type_missile_troops,  battle_no_action,            soldier_type_swordsmen,
    soldier_type_spearsmen,       soldier_type_axemen,         soldier_type_pikemen,
    soldier_type_missile_troops,  soldier_type_missile_troops, soldier_type_heavy_cavalry,
    soldier_type_light_horse,     soldier_type_light_horse,    soldier_type_light_horse,
    soldier_type_war_elephants,   soldier_type_bowmen,         soldier_type_missile_troops,
};
// State 13 is never given to a figure; 0, 5 and 16 do nothing.
const BattleHandler SoldierStateTable[SoldierState::COUNT] = {
    battle_no_action,        soldier_state_wait,   soldier_state_dying,  soldier_state_march,
    soldier_state_melee,     battle_no_action,     soldier_state_stand,  soldier_state_take_post,
    soldier_state_redeploy,  soldier_state_hold,   soldier_state_charge, soldier_state_volley,
    soldier_state_rout,      battle_no_action,     soldier_state_fire_advance, soldier_state_reform,
    battle_no_action,
};

// ---- Sheet references ----
namespace {

// The first seven entries must stay in sprite set order, because sprite_set_sheet indexes them
// with set - 1. The eighth has no set number of its own, but must be listed for sheet_ref_slot to
// recognise it.
const SpriteSheet* const BATTLE_SLOTS[] = {&battle_roman_sheet_a, &battle_roman_sheet_b, &battle_roman_sheet_c,
                                           &battle_enemy_sheet_a, &battle_enemy_sheet_b, &battle_enemy_sheet_c,
                                           &battle_extra_sheet_a, &battle_extra_sheet_b};

// Width of a reference in memory and, below, in saved form. Each one packed saves 4 bytes: a
// soldier with two goes from 96 to 88, a missile with one from 49 to 45.
constexpr int32_t REF_BYTES = 8;
constexpr int32_t FLAG_BYTES = 4;

// Copies a record with its references narrowed to flags: the bytes before the first, the flag,
// the bytes up to the next, and so on.
template <int N, int M, int K>
void pack_record(const uint8_t (&in)[N], uint8_t (&out)[M], const int (&refs)[K]) {
  // For a soldier (references at 10 and 18), 10 bytes are copied and a flag goes to 10. Nothing
  // lies between the references, so the second flag goes to 14, and the last 70 bytes run from 26
  // to 18, ending at 88.
  int from = 0, to = 0;
  for (int r : refs) {
    std::memcpy(out + to, in + from, static_cast<size_t>(r - from));
    to += r - from;
    // Copied through a local because byte records promise no 8-byte alignment; the soldier
    // references sit at offsets 10 and 18.
    uint64_t bits;
    std::memcpy(&bits, in + r, REF_BYTES);
    // Only presence is kept, since an address means nothing in another run of the program. It also
    // makes the packed bytes independent of where the sheets lie in memory.
    const uint32_t flag = bits != 0 ? 1 : 0;
    std::memcpy(out + to, &flag, FLAG_BYTES);
    to += FLAG_BYTES;
    from = r + REF_BYTES;
  }
  std::memcpy(out + to, in + from, static_cast<size_t>(N - from));
  // Stops the build if the packed size and the number of references disagree, so the tail copy
  // fills the output exactly.
  static_assert(M == N - K * (REF_BYTES - FLAG_BYTES));
}

// The reverse: each flag is kept as the reference's value (0 or 1) until the sprites are attached.
template <int N, int M, int K>
void unpack_record(const uint8_t (&in)[M], uint8_t (&out)[N], const int (&refs)[K]) {
  // The refs are positions in the unpacked record, so here gaps are measured from the output
  // cursor, not the input one. For a soldier the flags are read at 10 and 14, and the tail from 18
  // goes to 26.
  int from = 0, to = 0;
  for (int r : refs) {
    std::memcpy(out + to, in + from, static_cast<size_t>(r - to));
    from += r - to;
    uint32_t flag;
    std::memcpy(&flag, in + from, FLAG_BYTES);
    // Any nonzero flag becomes 1, so packing the record again before its sheets are attached still
    // yields "present".
    const uint64_t bits = flag != 0 ? 1 : 0;
    std::memcpy(out + r, &bits, REF_BYTES);
    from += FLAG_BYTES;
    to = r + REF_BYTES;
  }
  std::memcpy(out + to, in + from, static_cast<size_t>(N - to));
}

// Offsets must ascend without overlapping: both copy loops subtract the previous position, and a
// negative gap would turn into a huge memcpy length.
constexpr int SOLDIER_REFS[] = {SoldierField::SHEET, SoldierField::RIDER_SHEET};
constexpr int MISSILE_REFS[] = {MissileField::SHEET};

}  // namespace

// Stores the bare address and takes no ownership; a null sheet is stored as 0, which reads back as
// "none".
void set_sheet_ref(uint8_t* record, int field, const SpriteSheet* sheet) {
  const uint64_t bits = reinterpret_cast<uintptr_t>(sheet);
  std::memcpy(record + field, &bits, REF_BYTES);
}

uint64_t sheet_ref_bits(const uint8_t* record, int field) {
  uint64_t bits;
  std::memcpy(&bits, record + field, REF_BYTES);
  return bits;
}

// Searches by address instead of casting the bits to a pointer, so a leftover flag of 1 matches no
// slot and gives null.
const SpriteSheet* sheet_ref_slot(const uint8_t* record, int field) {
  const uint64_t bits = sheet_ref_bits(record, field);
  for (const SpriteSheet* slot : BATTLE_SLOTS) {
    if (bits == reinterpret_cast<uintptr_t>(slot)) return slot;
  }
  return nullptr;
}

// Set 4 with second = 0 gives battle_enemy_sheet_a, and with second = 1 battle_enemy_sheet_b,
// which is also the first sheet of set 5. So a mounted enemy's rider sheet and set 5 share one
// slot.
const SpriteSheet* sprite_set_sheet(int32_t set, int32_t second) {
  if (second != 0) {
    if (set == SpriteSet::ENEMY_A) return &battle_enemy_sheet_b;
    if (set == SpriteSet::AUXILIARIES) return &battle_extra_sheet_b;
    return nullptr;
  }
  // The range test keeps set - 1 within 0 to 6; set 0 or anything above 7 gives null.
  if (set >= SpriteSet::ROMAN_A && set <= SpriteSet::AUXILIARIES) return BATTLE_SLOTS[set - 1];
  return nullptr;
}

// The template sizes come from the array types, so a buffer of any other length does not compile.
void pack_soldier(const BattleSoldier& soldier, uint8_t (&out)[PACKED_SOLDIER_BYTES]) {
  pack_record(soldier.bytes, out, SOLDIER_REFS);
}
// Overwrites all 96 bytes, leaving nothing of the slot's earlier figure.
void unpack_soldier(const uint8_t (&in)[PACKED_SOLDIER_BYTES], BattleSoldier& soldier) {
  unpack_record(in, soldier.bytes, SOLDIER_REFS);
}
void pack_missile(const Missile& missile, uint8_t (&out)[PACKED_MISSILE_BYTES]) {
  pack_record(missile.bytes, out, MISSILE_REFS);
}
void unpack_missile(const uint8_t (&in)[PACKED_MISSILE_BYTES], Missile& missile) {
  unpack_record(in, missile.bytes, MISSILE_REFS);
}

void reset_battle_records() {
  // Zero bytes form a valid empty state: cells hold no soldier, records are not in use, and sheet
  // references read as none.
  std::memset(battle_grid, 0, sizeof battle_grid);
  std::memset(battle_soldiers, 0, sizeof battle_soldiers);
  std::memset(battle_formations, 0, sizeof battle_formations);
  std::memset(missiles, 0, sizeof missiles);
  // Zero is also BattleState::DEPLOYING, so battle_state alone cannot tell a cleared battle from
  // one being deployed.
  battle_state = battle_size_class = battle_periods = battle_enemy_nation = 0;
  battle_player_men = battle_enemy_men = battle_player_morale = battle_enemy_morale = 0;
  battle_player_formations = battle_enemy_formations = 0;
  battle_player_men_start = battle_enemy_men_start = 0;
  battle_player_auxiliaries_start = battle_player_cavalry_start = battle_player_heavy_infantry_start = 0;
  battle_player_light_infantry_start = battle_player_slingers_start = 0;
  battle_enemy_war_elephants_start = battle_enemy_cavalry_start = battle_enemy_heavy_infantry_start = 0;
  battle_enemy_light_infantry_start = battle_enemy_missile_troops_start = 0;
  battle_strength_balance = battle_end_frames = 0;
  player_outnumbered = enemy_outnumbered = 0;
  battle_deploy_limit = 0;
  player_min_x = player_max_x = player_min_y = player_max_y = 0;
  selected_formation_count = selected_men = selected_men_start = selected_morale = selected_troop_type = 0;
  selection_is_player = 0;
  soldier_count = 0;
  current_soldier = current_formation = current_missile = 0;
  step_blocked = 0;
  rider_target_formation = 0;
  reset_battle_loop();
  reset_deployment();
  // Clears the move preview count too, so no preview made on the old field can be carried out as
  // an order on the new one.
  reset_battle_orders();
}
