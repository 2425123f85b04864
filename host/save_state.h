// SPDX-License-Identifier: MIT
// The saved-game state registry and the save file: the game globals a saved game holds, in
// order, written block by block (the soldier and missile tables packed) with a copy of the
// history file behind them, and read back whole or not at all.
#pragma once

#include <cstddef>
#include <cstdint>

#include "game/battle/battle_records.h"
#include "game/history_file.h"

// One block of saved state: a game global and its length in the file.
struct SaveRegistryEntry {
  void* address;
  int32_t length;  // 0 ends the table early
};

constexpr int32_t SAVE_REGISTRY_ENTRIES = 502;
constexpr int32_t SAVE_STATE_BYTES = 221745;                                 // every entry's bytes
constexpr int32_t SAVE_FILE_BYTES = SAVE_STATE_BYTES + HISTORY_FILE_BYTES;   // 225,745
constexpr int32_t SAVED_SOLDIERS_BYTES = SOLDIER_SLOTS * PACKED_SOLDIER_BYTES;  // 17,688
constexpr int32_t SAVED_MISSILES_BYTES = MISSILE_SLOTS * PACKED_MISSILE_BYTES;  // 9,045

// The game's registry, its checks of a state's values, and the check engine_run makes first.
extern const SaveRegistryEntry save_registry[SAVE_REGISTRY_ENTRIES];
// Called first by engine_run: false (with one line on stderr) when the registry does not
// describe the game's state exactly, so the game must not start.
bool check_save_registry();

// ---- A state not yet in the globals ----
// What a load would leave in the globals (or a save would write), unpacked, before anything is
// changed: the values a validator checks.
struct SaveScratch;
// The bytes the state holds for [address, address + length), laid out and aligned as the
// global itself; null when the registry does not cover all of them.
const uint8_t* savestate_scratch_bytes(const SaveScratch& state, const void* address, size_t length);
template <class T>
const T* savestate_view(const SaveScratch& state, const T& global) {
  return reinterpret_cast<const T*>(savestate_scratch_bytes(state, &global, sizeof global));
}
// True when every value of the state is one the game can run on.
using SaveValidator = bool (*)(const SaveScratch& state);
bool validate_saved_state(const SaveScratch& state);  // the game's own checks, beside the registry
// The first of the game's checks the state fails (a short phrase), or null; and how many there are.
const char* failed_saved_state_check(const SaveScratch& state);
int32_t saved_state_check_count();

// ---- The registry and the file (the dialogs, the year-end save and the tests) ----
// False for a null argument, a negative length, a soldiers or missiles entry of another length
// than its packed table, a null address, or a total other than SAVE_STATE_BYTES.
bool savestate_check_registry(const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                              const Missile* missiles);
// Each entry's bytes in order into buffer (SAVE_STATE_BYTES for a checked registry), the two
// tables packed; returns the bytes written.
int32_t savestate_serialize(uint8_t* buffer, const SaveRegistryEntry* registry, int32_t count,
                            const BattleSoldier* soldiers, const Missile* missiles);
// The two tables' saved form: every sheet reference a 32-bit flag (1 when it was set); loading
// turns a non-zero flag into the reference value 1 until the battle code attaches its sheets.
void savestate_pack_soldiers(uint8_t* out, const BattleSoldier* soldiers);      // SAVED_SOLDIERS_BYTES
void savestate_unpack_soldiers(BattleSoldier* soldiers, const uint8_t* in);
void savestate_pack_missiles(uint8_t* out, const Missile* missiles);            // SAVED_MISSILES_BYTES
void savestate_unpack_missiles(Missile* missiles, const uint8_t* in);
// Writes the state and the history file as the user file name, through a temporary file, so
// an earlier save of that name stays whole unless this one is. False, with nothing written,
// when the count is not 502, the registry fails its check, validate refuses the state, or the
// history file is not exactly 4,000 bytes.
bool savestate_save(const char* name, const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                    const Missile* missiles, SaveValidator validate = nullptr);
// Reads a save of exactly SAVE_FILE_BYTES, unpacks it into a scratch state, has validate check
// it, writes its history as the history file and only then copies the state into the globals.
// False with no global and no file changed when any step before the copy fails.
bool savestate_load(const char* name, const SaveRegistryEntry* registry, int32_t count, const BattleSoldier* soldiers,
                    const Missile* missiles, SaveValidator validate = nullptr);

// The game's save and load: its registry, tables and checks; a load also empties the message
// ring. The file dialogs and the year end.
bool save_game_file(const char* name);
bool load_game_file(const char* name);

// table[row * 5 + column]: the five-column tables of the game's rules.
int32_t lookup_table5(const int32_t* table, int32_t row, int32_t column);
